// The glow row with AVX2 and FMA, eight pixels a step; the same exact arithmetic as the SSE2 row.
#include <immintrin.h>

#include "glow/glow_row.h"

namespace glow {

void WidenRowAvx2(const Pixel* source, int width, WideChannel* wide, std::ptrdiff_t planeStride) {
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x));
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      const __m256i channel = _mm256_and_si256(_mm256_srli_epi32(pixels, 8 * plane), byteMask);
      _mm256_storeu_ps(wide + plane * planeStride + x, _mm256_cvtepi32_ps(channel));
    }
  }
  WidenRow(source + x, width - x, wide + x, planeStride);
}

void GlowRowAvx2(const GlowRowJob& job) {
  constexpr int STEP = 8;
  const int width = job.width;
  const std::ptrdiff_t planeStride = job.widePlaneStride;
  __m256 weights[9];
  for (int i = 0; i < 9; ++i) {
    weights[i] = _mm256_set1_ps(job.interior->scaledWeights[i]);
  }
  const WideChannel* rows[3] = {job.wideAbove, job.wideRow, job.wideBelow};

  // One step of pixels [x, x + STEP); a step may overlap the one before it, since it reads
  // only the widened copies and writes the same values again.
  const auto step = [&](int x) {
    __m256i channels[WIDE_PLANES];
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      __m256 rowSums[3];
      for (int oy = 0; oy < 3; ++oy) {
        const WideChannel* source = rows[oy] + plane * planeStride + x - 1;
        __m256 sum = _mm256_mul_ps(_mm256_loadu_ps(source), weights[oy * 3]);
        sum = _mm256_fmadd_ps(_mm256_loadu_ps(source + 1), weights[oy * 3 + 1], sum);
        rowSums[oy] = _mm256_fmadd_ps(_mm256_loadu_ps(source + 2), weights[oy * 3 + 2], sum);
      }
      channels[plane] =
          _mm256_cvttps_epi32(_mm256_add_ps(_mm256_add_ps(rowSums[0], rowSums[1]), rowSums[2]));
    }
    const __m256i pixels = _mm256_or_si256(
        channels[0],
        _mm256_or_si256(_mm256_slli_epi32(channels[1], 8), _mm256_slli_epi32(channels[2], 16)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.out + x), pixels);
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
