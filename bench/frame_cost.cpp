// What one frame of the engine costs beside its glow pass: the pass alone, the disc alone
// (DropSpot: copy of the disc's box, the ellipse, the blend back) and the whole frame with
// nothing shown, on a canvas already full of discs. Fastest of a few rounds; pin it to fixed
// cores (taskset) on a shared machine. QUORVEL_GLOW_KERNEL chooses the kernel as everywhere.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "glow/frame_cycle.h"
#include "glow/glow_kernels.h"
#include "glow/glow_pass.h"
#include "glow/spot.h"
#include "glow/usable_cores.h"

namespace {

constexpr int ROUNDS = 9;
constexpr double ROUND_MS = 150;
constexpr glow::Size SIZES[] = {{768, 348}, {1920, 1080}, {3840, 2160}};

double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

template <typename Work>
double Fastest(Work work) {
  const auto run = [&](int times) {
    const double start = NowMs();
    for (int i = 0; i < times; ++i) {
      work();
    }
    return (NowMs() - start) / times;
  };
  const int times = std::max(1, static_cast<int>(ROUND_MS / std::max(run(3), 1e-3)));
  double best = run(times);
  for (int round = 1; round < ROUNDS; ++round) {
    best = std::min(best, run(times));
  }
  return best;
}

class Nowhere : public glow::DrawingTarget {
 public:
  explicit Nowhere(glow::Size area) : m_area(area) {}
  glow::Size ClientSize() const override { return m_area; }
  void Present(glow::ConstSurfaceView) override {}

 private:
  glow::Size m_area;
};

}  // namespace

int main() {
  std::printf("kernel %s, %d cores usable\n\n", glow::ActiveGlowKernel().name, glow::UsableCores());
  std::printf("%-10s %6s %12s %12s %12s %8s\n", "size", "bands", "glow pass", "disc", "frame",
              "frame/pass");
  for (const glow::Size size : SIZES) {
    glow::FrameCycle cycle;
    if (!cycle.Initialise(size, 12345)) {
      std::fprintf(stderr, "frame-cost: %dx%d does not fit in memory\n", size.width, size.height);
      return 2;
    }
    Nowhere target(size);
    for (int frame = 0; frame < 40; ++frame) {
      cycle.RunFrame(target);
    }
    glow::GlowScratch scratch;
    scratch.Reserve(size.width, glow::AutomaticGlowBands(size));
    const double pass = Fastest([&] {
      glow::ApplyGlow(cycle.Canvas(), glow::FrameCycle::CENTER_ALPHA, glow::FrameCycle::EDGE_ALPHA,
                      scratch);
    });
    glow::CrtRandom random(99);
    const double disc =
        Fastest([&] { glow::DropSpot(cycle.Canvas(), size, cycle.FrameImage(), random); });
    const double frame = Fastest([&] { cycle.RunFrame(target); });
    char name[32];
    std::snprintf(name, sizeof name, "%dx%d", size.width, size.height);
    std::printf("%-10s %6d %9.3f ms %9.3f ms %9.3f ms %7.2fx\n", name,
                glow::AutomaticGlowBands(size), pass, disc, frame, frame / pass);
  }
  return 0;
}
