// What the page calls in the engine: one animation, its frames as RGBA for a canvas, and the
// glow pass timed and checked on its own for the page's figures and self-check.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "glow/frame_cycle.h"
#include "glow/glow_kernels.h"
#include "glow/glow_pass.h"
#include "glow/random.h"
#include "product/product.h"
#include "web/canvas_target.h"

namespace {

struct Animation {
  glow::FrameCycle cycle;
  web::CanvasTarget target;
  std::uint32_t seed = 0;
  double passMs = 0;   // the last frame's glow pass
  double frameMs = 0;  // the last frame: glow, present, disc
};

// The page's one animation.
Animation g_animation;

const glow::GlowKernelInfo* KernelAt(int index) {
  const std::span<const glow::GlowKernelInfo> kernels = glow::SupportedGlowKernels();
  if (index < 0 || index >= static_cast<int>(kernels.size())) {
    return nullptr;
  }
  return &kernels[static_cast<std::size_t>(index)];
}

// A canvas of every colour at random, so that every channel value and carry is met.
bool FillRandom(glow::Surface& surface, glow::Size size, std::uint32_t seed) {
  if (!surface.Create(size)) {
    return false;
  }
  glow::CrtRandom random(seed);
  const glow::SurfaceView view = surface.View();
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      const auto high = static_cast<glow::Pixel>(random.Next());
      view.At(x, y) = ((high << 9) ^ static_cast<glow::Pixel>(random.Next())) & 0x00FFFFFFu;
    }
  }
  return true;
}

}  // namespace

extern "C" {

// The size every program animates by default: the product's picture.
EMSCRIPTEN_KEEPALIVE int QuorvelDefaultWidth() {
  return product::PICTURE_SIZE.width;
}

EMSCRIPTEN_KEEPALIVE int QuorvelDefaultHeight() {
  return product::PICTURE_SIZE.height;
}

// Starts the animation of `seed` at a canvas of width × height, black. Returns 0 when the canvas
// cannot be had.
EMSCRIPTEN_KEEPALIVE int QuorvelStart(int width, int height, std::uint32_t seed) {
  const glow::Size size{width, height};
  g_animation.seed = seed;
  return g_animation.target.Resize(size) && g_animation.cycle.Initialise(size, seed) ? 1 : 0;
}

// Carries the animation on at a canvas of width × height, the picture centred. Returns 0, going on
// at the old size, when the new surfaces cannot be had.
EMSCRIPTEN_KEEPALIVE int QuorvelResize(int width, int height) {
  const glow::Size size{width, height};
  const glow::Size old = g_animation.cycle.CanvasSize();
  if (!g_animation.cycle.Resize(size)) {
    return 0;
  }
  if (!g_animation.target.Resize(size)) {
    g_animation.cycle.Resize(old);
    return 0;
  }
  // Until the next frame the canvas shows the picture that frame will glow.
  g_animation.target.Present(g_animation.cycle.Canvas());
  return 1;
}

// Runs `count` frames; the last one's picture is left in QuorvelPixels.
EMSCRIPTEN_KEEPALIVE void QuorvelRunFrames(int count) {
  for (int i = 0; i < count; ++i) {
    const double start = emscripten_get_now();
    g_animation.cycle.RunFrame(g_animation.target);
    const double end = emscripten_get_now();
    g_animation.passMs = g_animation.target.PresentedAt() - start;
    g_animation.frameMs = end - start;
  }
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* QuorvelPixels() {
  return g_animation.target.Rgba();
}

EMSCRIPTEN_KEEPALIVE double QuorvelPassMs() {
  return g_animation.passMs;
}

EMSCRIPTEN_KEEPALIVE double QuorvelFrameMs() {
  return g_animation.frameMs;
}

// The kernels this build runs, scalar first; the glow pass uses QuorvelActiveKernel.
EMSCRIPTEN_KEEPALIVE int QuorvelKernelCount() {
  return static_cast<int>(glow::SupportedGlowKernels().size());
}

EMSCRIPTEN_KEEPALIVE const char* QuorvelKernelName(int index) {
  const glow::GlowKernelInfo* kernel = KernelAt(index);
  return kernel != nullptr ? kernel->name : "";
}

EMSCRIPTEN_KEEPALIVE const char* QuorvelActiveKernel() {
  return glow::ActiveGlowKernel().name;
}

// Milliseconds per glow pass of kernel `index` on one thread over a random width × height
// canvas, the fastest of `rounds` rounds of `passes` passes; −1 when it cannot run.
EMSCRIPTEN_KEEPALIVE double QuorvelTimePass(int index, int width, int height, int passes,
                                            int rounds) {
  const glow::GlowKernelInfo* kernel = KernelAt(index);
  glow::Surface canvas;
  glow::GlowScratch scratch;
  if (kernel == nullptr || passes < 1 || !FillRandom(canvas, {width, height}, 1) ||
      !scratch.Reserve(width)) {
    return -1;
  }
  double best = -1;
  for (int round = 0; round < rounds; ++round) {
    const double start = emscripten_get_now();
    for (int pass = 0; pass < passes; ++pass) {
      glow::ApplyGlowWith(*kernel, 1, canvas.View(), glow::FrameCycle::CENTER_ALPHA,
                          glow::FrameCycle::EDGE_ALPHA, scratch);
    }
    const double perPass = (emscripten_get_now() - start) / passes;
    best = best < 0 ? perPass : std::min(best, perPass);
  }
  return best;
}

// How many pixels kernel `index` gives differently from the scalar kernel over `passes` passes
// of a random width × height canvas; −1 when it cannot run.
EMSCRIPTEN_KEEPALIVE int QuorvelKernelDifferences(int index, int width, int height,
                                                  std::uint32_t seed, int passes) {
  const glow::GlowKernelInfo* kernel = KernelAt(index);
  glow::Surface expected;
  glow::Surface actual;
  glow::GlowScratch scratch;
  if (kernel == nullptr || !FillRandom(expected, {width, height}, seed) ||
      !FillRandom(actual, {width, height}, seed)) {
    return -1;
  }
  for (int pass = 0; pass < passes; ++pass) {
    if (!glow::ApplyGlowWith(glow::ScalarGlowKernel(), 1, expected.View(),
                             glow::FrameCycle::CENTER_ALPHA, glow::FrameCycle::EDGE_ALPHA,
                             scratch) ||
        !glow::ApplyGlowWith(*kernel, 1, actual.View(), glow::FrameCycle::CENTER_ALPHA,
                             glow::FrameCycle::EDGE_ALPHA, scratch)) {
      return -1;
    }
  }
  int differences = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      differences += expected.View().At(x, y) != actual.View().At(x, y) ? 1 : 0;
    }
  }
  return differences;
}

}  // extern "C"
