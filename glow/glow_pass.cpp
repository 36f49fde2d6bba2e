#include "glow/glow_pass.h"

#include <algorithm>
#include <new>
#include <utility>

#include "glow/glow_row.h"
#include "glow/glow_weights.h"
#include "glow/usable_cores.h"

namespace glow {

namespace {

// Row slots of one band, in units of a padded plain row.
constexpr int PLAIN_ROWS = 2;  // the original of the row being written and of the one above
constexpr int SAVED_ROWS = 2;  // originals of the rows just above and just below the band
constexpr int WIDE_ROWS = 3;
constexpr int SLOTS_PER_BAND = PLAIN_ROWS + SAVED_ROWS + WIDE_ROWS * WIDE_PLANES;
constexpr int SAVED_ABOVE = PLAIN_ROWS;
constexpr int SAVED_BELOW = PLAIN_ROWS + 1;
constexpr int MAX_BANDS = 16;

struct Band {
  int top;
  int bottom;
  // Originals of the rows just outside the band, or nullptr at the canvas's edge.
  const Pixel* savedAbove;
  const Pixel* savedBelow;
};

struct PassJob {
  const GlowKernelInfo* kernel;
  const GlowWeightTable* weights;
  SurfaceView canvas;
  GlowScratch* scratch;
  Band bands[MAX_BANDS];
};

// Writes rows [top, bottom) in place from the top. The scratch keeps the originals of the row
// being written and of the one above it; the row below is still untouched in the canvas, or,
// for the band's last row, saved before any band started.
void GlowBand(const PassJob& pass, int index) {
  const Band& band = pass.bands[index];
  const SurfaceView canvas = pass.canvas;
  const GlowKernelInfo& kernel = *pass.kernel;
  const GlowScratch& scratch = *pass.scratch;
  const int width = canvas.width;
  const int height = canvas.height;
  const unsigned sides = width == 1 ? GLOW_EDGE_LEFT | GLOW_EDGE_RIGHT : GLOW_EDGE_LEFT;

  const std::ptrdiff_t planeStride = scratch.RowPixels();
  Pixel* previous = scratch.PlainRow(index, 0);
  Pixel* current = scratch.PlainRow(index, 1);
  WideWord* wide[WIDE_ROWS];
  for (int i = 0; i < WIDE_ROWS; ++i) {
    wide[i] = scratch.WideRow(index, i);
  }
  if (band.savedAbove != nullptr) {
    std::copy_n(band.savedAbove, width, previous);
    if (kernel.widen != nullptr) {
      kernel.widen(previous, width, wide[0], planeStride);
    }
  }
  std::copy_n(canvas.Row(band.top), width, current);
  if (kernel.widen != nullptr) {
    kernel.widen(current, width, wide[1], planeStride);
  }
  for (int y = band.top; y < band.bottom; ++y) {
    const bool hasAbove = y > 0;
    const bool hasBelow = y < height - 1;
    const Pixel* below = y + 1 < band.bottom ? canvas.Row(y + 1) : band.savedBelow;
    if (kernel.widen != nullptr && hasBelow) {
      kernel.widen(below, width, wide[2], planeStride);
    }
    const unsigned vertical = (hasAbove ? 0u : GLOW_EDGE_TOP) | (hasBelow ? 0u : GLOW_EDGE_BOTTOM);
    const GlowRowJob job{
        hasAbove ? previous : current,
        current,
        hasBelow ? below : current,
        hasAbove ? wide[0] : wide[1],
        wide[1],
        hasBelow ? wide[2] : wide[1],
        planeStride,
        canvas.Row(y),
        width,
        &pass.weights->byEdges[vertical | sides],
        &pass.weights->byEdges[vertical],
        &pass.weights->byEdges[vertical | GLOW_EDGE_RIGHT],
        y + 2 < band.bottom ? canvas.Row(y + 2) : nullptr,
    };
    kernel.row(job);
    std::swap(previous, current);
    std::rotate(wide, wide + 1, wide + WIDE_ROWS);
    if (y + 1 < band.bottom) {
      std::copy_n(canvas.Row(y + 1), width, current);
    }
  }
}

// Writes rows [top, bottom) in place two at a time with a sweep kernel. Each sweep saves the
// original of its second row, the next sweep's row above, in one of two buffers it alternates;
// the row below is still untouched in the canvas, or saved before any band started.
void GlowBandBySweeps(const PassJob& pass, int index) {
  const Band& band = pass.bands[index];
  const SurfaceView canvas = pass.canvas;
  const GlowScratch& scratch = *pass.scratch;
  const GlowWeightTable& weights = *pass.weights;
  const int width = canvas.width;
  const int height = canvas.height;
  const unsigned sides = width == 1 ? GLOW_EDGE_LEFT | GLOW_EDGE_RIGHT : GLOW_EDGE_LEFT;
  Pixel* const saves[2] = {scratch.PlainRow(index, 0), scratch.PlainRow(index, 1)};
  const Pixel* above = band.savedAbove;
  for (int y = band.top, sweep = 0; y < band.bottom; y += 2, ++sweep) {
    const int count = std::min(2, band.bottom - y);
    const int next = y + count;
    GlowSweepJob job{};
    job.above = above;
    job.below = next < band.bottom ? canvas.Row(next) : band.savedBelow;
    job.saved = saves[sweep % 2];
    job.spare = scratch.PlainRow(index, PLAIN_ROWS + SAVED_ROWS);
    for (int p = 0; p < 2; ++p) {
      job.prefetch[p] = next + 1 + p < height ? canvas.Row(next + 1 + p) : nullptr;
    }
    job.width = width;
    for (int i = 0; i < count; ++i) {
      job.rows[i] = canvas.Row(y + i);
      const unsigned vertical =
          (y + i == 0 ? GLOW_EDGE_TOP : 0u) | (y + i == height - 1 ? GLOW_EDGE_BOTTOM : 0u);
      job.sets[i][0] = &weights.byEdges[vertical | sides];
      job.sets[i][1] = &weights.byEdges[vertical];
      job.sets[i][2] = &weights.byEdges[vertical | GLOW_EDGE_RIGHT];
    }
    pass.kernel->sweep(job);
    above = job.saved;
  }
}

void RunBand(void* context, int index) {
  const PassJob& pass = *static_cast<const PassJob*>(context);
  if (pass.kernel->sweep != nullptr) {
    GlowBandBySweeps(pass, index);
  } else {
    GlowBand(pass, index);
  }
}

}  // namespace

int GlowBandsFor(Size size, const GlowKernelInfo& kernel, int cores) {
  const long long pixels = static_cast<long long>(size.width) * size.height;
  if (pixels < kernel.twoBandPixels) {
    return 1;
  }
  // Each band carries at least the half of the break-even canvas that paid for its thread.
  const long long bands = pixels / std::max(kernel.twoBandPixels / 2, 1LL);
  return static_cast<int>(std::clamp<long long>(bands, 1, std::min(cores, MAX_BANDS)));
}

int AutomaticGlowBands(Size size, const GlowKernelInfo& kernel) {
  return GlowBandsFor(size, kernel, UsableCores());
}

int AutomaticGlowBands(Size size) {
  return AutomaticGlowBands(size, ActiveGlowKernel());
}

bool GlowScratch::Reserve(int width, int bands) noexcept {
  bands = std::clamp(bands, 1, MAX_BANDS);
  const std::ptrdiff_t rowPixels = PaddedStride(width);
  if (rowPixels > m_rowPixels || bands > m_bands) {
    const std::ptrdiff_t newRowPixels = std::max(rowPixels, m_rowPixels);
    const int newBands = std::max(bands, m_bands);
    const std::size_t bytes =
        static_cast<std::size_t>(newRowPixels) * SLOTS_PER_BAND * newBands * sizeof(Pixel);
    if (!m_buffer.Allocate(bytes, m_allocate)) {
      m_rowPixels = 0;
      m_bands = 0;
      return false;
    }
    m_rowPixels = newRowPixels;
    m_bands = newBands;
  }
  if (bands > 1 && (m_workers == nullptr || m_workers->Capacity() < bands)) {
    m_workers.reset(new (std::nothrow) WorkerPool(bands - 1));
  }
  return true;
}

Pixel* GlowScratch::PlainRow(int band, int index) const {
  return static_cast<Pixel*>(m_buffer.Data()) + (band * SLOTS_PER_BAND + index) * m_rowPixels;
}

WideWord* GlowScratch::WideRow(int band, int index) const {
  // Each plane of words takes the room of one plain row.
  return reinterpret_cast<WideWord*>(PlainRow(band, PLAIN_ROWS + SAVED_ROWS + WIDE_PLANES * index));
}

bool ApplyGlowWith(const GlowKernelInfo& kernel, int bands, SurfaceView canvas, double centerAlpha,
                   double edgeAlpha, GlowScratch& scratch) {
  if (canvas.IsEmpty()) {
    return true;
  }
  // Bands start on even rows, so that two-row sweeps stay whole.
  const int rowPairs = (canvas.height + 1) / 2;
  bands = std::clamp(std::min(bands, rowPairs), 1, MAX_BANDS);
  if (!scratch.Reserve(canvas.width, bands)) {
    return false;
  }
  if (scratch.Workers() == nullptr) {
    bands = 1;
  } else {
    bands = std::min(bands, scratch.Workers()->Capacity());
  }
  const GlowWeightTable weights = GlowWeightTableFor(centerAlpha, edgeAlpha);
  PassJob pass{&KernelForWeights(kernel, weights), &weights, canvas, &scratch, {}};
  // Every band reads the originals of the rows just outside it, which a neighbouring band may
  // already have overwritten: copy them before any band starts.
  for (int b = 0; b < bands; ++b) {
    Band& band = pass.bands[b];
    band.top = 2 * static_cast<int>(static_cast<long long>(rowPairs) * b / bands);
    band.bottom = std::min(
        canvas.height, 2 * static_cast<int>(static_cast<long long>(rowPairs) * (b + 1) / bands));
    band.savedAbove = nullptr;
    band.savedBelow = nullptr;
    if (band.top > 0) {
      Pixel* saved = scratch.PlainRow(b, SAVED_ABOVE);
      std::copy_n(canvas.Row(band.top - 1), canvas.width, saved);
      band.savedAbove = saved;
    }
    if (band.bottom < canvas.height) {
      Pixel* saved = scratch.PlainRow(b, SAVED_BELOW);
      std::copy_n(canvas.Row(band.bottom), canvas.width, saved);
      band.savedBelow = saved;
    }
  }
  if (bands == 1) {
    RunBand(&pass, 0);
  } else {
    scratch.Workers()->Run(RunBand, &pass, bands);
  }
  return true;
}

bool ApplyGlow(SurfaceView canvas, double centerAlpha, double edgeAlpha, GlowScratch& scratch) {
  return ApplyGlowWith(ActiveGlowKernel(), AutomaticGlowBands(canvas.GetSize()), canvas,
                       centerAlpha, edgeAlpha, scratch);
}

bool ApplyGlow(SurfaceView canvas, double centerAlpha, double edgeAlpha) {
  GlowScratch scratch;
  return ApplyGlow(canvas, centerAlpha, edgeAlpha, scratch);
}

}  // namespace glow
