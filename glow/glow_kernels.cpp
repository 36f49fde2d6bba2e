#include "glow/glow_kernels.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace glow {

namespace {

constexpr GlowKernelInfo SCALAR{"scalar", GlowRowScalar, nullptr};

struct KernelTable {
  std::array<GlowKernelInfo, 4> kernels{};
  std::size_t count = 0;
};

KernelTable DetectKernels() {
  KernelTable table;
  table.kernels[table.count++] = SCALAR;
#ifdef QUORVEL_GLOW_X86
  __builtin_cpu_init();
  table.kernels[table.count++] = {"sse2", GlowRowSse2, WidenRowSse2};
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    table.kernels[table.count++] = {"avx2", GlowRowAvx2, WidenRowAvx2};
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
      table.kernels[table.count++] = {"avx512", GlowRowAvx512, WidenRowAvx512};
    }
  }
#endif
#ifdef QUORVEL_GLOW_WASM128
  // Built only with SIMD enabled; a browser without it refuses the whole module.
  table.kernels[table.count++] = {"wasm128", GlowRowWasm128, WidenRowWasm128};
#endif
  return table;
}

const KernelTable& Kernels() {
  static const KernelTable table = DetectKernels();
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

}  // namespace glow
