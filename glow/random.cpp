/*
 * Supplies a clock seed that changes once a second, so calls within one second return the same
 * seed.
 */
#include "glow/random.h"

#include <ctime>

namespace glow {

std::uint32_t SeedFromClock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

}  // namespace glow
