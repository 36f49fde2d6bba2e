// Feeds arbitrary bytes to the renderer's PNG reader, as if they were the --input file. A
// refusal must be a RenderError whose message is one line; a picture read must be a canvas the
// renderer can use, every pixel opaque 0x00RRGGBB.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "glow/pixel.h"
#include "glow/surface.h"
#include "tools/png_io.h"
#include "tools/render_error.h"

namespace {

// A broken promise is a finding: say which, then crash so that libFuzzer keeps the input.
void Require(bool holds, const char* promise) {
  if (!holds) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const render::RgbImage image =
        render::ReadPng(std::as_bytes(std::span(data, size)), "fuzzed.png");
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
