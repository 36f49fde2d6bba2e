#include "glow/glow_kernels.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace glow {

namespace {

constexpr GlowKernelInfo SCALAR{"scalar", GlowRowScalar, nullptr, nullptr};

#ifdef QUORVEL_GLOW_X86
constexpr GlowKernelInfo SSE2_FLOAT{"sse2-float", GlowRowFloatSse2, WidenRowFloatSse2, nullptr};
constexpr GlowKernelInfo SSE2{"sse2", GlowRowPairsSse2, WidenRowPairsSse2, &SSE2_FLOAT};
constexpr GlowKernelInfo AVX2_FLOAT{"avx2-float", GlowRowFloatAvx2, WidenRowFloatAvx2, nullptr};
constexpr GlowKernelInfo AVX2{"avx2", GlowRowPairsAvx2, WidenRowPairsAvx2, &AVX2_FLOAT};
constexpr GlowKernelInfo AVX512_FLOAT{"avx512-float", GlowRowFloatAvx512, WidenRowFloatAvx512,
                                      nullptr};
constexpr GlowKernelInfo AVX512{"avx512", GlowRowPairsAvx512, WidenRowPairsAvx512, &AVX512_FLOAT};
constexpr GlowKernelInfo AVX512_VNNI{"avx512-vnni", GlowRowPairsAvx512Vnni, WidenRowPairsAvx512Vnni,
                                     &AVX512_FLOAT};
#endif

#ifdef QUORVEL_GLOW_WASM128
constexpr GlowKernelInfo WASM128_FLOAT{"wasm128-float", GlowRowFloatWasm128, WidenRowFloatWasm128,
                                       nullptr};
constexpr GlowKernelInfo WASM128{"wasm128", GlowRowPairsWasm128, WidenRowPairsWasm128,
                                 &WASM128_FLOAT};
#endif

// Whether this processor runs a kernel; checked once, when the table is made.
using SupportCheck = bool (*)();

bool Always() {
  return true;
}

#ifdef QUORVEL_GLOW_X86
bool HasAvx2() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool HasAvx512() {
  return HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

bool HasAvx512Vnni() {
  return HasAvx512() && __builtin_cpu_supports("avx512vnni");
}
#endif

struct BuiltKernel {
  const GlowKernelInfo* kernel;
  SupportCheck supported;
};

// Every kernel built for this target, scalar first, fastest last: the one list of their names.
constexpr std::array BUILT_KERNELS{
    BuiltKernel{&SCALAR, Always},
#ifdef QUORVEL_GLOW_X86
    BuiltKernel{&SSE2_FLOAT, Always},
    BuiltKernel{&SSE2, Always},
    BuiltKernel{&AVX2_FLOAT, HasAvx2},
    BuiltKernel{&AVX2, HasAvx2},
    BuiltKernel{&AVX512_FLOAT, HasAvx512},
    BuiltKernel{&AVX512, HasAvx512},
    BuiltKernel{&AVX512_VNNI, HasAvx512Vnni},
#endif
#ifdef QUORVEL_GLOW_WASM128
    // Built only with SIMD enabled; a browser without it refuses the whole module.
    BuiltKernel{&WASM128_FLOAT, Always},
    BuiltKernel{&WASM128, Always},
#endif
};

// The supported kernels in the list's order. Room for every built kernel, and each is looked at
// once, so the table cannot overflow.
struct KernelTable {
  std::array<GlowKernelInfo, BUILT_KERNELS.size()> kernels{};
  std::size_t count = 0;
};

KernelTable SelectSupportedKernels() {
#ifdef QUORVEL_GLOW_X86
  __builtin_cpu_init();
#endif
  KernelTable table;
  for (const BuiltKernel& built : BUILT_KERNELS) {
    if (built.supported()) {
      table.kernels[table.count] = *built.kernel;
      ++table.count;
    }
  }
  return table;
}

const KernelTable& Kernels() {
  static const KernelTable table = SelectSupportedKernels();
  return table;
}

}  // namespace

std::span<const GlowKernelInfo> SupportedGlowKernels() {
  return {Kernels().kernels.data(), Kernels().count};
}

const GlowKernelInfo& ScalarGlowKernel() {
  return Kernels().kernels[0];
}

const GlowKernelInfo& ChooseGlowKernel(const char* requested) {
  const std::span<const GlowKernelInfo> supported = SupportedGlowKernels();
  if (requested != nullptr) {
    for (const GlowKernelInfo& kernel : supported) {
      if (std::string_view(kernel.name) == requested) {
        return kernel;
      }
    }
  }
  return supported.back();
}

const GlowKernelInfo& ActiveGlowKernel() {
  static const GlowKernelInfo& active = ChooseGlowKernel(std::getenv(GLOW_KERNEL_VARIABLE));
  return active;
}

const GlowKernelInfo& KernelForWeights(const GlowKernelInfo& kernel,
                                       const GlowWeightTable& weights) {
  if (kernel.fallback != nullptr && !weights.byEdges[0].fitsPairedWeights) {
    return *kernel.fallback;
  }
  return kernel;
}

}  // namespace glow
