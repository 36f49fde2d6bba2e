// The WebAssembly 128-bit SIMD sweep: two rows written a sweep, every pair formed in registers,
// no widened rows. The counterpart of the AVX-512 VBMI sweep (glow_row_permute_body.h) in what
// WebAssembly has: where that one permutes bytes across a 64-byte block, this one takes pixel
// x − 1 from the previous block by a four-byte align (an i8x16.shuffle that V8 makes palignr) and
// forms each channel's pairs with 16-bit blends (pblendw) and masks, so that a row is read once
// a sweep and nothing is written but the rows themselves and the saved original of the second.
//
// A sweep reads four rows, a (above), b and c (written) and d (below), four pixels a block. Per
// row, the pairs (pixel x − 1, pixel x) times (left, middle weight) are two taps in one product
// (i32x4.dot_i16x8_s); the right neighbours are paired across rows, a with c and b with d, and
// each such pair serves both rows written: (above-right, below-right weight) for the row between,
// (own right weight, 0) or (0, own right weight) for the other. Five exact products a channel a
// row, as in the body.
#include <wasm_simd128.h>

#include <algorithm>
#include <cstdint>

#include "glow/glow_row.h"
#include "glow/glow_sweep_frame.h"

namespace glow {

namespace {

constexpr int SWEEP_LANES = 4;
constexpr int SWEEP_ROWS = 4;

// The five pair weights of each row written, in the order of the products: the pairs of the row
// above, of the row itself and of the row below, then the cross pairs a·c and b·d.
struct SweepWeights {
  v128_t pairs[2][5];
};

// The weights of the block at `x` (SweepLaneWeights).
SweepWeights BlockWeights(const GlowSweepJob& job, int x) {
  SweepWeights weights{};
  for (int row = 0; row < (job.rows[1] != nullptr ? 2 : 1); ++row) {
    for (int product = 0; product < 5; ++product) {
      alignas(16) std::int32_t lanes[SWEEP_LANES];
      SweepLaneWeights(job, x, row, product, lanes);
      weights.pairs[row][product] = wasm_v128_load(lanes);
    }
  }
  return weights;
}

// The pairs of one pixel with another, per channel: `low` in the low half of each lane, `high` in
// the high half. A 16-bit blend puts the low pixel's blue and green word beside the high one's,
// another its red and top byte beside the high one's; masks and a word shift then leave one
// channel in each half.
struct ChannelPairs {
  v128_t channel[3];
};

[[gnu::always_inline]] inline ChannelPairs PairsOf(v128_t low, v128_t high) {
  const v128_t lowBytes = wasm_i32x4_const_splat(0x00FF00FF);
  const v128_t blueGreen =
      wasm_i16x8_shuffle(low, wasm_i32x4_shl(high, 16), 0, 9, 2, 11, 4, 13, 6, 15);
  const v128_t redTop =
      wasm_i16x8_shuffle(wasm_u32x4_shr(low, 16), high, 0, 9, 2, 11, 4, 13, 6, 15);
  return {{wasm_v128_and(blueGreen, lowBytes), wasm_u16x8_shr(blueGreen, 8),
           wasm_v128_and(redTop, lowBytes)}};
}

// The block of pixels x − 1 to x + 2 from the blocks at x − 4 and x.
[[gnu::always_inline]] inline v128_t LeftOf(v128_t previous, v128_t current) {
  return wasm_i32x4_shuffle(previous, current, 3, 4, 5, 6);
}

[[gnu::always_inline]] inline v128_t AddProducts(v128_t sum, v128_t pairs, v128_t weights) {
  return wasm_i32x4_add(sum, wasm_i32x4_dot_i16x8(pairs, weights));
}

// (sum >> 16) of the blue, green and red sums, each below 2^24, packed into pixels.
[[gnu::always_inline]] inline v128_t PackSums(v128_t blue, v128_t green, v128_t red) {
  return wasm_v128_or(
      wasm_v128_or(wasm_u32x4_shr(blue, GLOW_WEIGHT_SHIFT),
                   wasm_v128_and(wasm_u32x4_shr(green, 8), wasm_i32x4_const_splat(0xFF00))),
      wasm_v128_and(red, wasm_i32x4_const_splat(0xFF0000)));
}

// One block of each of the four rows (above, the two written, below).
struct Blocks {
  v128_t a, b, c, d;
};

template <bool TWO_ROWS, bool SAME_SETS>
class Sweep {
 public:
  Sweep(const GlowSweepJob& job, const Pixel* const* rows)
      : m_width(job.width), m_saved(job.saved), m_out{job.rows[0], job.rows[1]} {
    std::copy_n(rows, SWEEP_ROWS, m_rows);
  }

  void Run(const SweepWeights& first, const SweepWeights& interior, const SweepWeights& last) {
    const v128_t zero = wasm_i32x4_const_splat(0);
    Blocks previous{zero, zero, zero, zero};
    // Whole blocks while the pixel right of the block is in the row; the rest from a copy.
    int x = 0;
    if (x + SWEEP_LANES < m_width) {
      Block(m_rows, x, m_out, m_saved, first, previous);
      for (x = SWEEP_LANES; x + SWEEP_LANES < m_width; x += SWEEP_LANES) {
        Block(m_rows, x, m_out, m_saved, interior, previous);
      }
    }
    LastBlock(x, x == 0 ? first : last, previous);
  }

 private:
  // Four pixels from x of each row written. Everything a block reads is loaded before it stores,
  // pixel x − 1 of each row comes from the previous block in registers, and the next block starts
  // past what it stores, so the rows can be written in place.
  [[gnu::always_inline]] static void Block(const Pixel* const* rows, int x, Pixel* const* out,
                                           Pixel* saved, const SweepWeights& weights,
                                           Blocks& previous) {
    const Blocks current{wasm_v128_load(rows[0] + x), wasm_v128_load(rows[1] + x),
                         wasm_v128_load(rows[2] + x), wasm_v128_load(rows[3] + x)};
    const Blocks right{wasm_v128_load(rows[0] + x + 1), wasm_v128_load(rows[1] + x + 1),
                       wasm_v128_load(rows[2] + x + 1), wasm_v128_load(rows[3] + x + 1)};
    if (TWO_ROWS) {
      wasm_v128_store(saved + x, current.c);
    }
    const ChannelPairs a = PairsOf(LeftOf(previous.a, current.a), current.a);
    const ChannelPairs b = PairsOf(LeftOf(previous.b, current.b), current.b);
    const ChannelPairs c = PairsOf(LeftOf(previous.c, current.c), current.c);
    const ChannelPairs crossAC = PairsOf(right.a, right.c);
    const ChannelPairs crossBD = PairsOf(right.b, right.d);
    v128_t sums[2][3];
    const v128_t* w = weights.pairs[0];
    for (int channel = 0; channel < 3; ++channel) {
      v128_t sum = wasm_i32x4_dot_i16x8(a.channel[channel], w[0]);
      sum = AddProducts(sum, b.channel[channel], w[1]);
      sum = AddProducts(sum, c.channel[channel], w[2]);
      sum = AddProducts(sum, crossAC.channel[channel], w[3]);
      sums[0][channel] = AddProducts(sum, crossBD.channel[channel], w[4]);
    }
    wasm_v128_store(out[0] + x, PackSums(sums[0][0], sums[0][1], sums[0][2]));
    if (TWO_ROWS) {
      const ChannelPairs d = PairsOf(LeftOf(previous.d, current.d), current.d);
      // Rows with one weight set share the vectors that are the same for both.
      const v128_t* shared = SAME_SETS ? weights.pairs[0] : weights.pairs[1];
      const v128_t* own = weights.pairs[1];
      for (int channel = 0; channel < 3; ++channel) {
        v128_t sum = wasm_i32x4_dot_i16x8(b.channel[channel], shared[0]);
        sum = AddProducts(sum, c.channel[channel], shared[1]);
        sum = AddProducts(sum, d.channel[channel], shared[2]);
        sum = AddProducts(sum, crossAC.channel[channel], own[3]);
        sums[1][channel] =
            AddProducts(sum, crossBD.channel[channel], SAME_SETS ? weights.pairs[0][3] : own[4]);
      }
      wasm_v128_store(out[1] + x, PackSums(sums[1][0], sums[1][1], sums[1][2]));
    }
    previous = current;
  }

  // The block that holds the row's last pixel, worked on copies of the rows' ends padded with
  // black (the pixels past the row weigh nothing), so that nothing past the row is read or
  // written.
  void LastBlock(int x, const SweepWeights& weights, Blocks& previous) {
    const int count = m_width - x;
    alignas(16) Pixel in[SWEEP_ROWS][2 * SWEEP_LANES] = {};
    alignas(16) Pixel out[2][SWEEP_LANES];
    alignas(16) Pixel saved[SWEEP_LANES];
    const Pixel* rows[SWEEP_ROWS];
    for (int r = 0; r < SWEEP_ROWS; ++r) {
      std::copy_n(m_rows[r] + x, count, in[r]);
      rows[r] = in[r];
    }
    Pixel* outRows[2] = {out[0], out[1]};
    Block(rows, 0, outRows, saved, weights, previous);
    std::copy_n(out[0], count, m_out[0] + x);
    if (TWO_ROWS) {
      std::copy_n(out[1], count, m_out[1] + x);
      std::copy_n(saved, count, m_saved + x);
    }
  }

  const int m_width;
  Pixel* const m_saved;
  Pixel* const m_out[2];
  const Pixel* m_rows[SWEEP_ROWS];
};

}  // namespace

void GlowSweepWasm128(const GlowSweepJob& job) {
  SweepTwoRowsFramed<SWEEP_LANES, Sweep>(job, BlockWeights);
}

}  // namespace glow
