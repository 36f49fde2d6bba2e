// Feeds arbitrary bytes to the renderer's PNG reader, as if they were the --input file. A
// refusal must be a RenderError whose message is one line; a picture read must be a canvas the
// renderer can use, every pixel opaque 0x00RRGGBB.
//
// libpng is the system's, not instrumented, so coverage cannot lead mutations past its checksum
// of each chunk: most would end there. The checksums are set right before reading, unless the
// last byte is odd, so that mended and raw files are both read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "glow/pixel.h"
#include "glow/surface.h"
#include "render/png_io.h"
#include "render/render_error.h"

namespace {

// A broken promise is a finding: say which, then crash so that libFuzzer keeps the input.
void Require(bool holds, const char* promise) {
  if (!holds) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
  }
}

constexpr std::size_t SIGNATURE_BYTES = 8;

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Walks the chunks (length, type, data, checksum) and writes each one's CRC-32 of type and data.
void MendChecksums(std::vector<std::uint8_t>& file) {
  std::size_t at = SIGNATURE_BYTES;
  while (at <= file.size() && file.size() - at >= 12) {
    const std::size_t length = BigEndian32(&file[at]);
    if (length > file.size() - at - 12) {
      return;
    }
    const std::uint8_t* checked = &file[at + 4];
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, checked, static_cast<unsigned int>(length + 4)));
    for (int i = 0; i < 4; ++i) {
      file[at + 8 + length + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file(data, data + size);
  if (!file.empty() && file.back() % 2 == 0) {
    MendChecksums(file);
  }
  try {
    const render::RgbImage image = render::ReadPng(std::as_bytes(std::span(file)), "fuzzed.png");
    Require(glow::IsSizeAllowed(image.size), "the picture's size is one a canvas may have");
    const std::size_t area =
        static_cast<std::size_t>(image.size.width) * static_cast<std::size_t>(image.size.height);
    Require(image.pixels.size() == area, "one pixel for each of width times height");
    for (const glow::Pixel pixel : image.pixels) {
      Require((pixel & ~glow::PIXEL_RGB_MASK) == 0, "every pixel is 0x00RRGGBB");
    }
  } catch (const render::RenderError& error) {
    // The command prints the message as the one line of its failure.
    const std::string_view message = error.what();
    Require(!message.empty() && message.find('\n') == std::string_view::npos,
            "a refusal is one line");
  }
  return 0;
}
