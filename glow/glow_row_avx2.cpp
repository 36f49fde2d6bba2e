// The glow row with AVX2, eight pixels a step; the same arithmetic as the SSE2 row.
#include <immintrin.h>

#include "glow/glow_row.h"

namespace glow {

void GlowRowAvx2(const GlowRowJob& job) {
  const int width = job.width;
  if (width < 10) {
    GlowRowScalar(job);
    return;
  }
  __m256i weights[9];
  for (int i = 0; i < 9; ++i) {
    weights[i] = _mm256_set1_epi16(static_cast<short>(job.interior->weights[i]));
  }
  const __m256i bias = _mm256_set1_epi16(static_cast<short>(GLOW_ROUNDING_BIAS));
  const __m256i keepRgb = _mm256_set1_epi32(static_cast<int>(PIXEL_RGB_MASK));
  const WideChannel* rows[3] = {job.wideAbove, job.wideRow, job.wideBelow};

  GlowSpanScalar(job, 0, 1);
  int x = 1;
  for (; x + 8 <= width - 1; x += 8) {
    __m256i low = bias;
    __m256i high = bias;
    for (int oy = 0; oy < 3; ++oy) {
      for (int ox = 0; ox < 3; ++ox) {
        const WideChannel* source = rows[oy] + (x + ox - 1) * WIDE_CHANNELS_PER_PIXEL;
        const __m256i weight = weights[oy * 3 + ox];
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 16));
        low = _mm256_add_epi16(low, _mm256_mulhi_epu16(first, weight));
        high = _mm256_add_epi16(high, _mm256_mulhi_epu16(second, weight));
      }
    }
    // The pack works within 128-bit lanes; the permute puts the four pixel pairs back in order.
    const __m256i packed =
        _mm256_packus_epi16(_mm256_srli_epi16(low, GLOW_WEIGHT_SHIFT - GLOW_PRODUCT_SHIFT),
                            _mm256_srli_epi16(high, GLOW_WEIGHT_SHIFT - GLOW_PRODUCT_SHIFT));
    const __m256i ordered = _mm256_permute4x64_epi64(packed, 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.out + x),
                        _mm256_and_si256(ordered, keepRgb));
  }
  GlowSpanScalar(job, x, width);
}

}  // namespace glow
