#include "web/canvas_target.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace web {

namespace {

// 0x00RRGGBB to the bytes R, G, B, 255 of a little-endian word: a byte swap of the word moved up
// one byte puts red first, and the unused byte becomes opaque alpha.
std::uint32_t ToRgba(glow::Pixel pixel) {
  return __builtin_bswap32(pixel << 8) | 0xFF000000u;
}

}  // namespace

bool CanvasTarget::Resize(glow::Size size) noexcept {
  const std::size_t pixels = static_cast<std::size_t>(size.width) * size.height;
  glow::AlignedBuffer rgba;
  if (!rgba.Allocate(pixels * 4)) {
    return false;
  }
  std::fill_n(static_cast<std::uint32_t*>(rgba.Data()), pixels, ToRgba(glow::PIXEL_BLACK));
  m_rgba = std::move(rgba);
  m_size = size;
  return true;
}

void CanvasTarget::Present(glow::ConstSurfaceView canvas) {
  m_presentedAt = emscripten_get_now();
  const int width = std::min(canvas.width, m_size.width);
  const int height = std::min(canvas.height, m_size.height);
  for (int y = 0; y < height; ++y) {
    const glow::Pixel* source = canvas.Row(y);
    std::uint8_t* out =
        static_cast<std::uint8_t*>(m_rgba.Data()) + static_cast<std::size_t>(y) * m_size.width * 4;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgba = ToRgba(source[x]);
      std::memcpy(out + x * 4, &rgba, 4);
    }
  }
}

}  // namespace web
