#include "render/png_io.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/quoted_text.h"
#include "render/render_error.h"
#include "render/unique_file.h"

namespace render {

namespace {

constexpr int RGBA_BYTES = 4;
constexpr int RGB_BYTES = 3;
// Deflate turns one byte into at most 1032: a 258-byte match coded in two bits is its best.
constexpr std::uintmax_t MAX_DEFLATE_EXPANSION = 1032;

// Frees libpng's state for an image however writing ends; freeing twice is harmless.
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

constexpr std::size_t MESSAGE_BYTES = 200;

// libpng reports an error by jumping back to the setjmp of the call that met it. The functions
// that call setjmp below hold nothing with a destructor, so that nothing is skipped by the jump;
// the message waits here, owned by the reader.
extern "C" void KeepPngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<char*>(png_get_error_ptr(png));
  std::snprintf(text, MESSAGE_BYTES, "%s", message != nullptr ? message : "libpng failed");
  png_longjmp(png, 1);
}

// Warnings (an unknown chunk, a bad checksum in an ancillary chunk) change nothing a viewer shows.
extern "C" void IgnorePngWarning(png_structp, png_const_charp) {}

struct MemorySource {
  const std::byte* data;
  std::size_t size;
  std::size_t offset;
};

extern "C" void ReadFromMemory(png_structp png, png_bytep out, std::size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (count > source->size - source->offset) {
    png_error(png, "the file ends early");
  }
  std::memcpy(out, source->data + source->offset, count);
  source->offset += count;
}

// libpng's reading state and the message of its last error, freed however reading ends.
class PngReader {
 public:
  PngReader() {
    m_png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, m_message, KeepPngError, IgnorePngWarning);
    m_info = m_png != nullptr ? png_create_info_struct(m_png) : nullptr;
    if (m_info == nullptr) {
      png_destroy_read_struct(&m_png, nullptr, nullptr);
      throw std::bad_alloc();
    }
  }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }

  png_structp Png() const { return m_png; }
  png_infop Info() const { return m_info; }
  std::string Message() const { return m_message[0] != '\0' ? m_message : "libpng failed"; }

 private:
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
  char m_message[MESSAGE_BYTES] = {};
};

bool ReadHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_info(png, info);
  return true;
}

// Asks libpng for what a viewer shows, whatever the file holds: 8-bit RGBA rows, in display
// order, from palettes (with or without transparency), grey of 1 to 16 bits (with or without
// alpha), 16-bit channels rounded to 8, and Adam7 interlacing undone. A file that states its
// gamma, and no colour profile, is brought to sRGB.
bool RequestRgba8(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  double fileGamma = 0;
  if (!png_get_valid(png, info, PNG_INFO_sRGB) && !png_get_valid(png, info, PNG_INFO_iCCP) &&
      png_get_gAMA(png, info, &fileGamma) != 0) {
    png_set_gamma(png, PNG_DEFAULT_sRGB, fileGamma);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_image(png, rows);
  return true;
}

std::string Describe(const std::filesystem::path& path) {
  return cli::QuotedText(path.string());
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

// Everything after libpng has been given its source, whatever the picture is read from.
// `fileBytes` is the size of the whole file where it is known.
RgbImage ReadPicture(PngReader& reader, const std::filesystem::path& name,
                     std::optional<std::uintmax_t> fileBytes, MemoryProbe availableMemory) {
  if (!ReadHeader(reader.Png(), reader.Info())) {
    throw RenderError("cannot read " + Describe(name) + ": not a PNG picture (" + reader.Message() +
                      ")");
  }
  const png_uint_32 width = png_get_image_width(reader.Png(), reader.Info());
  const png_uint_32 height = png_get_image_height(reader.Png(), reader.Info());
  const glow::Size size{static_cast<int>(width), static_cast<int>(height)};
  const std::string sizeText = std::to_string(width) + "x" + std::to_string(height);
  // Kept to what one 32-bit buffer holds, as libpng's one-piece reading allows.
  const std::uintmax_t rgbaBytes = static_cast<std::uintmax_t>(width) * height * RGBA_BYTES;
  if (!glow::IsSizeAllowed(size) || rgbaBytes > UINT32_MAX) {
    throw RenderError("cannot read " + Describe(name) + ": the picture is too large (" + sizeText +
                      ")");
  }
  if (fileBytes && !CouldHoldPicture(*fileBytes, size)) {
    throw RenderError("cannot read " + Describe(name) + ": the file is too short for the " +
                      sizeText + " picture its header announces");
  }
  // The decoded rows and the picture made from them live at once.
  const std::uintmax_t neededBytes = rgbaBytes + rgbaBytes / RGBA_BYTES * sizeof(glow::Pixel);
  if (const std::optional<std::string> shortfall = MemoryShortfall(neededBytes, availableMemory)) {
    throw RenderError("cannot read " + Describe(name) + ": the " + sizeText + " picture " +
                      *shortfall);
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * RGBA_BYTES;
  if (!RequestRgba8(reader.Png(), reader.Info()) ||
      png_get_rowbytes(reader.Png(), reader.Info()) != rowBytes) {
    throw RenderError("cannot read " + Describe(name) + ": " + reader.Message());
  }

  // Read with alpha and composite here, so that the result is the plain arithmetic the help
  // promises. The rows are not cleared first: memory is touched only as rows arrive, so a file
  // that ends early costs little.
  const auto rgba = std::make_unique_for_overwrite<png_byte[]>(static_cast<std::size_t>(rgbaBytes));
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    rows[y] = rgba.get() + y * rowBytes;
  }
  if (!ReadRows(reader.Png(), rows.data())) {
    throw RenderError("cannot read " + Describe(name) + ": " + reader.Message());
  }

  RgbImage image{size, std::vector<glow::Pixel>(static_cast<std::size_t>(rgbaBytes) / RGBA_BYTES)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = OverBlack(&rgba[i * RGBA_BYTES]);
  }
  return image;
}

std::string ReadFailure(const std::filesystem::path& path, int error) {
  return "cannot read " + Describe(path) + ": " + std::strerror(error);
}

// The signature and the header chunk: enough to know whether a stream is a PNG and what size it
// announces.
constexpr std::size_t HEADER_BYTES = 33;
constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian32(const std::byte* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

// The most bytes a PNG of the picture its header announces can sensibly take: every pixel stored
// uncompressed at 16-bit RGBA, twice over, and room for ancillary chunks. A stream that goes on
// past it is no such PNG (/dev/zero, a PNG followed by something else), so reading stops there.
// Before the header has been read, or when it is no PNG header, the header's length.
std::size_t MostBytesFor(const std::vector<std::byte>& start) {
  if (start.size() < HEADER_BYTES ||
      std::memcmp(start.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0) {
    return HEADER_BYTES;
  }
  constexpr std::uintmax_t ANCILLARY_ROOM = 64u << 20;
  const std::uintmax_t width = BigEndian32(start.data() + 16);
  const std::uintmax_t height = BigEndian32(start.data() + 20);
  const std::uintmax_t rawBytes = height * (1 + width * 8);
  return static_cast<std::size_t>(
      std::min<std::uintmax_t>(2 * rawBytes + ANCILLARY_ROOM, SIZE_MAX / 2));
}

// Reads a stream that has no size to check against (a pipe, a FIFO, a device) into memory, so
// that it is bounded the same way a file is. Nothing restarts a read that a signal interrupts.
std::vector<std::byte> ReadStream(int descriptor, const std::filesystem::path& path) {
  constexpr std::size_t CHUNK_BYTES = 1 << 16;
  std::vector<std::byte> bytes;
  for (;;) {
    const std::size_t most = MostBytesFor(bytes);
    if (bytes.size() >= most) {
      return bytes;  // libpng reports what is wrong with them
    }
    const std::size_t offset = bytes.size();
    bytes.resize(offset + std::min(CHUNK_BYTES, most - offset));
    const ssize_t got = ::read(descriptor, bytes.data() + offset, bytes.size() - offset);
    if (got < 0) {
      throw RenderError(ReadFailure(path, errno));
    }
    bytes.resize(offset + static_cast<std::size_t>(got));
    if (got == 0) {
      return bytes;
    }
  }
}

}  // namespace

RgbImage ReadPng(const std::filesystem::path& path, MemoryProbe availableMemory) {
  // A FIFO's open waits for a writer; a signal ends the wait with EINTR.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    throw RenderError(ReadFailure(path, errno));
  }
  UniqueFile stream(::fdopen(descriptor, "rb"));
  if (!stream) {
    const int error = errno;
    ::close(descriptor);
    throw RenderError(ReadFailure(path, error));
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    throw RenderError(ReadFailure(path, errno));
  }
  if (S_ISDIR(status.st_mode)) {
    throw RenderError("cannot read " + Describe(path) + ": it is a folder, not a PNG file");
  }
  if (!S_ISREG(status.st_mode)) {
    const std::vector<std::byte> bytes = ReadStream(descriptor, path);
    return ReadPng(bytes, path, availableMemory);
  }
  PngReader reader;
  png_init_io(reader.Png(), stream.get());
  return ReadPicture(reader, path, static_cast<std::uintmax_t>(status.st_size), availableMemory);
}

RgbImage ReadPng(std::span<const std::byte> file, const std::filesystem::path& name,
                 MemoryProbe availableMemory) {
  MemorySource source{file.data(), file.size(), 0};
  PngReader reader;
  png_set_read_fn(reader.Png(), &source, ReadFromMemory);
  return ReadPicture(reader, name, file.size(), availableMemory);
}

namespace {

// The canvas's pixels as the RGB rows libpng's simplified writer takes.
std::vector<png_byte> RgbRows(glow::ConstSurfaceView picture) {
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
  return rgb;
}

void DescribePicture(PngImage& png, glow::ConstSurfaceView picture) {
  png.Get().width = static_cast<png_uint_32>(picture.width);
  png.Get().height = static_cast<png_uint_32>(picture.height);
  png.Get().format = PNG_FORMAT_RGB;
}

}  // namespace

void WritePng(std::FILE* stream, glow::ConstSurfaceView picture,
              const std::filesystem::path& name) {
  const std::vector<png_byte> rgb = RgbRows(picture);
  PngImage png;
  DescribePicture(png, picture);
  errno = 0;
  if (!png_image_write_to_stdio(&png.Get(), stream, 0, rgb.data(), 0, nullptr)) {
    // A failed write (a full disk) says more than libpng's own "Write Error".
    const int error = errno;
    throw RenderError(
        "cannot write " + Describe(name) + ": " +
        (std::ferror(stream) != 0 && error != 0 ? std::strerror(error) : png.Message()));
  }
}

std::vector<std::uint8_t> EncodePng(glow::ConstSurfaceView picture,
                                    const std::filesystem::path& name) {
  const std::vector<png_byte> rgb = RgbRows(picture);
  PngImage png;
  DescribePicture(png, picture);
  // Room for the largest PNG these rows can make, so that one pass writes it.
  std::vector<std::uint8_t> encoded(PNG_IMAGE_PNG_SIZE_MAX(png.Get()));
  png_alloc_size_t bytes = encoded.size();
  if (!png_image_write_to_memory(&png.Get(), encoded.data(), &bytes, 0, rgb.data(), 0, nullptr)) {
    throw RenderError("cannot write " + Describe(name) + ": " + png.Message());
  }
  encoded.resize(bytes);
  return encoded;
}

}  // namespace render
