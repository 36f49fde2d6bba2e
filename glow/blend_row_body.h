// The one body of every vector blend row, in the compiler's generic vectors, so that each file
// built for an instruction set (blend_row_*.cpp) turns it into that set's instructions. Like
// glow_row_body.h it sits in an anonymous namespace and calls nothing inline from shared
// headers: no copy built with wider instructions can reach a processor without them.
//
// Each byte of a step is widened to 16 bits, where s·a + d·(255 − a) + 127 is at most 65152,
// and divided by 255 exactly with (v + 1 + (v >> 8)) >> 8, true for every v below 65535.
#pragma once

#include <cstdint>
#include <cstring>

#include "glow/blend_row.h"

namespace glow {
namespace {

// A step of BYTES bytes, and the same widened to 16 bits (GCC takes no vector size that
// depends on a template argument).
template <int BYTES>
struct BlendVectors;
template <>
struct BlendVectors<16> {
  typedef std::uint8_t Bytes __attribute__((vector_size(16)));
  typedef std::uint16_t Words __attribute__((vector_size(32)));
};
template <>
struct BlendVectors<32> {
  typedef std::uint8_t Bytes __attribute__((vector_size(32)));
  typedef std::uint16_t Words __attribute__((vector_size(64)));
};
template <>
struct BlendVectors<64> {
  typedef std::uint8_t Bytes __attribute__((vector_size(64)));
  typedef std::uint16_t Words __attribute__((vector_size(128)));
};

template <int BYTES>
void BlendRowBody(Pixel* to, const Pixel* from, int width, int alpha) {
  using Bytes = typename BlendVectors<BYTES>::Bytes;
  using Words = typename BlendVectors<BYTES>::Words;
  constexpr int LANES = BYTES / 4;
  Bytes keep{};
  for (int i = 0; i < BYTES; ++i) {
    keep[i] = i % 4 == 3 ? 0 : 0xFF;
  }
  const Words rounding = Words{} + std::uint16_t{127};
  const Words one = Words{} + std::uint16_t{1};
  const Words weight = Words{} + static_cast<std::uint16_t>(alpha);
  const Words inverse = Words{} + static_cast<std::uint16_t>(255 - alpha);
  int x = 0;
  for (; x + LANES <= width; x += LANES) {
    Bytes source;
    Bytes destination;
    std::memcpy(&source, from + x, BYTES);
    std::memcpy(&destination, to + x, BYTES);
    const Words sum = __builtin_convertvector(source, Words) * weight +
                      __builtin_convertvector(destination, Words) * inverse + rounding;
    const Words quotient = (sum + one + (sum >> 8)) >> 8;
    const Bytes blended = __builtin_convertvector(quotient, Bytes) & keep;
    std::memcpy(to + x, &blended, BYTES);
  }
  if (x < width) {
    BlendRowScalar(to + x, from + x, width - x, alpha);
  }
}

}  // namespace
}  // namespace glow
