#include "glow/glow_taps.h"

#include <cmath>
#include <limits>

namespace glow {

namespace {

// The straight neighbours sit √2 closer than the diagonals; this exact ten-decimal constant is
// part of the look.
constexpr double STRAIGHT_TAP_GAIN = 1.4142135623;
constexpr int FIRST_DIAGONAL_TAP = 4;

}  // namespace

std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  constexpr double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr double highest = std::numeric_limits<std::int32_t>::max();
  if (value <= lowest) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value >= highest) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

GlowTaps GlowTapsFor(double edgeAlpha) {
  GlowTaps taps = g_glowTaps;
  double c = edgeAlpha;
  for (int i = GLOW_TAP_COUNT - 1; i >= 0; --i) {
    taps[i].alpha = TruncateToInt32(255.0 * c);
    c = c / (1.0 - c);
    if (i == FIRST_DIAGONAL_TAP) {
      c = c * STRAIGHT_TAP_GAIN;
    }
  }
  return taps;
}

}  // namespace glow
