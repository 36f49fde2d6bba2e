// Chooses the glow row kernel once per process: the fastest this processor runs, unless the
// environment variable QUORVEL_GLOW_KERNEL names another one it runs. The kernels and their names
// are listed once, in glow_kernels.cpp; SupportedGlowKernels reports them to the programs.
// Every kernel gives the scalar kernel's result bit for bit.
#pragma once

#include <span>

#include "glow/blend_row.h"
#include "glow/glow_row.h"
#include "glow/glow_weights.h"

namespace glow {

inline constexpr const char* GLOW_KERNEL_VARIABLE = "QUORVEL_GLOW_KERNEL";

struct GlowKernelInfo {
  const char* name = nullptr;
  GlowRowFn row = nullptr;
  WidenRowFn widen = nullptr;  // nullptr for kernels that read the plain rows only
  // The kernel a pass runs instead when the interior weight set does not fit this one's 16-bit
  // pairs; nullptr for kernels that take any weight set.
  const GlowKernelInfo* fallback = nullptr;
  // Set for kernels that write two rows a sweep from the plain rows; the pass then calls it
  // instead of `row`.
  GlowSweepFn sweep = nullptr;
  // The smallest canvas, in pixels, on which two bands of rows on two cores beat one: below it
  // the pass costs less than waking a thread. Measured per kernel with bench/band-bench; the
  // faster the kernel, the later threads pay.
  long long twoBandPixels = 1LL << 62;
  // The disc's blend row in this kernel's instruction set.
  BlendRowFn blend = BlendRowScalar;
};

// The kernels this processor can run, scalar first, fastest last.
std::span<const GlowKernelInfo> SupportedGlowKernels();

const GlowKernelInfo& ScalarGlowKernel();

// The kernel the glow pass uses.
const GlowKernelInfo& ActiveGlowKernel();

// The kernel QUORVEL_GLOW_KERNEL would choose for `requested` (nullptr: not set).
const GlowKernelInfo& ChooseGlowKernel(const char* requested);

// What `kernel` runs for a pass with these weights: itself, or its fallback when the interior
// weight set does not fit it.
const GlowKernelInfo& KernelForWeights(const GlowKernelInfo& kernel,
                                       const GlowWeightTable& weights);

}  // namespace glow
