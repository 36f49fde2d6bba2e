// The glow row with AVX2 and FMA, eight pixels a step, two pixels to a vector; the same exact
// float arithmetic as the SSE2 row.
#include <immintrin.h>

#include "glow/glow_row.h"

namespace glow {

void WidenRowAvx2(const Pixel* source, int width, WideChannel* wide) {
  int x = 0;
  for (; x + 2 <= width; x += 2) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + x));
    _mm256_storeu_ps(wide + x * WIDE_CHANNELS_PER_PIXEL,
                     _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)));
  }
  WidenRow(source + x, width - x, wide + x * WIDE_CHANNELS_PER_PIXEL);
}

void GlowRowAvx2(const GlowRowJob& job) {
  constexpr int PIXELS_PER_VECTOR = 2;
  constexpr int VECTORS = 4;
  constexpr int STEP = PIXELS_PER_VECTOR * VECTORS;
  const int width = job.width;
  __m256 weights[9];
  for (int i = 0; i < 9; ++i) {
    weights[i] = _mm256_set1_ps(ScaledWeight(*job.interior, i));
  }
  const __m256i keepRgb = _mm256_set1_epi32(static_cast<int>(PIXEL_RGB_MASK));
  // The packs work within 128-bit halves and leave pixels 0 2 4 6 1 3 5 7.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const WideChannel* rows[3] = {job.wideAbove, job.wideRow, job.wideBelow};

  GlowSpanScalar(job, 0, 1);
  int x = 1;
  for (; x + STEP <= width - 1; x += STEP) {
    __m256i sums[VECTORS];
    for (int v = 0; v < VECTORS; ++v) {
      __m256 sum = _mm256_setzero_ps();
      for (int oy = 0; oy < 3; ++oy) {
        const WideChannel* source =
            rows[oy] + (x + v * PIXELS_PER_VECTOR - 1) * WIDE_CHANNELS_PER_PIXEL;
        for (int ox = 0; ox < 3; ++ox) {
          const __m256 value = _mm256_loadu_ps(source + ox * WIDE_CHANNELS_PER_PIXEL);
          sum = _mm256_fmadd_ps(value, weights[oy * 3 + ox], sum);
        }
      }
      sums[v] = _mm256_cvttps_epi32(sum);
    }
    const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(sums[0], sums[1]),
                                               _mm256_packs_epi32(sums[2], sums[3]));
    const __m256i ordered = _mm256_permutevar8x32_epi32(packed, order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.out + x),
                        _mm256_and_si256(ordered, keepRgb));
  }
  GlowSpanScalar(job, x, width);
}

}  // namespace glow
