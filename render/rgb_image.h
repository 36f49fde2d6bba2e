// A picture held in plain memory, rows packed tightly, pixels in the engine's 0x00RRGGBB layout.
#pragma once

#include <vector>

#include "glow/geometry.h"
#include "glow/pixel.h"
#include "glow/surface.h"

namespace render {

struct RgbImage {
  glow::Size size;
  std::vector<glow::Pixel> pixels;  // size.width * size.height, top row first

  glow::ConstSurfaceView View() const {
    return {pixels.data(), size.width, size.height, size.width};
  }
};

}  // namespace render
