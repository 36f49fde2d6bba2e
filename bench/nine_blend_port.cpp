/*
 * The layers build up in a separate surface, so every blend reads the unchanged canvas, which is
 * overwritten only at the end.
 */
#include "nine_blend_port.h"

#include "glow/drawing.h"
#include "glow/glow_taps.h"
#include "glow/glow_weights.h"

namespace bench {

void NineBlendGlow(glow::SurfaceView canvas, double centerAlpha, double edgeAlpha) {
  using namespace glow;
  Surface working;
  // Without memory the canvas stays as it was.
  if (!working.Create(canvas.GetSize())) {
    return;
  }
  const Rect whole = canvas.Bounds();
  const CentreLayer centre = CentreLayerFor(centerAlpha);
  if (centre.mode == CentreCopy::Copy) {
    CopyRect(working.View(), {0, 0}, canvas, whole);
  } else if (centre.mode == CentreCopy::Blend) {
    BlendConstantAlpha(working.View(), {0, 0}, canvas, whole,
                       static_cast<std::uint8_t>(centre.alpha));
  }
  // The order counts: each blend also weakens what the earlier ones laid down.
  for (const GlowTap& tap : GlowTapsFor(edgeAlpha)) {
    BlendConstantAlpha(working.View(), {tap.dx, tap.dy}, canvas, whole,
                       static_cast<std::uint8_t>(tap.alpha & 0xFF));
  }
  CopyRect(canvas, {0, 0}, working.View(), whole);
}

}  // namespace bench
