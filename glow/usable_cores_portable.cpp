// Systems without an affinity mask the engine asks: the processors the C++ library reports.
#include <algorithm>
#include <thread>

#include "glow/usable_cores.h"

namespace glow {

int CountUsableCores() {
  return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

}  // namespace glow
