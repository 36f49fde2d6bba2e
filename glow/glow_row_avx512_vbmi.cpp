// The sweep built for AVX-512 with VBMI: pairs formed by vpermb, multiplied by vpmaddwd.
#include "glow/glow_row_permute_body.h"

namespace glow {

namespace {

struct PermuteMadd {
  static __m512i AddPairProducts(__m512i sum, __m512i pairs, __m512i weights) {
    return _mm512_add_epi32(sum, _mm512_madd_epi16(pairs, weights));
  }
};

}  // namespace

void GlowSweepPermuteAvx512(const GlowSweepJob& job) {
  SweepByPermutes<PermuteMadd>(job);
}

}  // namespace glow
