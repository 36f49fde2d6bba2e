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
// With AVX-VNNI the same name multiplies and adds the pairs in one instruction.
constexpr GlowKernelInfo AVX2_VNNI{"avx2", GlowRowPairsAvx2Vnni, WidenRowPairsAvx2, &AVX2_FLOAT};
constexpr GlowKernelInfo AVX512_FLOAT{"avx512-float", GlowRowFloatAvx512, WidenRowFloatAvx512,
                                      nullptr};
constexpr GlowKernelInfo AVX512{"avx512", GlowRowPairsAvx512, WidenRowPairsAvx512, &AVX512_FLOAT};
constexpr GlowKernelInfo AVX512_VNNI{"avx512-vnni", GlowRowPairsAvx512Vnni, WidenRowPairsAvx512Vnni,
                                     &AVX512_FLOAT};
// With VBMI the same names run the permute sweeps; `row` and `widen` stay valid beside them.
constexpr GlowKernelInfo AVX512_VBMI{"avx512", GlowRowPairsAvx512, WidenRowPairsAvx512,
                                     &AVX512_FLOAT, GlowSweepPermuteAvx512};
constexpr GlowKernelInfo AVX512_VBMI_VNNI{"avx512-vnni", GlowRowPairsAvx512Vnni,
                                          WidenRowPairsAvx512Vnni, &AVX512_FLOAT,
                                          GlowSweepPermuteAvx512Vnni};
#endif

#ifdef QUORVEL_GLOW_WASM128
constexpr GlowKernelInfo WASM128_FLOAT{"wasm128-float", GlowRowFloatWasm128, WidenRowFloatWasm128,
                                       nullptr};
constexpr GlowKernelInfo WASM128{"wasm128", GlowRowPairsWasm128, WidenRowPairsWasm128,
                                 &WASM128_FLOAT};
#endif

struct KernelTable {
  std::array<GlowKernelInfo, 8> kernels{};
  std::size_t count = 0;
};

KernelTable DetectKernels() {
  KernelTable table;
  table.kernels[table.count++] = SCALAR;
#ifdef QUORVEL_GLOW_X86
  __builtin_cpu_init();
  table.kernels[table.count++] = SSE2_FLOAT;
  table.kernels[table.count++] = SSE2;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    table.kernels[table.count++] = AVX2_FLOAT;
    table.kernels[table.count++] = __builtin_cpu_supports("avxvnni") ? AVX2_VNNI : AVX2;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
      const bool vbmi = __builtin_cpu_supports("avx512vbmi");
      table.kernels[table.count++] = AVX512_FLOAT;
      table.kernels[table.count++] = vbmi ? AVX512_VBMI : AVX512;
      if (__builtin_cpu_supports("avx512vnni")) {
        table.kernels[table.count++] = vbmi ? AVX512_VBMI_VNNI : AVX512_VNNI;
      }
    }
  }
#endif
#ifdef QUORVEL_GLOW_WASM128
  // Built only with SIMD enabled; a browser without it refuses the whole module.
  table.kernels[table.count++] = WASM128_FLOAT;
  table.kernels[table.count++] = WASM128;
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

const GlowKernelInfo& KernelForWeights(const GlowKernelInfo& kernel,
                                       const GlowWeightTable& weights) {
  if (kernel.fallback != nullptr && !weights.byEdges[0].fitsPairedWeights) {
    return *kernel.fallback;
  }
  return kernel;
}

}  // namespace glow
