// The glow pass as a straight port writes it: a fresh black working picture, the centre copy and
// eight shifted copies laid one after another with the constant-alpha blend, then a copy back.
#pragma once

#include "glow/surface.h"

namespace bench {

void NineBlendGlow(glow::SurfaceView canvas, double centerAlpha, double edgeAlpha);

}  // namespace bench
