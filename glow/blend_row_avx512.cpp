// The disc's blend row built for AVX-512 (F and BW): sixteen pixels a step.
#include "glow/blend_row_body.h"

namespace glow {

void BlendRowAvx512(Pixel* to, const Pixel* from, int width, int alpha) {
  BlendRowBody<64>(to, from, width, alpha);
}

}  // namespace glow
