// The glow pass written the plain way: nine constant-opacity copies laid one after the other on
// a black working picture, in exact rational arithmetic. The fused pass is checked against it.
#pragma once

#include <vector>

#include "glow/surface.h"

namespace glow::testing {

__extension__ typedef unsigned __int128 ExactNumerator;

// numerator / 255^exponent: every blend divides by 255 once, so this is exact.
struct ExactChannel {
  ExactNumerator numerator = 0;
  int exponent = 0;

  double ToDouble() const;
  // Whether `value` lies within `tolerance` (whole steps) of this exact value.
  bool IsWithin(int value, int tolerance) const;
  // value − exact, as a double, for reports.
  double DeviationOf(int value) const;
};

struct ExactPixel {
  ExactChannel channels[3];  // blue, green, red
};

// Takes the taps from the engine's alpha chain and the centre copy from its rule, then lays them
// exactly as the blends would, clipped to the canvas.
std::vector<ExactPixel> ExactNineBlendGlow(ConstSurfaceView canvas, double centerAlpha,
                                           double edgeAlpha);

}  // namespace glow::testing
