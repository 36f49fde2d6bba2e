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

// Shared by every glow pass. The alpha column is recomputed at the start of each pass, so calls
// must not overlap; the program draws from one thread.
extern std::array<GlowTap, GLOW_TAP_COUNT> g_glowTaps;

// The chain, from the last tap back to the first: each tap is laid with the opacity that leaves
// it, after the later taps have scaled it down, at weight `edgeAlpha` (diagonals) or
// `edgeAlpha`·1.4142135623 (straight neighbours).
void UpdateGlowTapAlphas(double edgeAlpha);

// trunc(value) as a signed 32-bit integer, saturating instead of overflowing.
std::int32_t TruncateToInt32(double value);

}  // namespace glow
