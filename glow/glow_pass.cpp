#include "glow/glow_pass.h"

#include <algorithm>
#include <utility>

#include "glow/glow_row.h"
#include "glow/glow_taps.h"
#include "glow/glow_weights.h"

namespace glow {

namespace {

constexpr int PLAIN_ROWS = 2;
constexpr int WIDE_ROWS = 3;
constexpr std::ptrdiff_t PIXELS_PER_LINE = PIXEL_ALIGNMENT / sizeof(Pixel);

}  // namespace

bool GlowScratch::Reserve(int width) noexcept {
  const std::ptrdiff_t rowPixels =
      (width + PIXELS_PER_LINE - 1) / PIXELS_PER_LINE * PIXELS_PER_LINE;
  if (rowPixels <= m_rowPixels) {
    return true;
  }
  const std::size_t pixels = rowPixels * (PLAIN_ROWS + WIDE_ROWS * WIDE_CHANNELS_PER_PIXEL);
  if (!m_buffer.Allocate(pixels * sizeof(Pixel), m_allocate)) {
    m_rowPixels = 0;
    return false;
  }
  m_rowPixels = rowPixels;
  return true;
}

Pixel* GlowScratch::PlainRow(int index) const {
  return static_cast<Pixel*>(m_buffer.Data()) + index * m_rowPixels;
}

WideChannel* GlowScratch::WideRow(int index) const {
  // A widened pixel takes the room of four.
  return reinterpret_cast<WideChannel*>(PlainRow(PLAIN_ROWS + WIDE_CHANNELS_PER_PIXEL * index));
}

bool ApplyGlowWithKernel(const GlowKernelInfo& kernel, SurfaceView canvas, double centerAlpha,
                         double edgeAlpha, GlowScratch& scratch) {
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

  // Rows are written in place from the top. The scratch rows keep the originals of the row being
  // written and of the one above it; the row below is still untouched in the canvas.
  Pixel* previous = scratch.PlainRow(0);
  Pixel* current = scratch.PlainRow(1);
  WideChannel* wide[WIDE_ROWS] = {scratch.WideRow(0), scratch.WideRow(1), scratch.WideRow(2)};
  std::copy_n(canvas.Row(0), width, current);
  if (kernel.widen) {
    kernel.widen(current, width, wide[1]);
  }
  for (int y = 0; y < height; ++y) {
    const bool hasAbove = y > 0;
    const bool hasBelow = y < height - 1;
    if (kernel.widen && hasBelow) {
      kernel.widen(canvas.Row(y + 1), width, wide[2]);
    }
    const unsigned vertical = (hasAbove ? 0u : GLOW_EDGE_TOP) | (hasBelow ? 0u : GLOW_EDGE_BOTTOM);
    const GlowRowJob job{
        hasAbove ? previous : current,
        current,
        hasBelow ? canvas.Row(y + 1) : current,
        hasAbove ? wide[0] : wide[1],
        wide[1],
        hasBelow ? wide[2] : wide[1],
        canvas.Row(y),
        width,
        &weights.byEdges[vertical | sides],
        &weights.byEdges[vertical],
        &weights.byEdges[vertical | GLOW_EDGE_RIGHT],
    };
    kernel.row(job);
    std::swap(previous, current);
    std::rotate(wide, wide + 1, wide + WIDE_ROWS);
    if (hasBelow) {
      std::copy_n(canvas.Row(y + 1), width, current);
    }
  }
  return true;
}

bool ApplyGlow(SurfaceView canvas, double centerAlpha, double edgeAlpha, GlowScratch& scratch) {
  return ApplyGlowWithKernel(ActiveGlowKernel(), canvas, centerAlpha, edgeAlpha, scratch);
}

bool ApplyGlow(SurfaceView canvas, double centerAlpha, double edgeAlpha) {
  GlowScratch scratch;
  return ApplyGlow(canvas, centerAlpha, edgeAlpha, scratch);
}

}  // namespace glow
