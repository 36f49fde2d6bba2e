// AVX-512 operations for the glow row body, shared by the files built with and without VNNI.
// Included only by those files; internal linkage like the body.
#pragma once

#include <immintrin.h>

namespace glow {
namespace {

// Runs the row templates on sixteen 32-bit lanes, with integer operations for packed pairs and
// float operations for channel planes. Both paths end in integer lanes, which Or and ShiftLeft
// pack into pixels. The templates reach each operation through their `Isa` parameter, so hiding
// one in a derived struct is enough to change it.
struct Avx512 {
  // StepAcrossRow needs this many inner pixels, so rows narrower than 18 go wholly through the
  // scalar kernel.
  static constexpr int LANES = 16;
  using Int = __m512i;
  using Float = __m512;

  static Int LoadInt(const void* from) { return _mm512_loadu_si512(from); }
  static void StoreInt(void* to, Int value) { _mm512_storeu_si512(to, value); }
  static Int SetInt(int value) { return _mm512_set1_epi32(value); }
  static Int And(Int a, Int b) { return _mm512_and_si512(a, b); }
  static Int Or(Int a, Int b) { return _mm512_or_si512(a, b); }
  template <int BITS>
  static Int ShiftLeft(Int value) {
    return _mm512_slli_epi32(value, BITS);
  }
  template <int BITS>
  static Int ShiftRight(Int value) {
    return _mm512_srli_epi32(value, BITS);
  }
  static Int AddInt(Int a, Int b) { return _mm512_add_epi32(a, b); }
  static Int LowHalvesPaired(Int low, Int high) {
    // Clearing the upper half of `low` keeps its bits from mixing with the shifted `high`.
    return _mm512_or_si512(_mm512_and_si512(low, _mm512_set1_epi32(0xFFFF)),
                           _mm512_slli_epi32(high, 16));
  }
  static Int AddPairProducts(Int sum, Int pairs, Int weights) {
    // A pair lane 0x00020003 with weights 0x00040005 adds 2·4 + 3·5 = 23.
    return _mm512_add_epi32(sum, _mm512_madd_epi16(pairs, weights));
  }

  static Float LoadFloat(const float* from) { return _mm512_loadu_ps(from); }
  static void StoreFloat(float* to, Float value) { _mm512_storeu_ps(to, value); }
  static Float SetFloat(float value) { return _mm512_set1_ps(value); }
  static Float Multiply(Float a, Float b) { return _mm512_mul_ps(a, b); }
  static Float MultiplyAdd(Float a, Float b, Float c) { return _mm512_fmadd_ps(a, b, c); }
  static Float Add(Float a, Float b) { return _mm512_add_ps(a, b); }
  static Float ToFloat(Int value) { return _mm512_cvtepi32_ps(value); }
  // The mask selects all sixteen lanes, so none is zeroed.
  static Int TruncateToInt(Float value) { return _mm512_maskz_cvttps_epi32(0xFFFF, value); }
};

}  // namespace
}  // namespace glow
