/*
 * Both canvases are allocated before the timed loop, so the figure holds the copy alone.
 */
#include "canvas_copy.h"

#include <cstring>
#include <new>

#include "glow/pixel.h"
#include "glow/surface.h"

namespace bench {

void TimeCanvasCopy(benchmark::State& state, glow::Size size) {
  glow::Surface from;
  glow::Surface to;
  if (!from.Create(size) || !to.Create(size)) {
    throw std::bad_alloc();
  }
  // The stride counts pixels, not bytes, and covers any padding between rows.
  const std::size_t bytes = from.View().stride * size.height * sizeof(glow::Pixel);
  for (auto _ : state) {
    std::memcpy(to.View().pixels, from.View().pixels, bytes);
    benchmark::ClobberMemory();
  }
}

}  // namespace bench
