// The glow pass: blurs the canvas by one pixel in eight directions, in place.
#pragma once

#include "glow/glow_kernels.h"
#include "glow/memory.h"
#include "glow/surface.h"

namespace glow {

// Working rows for the in-place pass, kept between passes so that a steady animation allocates
// nothing: the original of the row being written and of the one above it, and the same three
// rows widened for the vector kernels.
class GlowScratch {
 public:
  explicit GlowScratch(AllocateFn allocate = AllocateAligned) : m_allocate(allocate) {}

  // Makes room for rows of `width` pixels; allocates only when the rows must grow.
  bool Reserve(int width) noexcept;

  Pixel* PlainRow(int index) const;
  WideChannel* WideRow(int index) const;

 private:
  AllocateFn m_allocate;
  AlignedBuffer m_buffer;
  std::ptrdiff_t m_rowPixels = 0;
};

// Every pixel becomes the weighted sum of its 3 × 3 neighbourhood that nine constant-opacity
// copies of the canvas (one unshifted at `centerAlpha`, eight shifted by one pixel, chained from
// `edgeAlpha`) laid over a black picture would give, truncated. Updates g_glowTaps first.
// Returns false, leaving the canvas untouched, when the working rows cannot be had.
bool ApplyGlow(SurfaceView canvas, double centerAlpha, double edgeAlpha, GlowScratch& scratch);

// The same with working rows made for this call only.
bool ApplyGlow(SurfaceView canvas, double centerAlpha, double edgeAlpha);

// The same with a given kernel, for tests and benchmarks.
bool ApplyGlowWithKernel(const GlowKernelInfo& kernel, SurfaceView canvas, double centerAlpha,
                         double edgeAlpha, GlowScratch& scratch);

}  // namespace glow
