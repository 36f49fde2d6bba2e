// Counts heap allocations made through operator new in this test program.
#pragma once

namespace glow::testing {

long AllocationsSoFar();

}  // namespace glow::testing
