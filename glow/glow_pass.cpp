#include "glow/glow_pass.h"

#include <algorithm>
#include <new>
#include <thread>
#include <utility>

#include "glow/glow_row.h"
#include "glow/glow_weights.h"

namespace glow {

namespace {

// Row slots of one band, in units of a padded plain row.
constexpr int PLAIN_ROWS = 3;  // originals of the strip's rows above, at and below the one written
constexpr int SAVED_ROWS = 2;  // originals of the rows just above and just below the band
constexpr int WIDE_ROWS = 3;
constexpr int SLOTS_PER_BAND = PLAIN_ROWS + SAVED_ROWS + WIDE_ROWS * WIDE_PLANES;
constexpr int SAVED_ABOVE = PLAIN_ROWS;
constexpr int SAVED_BELOW = PLAIN_ROWS + 1;
// Columns of one band: the originals of a strip's last column, which the next strip reads after
// this one has overwritten it; two, as each strip reads one and fills the other.
constexpr int SAVED_COLUMNS = 2;
constexpr int MAX_BANDS = 16;
constexpr std::ptrdiff_t PIXELS_PER_LINE = PIXEL_ALIGNMENT / sizeof(Pixel);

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
  int strips;
  Band bands[MAX_BANDS];
};

// Columns [begin, end) of one band, and the columns just outside it that it reads.
struct Strip {
  int begin;
  int end;
  int first;  // begin − 1, or 0 at the canvas's left edge
  int last;   // end + 1, or the width at the right edge (exclusive)
  // Originals of column begin − 1 for the band's rows (nullptr for the first strip), and where
  // to keep those of column end − 1 for the next strip (nullptr for the last).
  const Pixel* savedLeft;
  Pixel* saveRight;
};

// Copies the original of row y, columns [strip.first, strip.last), to `to`, and keeps its
// original at column end − 1 for the next strip.
void GatherRow(const PassJob& pass, const Band& band, const Strip& strip, int y, Pixel* to) {
  const int count = strip.last - strip.first;
  if (y < band.top) {
    std::copy_n(band.savedAbove + strip.first, count, to);
    return;
  }
  if (y >= band.bottom) {
    std::copy_n(band.savedBelow + strip.first, count, to);
    return;
  }
  const Pixel* row = pass.canvas.Row(y);
  if (strip.savedLeft != nullptr) {
    // The strip before has overwritten that column already.
    to[0] = strip.savedLeft[y - band.top];
    std::copy_n(row + strip.begin, count - 1, to + 1);
  } else {
    std::copy_n(row + strip.first, count, to);
  }
  if (strip.saveRight != nullptr) {
    strip.saveRight[y - band.top] = to[strip.end - 1 - strip.first];
  }
}

// Writes rows [top, bottom) of one strip of a band in place from the top. The scratch keeps the
// originals of the strip's rows above, at and below the one being written, plain and widened;
// they are short enough to stay in the first-level cache.
void GlowStrip(const PassJob& pass, int index, const Strip& strip) {
  const Band& band = pass.bands[index];
  const SurfaceView canvas = pass.canvas;
  const GlowKernelInfo& kernel = *pass.kernel;
  const GlowScratch& scratch = *pass.scratch;
  const int height = canvas.height;
  const int count = strip.last - strip.first;
  const unsigned sides = canvas.width == 1 ? GLOW_EDGE_LEFT | GLOW_EDGE_RIGHT : GLOW_EDGE_LEFT;
  const bool atLeft = strip.first == 0;
  const bool atRight = strip.last == canvas.width;

  const std::ptrdiff_t planeStride = scratch.RowPixels();
  Pixel* plain[PLAIN_ROWS];
  WideWord* wide[WIDE_ROWS];
  for (int i = 0; i < WIDE_ROWS; ++i) {
    plain[i] = scratch.PlainRow(index, i);
    wide[i] = scratch.WideRow(index, i);
  }
  const auto gather = [&](int y, int slot) {
    GatherRow(pass, band, strip, y, plain[slot]);
    if (kernel.widen != nullptr) {
      kernel.widen(plain[slot], count, wide[slot], planeStride);
    }
  };
  if (band.top > 0) {
    gather(band.top - 1, 0);
  }
  gather(band.top, 1);
  for (int y = band.top; y < band.bottom; ++y) {
    const bool hasAbove = y > 0;
    const bool hasBelow = y < height - 1;
    if (hasBelow) {
      gather(y + 1, 2);
    }
    const unsigned vertical = (hasAbove ? 0u : GLOW_EDGE_TOP) | (hasBelow ? 0u : GLOW_EDGE_BOTTOM);
    const GlowWeightSet& interior = pass.weights->byEdges[vertical];
    const GlowRowJob job{
        hasAbove ? plain[0] : plain[1],
        plain[1],
        hasBelow ? plain[2] : plain[1],
        hasAbove ? wide[0] : wide[1],
        wide[1],
        hasBelow ? wide[2] : wide[1],
        planeStride,
        canvas.Row(y) + strip.first,
        count,
        strip.begin - strip.first,
        strip.end - strip.first,
        atLeft ? &pass.weights->byEdges[vertical | sides] : &interior,
        &interior,
        atRight ? &pass.weights->byEdges[vertical | GLOW_EDGE_RIGHT] : &interior,
    };
    kernel.row(job);
    std::rotate(plain, plain + 1, plain + PLAIN_ROWS);
    std::rotate(wide, wide + 1, wide + WIDE_ROWS);
  }
}

// Writes the band strip by strip, from the left.
void GlowBand(const PassJob& pass, int index) {
  const int width = pass.canvas.width;
  Pixel* columns[SAVED_COLUMNS] = {pass.scratch->SavedColumn(index, 0),
                                   pass.scratch->SavedColumn(index, 1)};
  for (int s = 0; s < pass.strips; ++s) {
    Strip strip;
    strip.begin = static_cast<int>(static_cast<long long>(width) * s / pass.strips);
    strip.end = static_cast<int>(static_cast<long long>(width) * (s + 1) / pass.strips);
    strip.first = std::max(strip.begin - 1, 0);
    strip.last = std::min(strip.end + 1, width);
    strip.savedLeft = s > 0 ? columns[(s - 1) % SAVED_COLUMNS] : nullptr;
    strip.saveRight = s + 1 < pass.strips ? columns[s % SAVED_COLUMNS] : nullptr;
    GlowStrip(pass, index, strip);
  }
}

void RunBand(void* context, int index) {
  GlowBand(*static_cast<const PassJob*>(context), index);
}

}  // namespace

int AutomaticGlowBands(Size size) {
  if (static_cast<long long>(size.width) * size.height < GLOW_THREADED_PIXELS) {
    return 1;
  }
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, MAX_BANDS);
}

bool GlowScratch::Reserve(Size size, int bands) noexcept {
  bands = std::clamp(bands, 1, MAX_BANDS);
  const auto padded = [](std::ptrdiff_t pixels) {
    return (pixels + PIXELS_PER_LINE - 1) / PIXELS_PER_LINE * PIXELS_PER_LINE;
  };
  const std::ptrdiff_t rowPixels = padded(std::max(size.width, 0));
  // The tallest band of any split into `bands` or fewer.
  const std::ptrdiff_t columnPixels = padded(std::max(size.height, 0));
  if (rowPixels > m_rowPixels || columnPixels > m_columnPixels || bands > m_bands) {
    const std::ptrdiff_t newRowPixels = std::max(rowPixels, m_rowPixels);
    const std::ptrdiff_t newColumnPixels = std::max(columnPixels, m_columnPixels);
    const int newBands = std::max(bands, m_bands);
    const std::size_t bytes =
        static_cast<std::size_t>(newRowPixels * SLOTS_PER_BAND + newColumnPixels * SAVED_COLUMNS) *
        newBands * sizeof(Pixel);
    if (!m_buffer.Allocate(bytes, m_allocate)) {
      m_rowPixels = 0;
      m_columnPixels = 0;
      m_bands = 0;
      return false;
    }
    m_rowPixels = newRowPixels;
    m_columnPixels = newColumnPixels;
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

Pixel* GlowScratch::SavedColumn(int band, int index) const {
  return static_cast<Pixel*>(m_buffer.Data()) + m_bands * SLOTS_PER_BAND * m_rowPixels +
         (band * SAVED_COLUMNS + index) * m_columnPixels;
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
  bands = std::clamp(std::min(bands, canvas.height), 1, MAX_BANDS);
  if (!scratch.Reserve(canvas.GetSize(), bands)) {
    return false;
  }
  if (scratch.Workers() == nullptr) {
    bands = 1;
  } else {
    bands = std::min(bands, scratch.Workers()->Capacity());
  }
  const GlowWeightTable weights = GlowWeightTableFor(centerAlpha, edgeAlpha);
  const int stripPixels = scratch.StripPixels() > 0 ? scratch.StripPixels() : canvas.width;
  const int strips = std::max(1, (canvas.width + stripPixels - 1) / stripPixels);
  PassJob pass{&KernelForWeights(kernel, weights), &weights, canvas, &scratch, strips, {}};
  // Every band reads the originals of the rows just outside it, which a neighbouring band may
  // already have overwritten: copy them before any band starts.
  for (int b = 0; b < bands; ++b) {
    Band& band = pass.bands[b];
    band.top = static_cast<int>(static_cast<long long>(canvas.height) * b / bands);
    band.bottom = static_cast<int>(static_cast<long long>(canvas.height) * (b + 1) / bands);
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
    GlowBand(pass, 0);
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
