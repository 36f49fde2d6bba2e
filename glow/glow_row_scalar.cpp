/*
 * Computes glow rows one pixel at a time in integer arithmetic. GlowRowScalar runs GlowSpanScalar
 * over a whole row, which asks GlowPixelScalar for each pixel; that picks the weight set and the
 * columns for the pixel's place in the row and sums its neighbourhood. GlowSweepScalar updates one
 * or two rows in place, so it first copies them to the job's spare and saved buffers and reads
 * them only through those copies.
 */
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
    // Dropping the fraction bits truncates: weight 32768 on a channel of 200 sums to 6553600 and
    // gives 100. The cap at 255 keeps a large sum from spilling into the next channel's byte.
    const std::uint32_t value = std::min<std::uint32_t>(sums[channel] >> GLOW_WEIGHT_SHIFT, 255);
    result |= value << (8 * channel);
  }
  return result;
}

}  // namespace

Pixel GlowPixelScalar(const GlowRowJob& job, int x) {
  const int width = job.width;
  // This test must come first: in a one-pixel row x is both ends, and the x == 0 case would read
  // column 1, past the row.
  if (width == 1) {
    return WeighNeighbourhood(job, 0, 0, 0, *job.first);
  }
  if (x == 0) {
    return WeighNeighbourhood(job, 0, 0, 1, *job.first);
  }
  if (x == width - 1) {
    return WeighNeighbourhood(job, x - 1, x, x, *job.last);
  }
  return WeighNeighbourhood(job, x - 1, x, x + 1, *job.interior);
}

void GlowSpanScalar(const GlowRowJob& job, int begin, int end) {
  for (int x = begin; x < end; ++x) {
    job.out[x] = GlowPixelScalar(job, x);
  }
}

void GlowRowScalar(const GlowRowJob& job) {
  GlowSpanScalar(job, 0, job.width);
}

void GlowSweepScalar(const GlowSweepJob& job) {
  const int width = job.width;
  const Pixel* first = job.spare;
  std::copy_n(job.rows[0], width, job.spare);
  const Pixel* second = nullptr;
  if (job.rows[1] != nullptr) {
    std::copy_n(job.rows[1], width, job.saved);
    second = job.saved;
  }
  // A missing row above or below carries weight 0: any row of the width stands in for it.
  const Pixel* belowFirst = second != nullptr ? second : job.below != nullptr ? job.below : first;
  GlowSpanScalar({job.above != nullptr ? job.above : first, first, belowFirst, nullptr, nullptr,
                  nullptr, 0, job.rows[0], width, job.sets[0][0], job.sets[0][1], job.sets[0][2]},
                 0, width);
  // The second row takes its upper neighbours from the spare copy, because rows[0] already holds
  // glowed pixels by now.
  if (second != nullptr) {
    GlowSpanScalar({first, second, job.below != nullptr ? job.below : second, nullptr, nullptr,
                    nullptr, 0, job.rows[1], width, job.sets[1][0], job.sets[1][1], job.sets[1][2]},
                   0, width);
  }
}

}  // namespace glow
