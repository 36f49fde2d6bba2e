// The floor every case is measured against: memcpy of a canvas, one read and one write.
#pragma once

#include <benchmark/benchmark.h>

#include "glow/geometry.h"

namespace bench {

// Times copying a canvas of `size` into a second one; throws std::bad_alloc without memory.
void TimeCanvasCopy(benchmark::State& state, glow::Size size);

}  // namespace bench
