// Times the glow pass of every kernel this processor runs, on one thread, the way the web page
// times its own (QuorvelTimePass): the fastest of a few rounds of many passes over a canvas of
// random colours. scripts/bench-web sets the two side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "glow/frame_cycle.h"
#include "glow/glow_kernels.h"
#include "glow/glow_pass.h"
#include "glow/random.h"

namespace {

constexpr int ROUNDS = 7;
constexpr double ROUND_MS = 150;  // passes per round are chosen to take about this long

double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double TimePass(const glow::GlowKernelInfo& kernel, glow::SurfaceView canvas,
                glow::GlowScratch& scratch) {
  const auto run = [&](int passes) {
    const double start = NowMs();
    for (int i = 0; i < passes; ++i) {
      glow::ApplyGlowWith(kernel, 1, canvas, glow::FrameCycle::CENTER_ALPHA,
                          glow::FrameCycle::EDGE_ALPHA, scratch);
    }
    return (NowMs() - start) / passes;
  };
  const int passes = std::max(1, static_cast<int>(ROUND_MS / std::max(run(3), 1e-3)));
  double best = run(passes);
  for (int round = 1; round < ROUNDS; ++round) {
    best = std::min(best, run(passes));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: glow-pass-time WxH...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    int width = 0;
    int height = 0;
    char extra = 0;
    if (std::sscanf(argv[i], "%dx%d%c", &width, &height, &extra) != 2 ||
        !glow::IsSizeAllowed({width, height})) {
      std::fprintf(stderr, "glow-pass-time: not a size: %s\n", argv[i]);
      return 2;
    }
    glow::Surface canvas;
    glow::GlowScratch scratch;
    if (!canvas.Create({width, height}) || !scratch.Reserve(width)) {
      std::fprintf(stderr, "glow-pass-time: %dx%d does not fit in memory\n", width, height);
      return 2;
    }
    glow::CrtRandom random(1);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const auto high = static_cast<glow::Pixel>(random.Next());
        canvas.View().At(x, y) =
            ((high << 9) ^ static_cast<glow::Pixel>(random.Next())) & glow::PIXEL_RGB_MASK;
      }
    }
    for (const glow::GlowKernelInfo& kernel : glow::SupportedGlowKernels()) {
      std::printf("%dx%d %s %.4f\n", width, height, kernel.name,
                  TimePass(kernel, canvas.View(), scratch));
    }
  }
  return 0;
}
