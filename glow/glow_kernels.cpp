/*
 * Decides which glow kernel the program runs. Each kernel is a constant record of function
 * pointers, and a list of small functions picks the form of each that suits the processor, or
 * none. The first request runs that list once and packs the results into a table, slowest first,
 * which the lookups then share. A kernel is chosen by name, or else the last in the table is
 * taken; the active choice is made once from the environment. KernelForWeights can still swap the
 * chosen kernel for its fallback when a weight table does not suit it.
 */
#include "glow/glow_kernels.h"

#include <array>
#include <cstdlib>
#include <string_view>

#ifdef QUORVEL_GLOW_X86
#include <cpuid.h>
#endif

namespace glow {

namespace {

// Needs no processor feature, so its form is offered on every target and the table is not empty.
constexpr GlowKernelInfo SCALAR{
    .name = "scalar", .row = GlowRowScalar, .twoBandPixels = 128 * 1024};

#ifdef QUORVEL_GLOW_X86
// Serves twice: as a kernel that can be asked for by name, and as the fallback of the paired form
// below. It names no fallback itself, so a swap ends here.
constexpr GlowKernelInfo SSE2_FLOAT{.name = "sse2-float",
                                    .row = GlowRowFloatSse2,
                                    .widen = WidenRowFloatSse2,
                                    .twoBandPixels = 512 * 384,
                                    .blend = BlendRowSse2};
// The fallback must need no instructions beyond this kernel's own, because KernelForWeights swaps
// without asking the processor again. It points at a constant outside the table, so it stays valid
// when this record is copied. The blend row does not depend on glow weights, so both forms share
// it.
constexpr GlowKernelInfo SSE2{.name = "sse2",
                              .row = GlowRowPairsSse2,
                              .widen = WidenRowPairsSse2,
                              .fallback = &SSE2_FLOAT,
                              .twoBandPixels = 768 * 576,
                              .blend = BlendRowSse2};
constexpr GlowKernelInfo AVX2_FLOAT{.name = "avx2-float",
                                    .row = GlowRowFloatAvx2,
                                    .widen = WidenRowFloatAvx2,
                                    .twoBandPixels = 768 * 576,
                                    .blend = BlendRowAvx2};
constexpr GlowKernelInfo AVX2{.name = "avx2",
                              .row = GlowRowPairsAvx2,
                              .widen = WidenRowPairsAvx2,
                              .fallback = &AVX2_FLOAT,
                              .twoBandPixels = 768 * 576,
                              .blend = BlendRowAvx2};
// With AVX-VNNI the same name multiplies and adds the pairs in one instruction.
constexpr GlowKernelInfo AVX2_VNNI{.name = "avx2",
                                   .row = GlowRowPairsAvx2Vnni,
                                   .widen = WidenRowPairsAvx2,
                                   .fallback = &AVX2_FLOAT,
                                   .twoBandPixels = 1024 * 768,
                                   .blend = BlendRowAvx2};
// The fallback of all four paired AVX-512 records below, whichever of them the processor gets.
constexpr GlowKernelInfo AVX512_FLOAT{.name = "avx512-float",
                                      .row = GlowRowFloatAvx512,
                                      .widen = WidenRowFloatAvx512,
                                      .twoBandPixels = 1024 * 768,
                                      .blend = BlendRowAvx512};
constexpr GlowKernelInfo AVX512{.name = "avx512",
                                .row = GlowRowPairsAvx512,
                                .widen = WidenRowPairsAvx512,
                                .fallback = &AVX512_FLOAT,
                                .twoBandPixels = 1280 * 720,
                                .blend = BlendRowAvx512};
// Unlike the AVX-VNNI form of avx2, this has a name and a list entry of its own, so a processor
// with VNNI offers both avx512 and avx512-vnni.
constexpr GlowKernelInfo AVX512_VNNI{.name = "avx512-vnni",
                                     .row = GlowRowPairsAvx512Vnni,
                                     .widen = WidenRowPairsAvx512Vnni,
                                     .fallback = &AVX512_FLOAT,
                                     .twoBandPixels = 1600 * 900,
                                     .blend = BlendRowAvx512};
// With VBMI the same names run the permute sweeps; `row` and `widen` stay valid beside them.
constexpr GlowKernelInfo AVX512_VBMI{.name = "avx512",
                                     .row = GlowRowPairsAvx512,
                                     .widen = WidenRowPairsAvx512,
                                     .fallback = &AVX512_FLOAT,
                                     .sweep = GlowSweepPermuteAvx512,
                                     .twoBandPixels = 1280 * 720,
                                     .blend = BlendRowAvx512};
constexpr GlowKernelInfo AVX512_VBMI_VNNI{.name = "avx512-vnni",
                                          .row = GlowRowPairsAvx512Vnni,
                                          .widen = WidenRowPairsAvx512Vnni,
                                          .fallback = &AVX512_FLOAT,
                                          .sweep = GlowSweepPermuteAvx512Vnni,
                                          .twoBandPixels = 1600 * 900,
                                          .blend = BlendRowAvx512};
#endif

#ifdef QUORVEL_GLOW_WASM128
constexpr GlowKernelInfo WASM128_FLOAT{.name = "wasm128-float",
                                       .row = GlowRowFloatWasm128,
                                       .widen = WidenRowFloatWasm128,
                                       .twoBandPixels = 512 * 384,
                                       .blend = BlendRowWasm128};
// Listed before the sweep form, so it runs only when asked for by name; the default is the last
// entry.
constexpr GlowKernelInfo WASM128{.name = "wasm128",
                                 .row = GlowRowPairsWasm128,
                                 .widen = WidenRowPairsWasm128,
                                 .fallback = &WASM128_FLOAT,
                                 .twoBandPixels = 768 * 576,
                                 .blend = BlendRowWasm128};
// Two rows a sweep from the plain rows; `row` and `widen` stay valid beside it.
constexpr GlowKernelInfo WASM128_SWEEP{.name = "wasm128-sweep",
                                       .row = GlowRowPairsWasm128,
                                       .widen = WidenRowPairsWasm128,
                                       .fallback = &WASM128_FLOAT,
                                       .sweep = GlowSweepWasm128,
                                       .twoBandPixels = 768 * 576,
                                       .blend = BlendRowWasm128};
#endif

#ifdef QUORVEL_GLOW_X86
// Both features are required: a processor with AVX2 but no FMA is offered nothing above the SSE2
// kernels.
bool HasAvx2() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// Building on HasAvx2 keeps the levels nested, so the AVX-512 kernels are not listed without the
// AVX2 ones. F and BW are also what the AVX-512 blend row is built for.
bool HasAvx512() {
  return HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

bool HasAvx512Vnni() {
  return HasAvx512() && __builtin_cpu_supports("avx512vnni");
}

// Tests this one feature only, so callers must have checked HasAvx512 first, as both forms that
// use it do.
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
  // The order matters: cpuid is asked only once AVX2 is known. __get_cpuid_count returns 0 when
  // the processor has no leaf 7. Bit 4 is the mask 16, so an eax of 0x30 passes and 0x20 does not.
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
      // One of the two is returned, not both, since they share a name and a lookup by name stops
      // at the first match.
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
    KernelForm{[] { return &WASM128_SWEEP; }},
#endif
};

// The supported kernels in the list's order. Room for every built kernel, and each is looked at
// once, so the table cannot overflow.
struct KernelTable {
  // Records are held by value. Entries from `count` onwards are blank and must not be handed out.
  std::array<GlowKernelInfo, BUILT_KERNELS.size()> kernels{};
  std::size_t count = 0;
};

KernelTable SelectSupportedKernels() {
#ifdef QUORVEL_GLOW_X86
  // Fills in the data that __builtin_cpu_supports reads. Without it, a call made while static
  // constructors still run could find that data unset.
  __builtin_cpu_init();
#endif
  KernelTable table;
  for (const KernelForm form : BUILT_KERNELS) {
    // Unsupported kernels leave no gap. With AVX2 but no AVX-512 the table holds scalar,
    // sse2-float, sse2, avx2-float and avx2, so count is 5 and the last entry is avx2.
    if (const GlowKernelInfo* const kernel = form()) {
      table.kernels[table.count] = *kernel;
      ++table.count;
    }
  }
  return table;
}

const KernelTable& Kernels() {
  // A local static is built on the first call, even when several threads arrive together, so
  // callers need no set-up step. References and spans into the table stay good for the rest of the
  // run.
  static const KernelTable table = SelectSupportedKernels();
  return table;
}

}  // namespace

std::span<const GlowKernelInfo> SupportedGlowKernels() {
  return {Kernels().kernels.data(), Kernels().count};
}

const GlowKernelInfo& ScalarGlowKernel() {
  // Relies on scalar being first in BUILT_KERNELS and on its form not returning nullptr; keep both
  // true when adding kernels.
  return Kernels().kernels[0];
}

const GlowKernelInfo& ChooseGlowKernel(const char* requested) {
  const std::span<const GlowKernelInfo> supported = SupportedGlowKernels();
  if (requested != nullptr) {
    for (const GlowKernelInfo& kernel : supported) {
      // Compares the text, not the pointers, and the match is exact, including case.
      if (std::string_view(kernel.name) == requested) {
        return kernel;
      }
    }
  }
  // Reached for a null request and for a name that is unknown or that this processor does not
  // support; such a name is not reported. Adding a kernel at the end of BUILT_KERNELS therefore
  // changes the default wherever it is supported.
  return supported.back();
}

const GlowKernelInfo& ActiveGlowKernel() {
  // The environment is read on the first call only, so setting the variable later has no effect.
  static const GlowKernelInfo& active = ChooseGlowKernel(std::getenv(GLOW_KERNEL_VARIABLE));
  return active;
}

const GlowKernelInfo& KernelForWeights(const GlowKernelInfo& kernel,
                                       const GlowWeightTable& weights) {
  // Paired kernels need weights that fit their paired form, and the flag of the first edge entry
  // decides for the whole table. A kernel without a fallback is returned as it came, whatever the
  // flag says.
  if (kernel.fallback != nullptr && !weights.byEdges[0].fitsPairedWeights) {
    return *kernel.fallback;
  }
  return kernel;
}

}  // namespace glow
