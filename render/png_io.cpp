#include "render/png_io.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "render/quoted_text.h"
#include "render/render_error.h"
#include "render/unique_file.h"

namespace render {

namespace {

constexpr int RGBA_BYTES = 4;
constexpr int RGB_BYTES = 3;
// Deflate turns one byte into at most 1032: a 258-byte match coded in two bits is its best.
constexpr std::uintmax_t MAX_DEFLATE_EXPANSION = 1032;

// Frees libpng's state for an image however reading or writing ends; freeing twice is harmless.
class PngImage {
 public:
  PngImage() {
    std::memset(&m_image, 0, sizeof m_image);
    m_image.version = PNG_IMAGE_VERSION;
  }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  ~PngImage() { png_image_free(&m_image); }

  png_image& Get() { return m_image; }
  std::string Message() const {
    return m_image.message[0] != '\0' ? std::string(m_image.message) : "libpng failed";
  }

 private:
  png_image m_image;
};

std::string Describe(const std::filesystem::path& path) {
  return QuotedText(path.string());
}

glow::Pixel OverBlack(const png_byte* rgba) {
  const int alpha = rgba[3];
  const auto scale = [alpha](int channel) { return (channel * alpha + 127) / 255; };
  return glow::PackRgb(scale(rgba[0]), scale(rgba[1]), scale(rgba[2]));
}

// Whether `fileBytes` of PNG could hold a picture of `size`: its pixel data, at least one bit a
// pixel, is compressed with deflate. A header that claims more is refused before the picture's
// memory is allocated, so that a few corrupt bytes cannot make the reader take gigabytes.
bool CouldHoldPicture(std::uintmax_t fileBytes, glow::Size size) {
  const auto pixels =
      static_cast<std::uintmax_t>(size.width) * static_cast<std::uintmax_t>(size.height);
  return pixels / 8 <= fileBytes * MAX_DEFLATE_EXPANSION;
}

// Everything after libpng has read the header, whatever the picture is read from. `fileBytes`
// is the size of the whole file where it is known.
RgbImage FinishRead(PngImage& png, const std::filesystem::path& name,
                    std::optional<std::uintmax_t> fileBytes) {
  const glow::Size size{static_cast<int>(png.Get().width), static_cast<int>(png.Get().height)};
  const std::string sizeText =
      std::to_string(png.Get().width) + "x" + std::to_string(png.Get().height);
  // libpng reads the whole RGBA picture into one buffer whose size must fit in 32 bits.
  const std::uintmax_t rgbaBytes =
      static_cast<std::uintmax_t>(png.Get().width) * png.Get().height * RGBA_BYTES;
  if (!glow::IsSizeAllowed(size) || rgbaBytes > UINT32_MAX) {
    throw RenderError("cannot read " + Describe(name) + ": the picture is too large (" + sizeText +
                      ")");
  }
  if (fileBytes && !CouldHoldPicture(*fileBytes, size)) {
    throw RenderError("cannot read " + Describe(name) + ": the file is too short for the " +
                      sizeText + " picture its header announces");
  }

  // Read with alpha and composite here rather than letting libpng do it, so that the result is
  // the plain arithmetic the help promises.
  png.Get().format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(png.Get()));
  if (!png_image_finish_read(&png.Get(), nullptr, rgba.data(), 0, nullptr)) {
    throw RenderError("cannot read " + Describe(name) + ": " + png.Message());
  }

  RgbImage image{size, std::vector<glow::Pixel>(rgba.size() / RGBA_BYTES)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = OverBlack(&rgba[i * RGBA_BYTES]);
  }
  return image;
}

std::string NotPng(const std::filesystem::path& name, const PngImage& png) {
  return "cannot read " + Describe(name) + ": not a PNG picture (" + png.Message() + ")";
}

}  // namespace

RgbImage ReadPng(const std::filesystem::path& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    throw RenderError("cannot read " + Describe(path) + ": it is a folder, not a PNG file");
  }
  const UniqueFile stream(std::fopen(path.c_str(), "rb"));
  if (!stream) {
    throw RenderError("cannot read " + Describe(path) + ": " + std::strerror(errno));
  }
  PngImage png;
  if (!png_image_begin_read_from_stdio(&png.Get(), stream.get())) {
    throw RenderError(NotPng(path, png));
  }
  // A pipe has no size to check the header against.
  std::optional<std::uintmax_t> fileBytes;
  if (std::filesystem::is_regular_file(path, ignored)) {
    const std::uintmax_t bytes = std::filesystem::file_size(path, ignored);
    if (!ignored) {
      fileBytes = bytes;
    }
  }
  return FinishRead(png, path, fileBytes);
}

RgbImage ReadPng(std::span<const std::byte> file, const std::filesystem::path& name) {
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.Get(), file.data(), file.size())) {
    throw RenderError(NotPng(name, png));
  }
  return FinishRead(png, name, file.size());
}

void WritePng(std::FILE* stream, glow::ConstSurfaceView picture,
              const std::filesystem::path& name) {
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * RGB_BYTES;
  std::vector<png_byte> rgb(rowBytes * static_cast<std::size_t>(picture.height));
  png_byte* out = rgb.data();
  for (int y = 0; y < picture.height; ++y) {
    const glow::Pixel* row = picture.Row(y);
    for (int x = 0; x < picture.width; ++x) {
      *out++ = static_cast<png_byte>(glow::RedOf(row[x]));
      *out++ = static_cast<png_byte>(glow::GreenOf(row[x]));
      *out++ = static_cast<png_byte>(glow::BlueOf(row[x]));
    }
  }

  PngImage png;
  png.Get().width = static_cast<png_uint_32>(picture.width);
  png.Get().height = static_cast<png_uint_32>(picture.height);
  png.Get().format = PNG_FORMAT_RGB;
  if (!png_image_write_to_stdio(&png.Get(), stream, 0, rgb.data(), 0, nullptr)) {
    throw RenderError("cannot write " + Describe(name) + ": " + png.Message());
  }
}

}  // namespace render
