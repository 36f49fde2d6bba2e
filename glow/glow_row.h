// One row of the fused glow pass: the seam where the vector kernels plug in.
#pragma once

#include <cstdint>

#include "glow/glow_weights.h"
#include "glow/pixel.h"

namespace glow {

// A channel widened to 16 bits and moved to the high byte (value << 8), the form the vector
// kernels multiply: the high half of (value << 8)·weight is (value·weight) >> 8.
using WideChannel = std::uint16_t;
inline constexpr int WIDE_CHANNELS_PER_PIXEL = 4;

// Each of the nine products keeps (value·weight) >> 8, which loses less than one 1/256 step;
// adding 8 such steps back before the last shift keeps the result at or above the truncated
// exact sum, and leaves it low enough that every pass still darkens.
inline constexpr int GLOW_PRODUCT_SHIFT = 8;
inline constexpr std::uint32_t GLOW_ROUNDING_BIAS = 8;

// The three source rows around the row being written, as they were before the pass. Where the
// row above or below does not exist, pass the row itself: its kernels give that side weight 0.
struct GlowRowJob {
  const Pixel* above;
  const Pixel* row;
  const Pixel* below;
  // The same rows widened, for kernels that use them (nullptr otherwise).
  const WideChannel* wideAbove;
  const WideChannel* wideRow;
  const WideChannel* wideBelow;
  Pixel* out;  // may not alias the source rows
  int width;
  const GlowKernel* first;     // x = 0 (left and right edge at once when width is 1)
  const GlowKernel* interior;  // 0 < x < width − 1
  const GlowKernel* last;      // x = width − 1, when width > 1
};

using GlowRowFn = void (*)(const GlowRowJob& job);

// Pixels [begin, end) of the row, one at a time, from the plain rows. Every kernel gives exactly
// what this gives.
void GlowSpanScalar(const GlowRowJob& job, int begin, int end);
void GlowRowScalar(const GlowRowJob& job);

// Widens `width` pixels into `width` × 4 channels of value << 8.
void WidenRow(const Pixel* source, int width, WideChannel* wide);

#if defined(__x86_64__) || defined(_M_X64)
#define QUORVEL_GLOW_X86 1
void GlowRowSse2(const GlowRowJob& job);
void GlowRowAvx2(const GlowRowJob& job);
void GlowRowAvx512(const GlowRowJob& job);
#endif

}  // namespace glow
