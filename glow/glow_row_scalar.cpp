#include <algorithm>
#include <cstdint>

#include "glow/glow_row.h"

namespace glow {

namespace {

// Weighs the 3 × 3 neighbourhood whose columns are left, x and right; a missing column is given
// as x itself and carries weight 0.
inline Pixel WeighNeighbourhood(const GlowRowJob& job, int left, int x, int right,
                                const GlowWeightSet& set) {
  const Pixel* rows[3] = {job.above, job.row, job.below};
  const int columns[3] = {left, x, right};
  std::uint32_t sums[3] = {0, 0, 0};
  for (int oy = 0; oy < 3; ++oy) {
    for (int ox = 0; ox < 3; ++ox) {
      const std::uint32_t weight = set.weights[oy * 3 + ox];
      const Pixel neighbour = rows[oy][columns[ox]];
      for (int channel = 0; channel < 3; ++channel) {
        sums[channel] += weight * static_cast<std::uint32_t>(ChannelOf(neighbour, channel));
      }
    }
  }
  Pixel result = 0;
  for (int channel = 0; channel < 3; ++channel) {
    const std::uint32_t value = std::min<std::uint32_t>(sums[channel] >> GLOW_WEIGHT_SHIFT, 255);
    result |= value << (8 * channel);
  }
  return result;
}

}  // namespace

void GlowSpanScalar(const GlowRowJob& job, int begin, int end) {
  const int width = job.width;
  for (int x = begin; x < end; ++x) {
    if (width == 1) {
      job.out[0] = WeighNeighbourhood(job, 0, 0, 0, *job.first);
    } else if (x == 0) {
      job.out[0] = WeighNeighbourhood(job, 0, 0, 1, *job.first);
    } else if (x == width - 1) {
      job.out[x] = WeighNeighbourhood(job, x - 1, x, x, *job.last);
    } else {
      job.out[x] = WeighNeighbourhood(job, x - 1, x, x + 1, *job.interior);
    }
  }
}

void GlowRowScalar(const GlowRowJob& job) {
  GlowSpanScalar(job, 0, job.width);
}

}  // namespace glow
