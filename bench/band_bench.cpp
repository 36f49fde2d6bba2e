// Where splitting the glow pass into bands starts to pay: every kernel this processor runs, on
// canvases from a few hundred thousand pixels to 8K, with 1, 2, 3, 4, 6 and 8 bands (never more
// than the cores the process may use). Prints the fastest of a few rounds per case and each
// case's speed against one band. Pin it to fixed cores (taskset) on a shared machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "glow/frame_cycle.h"
#include "glow/glow_kernels.h"
#include "glow/glow_pass.h"
#include "glow/random.h"
#include "glow/usable_cores.h"

namespace {

constexpr int ROUNDS = 7;
// Milliseconds one round aims to last; TimePass divides this by a trial's time per pass to choose
// how many passes a round holds.
constexpr double ROUND_MS = 120;
constexpr int BAND_COUNTS[] = {1, 2, 3, 4, 6, 8};
constexpr glow::Size SIZES[] = {{512, 384},   {768, 576},   {1024, 768},  {1280, 720}, {1600, 900},
                                {1920, 1080}, {2560, 1440}, {3840, 2160}, {7680, 4320}};

double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double TimePass(const glow::GlowKernelInfo& kernel, int bands, glow::SurfaceView canvas,
                glow::GlowScratch& scratch) {
  // Returns the mean milliseconds per pass, so passes must be at least 1.
  const auto run = [&](int passes) {
    const double start = NowMs();
    for (int i = 0; i < passes; ++i) {
      glow::ApplyGlowWith(kernel, bands, canvas, glow::FrameCycle::CENTER_ALPHA,
                          glow::FrameCycle::EDGE_ALPHA, scratch);
    }
    return (NowMs() - start) / passes;
  };
  // Two trial passes set the count: at 0.5 ms a pass, 120 / 0.5 gives 240 passes a round. The 1e-3
  // floor keeps a trial too short for the clock from dividing by zero, and the lower bound of 1
  // covers passes slower than 120 ms, where the quotient truncates to 0.
  const int passes = std::max(1, static_cast<int>(ROUND_MS / std::max(run(2), 1e-3)));
  double best = run(passes);
  for (int round = 1; round < ROUNDS; ++round) {
    best = std::min(best, run(passes));
  }
  return best;
}

void FillRandom(glow::SurfaceView canvas) {
  // Seeded alike on every call, so repeated runs start from the same picture.
  glow::CrtRandom random(1);
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const auto high = static_cast<glow::Pixel>(random.Next());
      canvas.At(x, y) =
          ((high << 9) ^ static_cast<glow::Pixel>(random.Next())) & glow::PIXEL_RGB_MASK;
    }
  }
}

}  // namespace

int main() {
  const int cores = glow::UsableCores();
  std::printf("cores the process may use: %d; automatic bands per size in the last column\n\n",
              cores);
  std::vector<const glow::GlowKernelInfo*> kernels;
  // Only addresses are kept, so the kernel descriptions must outlive this loop.
  for (const glow::GlowKernelInfo& kernel : glow::SupportedGlowKernels()) {
    kernels.push_back(&kernel);
  }
  std::printf("%-14s %-10s", "kernel", "size");
  for (const int bands : BAND_COUNTS) {
    // The same test as in the row loop below; the two must agree or the headings no longer stand
    // over their columns.
    if (bands <= cores) {
      std::printf("  %6d band%s", bands, bands == 1 ? " " : "s");
    }
  }
  std::printf("  auto\n");
  for (const glow::Size size : SIZES) {
    glow::Surface canvas;
    glow::GlowScratch scratch;
    // 8 is the largest entry of BAND_COUNTS, so one scratch serves every case of this size. A
    // larger entry there needs a larger reserve here.
    if (!canvas.Create(size) || !scratch.Reserve(size.width, 8)) {
      std::fprintf(stderr, "band-bench: %dx%d does not fit in memory\n", size.width, size.height);
      return 2;
    }
    FillRandom(canvas.View());
    for (const glow::GlowKernelInfo* kernel : kernels) {
      char sizeName[32];
      std::snprintf(sizeName, sizeof sizeName, "%dx%d", size.width, size.height);
      std::printf("%-14s %-10s", kernel->name, sizeName);
      // Set by the one-band case, which must stay first in BAND_COUNTS because the later cases
      // divide by it: 8 ms with one band and 4 ms with two prints 2.00x.
      double one = 0.0;
      for (const int bands : BAND_COUNTS) {
        if (bands > cores) {
          continue;
        }
        const double ms = TimePass(*kernel, bands, canvas.View(), scratch);
        if (bands == 1) {
          one = ms;
          std::printf("  %8.3f ms ", ms);
        } else {
          std::printf("  %5.3f %4.2fx", ms, one / ms);
        }
      }
      std::printf("  %4d\n", glow::AutomaticGlowBands(size, *kernel));
      // Output to a pipe or file is buffered in blocks; flushing shows each row as soon as its
      // kernel is done.
      std::fflush(stdout);
    }
  }
  return 0;
}
