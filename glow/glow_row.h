// One row of the fused glow pass: the seam where the vector kernels plug in.
#pragma once

#include <cstddef>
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

// A widened row is planar, blue, green and red planes one after another, so that the unused
// fourth byte costs no arithmetic and neighbours along the row sit side by side.
inline constexpr int WIDE_PLANES = 3;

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
  std::ptrdiff_t widePlaneStride;  // floats from one plane to the next
  Pixel* out;                      // may not alias the source rows
  int width;
  const GlowKernel* first;     // x = 0 (left and right edge at once when width is 1)
  const GlowKernel* interior;  // 0 < x < width − 1
  const GlowKernel* last;      // x = width − 1, when width > 1
};

using GlowRowFn = void (*)(const GlowRowJob& job);
using WidenRowFn = void (*)(const Pixel* source, int width, WideChannel* wide,
                            std::ptrdiff_t planeStride);

// Pixels [begin, end) of the row, one at a time, from the plain rows. Every kernel gives exactly
// what this gives.
void GlowSpanScalar(const GlowRowJob& job, int begin, int end);
void GlowRowScalar(const GlowRowJob& job);

// Widens `width` pixels into three planes of `width` floats.
void WidenRow(const Pixel* source, int width, WideChannel* wide, std::ptrdiff_t planeStride);

// Each vector kernel lives in a file built for its instruction set and calls nothing inline
// from shared headers, so that no copy of a shared function built with wider instructions can be
// picked for a processor without them.
#if defined(__x86_64__) || defined(_M_X64)
#define QUORVEL_GLOW_X86 1
void GlowRowSse2(const GlowRowJob& job);
void GlowRowAvx2(const GlowRowJob& job);
void GlowRowAvx512(const GlowRowJob& job);
void WidenRowSse2(const Pixel* source, int width, WideChannel* wide, std::ptrdiff_t planeStride);
void WidenRowAvx2(const Pixel* source, int width, WideChannel* wide, std::ptrdiff_t planeStride);
void WidenRowAvx512(const Pixel* source, int width, WideChannel* wide, std::ptrdiff_t planeStride);
#endif
#if defined(__wasm_simd128__)
#define QUORVEL_GLOW_WASM128 1
void GlowRowWasm128(const GlowRowJob& job);
void WidenRowWasm128(const Pixel* source, int width, WideChannel* wide,
                     std::ptrdiff_t planeStride);
#endif

}  // namespace glow
