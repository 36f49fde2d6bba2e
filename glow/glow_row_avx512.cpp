// The glow row with AVX-512, sixteen pixels a step; the same exact arithmetic as the SSE2 row.
#include <immintrin.h>

#include "glow/glow_row.h"

namespace glow {

void WidenRowAvx512(const Pixel* source, int width, WideChannel* wide, std::ptrdiff_t planeStride) {
  const __m512i byteMask = _mm512_set1_epi32(0xFF);
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m512i pixels = _mm512_loadu_si512(source + x);
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      const __m512i channel =
          _mm512_and_si512(_mm512_srli_epi32(pixels, static_cast<unsigned>(8 * plane)), byteMask);
      _mm512_storeu_ps(wide + plane * planeStride + x, _mm512_cvtepi32_ps(channel));
    }
  }
  WidenRow(source + x, width - x, wide + x, planeStride);
}

void GlowRowAvx512(const GlowRowJob& job) {
  constexpr int STEP = 16;
  const int width = job.width;
  const std::ptrdiff_t planeStride = job.widePlaneStride;
  __m512 weights[9];
  for (int i = 0; i < 9; ++i) {
    weights[i] = _mm512_set1_ps(job.interior->scaledWeights[i]);
  }
  const WideChannel* rows[3] = {job.wideAbove, job.wideRow, job.wideBelow};

  // One step of pixels [x, x + STEP); a step may overlap the one before it, since it reads
  // only the widened copies and writes the same values again.
  const auto step = [&](int x) {
    __m512i channels[WIDE_PLANES];
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      __m512 rowSums[3];
      for (int oy = 0; oy < 3; ++oy) {
        const WideChannel* source = rows[oy] + plane * planeStride + x - 1;
        __m512 sum = _mm512_mul_ps(_mm512_loadu_ps(source), weights[oy * 3]);
        sum = _mm512_fmadd_ps(_mm512_loadu_ps(source + 1), weights[oy * 3 + 1], sum);
        rowSums[oy] = _mm512_fmadd_ps(_mm512_loadu_ps(source + 2), weights[oy * 3 + 2], sum);
      }
      channels[plane] = _mm512_maskz_cvttps_epi32(
          0xFFFF, _mm512_add_ps(_mm512_add_ps(rowSums[0], rowSums[1]), rowSums[2]));
    }
    const __m512i pixels = _mm512_or_si512(
        channels[0],
        _mm512_or_si512(_mm512_slli_epi32(channels[1], 8), _mm512_slli_epi32(channels[2], 16)));
    _mm512_storeu_si512(job.out + x, pixels);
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
