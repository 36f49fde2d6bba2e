// One row of the fused glow pass: the seam where faster kernels plug in.
#pragma once

#include "glow/glow_weights.h"
#include "glow/pixel.h"

namespace glow {

// The three source rows around the row being written, as they were before the pass. Where the
// row above or below does not exist, pass the row itself: its kernels give that side weight 0.
struct GlowRowJob {
  const Pixel* above;
  const Pixel* row;
  const Pixel* below;
  Pixel* out;  // may not alias the source rows
  int width;
  const GlowKernel* first;     // x = 0 (left and right edge at once when width is 1)
  const GlowKernel* interior;  // 0 < x < width − 1
  const GlowKernel* last;      // x = width − 1, when width > 1
};

void GlowRowScalar(const GlowRowJob& job);

}  // namespace glow
