// The pairs glow row built for AVX2 with AVX-VNNI: vpdpwssd multiplies the 16-bit pairs and adds
// them to the sum in one instruction, as with AVX-512 VNNI.
#include "glow/glow_row_avx2_ops.h"
#include "glow/glow_row_body.h"

namespace glow {

namespace {

struct Avx2Vnni : Avx2 {
  static Int AddPairProducts(Int sum, Int pairs, Int weights) {
    return _mm256_dpwssd_avx_epi32(sum, pairs, weights);
  }
};

}  // namespace

void GlowRowPairsAvx2Vnni(const GlowRowJob& job) {
  GlowPairRow<Avx2Vnni>(job);
}

}  // namespace glow
