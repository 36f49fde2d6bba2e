// The glow row with WebAssembly's 128-bit SIMD, four pixels a step, the same arithmetic as the
// SSE2 kernel: each colour plane's nine products add up exactly in float lanes (see WideChannel),
// and the three sums are kept apart per source row so that the additions do not wait on one
// another. WebAssembly has no fused multiply-add without relaxed SIMD, so every product is
// rounded on its own, exactly.
#include <wasm_simd128.h>

#include "glow/glow_row.h"

namespace glow {

void WidenRowWasm128(const Pixel* source, int width, WideChannel* wide,
                     std::ptrdiff_t planeStride) {
  const v128_t byteMask = wasm_i32x4_splat(0xFF);
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const v128_t pixels = wasm_v128_load(source + x);
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      const v128_t channel = wasm_v128_and(wasm_u32x4_shr(pixels, 8 * plane), byteMask);
      wasm_v128_store(wide + plane * planeStride + x, wasm_f32x4_convert_i32x4(channel));
    }
  }
  WidenRow(source + x, width - x, wide + x, planeStride);
}

void GlowRowWasm128(const GlowRowJob& job) {
  constexpr int STEP = 4;
  const int width = job.width;
  const std::ptrdiff_t planeStride = job.widePlaneStride;
  v128_t weights[9];
  for (int i = 0; i < 9; ++i) {
    weights[i] = wasm_f32x4_splat(job.interior->scaledWeights[i]);
  }
  const WideChannel* rows[3] = {job.wideAbove, job.wideRow, job.wideBelow};

  // One step of pixels [x, x + STEP); a step may overlap the one before it, since it reads
  // only the widened copies and writes the same values again.
  const auto step = [&](int x) {
    v128_t channels[WIDE_PLANES];
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      v128_t rowSums[3];
      for (int oy = 0; oy < 3; ++oy) {
        const WideChannel* source = rows[oy] + plane * planeStride + x - 1;
        v128_t sum = wasm_f32x4_mul(wasm_v128_load(source), weights[oy * 3]);
        sum = wasm_f32x4_add(sum, wasm_f32x4_mul(wasm_v128_load(source + 1), weights[oy * 3 + 1]));
        rowSums[oy] =
            wasm_f32x4_add(sum, wasm_f32x4_mul(wasm_v128_load(source + 2), weights[oy * 3 + 2]));
      }
      channels[plane] = wasm_i32x4_trunc_sat_f32x4(
          wasm_f32x4_add(wasm_f32x4_add(rowSums[0], rowSums[1]), rowSums[2]));
    }
    const v128_t pixels = wasm_v128_or(
        channels[0], wasm_v128_or(wasm_i32x4_shl(channels[1], 8), wasm_i32x4_shl(channels[2], 16)));
    wasm_v128_store(job.out + x, pixels);
  };

  GlowSpanScalar(job, 0, 1);
  const int last = width - 1;  // the right edge pixel, which the scalar kernel writes
  if (last - 1 < STEP) {
    GlowSpanScalar(job, 1, width);
    return;
  }
  for (int x = 1; x + STEP <= last; x += STEP) {
    step(x);
  }
  step(last - STEP);
  GlowSpanScalar(job, last, width);
}

}  // namespace glow
