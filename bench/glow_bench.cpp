// The glow pass against the floor (memcpy) and against what a user would pick instead, at the
// main window's size and at two display sizes. Repetitions are interleaved at random and the
// medians are compared.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchmark_arguments.h"
#include "canvas_copy.h"
#include "glow/frame_cycle.h"
#include "glow/glow_kernels.h"
#include "glow/glow_pass.h"
#include "glow/usable_cores.h"
#include "nine_blend_port.h"
#include "opencv_glow.h"
#include "pixman_glow.h"
#include "product/product.h"
#include "ratio_table.h"

namespace {

using bench::Register;
using bench::SizeName;

using glow::Size;
using glow::Surface;

constexpr Size SIZES[] = {product::PICTURE_SIZE, {1920, 1080}, {3840, 2160}};
// The strengths the program runs with.
constexpr double CENTER = glow::FrameCycle::CENTER_ALPHA;
constexpr double EDGE = glow::FrameCycle::EDGE_ALPHA;

// A canvas of random colours; the passes cost the same whatever the picture.
Surface MakeCanvas(Size size) {
  Surface canvas;
  // A failed allocation becomes an exception, so callers can use the returned canvas without a
  // check.
  if (!canvas.Create(size)) {
    throw std::bad_alloc();
  }
  // The fixed seed gives every case of one size the same starting picture, which keeps the cases
  // comparable.
  std::mt19937 random(1);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      canvas.View().At(x, y) = random() & glow::PIXEL_RGB_MASK;
    }
  }
  return canvas;
}

// Stands in for a shell: showing a frame is a copy of the canvas into memory of its own, as the
// shells' blits and texture uploads are.
class CopyingTarget : public glow::DrawingTarget {
 public:
  // Allocates the destination here, ahead of the timed loop, so that Present costs only the row
  // copies.
  explicit CopyingTarget(Size size) : m_size(size) {
    if (!m_shown.Create(size)) {
      throw std::bad_alloc();
    }
  }
  Size ClientSize() const override { return m_size; }
  void Present(glow::ConstSurfaceView canvas) override {
    const glow::SurfaceView shown = m_shown.View();
    for (int y = 0; y < canvas.height && y < shown.height; ++y) {
      std::memcpy(shown.Row(y), canvas.Row(y), sizeof(glow::Pixel) * canvas.width);
    }
    // Nothing reads the copied pixels, so this makes the compiler treat them as used and keep the
    // memcpy calls.
    benchmark::DoNotOptimize(shown.pixels);
  }

 private:
  Size m_size;
  Surface m_shown;
};

// Registers one timing of our pass with the given kernel and band count. The work runs later, from
// RunSpecifiedBenchmarks, so the lambda takes bands by value; kernel is held by reference and must
// live until the benchmarks have run.
void RegisterOurPass(bench::RatioTable& table, const std::string& caseName,
                     const glow::GlowKernelInfo& kernel, int bands, Size size) {
  Register(table, caseName, size, [&kernel, bands](benchmark::State& state, Size s) {
    Surface canvas = MakeCanvas(s);
    glow::GlowScratch scratch;
    scratch.Reserve(s.width, bands);
    // Only the body of this loop is timed; the canvas and the scratch memory are made before it.
    // Each iteration carries on from the picture the last one left.
    for (auto _ : state) {
      glow::ApplyGlowWith(kernel, bands, canvas.View(), CENTER, EDGE, scratch);
      // Forces the pass's writes to count as visible, so the compiler cannot drop or merge work
      // between iterations.
      benchmark::ClobberMemory();
    }
  });
}

void RegisterAll(bench::RatioTable& table) {
  const glow::GlowKernelInfo& scalar = glow::ScalarGlowKernel();
  // The last entry of the list is taken as the best kernel here and again for the table's heading
  // in main, so both rely on the list's order.
  const glow::GlowKernelInfo& best = glow::SupportedGlowKernels().back();
  const int cores = glow::UsableCores();
  for (const Size size : SIZES) {
    Register(table, "memcpy", size, bench::TimeCanvasCopy);
    Register(table, "nine blends, straight port", size, [](benchmark::State& state, Size s) {
      Surface canvas = MakeCanvas(s);
      for (auto _ : state) {
        bench::NineBlendGlow(canvas.View(), CENTER, EDGE);
        benchmark::ClobberMemory();
      }
    });
    Register(table, "pixman, nine OVER + copy back", size, [](benchmark::State& state, Size s) {
      Surface canvas = MakeCanvas(s);
      bench::PixmanGlow pixman(canvas.View());
      for (auto _ : state) {
        pixman.Apply(CENTER, EDGE);
        benchmark::ClobberMemory();
      }
    });
    Register(table, "OpenCV filter2D, 1 thread", size, [](benchmark::State& state, Size s) {
      Surface canvas = MakeCanvas(s);
      // Set before the loop so that OpenCV is compared with our one-thread cases on equal terms.
      bench::SetOpenCvThreads(1);
      bench::OpenCvGlow opencv(canvas.View(), CENTER, EDGE);
      for (auto _ : state) {
        opencv.Apply();
        benchmark::ClobberMemory();
      }
    });
    RegisterOurPass(table, "ours scalar, 1 thread", scalar, 1, size);
    // With one usable core this case does the same work as the one-thread case above it.
    RegisterOurPass(table, "ours scalar, all threads", scalar, cores, size);
    RegisterOurPass(table, "ours SIMD, 1 thread", best, 1, size);
    RegisterOurPass(table, "ours SIMD, all threads", best, cores, size);
    // The best kernel's fallback gets a row of its own; when there is none, no row is added.
    if (best.fallback != nullptr) {
      RegisterOurPass(table, std::string("ours ") + best.fallback->name + ", 1 thread",
                      *best.fallback, 1, size);
    }
    // The other exact integer kernels, for what processors without the best one get.
    for (const glow::GlowKernelInfo& kernel : glow::SupportedGlowKernels()) {
      // Comparing addresses leaves out the best kernel, timed above, since best refers to an
      // element of this same list. Kernels without a fallback are passed over too.
      if (&kernel != &best && kernel.fallback != nullptr) {
        RegisterOurPass(table, std::string("ours ") + kernel.name + ", 1 thread", kernel, 1, size);
      }
    }
    Register(table, "whole frame: glow, copy as presentation, disc", size,
             [](benchmark::State& state, Size s) {
               // The cycle and the target outlive the iterations, so the loop times successive
               // frames of one running animation and not its setup.
               glow::FrameCycle cycle;
               cycle.Initialise(s, 1);
               CopyingTarget target(s);
               for (auto _ : state) {
                 cycle.RunFrame(target);
                 benchmark::ClobberMemory();
               }
             });
  }
}

std::string ProcessorName() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    if (line.rfind("model name", 0) == 0) {
      const std::size_t colon = line.find(':');
      // Skips the colon and the space after it, so "model name : X" yields "X". The first match
      // returns, as the file repeats the line for each logical processor.
      return line.substr(colon + 2) + ", " + std::to_string(glow::UsableCores()) + " cores usable";
    }
  }
  // Reached when the file cannot be opened or has no such line, as on many ARM systems.
  return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  // At least 0.05 seconds for each of nine repetitions makes about 0.45 seconds of measuring per
  // case, unless the command line overrides it.
  if (!bench::InitializeBenchmarks(argc, argv, "0.05")) {
    return 2;
  }
  bench::RatioTable table;
  RegisterAll(table);
  // The table serves as the reporter and collects results during this call, so it has to be
  // printed afterwards.
  benchmark::RunSpecifiedBenchmarks(&table);
  table.Print(ProcessorName(), glow::SupportedGlowKernels().back().name);
  benchmark::Shutdown();
  return 0;
}
