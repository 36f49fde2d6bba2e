#include "glow/glow_weights.h"

#include <cmath>

namespace glow {

namespace {

__extension__ typedef unsigned __int128 Wide;

// A weight that a signed 16-bit lane holds.
constexpr std::uint32_t PAIRED_WEIGHT_LIMIT = 1u << 15;

constexpr int WeightIndex(int offsetX, int offsetY) {
  return (offsetY + 1) * 3 + (offsetX + 1);
}

bool TapReaches(const GlowTap& tap, unsigned edges) {
  return !((tap.dx > 0 && (edges & GLOW_EDGE_LEFT)) || (tap.dx < 0 && (edges & GLOW_EDGE_RIGHT)) ||
           (tap.dy > 0 && (edges & GLOW_EDGE_TOP)) || (tap.dy < 0 && (edges & GLOW_EDGE_BOTTOM)));
}

// One blend in the order it is laid: where its pixel comes from and its opacity out of 255.
struct Layer {
  int index;
  int alpha;
};

GlowWeightSet WeightSetFor(const CentreLayer& centre, const GlowTaps& taps, unsigned edges) {
  Layer layers[1 + GLOW_TAP_COUNT];
  int count = 0;
  if (centre.mode == CentreCopy::Copy) {
    layers[count++] = {WeightIndex(0, 0), 255};
  } else if (centre.mode == CentreCopy::Blend) {
    layers[count++] = {WeightIndex(0, 0), centre.alpha};
  }
  for (const GlowTap& tap : taps) {
    if (TapReaches(tap, edges)) {
      // Only the low byte reaches the blend, as with a byte-sized constant alpha.
      layers[count++] = {WeightIndex(-tap.dx, -tap.dy), tap.alpha & 0xFF};
    }
  }

  // Layer k keeps alpha_k/255 of its pixel, then every later layer j scales it by
  // (255 − alpha_j)/255. Computed exactly in 128 bits: 255^9 · 2^16 fits with room to spare.
  GlowWeightSet set;
  for (int k = 0; k < count; ++k) {
    Wide numerator = static_cast<Wide>(layers[k].alpha);
    Wide denominator = 255;
    for (int j = k + 1; j < count; ++j) {
      numerator *= static_cast<Wide>(255 - layers[j].alpha);
      denominator *= 255;
    }
    const Wide scaled = numerator << GLOW_WEIGHT_SHIFT;
    const Wide roundedUp = (scaled + denominator - 1) / denominator;
    set.weights[layers[k].index] += static_cast<std::uint32_t>(roundedUp);
  }
  set.fitsPairedWeights = true;
  for (int oy = 0; oy < 3; ++oy) {
    const std::uint32_t* row = &set.weights[oy * 3];
    set.pairedWeights[oy * 2] = static_cast<std::int32_t>(row[0] | row[1] << 16);
    set.pairedWeights[oy * 2 + 1] = static_cast<std::int32_t>(row[2]);
  }
  for (int i = 0; i < 9; ++i) {
    set.fitsPairedWeights = set.fitsPairedWeights && set.weights[i] < PAIRED_WEIGHT_LIMIT;
    set.scaledWeights[i] = static_cast<float>(set.weights[i]) * (1.0f / (1u << GLOW_WEIGHT_SHIFT));
  }
  return set;
}

}  // namespace

CentreLayer CentreLayerFor(double centerAlpha) {
  const double scaled = std::trunc(centerAlpha * 255.0);
  if (scaled > 254.0) {
    return {CentreCopy::Copy, 255};
  }
  if (scaled > 1.0) {
    return {CentreCopy::Blend, static_cast<int>(scaled)};
  }
  return {CentreCopy::None, 0};
}

unsigned EdgesOf(int x, int y, int width, int height) {
  unsigned edges = 0;
  if (x == 0)
    edges |= GLOW_EDGE_LEFT;
  if (x == width - 1)
    edges |= GLOW_EDGE_RIGHT;
  if (y == 0)
    edges |= GLOW_EDGE_TOP;
  if (y == height - 1)
    edges |= GLOW_EDGE_BOTTOM;
  return edges;
}

GlowWeightTable ComputeGlowWeightTable(const CentreLayer& centre, const GlowTaps& taps) {
  GlowWeightTable weights;
  for (unsigned edges = 0; edges < GLOW_EDGE_CLASSES; ++edges) {
    weights.byEdges[edges] = WeightSetFor(centre, taps, edges);
  }
  return weights;
}

GlowWeightTable GlowWeightTableFor(double centerAlpha, double edgeAlpha) {
  return ComputeGlowWeightTable(CentreLayerFor(centerAlpha), GlowTapsFor(edgeAlpha));
}

}  // namespace glow
