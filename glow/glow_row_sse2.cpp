// The glow row with SSE2, four pixels a step: every channel is a 16-bit lane holding value << 8,
// so one unsigned high multiply per neighbour gives (value·weight) >> 8 for eight channels.
#include <emmintrin.h>

#include "glow/glow_row.h"

namespace glow {

void GlowRowSse2(const GlowRowJob& job) {
  const int width = job.width;
  if (width < 6) {
    GlowRowScalar(job);
    return;
  }
  __m128i weights[9];
  for (int i = 0; i < 9; ++i) {
    weights[i] = _mm_set1_epi16(static_cast<short>(job.interior->weights[i]));
  }
  const __m128i bias = _mm_set1_epi16(static_cast<short>(GLOW_ROUNDING_BIAS));
  const __m128i keepRgb = _mm_set1_epi32(static_cast<int>(PIXEL_RGB_MASK));
  const WideChannel* rows[3] = {job.wideAbove, job.wideRow, job.wideBelow};

  GlowSpanScalar(job, 0, 1);
  int x = 1;
  for (; x + 4 <= width - 1; x += 4) {
    __m128i low = bias;
    __m128i high = bias;
    for (int oy = 0; oy < 3; ++oy) {
      for (int ox = 0; ox < 3; ++ox) {
        const WideChannel* source = rows[oy] + (x + ox - 1) * WIDE_CHANNELS_PER_PIXEL;
        const __m128i weight = weights[oy * 3 + ox];
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 8));
        low = _mm_add_epi16(low, _mm_mulhi_epu16(first, weight));
        high = _mm_add_epi16(high, _mm_mulhi_epu16(second, weight));
      }
    }
    const __m128i packed =
        _mm_packus_epi16(_mm_srli_epi16(low, GLOW_WEIGHT_SHIFT - GLOW_PRODUCT_SHIFT),
                         _mm_srli_epi16(high, GLOW_WEIGHT_SHIFT - GLOW_PRODUCT_SHIFT));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(job.out + x), _mm_and_si128(packed, keepRgb));
  }
  GlowSpanScalar(job, x, width);
}

}  // namespace glow
