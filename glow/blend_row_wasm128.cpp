// The disc's blend row built for WebAssembly's 128-bit SIMD: four pixels a step.
#include "glow/blend_row_body.h"

namespace glow {

void BlendRowWasm128(Pixel* to, const Pixel* from, int width, int alpha) {
  BlendRowBody<16>(to, from, width, alpha);
}

}  // namespace glow
