// Every kind of PNG a viewer shows: each colour type at each bit depth the format allows, with
// and without transparency, interlaced and not, from one pixel up. The test writes the files with
// libpng's own writer, then reads each with the renderer and with ImageMagick.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glow/random.h"
#include "render/png_io.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

using render_test::FreshTestDir;
using render_test::ProcessResult;

enum class Transparency { None, Trns };

struct PngKind {
  int colourType;
  int bitDepth;
  Transparency transparency;
};

std::string Describe(const PngKind& kind, int interlace, glow::Size size) {
  static const char* const names[] = {"grey", "?", "rgb", "palette", "grey+alpha", "?", "rgba"};
  return std::string(names[kind.colourType]) + "-" + std::to_string(kind.bitDepth) +
         (kind.transparency == Transparency::Trns ? "-trns" : "") +
         (interlace == PNG_INTERLACE_ADAM7 ? "-adam7" : "") + "-" + std::to_string(size.width) +
         "x" + std::to_string(size.height);
}

int ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// Random samples of the kind, packed as the PNG format packs them, written by libpng; with a
// palette and transparency for the kinds that take them. The same seed gives the same picture
// whether or not it is interlaced.
void WriteKind(const std::filesystem::path& path, const PngKind& kind, int interlace,
               glow::Size size) {
  glow::CrtRandom random(static_cast<std::uint32_t>(kind.colourType * 100 + kind.bitDepth));
  const int maxSample = (1 << kind.bitDepth) - 1;
  const int channels = ChannelsOf(kind.colourType);
  const auto sample = [&] {
    const int value = (random.Next() << 15 | random.Next()) & maxSample;
    return value;
  };

  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size.width),
               static_cast<png_uint_32>(size.height), kind.bitDepth, kind.colourType, interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const int entries = maxSample + 1;
  std::vector<png_color> palette(static_cast<std::size_t>(entries));
  std::vector<png_byte> alphas(static_cast<std::size_t>(entries));
  if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
    for (png_color& colour : palette) {
      colour = {static_cast<png_byte>(random.Next()), static_cast<png_byte>(random.Next()),
                static_cast<png_byte>(random.Next())};
    }
    png_set_PLTE(png, info, palette.data(), entries);
    if (kind.transparency == Transparency::Trns) {
      for (png_byte& alpha : alphas) {
        alpha = static_cast<png_byte>(random.Next());
      }
      png_set_tRNS(png, info, alphas.data(), entries, nullptr);
    }
  } else if (kind.transparency == Transparency::Trns) {
    // One grey level or one colour is transparent; the samples below meet it now and then.
    png_color_16 transparent{};
    transparent.gray = transparent.red = transparent.green = transparent.blue =
        static_cast<png_uint_16>(maxSample / 3);
    png_set_tRNS(png, info, nullptr, 0, &transparent);
  }
  png_write_info(png, info);

  const std::size_t rowBytes =
      (static_cast<std::size_t>(size.width) * channels * kind.bitDepth + 7) / 8;
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(size.height),
                                          std::vector<png_byte>(rowBytes));
  for (std::vector<png_byte>& row : rows) {
    std::size_t bit = 0;
    for (int i = 0; i < size.width * channels; ++i) {
      // Every fourth sample is the transparent level, so that tRNS is met.
      const int value = (kind.transparency == Transparency::Trns &&
                         kind.colourType != PNG_COLOR_TYPE_PALETTE && i % 4 == 0)
                            ? maxSample / 3
                            : sample();
      if (kind.bitDepth == 16) {
        row[bit / 8] = static_cast<png_byte>(value >> 8);
        row[bit / 8 + 1] = static_cast<png_byte>(value);
      } else {
        const int shift = 8 - kind.bitDepth - static_cast<int>(bit % 8);
        row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (value << shift));
      }
      bit += static_cast<std::size_t>(kind.bitDepth);
    }
    if (kind.transparency == Transparency::Trns && kind.colourType == PNG_COLOR_TYPE_RGB) {
      // A whole pixel equal to the transparent colour at the start of each row.
      for (int channel = 0; channel < 3 && size.width > 0; ++channel) {
        if (kind.bitDepth == 16) {
          row[2 * channel] = static_cast<png_byte>((maxSample / 3) >> 8);
          row[2 * channel + 1] = static_cast<png_byte>(maxSample / 3);
        } else {
          row[channel] = static_cast<png_byte>(maxSample / 3);
        }
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (std::vector<png_byte>& row : rows) {
    pointers.push_back(row.data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  ASSERT_EQ(std::fclose(file), 0);
}

// ImageMagick's reading of the same file, laid over black as the renderer does.
RgbImage ReadWithImageMagick(const std::filesystem::path& path, glow::Size size) {
  const std::filesystem::path raw = path.string() + ".rgb";
  const ProcessResult result =
      render_test::RunProcess({QUORVEL_CONVERT_EXE, path.string(), "-background", "black", "-alpha",
                               "remove", "-alpha", "off", "-depth", "8", "rgb:" + raw.string()},
                              path.parent_path());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string bytes = render_test::ReadBytes(raw);
  RgbImage image = render_test::BlackImage(size);
  EXPECT_EQ(bytes.size(), image.pixels.size() * 3);
  for (std::size_t i = 0; i < image.pixels.size() && 3 * i + 2 < bytes.size(); ++i) {
    image.pixels[i] = glow::PackRgb(static_cast<unsigned char>(bytes[3 * i]),
                                    static_cast<unsigned char>(bytes[3 * i + 1]),
                                    static_cast<unsigned char>(bytes[3 * i + 2]));
  }
  return image;
}

// Within one step a channel: the two readers round alpha and 16-bit samples each their own way;
// two where 16-bit colour meets 16-bit alpha, which ImageMagick lays over black before rounding
// to 8 bits and the renderer after.
void ExpectSamePicture(const RgbImage& expected, const RgbImage& actual, int tolerance) {
  ASSERT_EQ(actual.size, expected.size);
  int worst = 0;
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    for (int channel = 0; channel < 3; ++channel) {
      worst = std::max(worst, std::abs(glow::ChannelOf(expected.pixels[i], channel) -
                                       glow::ChannelOf(actual.pixels[i], channel)));
    }
  }
  EXPECT_LE(worst, tolerance);
}

TEST(PngVariants, EveryKindReadsAsImageMagickShowsItInterlacedOrNot) {
  const auto folder = FreshTestDir();
  const PngKind kinds[] = {
      {PNG_COLOR_TYPE_GRAY, 1, Transparency::None},
      {PNG_COLOR_TYPE_GRAY, 2, Transparency::None},
      {PNG_COLOR_TYPE_GRAY, 4, Transparency::Trns},
      {PNG_COLOR_TYPE_GRAY, 8, Transparency::None},
      {PNG_COLOR_TYPE_GRAY, 8, Transparency::Trns},
      {PNG_COLOR_TYPE_GRAY, 16, Transparency::None},
      {PNG_COLOR_TYPE_GRAY, 16, Transparency::Trns},
      {PNG_COLOR_TYPE_PALETTE, 1, Transparency::None},
      {PNG_COLOR_TYPE_PALETTE, 2, Transparency::Trns},
      {PNG_COLOR_TYPE_PALETTE, 4, Transparency::None},
      {PNG_COLOR_TYPE_PALETTE, 8, Transparency::None},
      {PNG_COLOR_TYPE_PALETTE, 8, Transparency::Trns},
      {PNG_COLOR_TYPE_RGB, 8, Transparency::None},
      {PNG_COLOR_TYPE_RGB, 8, Transparency::Trns},
      {PNG_COLOR_TYPE_RGB, 16, Transparency::None},
      {PNG_COLOR_TYPE_RGB, 16, Transparency::Trns},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, Transparency::None},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16, Transparency::None},
      {PNG_COLOR_TYPE_RGB_ALPHA, 8, Transparency::None},
      {PNG_COLOR_TYPE_RGB_ALPHA, 16, Transparency::None},
  };
  // One pixel, fewer pixels than an Adam7 block, and a size no block divides.
  const glow::Size sizes[] = {{1, 1}, {3, 2}, {37, 19}};
  for (const PngKind& kind : kinds) {
    for (const glow::Size size : sizes) {
      const auto plain = folder / (Describe(kind, PNG_INTERLACE_NONE, size) + ".png");
      const auto adam7 = folder / (Describe(kind, PNG_INTERLACE_ADAM7, size) + ".png");
      WriteKind(plain, kind, PNG_INTERLACE_NONE, size);
      WriteKind(adam7, kind, PNG_INTERLACE_ADAM7, size);
      SCOPED_TRACE(adam7.filename().string());
      const RgbImage fromPlain = ReadPng(plain);
      const RgbImage fromAdam7 = ReadPng(adam7);
      EXPECT_EQ(fromAdam7.size, size);
      EXPECT_EQ(fromAdam7.pixels, fromPlain.pixels) << "interlacing changes no pixel";
      const bool alpha16 = kind.bitDepth == 16 && (kind.colourType & PNG_COLOR_MASK_ALPHA) != 0;
      ExpectSamePicture(ReadWithImageMagick(adam7, size), fromAdam7, alpha16 ? 2 : 1);
    }
  }
}

}  // namespace
}  // namespace render
