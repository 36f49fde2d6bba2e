// What every vector sweep of two rows does around its blocks, whatever instruction set forms
// the pairs: it gives each block's lanes their pair weights, falls back to the scalar sweep where
// the interior weights do not fit the paired form, reads four rows (a missing row above or below
// stood in for, since its weight is 0), and works out with the scalar kernel, before the blocks
// write over the rows, the edge pixels whose weights do not fit, putting them in afterwards.
// `Sweep<TWO_ROWS, SAME_SETS>` is the kernel's sweep over the four rows, with Run(first, interior,
// last) taking its block weights from `blockWeights(job, x)` at the first block, the second and the
// one holding the last pixel. Included only by the files built for one instruction set each, with
// internal linkage like the bodies, for the same reason.
#pragma once

#include <cstdint>

#include "glow/glow_row.h"

namespace glow {
namespace {

constexpr int SWEEP_FRAME_ROWS = 4;

// The weight of one of the five pair products of row `row` (0 or 1) written by a sweep, in the
// order of the products: the pairs of the row above, of the row itself and of the row below, then
// the cross pairs a·c and b·d.
std::int32_t SweepPairWeight(const GlowWeightSet& set, int row, int product) {
  const std::int32_t* paired = set.pairedWeights;
  const std::int32_t right = paired[3];
  const std::int32_t cross = paired[1] | paired[5] << 16;
  switch (product) {
    case 0:
    case 1:
    case 2:
      return paired[2 * product];
    case 3:  // a·c: the row between them for row 0, row c's own right neighbour for row 1
      return row == 0 ? cross : right << 16;
    default:  // b·d: row b's own right neighbour for row 0, the row between them for row 1
      return row == 0 ? right : cross;
  }
}

// The weights of one product in the LANES lanes of the block at `x`: the interior set's in every
// lane but the edge columns'. A block that ends before the row's last pixel (or lies past it, the
// interior block of a row of one block) has none of the last column.
template <int LANES>
void SweepLaneWeights(const GlowSweepJob& job, int x, int row, int product,
                      std::int32_t (&lanes)[LANES]) {
  const GlowWeightSet* const* sets = job.sets[row];
  const int lastLane = job.width - 1 - x;
  for (int lane = 0; lane < LANES; ++lane) {
    const GlowWeightSet* set = sets[1];
    if (job.width > 1 && lane == lastLane) {
      set = sets[2];
    }
    if (x == 0 && lane == 0) {
      set = sets[0];
    }
    lanes[lane] = SweepPairWeight(*set, row, product);
  }
}

template <int LANES, template <bool, bool> class Sweep, class BlockWeightsFn>
void SweepTwoRowsFramed(const GlowSweepJob& job, const BlockWeightsFn& blockWeights) {
  const bool twoRows = job.rows[1] != nullptr;
  if (!job.sets[0][1]->fitsPairedWeights || (twoRows && !job.sets[1][1]->fitsPairedWeights)) {
    GlowSweepScalar(job);
    return;
  }
  const int width = job.width;
  const Pixel* rows[SWEEP_FRAME_ROWS];
  rows[0] = job.above != nullptr ? job.above : job.rows[0];
  rows[1] = job.rows[0];
  if (twoRows) {
    rows[2] = job.rows[1];
    rows[3] = job.below != nullptr ? job.below : job.rows[1];
  } else {
    rows[2] = job.below != nullptr ? job.below : job.rows[0];
    rows[3] = rows[2];
  }

  struct ScalarEdgePixel {
    Pixel* at;
    Pixel value;
  };
  ScalarEdgePixel edges[4];
  int edgeCount = 0;
  for (int row = 0; row < (twoRows ? 2 : 1); ++row) {
    const GlowRowJob rowJob{rows[row],
                            rows[row + 1],
                            rows[row + 2],
                            nullptr,
                            nullptr,
                            nullptr,
                            0,
                            job.rows[row],
                            width,
                            job.sets[row][0],
                            job.sets[row][1],
                            job.sets[row][2]};
    for (int x = 0; x < width; x += width - 1) {
      const GlowWeightSet& set = x == 0 ? *job.sets[row][0] : *job.sets[row][2];
      if (!set.fitsPairedWeights) {
        edges[edgeCount++] = {job.rows[row] + x, GlowPixelScalar(rowJob, x)};
      }
      if (width == 1) {
        break;
      }
    }
  }

  const int lastX = width - 1 - (width - 1) % LANES;
  const auto first = blockWeights(job, 0);
  const auto interior = blockWeights(job, LANES);
  const auto last = blockWeights(job, lastX);
  const bool sameSets = twoRows && job.sets[0][0] == job.sets[1][0] &&
                        job.sets[0][1] == job.sets[1][1] && job.sets[0][2] == job.sets[1][2];
  if (sameSets) {
    Sweep<true, true>(job, rows).Run(first, interior, last);
  } else if (twoRows) {
    Sweep<true, false>(job, rows).Run(first, interior, last);
  } else {
    Sweep<false, false>(job, rows).Run(first, interior, last);
  }
  for (int i = 0; i < edgeCount; ++i) {
    *edges[i].at = edges[i].value;
  }
}

}  // namespace
}  // namespace glow
