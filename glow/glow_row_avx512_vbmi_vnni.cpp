// The sweep built for AVX-512 with VBMI and VNNI: pairs formed by vpermb, and vpdpwssd
// multiplies them and adds to the sum in one instruction.
#include "glow/glow_row_permute_body.h"

namespace glow {

namespace {

struct PermuteDot {
  static __m512i AddPairProducts(__m512i sum, __m512i pairs, __m512i weights) {
    return _mm512_dpwssd_epi32(sum, pairs, weights);
  }
};

}  // namespace

void GlowSweepPermuteAvx512Vnni(const GlowSweepJob& job) {
  SweepByPermutes<PermuteDot>(job);
}

}  // namespace glow
