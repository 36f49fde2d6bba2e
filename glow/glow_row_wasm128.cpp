// The glow rows built for WebAssembly's 128-bit SIMD: four pixels a step, the same body as the
// x86 kernels. i32x4.dot_i16x8_s is pmaddwd: the two signed 16-bit products of each lane's
// halves, added in 32 bits. WebAssembly has no fused multiply-add without relaxed SIMD; the float
// rows multiply and add apart, which is exact here.
#include <wasm_simd128.h>

#include "glow/glow_row_body.h"

namespace glow {

namespace {

struct Wasm128 {
  static constexpr int LANES = 4;
  using Int = v128_t;
  using Float = v128_t;

  static Int LoadInt(const void* from) { return wasm_v128_load(from); }
  static void StoreInt(void* to, Int value) { wasm_v128_store(to, value); }
  static Int SetInt(int value) { return wasm_i32x4_splat(value); }
  static Int And(Int a, Int b) { return wasm_v128_and(a, b); }
  static Int Or(Int a, Int b) { return wasm_v128_or(a, b); }
  template <int BITS>
  static Int ShiftLeft(Int value) {
    return wasm_i32x4_shl(value, BITS);
  }
  template <int BITS>
  static Int ShiftRight(Int value) {
    return wasm_u32x4_shr(value, BITS);
  }
  static Int AddInt(Int a, Int b) { return wasm_i32x4_add(a, b); }
  static Int LowHalvesPaired(Int low, Int high) {
    return wasm_v128_or(wasm_v128_and(low, wasm_i32x4_splat(0xFFFF)), wasm_i32x4_shl(high, 16));
  }
  static Int AddPairProducts(Int sum, Int pairs, Int weights) {
    return wasm_i32x4_add(sum, wasm_i32x4_dot_i16x8(pairs, weights));
  }

  static Float LoadFloat(const float* from) { return wasm_v128_load(from); }
  static void StoreFloat(float* to, Float value) { wasm_v128_store(to, value); }
  static Float SetFloat(float value) { return wasm_f32x4_splat(value); }
  static Float Multiply(Float a, Float b) { return wasm_f32x4_mul(a, b); }
  static Float MultiplyAdd(Float a, Float b, Float c) {
    return wasm_f32x4_add(wasm_f32x4_mul(a, b), c);
  }
  static Float Add(Float a, Float b) { return wasm_f32x4_add(a, b); }
  static Float ToFloat(Int value) { return wasm_f32x4_convert_i32x4(value); }
  static Int TruncateToInt(Float value) { return wasm_i32x4_trunc_sat_f32x4(value); }
};

}  // namespace

void GlowRowPairsWasm128(const GlowRowJob& job) {
  GlowPairRow<Wasm128>(job);
}

void WidenRowPairsWasm128(const Pixel* source, int width, WideWord* wide,
                          std::ptrdiff_t planeStride) {
  WidenPairRow<Wasm128>(source, width, wide, planeStride);
}

void GlowRowFloatWasm128(const GlowRowJob& job) {
  GlowFloatRow<Wasm128>(job);
}

void WidenRowFloatWasm128(const Pixel* source, int width, WideWord* wide,
                          std::ptrdiff_t planeStride) {
  WidenFloatRow<Wasm128>(source, width, wide, planeStride);
}

}  // namespace glow
