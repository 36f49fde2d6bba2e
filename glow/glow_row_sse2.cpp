// The glow rows built for SSE2: four pixels a step.
#include <emmintrin.h>

#include "glow/glow_row_body.h"

namespace glow {

namespace {

// The operations handed to the row templates as their type parameter, on four 32-bit lanes a
// register. Loads and stores accept unaligned addresses.
struct Sse2 {
  static constexpr int LANES = 4;
  using Int = __m128i;
  using Float = __m128;

  static Int LoadInt(const void* from) { return _mm_loadu_si128(static_cast<const Int*>(from)); }
  static void StoreInt(void* to, Int value) { _mm_storeu_si128(static_cast<Int*>(to), value); }
  static Int SetInt(int value) { return _mm_set1_epi32(value); }
  static Int And(Int a, Int b) { return _mm_and_si128(a, b); }
  static Int Or(Int a, Int b) { return _mm_or_si128(a, b); }
  template <int BITS>
  static Int ShiftLeft(Int value) {
    return _mm_slli_epi32(value, BITS);
  }
  template <int BITS>
  static Int ShiftRight(Int value) {
    // A logical shift: zeros enter from the top, so a set top bit is not copied downwards.
    return _mm_srli_epi32(value, BITS);
  }
  static Int AddInt(Int a, Int b) { return _mm_add_epi32(a, b); }
  // Puts two values side by side in each lane as 16-bit halves, low's in the lower one: 0x12 and
  // 0x34 give 0x00340012. The mask keeps low's upper bits out of high's place.
  static Int LowHalvesPaired(Int low, Int high) {
    return _mm_or_si128(_mm_and_si128(low, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(high, 16));
  }
  // Adds both signed 16-bit products of each lane to sum: halves 100 and 200 with weights 300 and
  // 400 add 110000. A weight of 2^15 or more would be read as negative.
  static Int AddPairProducts(Int sum, Int pairs, Int weights) {
    return _mm_add_epi32(sum, _mm_madd_epi16(pairs, weights));
  }

  static Float LoadFloat(const float* from) { return _mm_loadu_ps(from); }
  static void StoreFloat(float* to, Float value) { _mm_storeu_ps(to, value); }
  static Float SetFloat(float value) { return _mm_set1_ps(value); }
  static Float Multiply(Float a, Float b) { return _mm_mul_ps(a, b); }
  static Float MultiplyAdd(Float a, Float b, Float c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
  static Float Add(Float a, Float b) { return _mm_add_ps(a, b); }
  static Float ToFloat(Int value) { return _mm_cvtepi32_ps(value); }
  // Rounds toward zero, so 99.9 gives 99, as the scalar shift does.
  static Int TruncateToInt(Float value) { return _mm_cvttps_epi32(value); }
};

}  // namespace

void GlowRowPairsSse2(const GlowRowJob& job) {
  GlowPairRow<Sse2>(job);
}

void WidenRowPairsSse2(const Pixel* source, int width, WideWord* wide, std::ptrdiff_t planeStride) {
  WidenPairRow<Sse2>(source, width, wide, planeStride);
}

void GlowRowFloatSse2(const GlowRowJob& job) {
  GlowFloatRow<Sse2>(job);
}

void WidenRowFloatSse2(const Pixel* source, int width, WideWord* wide, std::ptrdiff_t planeStride) {
  WidenFloatRow<Sse2>(source, width, wide, planeStride);
}

}  // namespace glow
