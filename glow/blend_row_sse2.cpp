// The disc's blend row built for SSE2: four pixels a step.
#include "glow/blend_row_body.h"

namespace glow {

void BlendRowSse2(Pixel* to, const Pixel* from, int width, int alpha) {
  BlendRowBody<16>(to, from, width, alpha);
}

}  // namespace glow
