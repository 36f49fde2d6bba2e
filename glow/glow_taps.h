// The eight shifted copies of the glow pass and the chain that gives each its opacity.
#pragma once

#include <array>
#include <cstdint>

namespace glow {

// A tap (dx, dy) lays a copy of the canvas with its top-left corner at (dx, dy): destination
// pixel (x, y) receives source pixel (x − dx, y − dy).
struct GlowTap {
  std::int32_t dx;
  std::int32_t dy;
  std::int32_t alpha;
};

inline constexpr int GLOW_TAP_COUNT = 8;
using GlowTaps = std::array<GlowTap, GLOW_TAP_COUNT>;

// The program's taps in the order they are laid, with the opacities its edgeAlpha of 0.1 gives.
// Read-only: a pass takes its opacities from GlowTapsFor, so that passes may run at once.
inline constexpr GlowTaps g_glowTaps = {{
    {1, 0, 205},
    {0, 1, 113},
    {-1, 0, 78},
    {0, -1, 60},
    {1, 1, 36},
    {1, -1, 31},
    {-1, 1, 28},
    {-1, -1, 25},
}};

// g_glowTaps' offsets with the opacities of the chain, from the last tap back to the first: each
// tap is laid with the opacity that leaves it, after the later taps have scaled it down, at weight
// `edgeAlpha` (diagonals) or `edgeAlpha`·1.4142135623 (straight neighbours).
GlowTaps GlowTapsFor(double edgeAlpha);

// trunc(value) as a signed 32-bit integer, saturating instead of overflowing.
std::int32_t TruncateToInt32(double value);

}  // namespace glow
