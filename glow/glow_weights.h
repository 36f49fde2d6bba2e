// The nine blends of the glow pass folded into one 3 × 3 weighted sum per pixel.
#pragma once

#include <array>
#include <cstdint>

#include "glow/glow_taps.h"

namespace glow {

// Weights are fixed point with this many fraction bits; a pixel's channel is
// (Σ weight·neighbour) >> GLOW_WEIGHT_SHIFT.
inline constexpr int GLOW_WEIGHT_SHIFT = 16;

// How the unshifted copy is laid before the taps.
enum class CentreCopy { None, Blend, Copy };

struct CentreLayer {
  CentreCopy mode = CentreCopy::None;
  int alpha = 0;  // used with CentreCopy::Blend
};

// trunc(centerAlpha·255): above 254 a plain copy, above 1 a blend, otherwise nothing.
CentreLayer CentreLayerFor(double centerAlpha);

// Which outermost rows and columns a pixel lies on. A tap whose copy is shifted away from such a
// pixel does not reach it, so it neither adds to it nor scales what lies beneath it.
enum GlowEdge : unsigned {
  GLOW_EDGE_LEFT = 1,
  GLOW_EDGE_RIGHT = 2,
  GLOW_EDGE_TOP = 4,
  GLOW_EDGE_BOTTOM = 8,
};
inline constexpr int GLOW_EDGE_CLASSES = 16;

unsigned EdgesOf(int x, int y, int width, int height);

// The weight set of one pixel's neighbourhood, indexed [(oy + 1) * 3 + (ox + 1)] for the neighbour
// at offset (ox, oy). A neighbour that lies outside the canvas always has weight 0.
struct GlowWeightSet {
  std::array<std::uint32_t, 9> weights{};
  // The same scaled by 2^−GLOW_WEIGHT_SHIFT, for the vector kernels. A plain array, so that code
  // built for wider instruction sets needs no shared inline helper to read it.
  float scaledWeights[9] = {};
  // The same as signed 16-bit pairs for the "pairs" kernels, two per source row: the weights of
  // the left and middle neighbours in one word (left in the low half), and the right one alone.
  // Good only when fitsPairedWeights: every weight below 2^15.
  std::int32_t pairedWeights[6] = {};
  bool fitsPairedWeights = false;
};

struct GlowWeightTable {
  std::array<GlowWeightSet, GLOW_EDGE_CLASSES> byEdges;
};

// Each weight is the exact product of the blends' opacities rounded up to the next fixed-point
// step, so the fused sum is never below the exact one and, truncated, never more than 1 below it.
// With less than full weight in total, every pass darkens a picture by at least one step until
// it is black.
GlowWeightTable ComputeGlowWeightTable(const CentreLayer& centre, const GlowTaps& taps);

// The table one pass with these strengths uses.
GlowWeightTable GlowWeightTableFor(double centerAlpha, double edgeAlpha);

}  // namespace glow
