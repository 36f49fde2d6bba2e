#include "glow/glow_pass.h"

#include <algorithm>
#include <utility>

#include "glow/glow_row.h"
#include "glow/glow_taps.h"
#include "glow/glow_weights.h"

namespace glow {

bool GlowScratch::Reserve(int width) noexcept {
  constexpr std::ptrdiff_t pixelsPerLine = PIXEL_ALIGNMENT / sizeof(Pixel);
  const std::ptrdiff_t rowPixels = (width + pixelsPerLine - 1) / pixelsPerLine * pixelsPerLine;
  if (rowPixels <= m_rowPixels) {
    return true;
  }
  if (!m_buffer.Allocate(2 * rowPixels * sizeof(Pixel), m_allocate)) {
    m_rowPixels = 0;
    return false;
  }
  m_rowPixels = rowPixels;
  return true;
}

bool ApplyGlow(SurfaceView canvas, double centerAlpha, double edgeAlpha, GlowScratch& scratch) {
  UpdateGlowTapAlphas(edgeAlpha);
  if (canvas.IsEmpty()) {
    return true;
  }
  if (!scratch.Reserve(canvas.width)) {
    return false;
  }
  const GlowWeights weights = ComputeGlowWeights(CentreLayerFor(centerAlpha), g_glowTaps);
  const int width = canvas.width;
  const int height = canvas.height;
  const unsigned sides = width == 1 ? GLOW_EDGE_LEFT | GLOW_EDGE_RIGHT : GLOW_EDGE_LEFT;

  // Rows are written in place from the top; the scratch rows keep the original of the row being
  // written and of the one above it, while the row below is still untouched in the canvas.
  Pixel* previous = scratch.RowA();
  Pixel* current = scratch.RowB();
  std::copy_n(canvas.Row(0), width, current);
  for (int y = 0; y < height; ++y) {
    const unsigned vertical =
        (y == 0 ? GLOW_EDGE_TOP : 0u) | (y == height - 1 ? GLOW_EDGE_BOTTOM : 0u);
    const GlowRowJob job{
        y > 0 ? previous : current,
        current,
        y < height - 1 ? canvas.Row(y + 1) : current,
        canvas.Row(y),
        width,
        &weights.byEdges[vertical | sides],
        &weights.byEdges[vertical],
        &weights.byEdges[vertical | GLOW_EDGE_RIGHT],
    };
    GlowRowScalar(job);
    std::swap(previous, current);
    if (y + 1 < height) {
      std::copy_n(canvas.Row(y + 1), width, current);
    }
  }
  return true;
}

bool ApplyGlow(SurfaceView canvas, double centerAlpha, double edgeAlpha) {
  GlowScratch scratch;
  return ApplyGlow(canvas, centerAlpha, edgeAlpha, scratch);
}

}  // namespace glow
