// The glow row with AVX-512BW, sixteen pixels a step; the same arithmetic as the SSE2 row.
#include <immintrin.h>

#include "glow/glow_row.h"

namespace glow {

void GlowRowAvx512(const GlowRowJob& job) {
  const int width = job.width;
  if (width < 18) {
    GlowRowAvx2(job);
    return;
  }
  __m512i weights[9];
  for (int i = 0; i < 9; ++i) {
    weights[i] = _mm512_set1_epi16(static_cast<short>(job.interior->weights[i]));
  }
  const __m512i bias = _mm512_set1_epi16(static_cast<short>(GLOW_ROUNDING_BIAS));
  const __m512i keepRgb = _mm512_set1_epi32(static_cast<int>(PIXEL_RGB_MASK));
  // The pack interleaves 128-bit lanes of its two inputs; this gathers them back in order.
  const __m512i order = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
  const WideChannel* rows[3] = {job.wideAbove, job.wideRow, job.wideBelow};

  GlowSpanScalar(job, 0, 1);
  int x = 1;
  for (; x + 16 <= width - 1; x += 16) {
    __m512i low = bias;
    __m512i high = bias;
    for (int oy = 0; oy < 3; ++oy) {
      for (int ox = 0; ox < 3; ++ox) {
        const WideChannel* source = rows[oy] + (x + ox - 1) * WIDE_CHANNELS_PER_PIXEL;
        const __m512i weight = weights[oy * 3 + ox];
        const __m512i first = _mm512_loadu_si512(source);
        const __m512i second = _mm512_loadu_si512(source + 32);
        low = _mm512_add_epi16(low, _mm512_mulhi_epu16(first, weight));
        high = _mm512_add_epi16(high, _mm512_mulhi_epu16(second, weight));
      }
    }
    const __m512i packed =
        _mm512_packus_epi16(_mm512_srli_epi16(low, GLOW_WEIGHT_SHIFT - GLOW_PRODUCT_SHIFT),
                            _mm512_srli_epi16(high, GLOW_WEIGHT_SHIFT - GLOW_PRODUCT_SHIFT));
    const __m512i ordered = _mm512_maskz_permutexvar_epi64(0xFF, order, packed);
    _mm512_storeu_si512(job.out + x, _mm512_and_si512(ordered, keepRgb));
  }
  GlowSpanScalar(job, x, width);
}

}  // namespace glow
