// The pairs glow row built for AVX-512 with VNNI: vpdpwssd multiplies the 16-bit pairs and adds
// them to the sum in one instruction.
#include "glow/glow_row_avx512_ops.h"
#include "glow/glow_row_body.h"

namespace glow {

namespace {

struct Avx512Vnni : Avx512 {
  static Int AddPairProducts(Int sum, Int pairs, Int weights) {
    return _mm512_dpwssd_epi32(sum, pairs, weights);
  }
};

}  // namespace

void GlowRowPairsAvx512Vnni(const GlowRowJob& job) {
  GlowPairRow<Avx512Vnni>(job);
}

void WidenRowPairsAvx512Vnni(const Pixel* source, int width, WideWord* wide,
                             std::ptrdiff_t planeStride) {
  WidenPairRow<Avx512Vnni>(source, width, wide, planeStride);
}

}  // namespace glow
