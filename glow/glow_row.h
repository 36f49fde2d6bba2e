// One row of the fused glow pass: the seam where the vector kernels plug in.
#pragma once

#include <cstdint>

#include "glow/glow_weights.h"
#include "glow/pixel.h"

namespace glow {

// A channel widened to a float for the vector kernels. Every product of a channel (below 2^8) and
// a weight (at most 2^16 + 9) and every partial sum of nine of them is an integer below 2^24, so
// single-precision lanes add the fixed-point products exactly, in any order: the vector kernels
// give the scalar result bit for bit. The weights are given to them pre-scaled by 2^−16, which
// only moves the exponent.
using WideChannel = float;
inline constexpr int WIDE_CHANNELS_PER_PIXEL = 4;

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
using WidenRowFn = void (*)(const Pixel* source, int width, WideChannel* wide);

// The interior weights scaled by 2^−16, as the vector kernels multiply them.
inline float ScaledWeight(const GlowKernel& kernel, int index) {
  return static_cast<float>(kernel.weights[index]) * (1.0f / (1 << GLOW_WEIGHT_SHIFT));
}

// Pixels [begin, end) of the row, one at a time, from the plain rows. Every kernel gives exactly
// what this gives.
void GlowSpanScalar(const GlowRowJob& job, int begin, int end);
void GlowRowScalar(const GlowRowJob& job);

// Widens `width` pixels into `width` × 4 float channels.
void WidenRow(const Pixel* source, int width, WideChannel* wide);

#if defined(__x86_64__) || defined(_M_X64)
#define QUORVEL_GLOW_X86 1
void GlowRowSse2(const GlowRowJob& job);
void GlowRowAvx2(const GlowRowJob& job);
void GlowRowAvx512(const GlowRowJob& job);
void WidenRowSse2(const Pixel* source, int width, WideChannel* wide);
void WidenRowAvx2(const Pixel* source, int width, WideChannel* wide);
#endif

}  // namespace glow
