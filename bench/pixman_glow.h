// The glow pass as a Linux port would write it with pixman: nine OVER composites of the canvas
// through a solid alpha mask onto a black working image, then a copy back.
#pragma once

#include <pixman.h>

#include "glow/surface.h"

namespace bench {

class PixmanGlow {
 public:
  explicit PixmanGlow(glow::SurfaceView canvas);
  ~PixmanGlow();
  PixmanGlow(const PixmanGlow&) = delete;
  PixmanGlow& operator=(const PixmanGlow&) = delete;

  void Apply(double centerAlpha, double edgeAlpha);

 private:
  glow::SurfaceView m_canvas;
  glow::Surface m_working;
  pixman_image_t* m_source = nullptr;
  pixman_image_t* m_destination = nullptr;
};

}  // namespace bench
