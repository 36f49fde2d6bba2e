// The animation's random numbers: the classic C-runtime linear congruential generator, so that
// one seed gives one animation on every platform.
#pragma once

#include <cstdint>

namespace glow {

class CrtRandom {
 public:
  static constexpr int MAX = 32767;

  explicit CrtRandom(std::uint32_t seed = 1) : m_state(seed) {}

  void Seed(std::uint32_t seed) { m_state = seed; }

  // The next number in 0..MAX: bits 16 to 30 of the advanced state.
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t m_state;
};

// The current time in seconds, as a seed.
std::uint32_t SeedFromClock();

}  // namespace glow
