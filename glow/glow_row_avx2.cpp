// The glow rows built for AVX2 and FMA: eight pixels a step.
#include "glow/glow_row_avx2_ops.h"
#include "glow/glow_row_body.h"

namespace glow {

void GlowRowPairsAvx2(const GlowRowJob& job) {
  GlowPairRow<Avx2>(job);
}

void WidenRowPairsAvx2(const Pixel* source, int width, WideWord* wide, std::ptrdiff_t planeStride) {
  WidenPairRow<Avx2>(source, width, wide, planeStride);
}

void GlowRowFloatAvx2(const GlowRowJob& job) {
  GlowFloatRow<Avx2>(job);
}

void WidenRowFloatAvx2(const Pixel* source, int width, WideWord* wide, std::ptrdiff_t planeStride) {
  WidenFloatRow<Avx2>(source, width, wide, planeStride);
}

}  // namespace glow
