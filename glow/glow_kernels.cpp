#include "glow/glow_kernels.h"

#include <array>
#include <cstdlib>
#include <string_view>

#ifdef QUORVEL_GLOW_X86
#include <cpuid.h>
#endif

namespace glow {

namespace {

constexpr GlowKernelInfo SCALAR{"scalar", GlowRowScalar, nullptr, nullptr, nullptr, 128 * 1024};

#ifdef QUORVEL_GLOW_X86
constexpr GlowKernelInfo SSE2_FLOAT{"sse2-float", GlowRowFloatSse2, WidenRowFloatSse2,
                                    nullptr,      nullptr,          512 * 384};
constexpr GlowKernelInfo SSE2{"sse2",      GlowRowPairsSse2, WidenRowPairsSse2,
                              &SSE2_FLOAT, nullptr,          768 * 576};
constexpr GlowKernelInfo AVX2_FLOAT{"avx2-float", GlowRowFloatAvx2, WidenRowFloatAvx2,
                                    nullptr,      nullptr,          768 * 576};
constexpr GlowKernelInfo AVX2{"avx2",      GlowRowPairsAvx2, WidenRowPairsAvx2,
                              &AVX2_FLOAT, nullptr,          768 * 576};
// With AVX-VNNI the same name multiplies and adds the pairs in one instruction.
constexpr GlowKernelInfo AVX2_VNNI{
    "avx2", GlowRowPairsAvx2Vnni, WidenRowPairsAvx2, &AVX2_FLOAT, nullptr, 1024 * 768};
constexpr GlowKernelInfo AVX512_FLOAT{
    "avx512-float", GlowRowFloatAvx512, WidenRowFloatAvx512, nullptr, nullptr, 1024 * 768};
constexpr GlowKernelInfo AVX512{"avx512", GlowRowPairsAvx512, WidenRowPairsAvx512, &AVX512_FLOAT,
                                nullptr,  1280 * 720};
constexpr GlowKernelInfo AVX512_VNNI{
    "avx512-vnni", GlowRowPairsAvx512Vnni, WidenRowPairsAvx512Vnni, &AVX512_FLOAT, nullptr,
    1600 * 900};
// With VBMI the same names run the permute sweeps; `row` and `widen` stay valid beside them.
constexpr GlowKernelInfo AVX512_VBMI{"avx512",      GlowRowPairsAvx512,     WidenRowPairsAvx512,
                                     &AVX512_FLOAT, GlowSweepPermuteAvx512, 1280 * 720};
constexpr GlowKernelInfo AVX512_VBMI_VNNI{
    "avx512-vnni", GlowRowPairsAvx512Vnni,     WidenRowPairsAvx512Vnni,
    &AVX512_FLOAT, GlowSweepPermuteAvx512Vnni, 1600 * 900};
#endif

#ifdef QUORVEL_GLOW_WASM128
constexpr GlowKernelInfo WASM128_FLOAT{
    "wasm128-float", GlowRowFloatWasm128, WidenRowFloatWasm128, nullptr, nullptr, 512 * 384};
constexpr GlowKernelInfo WASM128{
    "wasm128", GlowRowPairsWasm128, WidenRowPairsWasm128, &WASM128_FLOAT, nullptr, 768 * 576};
#endif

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

bool HasVbmi() {
  return __builtin_cpu_supports("avx512vbmi");
}

// AVX-VNNI (CPUID leaf 7, subleaf 1, EAX bit 4), asked of the processor itself: not every
// compiler's __builtin_cpu_supports knows its name. It needs the AVX state HasAvx2 has checked.
bool HasAvxVnni() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  return HasAvx2() && __get_cpuid_count(7, 1, &eax, &ebx, &ecx, &edx) != 0 &&
         (eax & (1u << 4)) != 0;
}
#endif

// The form of one kernel this processor runs, or nullptr where it runs none; asked once, when
// the table is made.
using KernelForm = const GlowKernelInfo* (*)();

// Every kernel built for this target, scalar first, fastest last: the one list of them.
constexpr std::array BUILT_KERNELS{
    KernelForm{[] { return &SCALAR; }},
#ifdef QUORVEL_GLOW_X86
    KernelForm{[] { return &SSE2_FLOAT; }},
    KernelForm{[] { return &SSE2; }},
    KernelForm{[] { return HasAvx2() ? &AVX2_FLOAT : nullptr; }},
    KernelForm{[]() -> const GlowKernelInfo* {
      if (!HasAvx2()) {
        return nullptr;
      }
      return HasAvxVnni() ? &AVX2_VNNI : &AVX2;
    }},
    KernelForm{[] { return HasAvx512() ? &AVX512_FLOAT : nullptr; }},
    KernelForm{[]() -> const GlowKernelInfo* {
      if (!HasAvx512()) {
        return nullptr;
      }
      return HasVbmi() ? &AVX512_VBMI : &AVX512;
    }},
    KernelForm{[]() -> const GlowKernelInfo* {
      if (!HasAvx512Vnni()) {
        return nullptr;
      }
      return HasVbmi() ? &AVX512_VBMI_VNNI : &AVX512_VNNI;
    }},
#endif
#ifdef QUORVEL_GLOW_WASM128
    // Built only with SIMD enabled; a browser without it refuses the whole module.
    KernelForm{[] { return &WASM128_FLOAT; }},
    KernelForm{[] { return &WASM128; }},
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
  for (const KernelForm form : BUILT_KERNELS) {
    if (const GlowKernelInfo* const kernel = form()) {
      table.kernels[table.count] = *kernel;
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
