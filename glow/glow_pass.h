// The glow pass: blurs the canvas by one pixel in eight directions, in place.
#pragma once

#include <memory>

#include "glow/glow_kernels.h"
#include "glow/memory.h"
#include "glow/surface.h"
#include "glow/worker_pool.h"

namespace glow {

// How many bands of rows `kernel` splits a canvas of `size` into on `cores` cores: one below the
// kernel's break-even canvas (GlowKernelInfo::twoBandPixels), above it one band per half of
// that many pixels, at most one per core.
int GlowBandsFor(Size size, const GlowKernelInfo& kernel, int cores);

// The same for the cores this process may use (UsableCores) and the active kernel, or `kernel`.
int AutomaticGlowBands(Size size);
int AutomaticGlowBands(Size size, const GlowKernelInfo& kernel);

// Working rows for the in-place pass, kept between passes so that a steady animation allocates
// nothing. Each band of rows has the original of the row being written and of the one above it,
// the same three rows widened for the vector kernels, and copies of the rows just outside it.
class GlowScratch {
 public:
  explicit GlowScratch(AllocateFn allocate = AllocateAligned) : m_allocate(allocate) {}

  // Makes room for `bands` bands of rows `width` pixels wide, and the threads to run them;
  // allocates only when something must grow.
  bool Reserve(int width, int bands = 1) noexcept;

  std::ptrdiff_t RowPixels() const { return m_rowPixels; }
  Pixel* PlainRow(int band, int index) const;
  WideWord* WideRow(int band, int index) const;
  WorkerPool* Workers() const { return m_workers.get(); }

 private:
  AllocateFn m_allocate;
  AlignedBuffer m_buffer;
  std::ptrdiff_t m_rowPixels = 0;
  int m_bands = 0;
  std::unique_ptr<WorkerPool> m_workers;
};

// Every pixel becomes the weighted sum of its 3 × 3 neighbourhood that nine constant-opacity
// copies of the canvas (one unshifted at `centerAlpha`, eight shifted by one pixel, chained from
// `edgeAlpha`) laid over a black picture would give, truncated. Reads no shared state, so
// passes on different canvases may run at once.
// Returns false, leaving the canvas untouched, when the working rows cannot be had.
bool ApplyGlow(SurfaceView canvas, double centerAlpha, double edgeAlpha, GlowScratch& scratch);

// The same with working rows made for this call only.
bool ApplyGlow(SurfaceView canvas, double centerAlpha, double edgeAlpha);

// The same with a given kernel and number of bands (threads), for tests and benchmarks. The
// result does not depend on either.
bool ApplyGlowWith(const GlowKernelInfo& kernel, int bands, SurfaceView canvas, double centerAlpha,
                   double edgeAlpha, GlowScratch& scratch);

}  // namespace glow
