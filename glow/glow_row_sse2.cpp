// The glow row with SSE2, four pixels a step. Each colour plane's nine products add up exactly
// (see WideChannel); the three sums are kept apart per source row so that the additions do not
// wait on one another.
#include <emmintrin.h>

#include "glow/glow_row.h"

namespace glow {

void WidenRowSse2(const Pixel* source, int width, WideChannel* wide, std::ptrdiff_t planeStride) {
  const __m128i byteMask = _mm_set1_epi32(0xFF);
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      const __m128i channel = _mm_and_si128(_mm_srli_epi32(pixels, 8 * plane), byteMask);
      _mm_storeu_ps(wide + plane * planeStride + x, _mm_cvtepi32_ps(channel));
    }
  }
  WidenRow(source + x, width - x, wide + x, planeStride);
}

void GlowRowSse2(const GlowRowJob& job) {
  constexpr int STEP = 4;
  const int width = job.width;
  const std::ptrdiff_t planeStride = job.widePlaneStride;
  __m128 weights[9];
  for (int i = 0; i < 9; ++i) {
    weights[i] = _mm_set1_ps(job.interior->scaledWeights[i]);
  }
  const WideChannel* rows[3] = {job.wideAbove, job.wideRow, job.wideBelow};

  // One step of pixels [x, x + STEP); a step may overlap the one before it, since it reads
  // only the widened copies and writes the same values again.
  const auto step = [&](int x) {
    __m128i channels[WIDE_PLANES];
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      __m128 rowSums[3];
      for (int oy = 0; oy < 3; ++oy) {
        const WideChannel* source = rows[oy] + plane * planeStride + x - 1;
        __m128 sum = _mm_mul_ps(_mm_loadu_ps(source), weights[oy * 3]);
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(source + 1), weights[oy * 3 + 1]));
        rowSums[oy] = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(source + 2), weights[oy * 3 + 2]));
      }
      channels[plane] =
          _mm_cvttps_epi32(_mm_add_ps(_mm_add_ps(rowSums[0], rowSums[1]), rowSums[2]));
    }
    const __m128i pixels = _mm_or_si128(
        channels[0], _mm_or_si128(_mm_slli_epi32(channels[1], 8), _mm_slli_epi32(channels[2], 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(job.out + x), pixels);
  };

  GlowSpanScalar(job, 0, 1);
  const int last = width - 1;  // the right edge pixel, which the scalar kernel writes
  if (last - 1 < STEP) {
    GlowSpanScalar(job, 1, width);
    return;
  }
  for (int x = 1; x + STEP <= last; x += STEP) {
    step(x);
  }
  step(last - STEP);
  GlowSpanScalar(job, last, width);
}

}  // namespace glow
