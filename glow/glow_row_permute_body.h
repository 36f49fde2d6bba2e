// The AVX-512 VBMI sweep: two rows written a sweep, every pair formed in registers, no widened
// rows. Beside the one body (glow_row_body.h) because it rests on cross-lane byte permutes
// (vpermb) that none of the other instruction sets has. Included only by the files built for
// AVX-512 VBMI, which instantiate it with their own `Ops`; internal linkage like the body, for
// the same reason.
//
// `Ops` gives AddPairProducts(sum, pairs, weights): each 32-bit lane of `sum` plus the two signed
// 16-bit products of its halves (vpmaddwd and an add, or vpdpwssd).
//
// A sweep reads four rows, a (above), b and c (written) and d (below), sixteen pixels a block.
// Per row, one vpermb puts pixel x − 1 into the unused top bytes of the current block (a
// "window" of seventeen pixels); per row and channel, one more vpermb with a zeroing mask gives
// each lane the pair (pixel x − 1, pixel x), which times (left, middle weight) is two taps in one
// product. The right neighbours are paired across rows, a with c and b with d, by 16-bit blends
// of the blocks that start at x + 1, and each such pair serves both rows written: (above-right,
// below-right weight) for the row between, (own right weight, 0) or (0, own right weight) for
// the other. Five exact products a channel a row, as in the body. (A two-table vpermt2b a channel
// would do without the window, but it is the slower permute, and three blends and masks cost less
// than three of them for the right neighbours: the measurements are in docs/benchmarks.md.)
#pragma once

#include <immintrin.h>

#include <array>
#include <cstdint>

#include "glow/glow_row.h"
#include "glow/glow_sweep_frame.h"

namespace glow {
namespace {

constexpr int PERMUTE_LANES = 16;
constexpr int PERMUTE_ROWS = 4;
constexpr int PERMUTE_CHANNELS = 3;
// The low byte of each 16-bit half: where the pairs' channels go, the rest zeroed.
constexpr __mmask64 PAIR_BYTES = 0x5555555555555555ULL;
// vpternlogd's "C ? A : B".
constexpr int SELECT_BY_C = 0xE4;

using ByteIndex = std::array<std::uint8_t, 64>;

// A block's window: the current block with the previous block's last pixel (x − 1) put into the
// unused top bytes of its first three lanes, its blue, green and red. One single-table vpermb a
// row makes it, and one more a channel then gives the pairs (x − 1, x): cheaper than one slower
// two-table vpermt2b a channel (docs/benchmarks.md).
constexpr __mmask64 WINDOW_BYTES = 1ULL << 3 | 1ULL << 7 | 1ULL << 11;

constexpr ByteIndex WindowIndex() {
  ByteIndex index{};
  for (int channel = 0; channel < PERMUTE_CHANNELS; ++channel) {
    index[4 * channel + 3] = static_cast<std::uint8_t>(60 + channel);
  }
  return index;
}

// vpermb indices into a window for the pairs (x − 1, x) of one channel.
constexpr ByteIndex LeftPairIndex(int channel) {
  ByteIndex index{};
  for (int lane = 0; lane < PERMUTE_LANES; ++lane) {
    index[4 * lane] =
        static_cast<std::uint8_t>(lane == 0 ? 4 * channel + 3 : 4 * (lane - 1) + channel);
    index[4 * lane + 2] = static_cast<std::uint8_t>(4 * lane + channel);
  }
  return index;
}

alignas(64) constexpr ByteIndex WINDOW_INDEX = WindowIndex();
alignas(64) constexpr ByteIndex LEFT_PAIR_INDEX[PERMUTE_CHANNELS] = {
    LeftPairIndex(0), LeftPairIndex(1), LeftPairIndex(2)};

// The five pair weights of each row written, in the order of the products: the pairs of the row
// above, of the row itself and of the row below, then the cross pairs a·c and b·d.
struct SweepWeights {
  __m512i pairs[2][5];
};

// The weights of the block at `x` (SweepLaneWeights).
SweepWeights BlockWeights(const GlowSweepJob& job, int x) {
  SweepWeights weights;
  for (int row = 0; row < (job.rows[1] != nullptr ? 2 : 1); ++row) {
    for (int product = 0; product < 5; ++product) {
      std::int32_t lanes[PERMUTE_LANES];
      SweepLaneWeights(job, x, row, product, lanes);
      weights.pairs[row][product] = _mm512_loadu_si512(lanes);
    }
  }
  return weights;
}

// (sum >> 16) of the blue, green and red sums, each below 2^24, packed into pixels: the blue and
// green shifts, then two merges that take each channel's byte where it already lies.
__m512i PackSums(__m512i blue, __m512i green, __m512i red) {
  const __m512i greenAndRed = _mm512_ternarylogic_epi32(_mm512_srli_epi32(green, 8), red,
                                                        _mm512_set1_epi32(0xFF00), SELECT_BY_C);
  return _mm512_ternarylogic_epi32(_mm512_srli_epi32(blue, GLOW_WEIGHT_SHIFT), greenAndRed,
                                   _mm512_set1_epi32(0xFF), SELECT_BY_C);
}

// One block of each of the four rows (above, the two written, below).
struct Blocks {
  __m512i a, b, c, d;
};

template <bool LAST>
[[gnu::always_inline]] inline __m512i LoadBlock(const Pixel* from, __mmask16 inRow) {
  return LAST ? _mm512_maskz_loadu_epi32(inRow, from) : _mm512_loadu_si512(from);
}

template <bool LAST>
[[gnu::always_inline]] inline void StoreBlock(Pixel* to, __mmask16 inRow, __m512i pixels) {
  if (LAST) {
    _mm512_mask_storeu_epi32(to, inRow, pixels);
  } else {
    _mm512_storeu_si512(to, pixels);
  }
}

template <bool LAST>
[[gnu::always_inline]] inline Blocks LoadBlocks(const Pixel* const* rows, int x, __mmask16 inRow) {
  return {LoadBlock<LAST>(rows[0] + x, inRow), LoadBlock<LAST>(rows[1] + x, inRow),
          LoadBlock<LAST>(rows[2] + x, inRow), LoadBlock<LAST>(rows[3] + x, inRow)};
}

[[gnu::always_inline]] inline __m512i Window(__m512i previous, __m512i current) {
  return _mm512_mask_permutexvar_epi8(current, WINDOW_BYTES, _mm512_load_si512(WINDOW_INDEX.data()),
                                      previous);
}

[[gnu::always_inline]] inline __m512i LeftPairs(__m512i window, int channel) {
  return _mm512_maskz_permutexvar_epi8(PAIR_BYTES,
                                       _mm512_load_si512(LEFT_PAIR_INDEX[channel].data()), window);
}

// The pairs (pixel x + 1 of one row, pixel x + 1 of another) of each channel, from the two rows'
// blocks that start at x + 1. 16-bit blends put the low row's blue and green words beside the
// high row's, and its red and top bytes beside the high row's; masks and a word shift then
// leave one channel in each half. Cheaper than three byte permutes where those are slow.
struct ChannelPairs {
  __m512i channel[PERMUTE_CHANNELS];
};

[[gnu::always_inline]] inline ChannelPairs CrossPairs(__m512i low, __m512i high) {
  constexpr __mmask32 HIGH_WORDS = 0xAAAAAAAA;
  const __m512i lowBytes = _mm512_set1_epi32(0x00FF00FF);
  const __m512i blueGreen = _mm512_mask_blend_epi16(HIGH_WORDS, low, _mm512_slli_epi32(high, 16));
  const __m512i redTop = _mm512_mask_blend_epi16(HIGH_WORDS, _mm512_srli_epi32(low, 16), high);
  return {{_mm512_and_si512(blueGreen, lowBytes), _mm512_srli_epi16(blueGreen, 8),
           _mm512_and_si512(redTop, lowBytes)}};
}

// The sums of one channel for the rows written: five pair products each.
template <class Ops, bool TWO_ROWS, bool SAME_SETS>
[[gnu::always_inline]] inline void ChannelSums(const Blocks& windows, __m512i crossAC,
                                               __m512i crossBD, int channel,
                                               const SweepWeights& weights, __m512i* sums) {
  const __m512i a = LeftPairs(windows.a, channel);
  const __m512i b = LeftPairs(windows.b, channel);
  const __m512i c = LeftPairs(windows.c, channel);
  const __m512i* w = weights.pairs[0];
  // The first product of each sum starts it (vpmaddwd), so no register need be zeroed for it.
  __m512i sum = _mm512_madd_epi16(a, w[0]);
  sum = Ops::AddPairProducts(sum, b, w[1]);
  sum = Ops::AddPairProducts(sum, c, w[2]);
  sum = Ops::AddPairProducts(sum, crossAC, w[3]);
  sums[0] = Ops::AddPairProducts(sum, crossBD, w[4]);
  if (TWO_ROWS) {
    const __m512i d = LeftPairs(windows.d, channel);
    // Rows with one weight set share the vectors that are the same for both, which leaves more
    // registers to the rest.
    const __m512i* shared = SAME_SETS ? weights.pairs[0] : weights.pairs[1];
    w = weights.pairs[1];
    sum = _mm512_madd_epi16(b, shared[0]);
    sum = Ops::AddPairProducts(sum, c, shared[1]);
    sum = Ops::AddPairProducts(sum, d, shared[2]);
    sum = Ops::AddPairProducts(sum, crossAC, w[3]);
    sums[1] = Ops::AddPairProducts(sum, crossBD, SAME_SETS ? weights.pairs[0][3] : w[4]);
  }
}

template <class Ops, bool TWO_ROWS, bool SAME_SETS>
class PermuteSweep {
 public:
  PermuteSweep(const GlowSweepJob& job, const Pixel* const* rows)
      : m_width(job.width), m_saved(job.saved), m_out{job.rows[0], job.rows[1]} {
    for (int r = 0; r < PERMUTE_ROWS; ++r) {
      m_rows[r] = rows[r];
    }
    for (int p = 0; p < 2; ++p) {
      m_prefetch[p] = job.prefetch[p] != nullptr ? job.prefetch[p] : rows[1];
    }
  }

  // Weights for the first, the interior and the last blocks, all worked out before the loop, so
  // that no call after it makes the compiler keep the previous blocks in memory.
  void Run(const SweepWeights& first, const SweepWeights& interior, const SweepWeights& last) {
    const int lastX = (m_width - 1) & ~(PERMUTE_LANES - 1);
    const __m512i zero = _mm512_setzero_si512();
    Blocks previous{zero, zero, zero, zero};
    if (lastX == 0) {
      Block<true>(0, first, previous);
      return;
    }
    Block<false>(0, first, previous);
    for (int x = PERMUTE_LANES; x < lastX; x += PERMUTE_LANES) {
      Block<false>(x, interior, previous);
    }
    Block<true>(lastX, last, previous);
  }

 private:
  // Sixteen pixels from x of each row written. Everything a block reads is loaded before it
  // stores, and the next block starts past what it stores, so the rows can be written in place.
  // Inlined into the loop, so that the previous blocks and the weights stay in registers.
  template <bool LAST>
  [[gnu::always_inline]] void Block(int x, const SweepWeights& weights, Blocks& previous) {
    const int width = m_width;
    const __mmask16 inRow = LAST ? static_cast<__mmask16>((1u << (width - x)) - 1) : 0xFFFF;
    const __mmask16 rightInRow = LAST ? static_cast<__mmask16>((1u << (width - x - 1)) - 1) : 0;
    const Blocks current = LoadBlocks<LAST>(m_rows, x, inRow);
    const Blocks right = LoadBlocks<LAST>(m_rows, x + 1, rightInRow);
    if (!LAST) {
      // One line a block of each row the next sweep reads first.
      _mm_prefetch(reinterpret_cast<const char*>(m_prefetch[0] + x), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(m_prefetch[1] + x), _MM_HINT_T0);
    }
    if (TWO_ROWS) {
      StoreBlock<LAST>(m_saved + x, inRow, current.c);
    }
    __m512i blue[2];
    __m512i green[2];
    __m512i red[2];
    const Blocks windows{Window(previous.a, current.a), Window(previous.b, current.b),
                         Window(previous.c, current.c), Window(previous.d, current.d)};
    const ChannelPairs crossAC = CrossPairs(right.a, right.c);
    const ChannelPairs crossBD = CrossPairs(right.b, right.d);
    ChannelSums<Ops, TWO_ROWS, SAME_SETS>(windows, crossAC.channel[0], crossBD.channel[0], 0,
                                          weights, blue);
    ChannelSums<Ops, TWO_ROWS, SAME_SETS>(windows, crossAC.channel[1], crossBD.channel[1], 1,
                                          weights, green);
    ChannelSums<Ops, TWO_ROWS, SAME_SETS>(windows, crossAC.channel[2], crossBD.channel[2], 2,
                                          weights, red);
    StoreBlock<LAST>(m_out[0] + x, inRow, PackSums(blue[0], green[0], red[0]));
    if (TWO_ROWS) {
      StoreBlock<LAST>(m_out[1] + x, inRow, PackSums(blue[1], green[1], red[1]));
    }
    previous = current;
  }

  const int m_width;
  Pixel* const m_saved;
  Pixel* const m_out[2];
  const Pixel* m_rows[PERMUTE_ROWS];
  const Pixel* m_prefetch[2];
};

// The sweeps of one `Ops`, as the frame takes them.
template <class Ops>
struct PermuteSweeps {
  template <bool TWO_ROWS, bool SAME_SETS>
  using Sweep = PermuteSweep<Ops, TWO_ROWS, SAME_SETS>;
};

template <class Ops>
void SweepByPermutes(const GlowSweepJob& job) {
  SweepTwoRowsFramed<PERMUTE_LANES, PermuteSweeps<Ops>::template Sweep>(job, BlockWeights);
}

}  // namespace
}  // namespace glow
