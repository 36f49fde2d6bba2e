#include "nine_blend_port.h"

#include <cmath>

#include "glow/drawing.h"
#include "glow/glow_taps.h"

namespace bench {

void NineBlendGlow(glow::SurfaceView canvas, double centerAlpha, double edgeAlpha) {
  using namespace glow;
  UpdateGlowTapAlphas(edgeAlpha);
  Surface working;
  if (!working.Create(canvas.GetSize())) {
    return;
  }
  const Rect whole = canvas.Bounds();
  const double centre = std::trunc(centerAlpha * 255.0);
  if (centre > 254.0) {
    CopyRect(working.View(), {0, 0}, canvas, whole);
  } else if (centre > 1.0) {
    BlendConstantAlpha(working.View(), {0, 0}, canvas, whole, static_cast<std::uint8_t>(centre));
  }
  for (const GlowTap& tap : g_glowTaps) {
    BlendConstantAlpha(working.View(), {tap.dx, tap.dy}, canvas, whole,
                       static_cast<std::uint8_t>(tap.alpha & 0xFF));
  }
  CopyRect(canvas, {0, 0}, working.View(), whole);
}

}  // namespace bench
