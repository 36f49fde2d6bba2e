// One row of the fused glow pass: the seam where the vector kernels plug in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glow/glow_weights.h"
#include "glow/pixel.h"

namespace glow {

// A widened row is planar, blue, green and red planes one after another, each plane one 32-bit
// word per pixel, so that the unused fourth byte costs no arithmetic and neighbours along the row
// sit side by side. What a word holds is the kernel's own layout (see glow_row_body.h).
inline constexpr int WIDE_PLANES = 3;
using WideWord = std::uint32_t;

// The three source rows around the row being written, as they were before the pass. Where the
// row above or below does not exist, pass the row itself: its weight sets give that side weight 0.
struct GlowRowJob {
  const Pixel* above;
  const Pixel* row;
  const Pixel* below;
  // The same rows widened by the kernel's own widen function (nullptr for kernels without one).
  const WideWord* wideAbove;
  const WideWord* wideRow;
  const WideWord* wideBelow;
  std::ptrdiff_t widePlaneStride;  // words from one plane to the next
  Pixel* out;                      // may not alias the source rows
  int width;
  const GlowWeightSet* first;     // x = 0 (left and right edge at once when width is 1)
  const GlowWeightSet* interior;  // 0 < x < width − 1
  const GlowWeightSet* last;      // x = width − 1, when width > 1
  // The canvas row the pass widens next, for kernels to fetch ahead as they go (or nullptr).
  const Pixel* prefetch = nullptr;
};

using GlowRowFn = void (*)(const GlowRowJob& job);

// One sweep of a pass written two rows at a time: rows[0] and rows[1] (nullptr for a one-row
// sweep) are written in place from their own originals, the original of the row above rows[0]
// and that of the row below the last one written. Where the row above or below does not exist it
// is nullptr: its weights are 0.
struct GlowSweepJob {
  const Pixel* above;
  Pixel* rows[2];
  const Pixel* below;
  Pixel* saved;              // receives the original of rows[1], the next sweep's row above
  Pixel* spare;              // a row of working room, for kernels that want one
  const Pixel* prefetch[2];  // rows the next sweep reads, to fetch ahead (or nullptr)
  int width;
  const GlowWeightSet* sets[2][3];  // for each row written: first, interior and last column
};

using GlowSweepFn = void (*)(const GlowSweepJob& job);
using WidenRowFn = void (*)(const Pixel* source, int width, WideWord* wide,
                            std::ptrdiff_t planeStride);

// Pixels [begin, end) of the row, one at a time, from the plain rows. Every kernel gives exactly
// what this gives.
Pixel GlowPixelScalar(const GlowRowJob& job, int x);
void GlowSpanScalar(const GlowRowJob& job, int begin, int end);
void GlowRowScalar(const GlowRowJob& job);
// A whole sweep in the scalar form, through `spare`.
void GlowSweepScalar(const GlowSweepJob& job);

// Each vector kernel is built in a file for its instruction set from one body with internal
// linkage (glow_row_body.h), so that no copy of shared code built with wider instructions can be
// picked for a processor without them. "Pairs" kernels multiply 16-bit pairs exactly into 32 bits
// and take weight sets that fit (fitsPairedWeights); "float" kernels take any weight set.
#if defined(__x86_64__) || defined(_M_X64)
#define QUORVEL_GLOW_X86 1
void GlowRowPairsSse2(const GlowRowJob& job);
void GlowRowPairsAvx2(const GlowRowJob& job);
void GlowRowPairsAvx2Vnni(const GlowRowJob& job);  // with AVX-VNNI; widens as AVX2 does
void GlowRowPairsAvx512(const GlowRowJob& job);
void GlowRowPairsAvx512Vnni(const GlowRowJob& job);
void WidenRowPairsSse2(const Pixel* source, int width, WideWord* wide, std::ptrdiff_t planeStride);
void WidenRowPairsAvx2(const Pixel* source, int width, WideWord* wide, std::ptrdiff_t planeStride);
void WidenRowPairsAvx512(const Pixel* source, int width, WideWord* wide,
                         std::ptrdiff_t planeStride);
void WidenRowPairsAvx512Vnni(const Pixel* source, int width, WideWord* wide,
                             std::ptrdiff_t planeStride);
// Sweeps whose pairs are formed in registers by a byte permute (AVX-512 VBMI).
void GlowSweepPermuteAvx512(const GlowSweepJob& job);
void GlowSweepPermuteAvx512Vnni(const GlowSweepJob& job);
void GlowRowFloatSse2(const GlowRowJob& job);
void GlowRowFloatAvx2(const GlowRowJob& job);
void GlowRowFloatAvx512(const GlowRowJob& job);
void WidenRowFloatSse2(const Pixel* source, int width, WideWord* wide, std::ptrdiff_t planeStride);
void WidenRowFloatAvx2(const Pixel* source, int width, WideWord* wide, std::ptrdiff_t planeStride);
void WidenRowFloatAvx512(const Pixel* source, int width, WideWord* wide,
                         std::ptrdiff_t planeStride);
#endif
#if defined(__wasm_simd128__)
#define QUORVEL_GLOW_WASM128 1
void GlowRowPairsWasm128(const GlowRowJob& job);
void WidenRowPairsWasm128(const Pixel* source, int width, WideWord* wide,
                          std::ptrdiff_t planeStride);
void GlowRowFloatWasm128(const GlowRowJob& job);
void WidenRowFloatWasm128(const Pixel* source, int width, WideWord* wide,
                          std::ptrdiff_t planeStride);
// A sweep whose pairs are formed in registers, by aligns and 16-bit blends.
void GlowSweepWasm128(const GlowSweepJob& job);
#endif

}  // namespace glow
