// AVX2 operations for the glow row body, shared by the files built with and without AVX-VNNI.
// Included only by those files; internal linkage like the body.
#pragma once

#include <immintrin.h>

namespace glow {
namespace {

// Supplies the glow row body with operations on eight 32-bit lanes. Pair rows load words, gather
// products with AddPairProducts and shift the sums down to channels; float rows multiply and add
// planes, then truncate back to integers. Everything is static and stateless, so a derived struct
// can replace one operation by hiding it.
struct Avx2 {
  static constexpr int LANES = 8;
  using Int = __m256i;
  using Float = __m256;

  static Int LoadInt(const void* from) { return _mm256_loadu_si256(static_cast<const Int*>(from)); }
  static void StoreInt(void* to, Int value) { _mm256_storeu_si256(static_cast<Int*>(to), value); }
  static Int SetInt(int value) { return _mm256_set1_epi32(value); }
  static Int And(Int a, Int b) { return _mm256_and_si256(a, b); }
  static Int Or(Int a, Int b) { return _mm256_or_si256(a, b); }
  template <int BITS>
  static Int ShiftLeft(Int value) {
    return _mm256_slli_epi32(value, BITS);
  }
  template <int BITS>
  static Int ShiftRight(Int value) {
    return _mm256_srli_epi32(value, BITS);
  }
  static Int AddInt(Int a, Int b) { return _mm256_add_epi32(a, b); }
  static Int LowHalvesPaired(Int low, Int high) {
    // Mask 0xAA takes the odd 16-bit words from the shifted `high`, the even ones from `low`:
    // lanes 0x00110022 and 0x00330044 give 0x00440022.
    return _mm256_blend_epi16(low, _mm256_slli_epi32(high, 16), 0xAA);
  }
  static Int AddPairProducts(Int sum, Int pairs, Int weights) {
    return _mm256_add_epi32(sum, _mm256_madd_epi16(pairs, weights));
  }

  static Float LoadFloat(const float* from) { return _mm256_loadu_ps(from); }
  static void StoreFloat(float* to, Float value) { _mm256_storeu_ps(to, value); }
  static Float SetFloat(float value) { return _mm256_set1_ps(value); }
  static Float Multiply(Float a, Float b) { return _mm256_mul_ps(a, b); }
  static Float MultiplyAdd(Float a, Float b, Float c) { return _mm256_fmadd_ps(a, b, c); }
  static Float Add(Float a, Float b) { return _mm256_add_ps(a, b); }
  static Float ToFloat(Int value) { return _mm256_cvtepi32_ps(value); }
  // Dropping the fraction matches an integer shift for sums that are not negative: 98304 scaled by
  // 2^-16 is 1.5 and gives 1.
  static Int TruncateToInt(Float value) { return _mm256_cvttps_epi32(value); }
};

}  // namespace
}  // namespace glow
