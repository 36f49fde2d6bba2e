// PNG reading and writing: pixels survive a round trip, alpha is composited over black, and
// every kind of bad file is refused with a message that names it.
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glow/random.h"
#include "render/png_io.h"
#include "render/render_error.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

using render_test::FreshTestDir;
using render_test::PixelAt;
using render_test::ReadBytes;
using render_test::WriteBytes;

// Writes raw samples with libpng directly, so that reading is checked against another writer.
void WriteRawPng(const std::filesystem::path& path, glow::Size size, png_uint_32 format,
                 const std::vector<png_byte>& samples) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size.width);
  image.height = static_cast<png_uint_32>(size.height);
  image.format = format;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, samples.data(), 0, nullptr))
      << image.message;
}

TEST(PngIo, WrittenPixelsReadBackExactly) {
  const auto folder = FreshTestDir();
  render::RgbImage picture = render_test::BlackImage({7, 5});
  glow::CrtRandom random(99);
  for (glow::Pixel& pixel : picture.pixels) {
    pixel = glow::PackRgb(random.Next() & 0xFF, random.Next() & 0xFF, random.Next() & 0xFF);
  }
  render_test::SavePng(folder / "round.png", picture);
  const RgbImage back = ReadPng(folder / "round.png");
  EXPECT_EQ(back.size, picture.size);
  EXPECT_EQ(back.pixels, picture.pixels);
}

TEST(PngIo, WritingTheSamePixelsTwiceGivesTheSameBytes) {
  const auto folder = FreshTestDir();
  render::RgbImage picture = render_test::BlackImage({9, 4});
  PixelAt(picture, 3, 2) = glow::PackRgb(10, 200, 30);
  render_test::SavePng(folder / "a.png", picture);
  render_test::SavePng(folder / "b.png", picture);
  EXPECT_EQ(ReadBytes(folder / "a.png"), ReadBytes(folder / "b.png"));
}

TEST(PngIo, AlphaIsCompositedOverBlackAndTheTopByteIsZero) {
  const auto folder = FreshTestDir();
  // One row: the same colour at alpha 255, 128, 1 and 0.
  const std::vector<png_byte> rgba{200, 100, 50, 255, 200, 100, 50, 128,
                                   200, 100, 50, 1,   200, 100, 50, 0};
  WriteRawPng(folder / "alpha.png", {4, 1}, PNG_FORMAT_RGBA, rgba);
  const RgbImage picture = ReadPng(folder / "alpha.png");
  ASSERT_EQ(picture.size, (glow::Size{4, 1}));
  EXPECT_EQ(picture.pixels[0], glow::PackRgb(200, 100, 50));
  EXPECT_EQ(picture.pixels[1], glow::PackRgb(100, 50, 25));  // c·128/255 rounded
  EXPECT_EQ(picture.pixels[2], glow::PackRgb(1, 0, 0));
  EXPECT_EQ(picture.pixels[3], glow::PIXEL_BLACK);
  for (glow::Pixel pixel : picture.pixels) {
    EXPECT_EQ(pixel & ~glow::PIXEL_RGB_MASK, 0u);
  }
}

TEST(PngIo, GreyPicturesReadAsEqualChannels) {
  const auto folder = FreshTestDir();
  WriteRawPng(folder / "grey.png", {3, 1}, PNG_FORMAT_GRAY, {0, 77, 255});
  const RgbImage picture = ReadPng(folder / "grey.png");
  EXPECT_EQ(picture.pixels,
            (std::vector<glow::Pixel>{0, glow::PackRgb(77, 77, 77), glow::PackRgb(255, 255, 255)}));
}

TEST(PngIo, BytesInMemoryReadAsTheFileWithThemDoes) {
  const auto folder = FreshTestDir();
  const std::vector<png_byte> rgba{10, 20, 30, 255, 200, 100, 50, 128, 0, 0, 0, 0};
  WriteRawPng(folder / "three.png", {3, 1}, PNG_FORMAT_RGBA, rgba);
  const std::string bytes = ReadBytes(folder / "three.png");
  const RgbImage fromFile = ReadPng(folder / "three.png");
  const RgbImage fromMemory = ReadPng(std::as_bytes(std::span(bytes)), "three.png");
  EXPECT_EQ(fromMemory.size, fromFile.size);
  EXPECT_EQ(fromMemory.pixels, fromFile.pixels);

  const std::string truncated = bytes.substr(0, bytes.size() - 20);
  try {
    ReadPng(std::as_bytes(std::span(truncated)), "cut.png");
    ADD_FAILURE() << "read a truncated picture from memory";
  } catch (const RenderError& error) {
    EXPECT_NE(std::string(error.what()).find("'cut.png'"), std::string::npos) << error.what();
  }
}

TEST(PngIo, ANameWithControlCharactersIsRefusedOnOneLine) {
  const auto folder = FreshTestDir();
  const auto path = folder / "line\nbreak.png";
  try {
    ReadPng(path);
    ADD_FAILURE() << "read a missing file";
  } catch (const RenderError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_NE(message.find("line\\x0Abreak.png'"), std::string::npos) << message;
  }
}

std::string PngChunk(std::string_view kind, const std::string& data) {
  std::string chunk(4, '\0');
  png_save_uint_32(reinterpret_cast<png_bytep>(chunk.data()),
                   static_cast<png_uint_32>(data.size()));
  chunk += kind;
  chunk += data;
  const std::string_view checked = std::string_view(chunk).substr(4);
  std::string crc(4, '\0');
  png_save_uint_32(reinterpret_cast<png_bytep>(crc.data()),
                   static_cast<png_uint_32>(crc32(0, reinterpret_cast<const Bytef*>(checked.data()),
                                                  static_cast<uInt>(checked.size()))));
  return chunk + crc;
}

// A one-bit grey PNG whose header announces `size` and whose image data is `rows` (filter bytes
// included), deflated as tightly as zlib can.
std::string OneBitGreyPng(glow::Size size, const std::string& rows) {
  std::string header(13, '\0');
  png_save_uint_32(reinterpret_cast<png_bytep>(header.data()),
                   static_cast<png_uint_32>(size.width));
  png_save_uint_32(reinterpret_cast<png_bytep>(header.data() + 4),
                   static_cast<png_uint_32>(size.height));
  header[8] = 1;  // bit depth; colour type, compression, filter and interlace stay 0
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                      reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                      Z_BEST_COMPRESSION),
            Z_OK);
  packed.resize(packedSize);
  return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + PngChunk("IDAT", packed) +
         PngChunk("IEND", "");
}

// A few bytes whose header announces a huge picture are refused before its memory is taken,
// not after allocating and clearing gigabytes for pixels that cannot be there.
TEST(PngIo, AHeaderAnnouncingMorePixelsThanTheFileCanHoldIsRefused) {
  const auto folder = FreshTestDir();
  const std::string bytes = OneBitGreyPng({16384, 16384}, std::string(100, '\0'));
  ASSERT_LT(bytes.size(), 200u);
  WriteBytes(folder / "announces-too-much.png", bytes);
  const std::function<void()> reads[] = {
      [&] { ReadPng(folder / "announces-too-much.png"); },
      [&] { ReadPng(std::as_bytes(std::span(bytes)), "announces-too-much.png"); },
  };
  for (const auto& read : reads) {
    try {
      read();
      ADD_FAILURE() << "read a picture the file cannot hold";
    } catch (const RenderError& error) {
      EXPECT_NE(std::string(error.what()).find("too short for the 16384x16384 picture"),
                std::string::npos)
          << error.what();
    }
  }
}

// 32768x32768 is within the canvas limit, but its RGBA buffer, 4 GiB, is past what libpng can
// fill in one read: it is refused as too large, not with libpng's "invalid argument".
TEST(PngIo, APictureWhoseRgbaBufferPassesFourGibibytesIsRefusedAsTooLarge) {
  const std::string bytes = OneBitGreyPng({32768, 32768}, std::string(100, '\0'));
  try {
    ReadPng(std::as_bytes(std::span(bytes)), "huge.png");
    ADD_FAILURE() << "read a picture libpng cannot hold";
  } catch (const RenderError& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot read 'huge.png': the picture is too large (32768x32768)");
  }
}

// The most compressible picture there is, one-bit black, deflated as tightly as zlib can, still
// fits the bound that refuses files too short for their header.
TEST(PngIo, TheMostCompressedPictureIsStillRead) {
  const auto folder = FreshTestDir();
  const glow::Size size{4096, 1024};
  const std::string rows(static_cast<std::size_t>(size.height) * (1 + size.width / 8), '\0');
  WriteBytes(folder / "black.png", OneBitGreyPng(size, rows));
  const RgbImage picture = ReadPng(folder / "black.png");
  EXPECT_EQ(picture.size, size);
  EXPECT_TRUE(render_test::IsAllBlack(picture));
}

struct BadFile {
  const char* name;
  // Makes the file at the path given; a valid PNG's bytes are passed for cases built from one.
  std::function<void(const std::filesystem::path&, const std::string& validPng)> make;
  const char* complaint;
};

TEST(PngIo, BadFilesAreRefusedWithAMessageNamingThem) {
  const auto folder = FreshTestDir();
  render_test::SavePng(folder / "valid.png", render_test::BlackImage({40, 30}));
  const std::string valid = ReadBytes(folder / "valid.png");
  const BadFile cases[] = {
      {"missing.png", [](const auto&, const auto&) {}, "No such file"},
      {"empty.png", [](const auto& path, const auto&) { WriteBytes(path, ""); }, "not a PNG"},
      {"text.png",
       [](const auto& path, const auto&) { WriteBytes(path, "hello, not a picture\n"); },
       "not a PNG"},
      {"truncated.png",
       [](const auto& path, const auto& png) { WriteBytes(path, png.substr(0, png.size() / 2)); },
       ""},
      {"header-only.png",
       [](const auto& path, const auto& png) { WriteBytes(path, png.substr(0, 8)); }, ""},
      {"corrupt-data.png",
       [](const auto& path, const auto& png) {
         std::string bytes = png;
         bytes[bytes.size() - 20] = static_cast<char>(bytes[bytes.size() - 20] ^ 0x5A);
         WriteBytes(path, bytes);
       },
       ""},
      {"folder.png", [](const auto& path, const auto&) { std::filesystem::create_directory(path); },
       "folder"},
  };
  for (const BadFile& bad : cases) {
    const auto path = folder / bad.name;
    bad.make(path, valid);
    try {
      ReadPng(path);
      ADD_FAILURE() << "read " << bad.name;
    } catch (const RenderError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(path.string()), std::string::npos) << message;
      EXPECT_NE(message.find(bad.complaint), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace render
