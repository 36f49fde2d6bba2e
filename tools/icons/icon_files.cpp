/*
 * Builds .ico and PNG files in memory and writes bytes to disk. MakeIco has MakeIconImage draw and
 * encode each requested image, then puts a directory in front that tells where each one lies. The
 * images are encoded first because the directory holds their lengths and offsets. MakePng leaves
 * the encoding to libpng, and failures there or in WriteFile are thrown as runtime_error.
 */
#include "icons/icon_files.h"

#include <png.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace icons {

namespace {

// Collects bytes in little-endian order, as the icon format requires: U16 of 0x1234 appends 0x34,
// then 0x12.
class ByteWriter {
 public:
  void U8(unsigned value) { m_bytes.push_back(static_cast<std::uint8_t>(value)); }
  void U16(unsigned value) {
    U8(value & 0xFF);
    U8((value >> 8) & 0xFF);
  }
  void U32(std::uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  void Append(std::span<const std::uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  }
  std::vector<std::uint8_t>& Bytes() { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

int BitsPerPixel(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Colours16:
      return 4;
    case ColourDepth::Colours256:
      return 8;
    case ColourDepth::TrueColour:
      return 32;
  }
  return 32;
}

// Rows of a DIB are padded to whole 32-bit words.
int RowBytes(int width, int bitsPerPixel) {
  // At 1 bit per pixel a width of 16 takes 4 bytes and 48 takes 8; at 4 bits, 48 takes 24.
  return (width * bitsPerPixel + 31) / 32 * 4;
}

// One icon image: a BITMAPINFOHEADER of twice the height (colour bits and mask), the palette,
// the colour bits bottom-up, then the 1-bit AND mask bottom-up (1: transparent).
std::vector<std::uint8_t> MakeIconImage(const IcoImage& image) {
  const RgbaImage art = DrawIconArt(image.size);
  const int bits = BitsPerPixel(image.depth);
  const int size = image.size;
  const int colourRow = RowBytes(size, bits);
  const int maskRow = RowBytes(size, 1);

  std::vector<bool> transparent(static_cast<std::size_t>(size * size));
  std::vector<std::uint8_t> colourBits(static_cast<std::size_t>(colourRow * size));
  Palette palette;
  if (image.depth == ColourDepth::TrueColour) {
    for (int y = 0; y < size; ++y) {
      // Row 0 of the art goes to the last row of the buffer, since the DIB is stored bottom-up.
      std::uint8_t* row = &colourBits[static_cast<std::size_t>((size - 1 - y) * colourRow)];
      for (int x = 0; x < size; ++x) {
        const Rgba& p = art.At(x, y);
        row[4 * x + 0] = p.blue;
        row[4 * x + 1] = p.green;
        row[4 * x + 2] = p.red;
        row[4 * x + 3] = p.alpha;
        // The same threshold as in Reduce, so the mask has the same shape at every depth.
        transparent[static_cast<std::size_t>(y * size + x)] = p.alpha < 128;
      }
    }
  } else {
    palette = image.depth == ColourDepth::Colours16 ? Vga16Palette() : Warm256Palette();
    const IndexedImage reduced = Reduce(art, palette);
    transparent = reduced.transparent;
    for (int y = 0; y < size; ++y) {
      std::uint8_t* row = &colourBits[static_cast<std::size_t>((size - 1 - y) * colourRow)];
      for (int x = 0; x < size; ++x) {
        const std::uint8_t index = reduced.indices[static_cast<std::size_t>(y * size + x)];
        if (bits == 8) {
          row[x] = index;
        } else {
          // Two pixels share a byte, the left one in the high half: index 9 followed by 3 gives
          // 0x93. The OR relies on the buffer starting at zero.
          row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
      }
    }
  }

  std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskRow * size));
  for (int y = 0; y < size; ++y) {
    std::uint8_t* row = &mask[static_cast<std::size_t>((size - 1 - y) * maskRow)];
    for (int x = 0; x < size; ++x) {
      if (transparent[static_cast<std::size_t>(y * size + x)]) {
        // The leftmost pixel is the highest bit, so x = 10 sets 0x20 in byte 1.
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }

  ByteWriter out;
  out.U32(40);  // biSize
  out.U32(static_cast<std::uint32_t>(size));
  // The height covers the colour rows and the mask rows together: 96 for a 48-pixel icon.
  out.U32(static_cast<std::uint32_t>(2 * size));
  out.U16(1);  // planes
  out.U16(static_cast<unsigned>(bits));
  out.U32(0);  // BI_RGB
  out.U32(static_cast<std::uint32_t>(colourBits.size() + mask.size()));
  out.U32(0);
  out.U32(0);
  // Zero makes readers expect a full palette, so the one written below must have exactly 16 or 256
  // entries; a true-colour image has none.
  out.U32(0);  // colours used: all the bit depth allows
  out.U32(0);
  // Palette entries are stored blue first, with a fourth byte that is reserved and not an alpha
  // value.
  for (const Rgba& colour : palette.colours) {
    out.U8(colour.blue);
    out.U8(colour.green);
    out.U8(colour.red);
    out.U8(0);
  }
  out.Append(colourBits);
  out.Append(mask);
  // Bytes returns a reference, so without the move the whole buffer would be copied.
  return std::move(out.Bytes());
}

}  // namespace

std::span<const IcoImage> StandardIcoImages() {
  // Static storage keeps the returned span valid after the call.
  static constexpr IcoImage images[] = {
      {48, ColourDepth::TrueColour}, {32, ColourDepth::TrueColour}, {16, ColourDepth::TrueColour},
      {48, ColourDepth::Colours256}, {32, ColourDepth::Colours256}, {16, ColourDepth::Colours256},
      {48, ColourDepth::Colours16},  {32, ColourDepth::Colours16},  {16, ColourDepth::Colours16},
  };
  return images;
}

std::vector<std::uint8_t> MakeIco(std::span<const IcoImage> images) {
  std::vector<std::vector<std::uint8_t>> bodies;
  for (const IcoImage& image : images) {
    bodies.push_back(MakeIconImage(image));
  }
  ByteWriter out;
  out.U16(0);  // reserved
  out.U16(1);  // type: icon
  out.U16(static_cast<unsigned>(images.size()));
  // The first image follows the 6-byte header and one 16-byte entry per image: with nine images it
  // starts at 150.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const IcoImage& image = images[i];
    // The field is one byte wide, and the format writes a size of 256 as 0.
    out.U8(static_cast<unsigned>(image.size % 256));
    out.U8(static_cast<unsigned>(image.size % 256));
    // A count of 0 stands for 256 colours or more, which do not fit the byte.
    out.U8(image.depth == ColourDepth::Colours16 ? 16 : 0);
    out.U8(0);
    out.U16(1);
    out.U16(static_cast<unsigned>(BitsPerPixel(image.depth)));
    out.U32(static_cast<std::uint32_t>(bodies[i].size()));
    out.U32(offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  // The bodies must follow in directory order with nothing between them, as the offsets were
  // summed that way.
  for (const auto& body : bodies) {
    out.Append(body);
  }
  return std::move(out.Bytes());
}

std::vector<std::uint8_t> MakePng(const RgbaImage& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.size);
  image.height = static_cast<png_uint_32>(picture.size);
  image.format = PNG_FORMAT_RGBA;
  // A null buffer makes libpng report the size it needs. The row stride of 0 in both calls means
  // tightly packed rows, which is how RgbaImage holds them.
  png_alloc_size_t length = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &length, 0, picture.pixels.data(), 0, nullptr)) {
    throw std::runtime_error(std::string("cannot encode PNG: ") + image.message);
  }
  std::vector<std::uint8_t> bytes(length);
  if (!png_image_write_to_memory(&image, bytes.data(), &length, 0, picture.pixels.data(), 0,
                                 nullptr)) {
    throw std::runtime_error(std::string("cannot encode PNG: ") + image.message);
  }
  // The second call sets length to the bytes really written, so any surplus is cut off.
  bytes.resize(length);
  return bytes;
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  if (path.has_parent_path()) {
    // The error is not examined here: if the directory is missing, opening the file fails and the
    // check at the end throws.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered data, so a late write error is seen by the check below.
  file.close();
  if (!file) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace icons
