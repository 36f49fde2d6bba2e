// The glow row with SSE2, four pixels a step: each pixel's four channels are one vector of
// floats, and the nine neighbours' products add up exactly (see WideChannel).
#include <emmintrin.h>

#include "glow/glow_row.h"

namespace glow {

void WidenRowSse2(const Pixel* source, int width, WideChannel* wide) {
  const __m128i zero = _mm_setzero_si128();
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    float* out = wide + x * WIDE_CHANNELS_PER_PIXEL;
    _mm_storeu_ps(out, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)));
    _mm_storeu_ps(out + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)));
    _mm_storeu_ps(out + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)));
    _mm_storeu_ps(out + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)));
  }
  WidenRow(source + x, width - x, wide + x * WIDE_CHANNELS_PER_PIXEL);
}

void GlowRowSse2(const GlowRowJob& job) {
  constexpr int STEP = 4;
  const int width = job.width;
  __m128 weights[9];
  for (int i = 0; i < 9; ++i) {
    weights[i] = _mm_set1_ps(ScaledWeight(*job.interior, i));
  }
  const __m128i keepRgb = _mm_set1_epi32(static_cast<int>(PIXEL_RGB_MASK));
  const WideChannel* rows[3] = {job.wideAbove, job.wideRow, job.wideBelow};

  GlowSpanScalar(job, 0, 1);
  int x = 1;
  for (; x + STEP <= width - 1; x += STEP) {
    __m128i sums[STEP];
    for (int p = 0; p < STEP; ++p) {
      __m128 sum = _mm_setzero_ps();
      for (int oy = 0; oy < 3; ++oy) {
        const WideChannel* source = rows[oy] + (x + p - 1) * WIDE_CHANNELS_PER_PIXEL;
        for (int ox = 0; ox < 3; ++ox) {
          const __m128 value = _mm_loadu_ps(source + ox * WIDE_CHANNELS_PER_PIXEL);
          sum = _mm_add_ps(sum, _mm_mul_ps(value, weights[oy * 3 + ox]));
        }
      }
      sums[p] = _mm_cvttps_epi32(sum);
    }
    const __m128i packed =
        _mm_packus_epi16(_mm_packs_epi32(sums[0], sums[1]), _mm_packs_epi32(sums[2], sums[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(job.out + x), _mm_and_si128(packed, keepRgb));
  }
  GlowSpanScalar(job, x, width);
}

}  // namespace glow
