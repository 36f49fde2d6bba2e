// The disc's blend row built for AVX2: eight pixels a step.
#include "glow/blend_row_body.h"

namespace glow {

void BlendRowAvx2(Pixel* to, const Pixel* from, int width, int alpha) {
  BlendRowBody<32>(to, from, width, alpha);
}

}  // namespace glow
