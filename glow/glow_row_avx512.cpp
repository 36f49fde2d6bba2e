// The glow row with AVX-512, sixteen pixels a step, four pixels to a vector; the same exact
// float arithmetic as the SSE2 row.
#include <immintrin.h>

#include "glow/glow_row.h"

namespace glow {

void GlowRowAvx512(const GlowRowJob& job) {
  constexpr int PIXELS_PER_VECTOR = 4;
  constexpr int VECTORS = 4;
  constexpr int STEP = PIXELS_PER_VECTOR * VECTORS;
  const int width = job.width;
  __m512 weights[9];
  for (int i = 0; i < 9; ++i) {
    weights[i] = _mm512_set1_ps(ScaledWeight(*job.interior, i));
  }
  const __m128i keepRgb = _mm_set1_epi32(static_cast<int>(PIXEL_RGB_MASK));
  const WideChannel* rows[3] = {job.wideAbove, job.wideRow, job.wideBelow};

  GlowSpanScalar(job, 0, 1);
  int x = 1;
  for (; x + STEP <= width - 1; x += STEP) {
    for (int v = 0; v < VECTORS; ++v) {
      __m512 sum = _mm512_setzero_ps();
      for (int oy = 0; oy < 3; ++oy) {
        const WideChannel* source =
            rows[oy] + (x + v * PIXELS_PER_VECTOR - 1) * WIDE_CHANNELS_PER_PIXEL;
        for (int ox = 0; ox < 3; ++ox) {
          const __m512 value = _mm512_loadu_ps(source + ox * WIDE_CHANNELS_PER_PIXEL);
          sum = _mm512_fmadd_ps(value, weights[oy * 3 + ox], sum);
        }
      }
      // Sixteen channels below 256 narrow straight to the four pixels' bytes.
      const __m128i bytes =
          _mm512_maskz_cvtepi32_epi8(0xFFFF, _mm512_maskz_cvttps_epi32(0xFFFF, sum));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(job.out + x + v * PIXELS_PER_VECTOR),
                       _mm_and_si128(bytes, keepRgb));
    }
  }
  GlowSpanScalar(job, x, width);
}

}  // namespace glow
