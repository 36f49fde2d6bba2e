// The glow rows built for AVX-512 (F and BW): sixteen pixels a step.
#include "glow/glow_row_avx512_ops.h"
#include "glow/glow_row_body.h"

namespace glow {

void GlowRowPairsAvx512(const GlowRowJob& job) {
  GlowPairRow<Avx512>(job);
}

void WidenRowPairsAvx512(const Pixel* source, int width, WideWord* wide,
                         std::ptrdiff_t planeStride) {
  WidenPairRow<Avx512>(source, width, wide, planeStride);
}

void GlowRowFloatAvx512(const GlowRowJob& job) {
  GlowFloatRow<Avx512>(job);
}

void WidenRowFloatAvx512(const Pixel* source, int width, WideWord* wide,
                         std::ptrdiff_t planeStride) {
  WidenFloatRow<Avx512>(source, width, wide, planeStride);
}

}  // namespace glow
