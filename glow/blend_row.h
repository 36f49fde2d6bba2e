// One row of the disc's constant-alpha blend: the seam where its vector forms plug in. They sit
// beside the glow kernels and are chosen with them (GlowKernelInfo::blend), so that
// QUORVEL_GLOW_KERNEL=scalar forces the scalar blend too.
#pragma once

#include "glow/pixel.h"

namespace glow {

// to[x] becomes BlendPixel(from[x], to[x], alpha) for x in [0, width): every channel
// (from·alpha + to·(255 − alpha) + 127) / 255, the unused byte zero. `to` and `from` may not
// overlap.
using BlendRowFn = void (*)(Pixel* to, const Pixel* from, int width, int alpha);

void BlendRowScalar(Pixel* to, const Pixel* from, int width, int alpha);

#if defined(__x86_64__) || defined(_M_X64)
void BlendRowSse2(Pixel* to, const Pixel* from, int width, int alpha);
void BlendRowAvx2(Pixel* to, const Pixel* from, int width, int alpha);
void BlendRowAvx512(Pixel* to, const Pixel* from, int width, int alpha);  // F and BW
#endif
#if defined(__wasm_simd128__)
void BlendRowWasm128(Pixel* to, const Pixel* from, int width, int alpha);
#endif

}  // namespace glow
