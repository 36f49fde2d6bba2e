// The one body of every vector glow row, written over an instruction set's operations `Isa`.
// Included only by the files built for one instruction set each, which instantiate it with their
// own `Isa`. Everything here sits in an anonymous namespace and calls nothing inline from shared
// headers, so each of those files keeps a copy of its own: a copy built with wider instructions
// can never be picked by the linker for code that runs on a processor without them.
//
// `Isa` gives, for vectors of Isa::LANES 32-bit lanes: Int and Float types; LoadInt/StoreInt
// (unaligned), SetInt, And, Or, ShiftLeft, ShiftRight (logical, by a constant); LoadFloat,
// StoreFloat, SetFloat, Multiply, MultiplyAdd (a·b + c, exact here), Add, ToFloat, TruncateToInt;
// AddInt; LowHalvesPaired(a, b): the low half of each lane of a, with the low half of b's above it;
// and AddPairProducts(sum, pairs, weights): each 32-bit lane of `sum` plus the two signed 16-bit
// products of its halves (pmaddwd and an add, or vpdpwssd).
#pragma once

#include "glow/glow_row.h"

namespace glow {
namespace {

constexpr int BODY_CHANNEL_MASK = 0xFF;

// Writes the row's edge pixels with the scalar kernel and the pixels between them in steps of
// LANES; the last step is moved back to end at the last inner pixel, overlapping the one before
// it, which is harmless since steps read only the widened rows.
template <int LANES, class Step>
void StepAcrossRow(const GlowRowJob& job, const Step& step) {
  const int width = job.width;
  GlowSpanScalar(job, 0, 1);
  const int last = width - 1;
  if (last - 1 < LANES) {
    GlowSpanScalar(job, 1, width);
    return;
  }
  for (int x = 1; x + LANES <= last; x += LANES) {
    step(x);
  }
  step(last - LANES);
  GlowSpanScalar(job, last, width);
}

// Packs three vectors of channel values (each below 256) into pixels.
template <class Isa>
typename Isa::Int PackPixels(typename Isa::Int blue, typename Isa::Int green,
                             typename Isa::Int red) {
  return Isa::Or(blue,
                 Isa::Or(Isa::template ShiftLeft<8>(green), Isa::template ShiftLeft<16>(red)));
}

// ---- Float rows: a channel widened to a float. Every product of a channel (below 2^8) and a
// weight (at most 2^16 + 9) and every partial sum of nine of them is an integer below 2^24, so
// single-precision lanes add the fixed-point products exactly, in any order, for any weight set.
// The weights come pre-scaled by 2^−16, which only moves the exponent.

template <class Isa>
void WidenFloatRow(const Pixel* source, int width, WideWord* wide, std::ptrdiff_t planeStride) {
  float* planes = reinterpret_cast<float*>(wide);
  const typename Isa::Int byteMask = Isa::SetInt(BODY_CHANNEL_MASK);
  int x = 0;
  for (; x + Isa::LANES <= width; x += Isa::LANES) {
    const typename Isa::Int pixels = Isa::LoadInt(source + x);
    Isa::StoreFloat(planes + x, Isa::ToFloat(Isa::And(pixels, byteMask)));
    Isa::StoreFloat(planes + planeStride + x,
                    Isa::ToFloat(Isa::And(Isa::template ShiftRight<8>(pixels), byteMask)));
    Isa::StoreFloat(planes + 2 * planeStride + x,
                    Isa::ToFloat(Isa::And(Isa::template ShiftRight<16>(pixels), byteMask)));
  }
  for (; x < width; ++x) {
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      planes[plane * planeStride + x] =
          static_cast<float>((source[x] >> (8 * plane)) & BODY_CHANNEL_MASK);
    }
  }
}

template <class Isa>
void GlowFloatRow(const GlowRowJob& job) {
  using Float = typename Isa::Float;
  const std::ptrdiff_t planeStride = job.widePlaneStride;
  Float weights[9];
  for (int i = 0; i < 9; ++i) {
    weights[i] = Isa::SetFloat(job.interior->scaledWeights[i]);
  }
  const float* rows[3] = {reinterpret_cast<const float*>(job.wideAbove),
                          reinterpret_cast<const float*>(job.wideRow),
                          reinterpret_cast<const float*>(job.wideBelow)};
  StepAcrossRow<Isa::LANES>(job, [&](int x) {
    typename Isa::Int channels[WIDE_PLANES];
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      // Three sums kept apart per source row, so that the additions do not wait on one another.
      Float rowSums[3];
      for (int oy = 0; oy < 3; ++oy) {
        const float* source = rows[oy] + plane * planeStride + x - 1;
        Float sum = Isa::Multiply(Isa::LoadFloat(source), weights[oy * 3]);
        sum = Isa::MultiplyAdd(Isa::LoadFloat(source + 1), weights[oy * 3 + 1], sum);
        rowSums[oy] = Isa::MultiplyAdd(Isa::LoadFloat(source + 2), weights[oy * 3 + 2], sum);
      }
      channels[plane] = Isa::TruncateToInt(Isa::Add(Isa::Add(rowSums[0], rowSums[1]), rowSums[2]));
    }
    Isa::StoreInt(job.out + x, PackPixels<Isa>(channels[0], channels[1], channels[2]));
  });
}

// ---- Pairs rows: exact integer sums from 16-bit pairs. Word x of a plane holds the channel of
// pixel x in its low half and of pixel x + 1 in its high half (0 past the row's end). Pixel x then
// needs, per source row, word x − 1 times the pair (left, middle weight); the three right
// neighbours take two more pairs: the row's own word x + 1 times (right weight, 0), and the low
// halves of the above and below rows' words x + 1 paired. Five pair products per channel, each
// exact in 32 bits, summed exactly (below 255 · (2^16 + 9) < 2^31). The shift by 16 gives the
// scalar result unchanged.

template <class Isa>
void WidenPairRow(const Pixel* source, int width, WideWord* wide, std::ptrdiff_t planeStride) {
  using Int = typename Isa::Int;
  const Int lowMask = Isa::SetInt(BODY_CHANNEL_MASK);
  const Int highMask = Isa::SetInt(BODY_CHANNEL_MASK << 16);
  int x = 0;
  for (; x + Isa::LANES < width; x += Isa::LANES) {
    const Int pixels = Isa::LoadInt(source + x);
    const Int next = Isa::LoadInt(source + x + 1);
    Isa::StoreInt(wide + x, Isa::Or(Isa::And(pixels, lowMask),
                                    Isa::And(Isa::template ShiftLeft<16>(next), highMask)));
    Isa::StoreInt(wide + planeStride + x,
                  Isa::Or(Isa::And(Isa::template ShiftRight<8>(pixels), lowMask),
                          Isa::And(Isa::template ShiftLeft<8>(next), highMask)));
    Isa::StoreInt(
        wide + 2 * planeStride + x,
        Isa::Or(Isa::And(Isa::template ShiftRight<16>(pixels), lowMask), Isa::And(next, highMask)));
  }
  for (; x < width; ++x) {
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      const WideWord channel = (source[x] >> (8 * plane)) & BODY_CHANNEL_MASK;
      const WideWord next = x + 1 < width ? (source[x + 1] >> (8 * plane)) & BODY_CHANNEL_MASK : 0;
      wide[plane * planeStride + x] = channel | next << 16;
    }
  }
}

template <class Isa>
void GlowPairRow(const GlowRowJob& job) {
  using Int = typename Isa::Int;
  // A weight set with a weight of 2^15 or more does not fit the signed halves: its rows are
  // exact only in the scalar form.
  if (!job.interior->fitsPairedWeights) {
    GlowSpanScalar(job, 0, job.width);
    return;
  }
  const std::ptrdiff_t planeStride = job.widePlaneStride;
  Int weights[6];
  for (int i = 0; i < 6; ++i) {
    weights[i] = Isa::SetInt(job.interior->pairedWeights[i]);
  }
  // The above-right and below-right neighbours share one pair, as the halves of their words hold
  // nothing else the pixel needs.
  const Int cornerWeights =
      Isa::SetInt(job.interior->pairedWeights[1] | job.interior->pairedWeights[5] << 16);
  const WideWord* rows[3] = {job.wideAbove, job.wideRow, job.wideBelow};
  // The canvas row widened next is fetched as this one is worked, a step at a time: at sizes
  // beyond the caches it then arrives before the widening asks for it.
  const Pixel* prefetch = job.prefetch != nullptr ? job.prefetch : job.row;
  StepAcrossRow<Isa::LANES>(job, [&](int x) {
    __builtin_prefetch(prefetch + x);
    Int channels[WIDE_PLANES];
    for (int plane = 0; plane < WIDE_PLANES; ++plane) {
      const WideWord* above = rows[0] + plane * planeStride + x;
      const WideWord* row = rows[1] + plane * planeStride + x;
      const WideWord* below = rows[2] + plane * planeStride + x;
      // Two sums, so that the additions do not all wait on one another.
      Int sum = Isa::AddPairProducts(Isa::SetInt(0), Isa::LoadInt(above - 1), weights[0]);
      Int other = Isa::AddPairProducts(Isa::SetInt(0), Isa::LoadInt(row - 1), weights[2]);
      sum = Isa::AddPairProducts(sum, Isa::LoadInt(below - 1), weights[4]);
      other = Isa::AddPairProducts(other, Isa::LoadInt(row + 1), weights[3]);
      const Int rightOfAboveAndBelow =
          Isa::LowHalvesPaired(Isa::LoadInt(above + 1), Isa::LoadInt(below + 1));
      sum = Isa::AddPairProducts(sum, rightOfAboveAndBelow, cornerWeights);
      channels[plane] = Isa::template ShiftRight<GLOW_WEIGHT_SHIFT>(Isa::AddInt(sum, other));
    }
    Isa::StoreInt(job.out + x, PackPixels<Isa>(channels[0], channels[1], channels[2]));
  });
}

}  // namespace
}  // namespace glow
