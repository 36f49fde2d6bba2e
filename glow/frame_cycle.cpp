#include "glow/frame_cycle.h"

namespace glow {

FrameCycle::FrameCycle(AllocateFn allocate) : m_allocate(allocate), m_glowScratch(allocate) {}

bool FrameCycle::Initialise(Size clientSize, std::uint32_t seed) {
  m_random.Seed(seed);
  if (!m_canvas.Create(clientSize, m_allocate) || !m_frameImage.Create(clientSize, m_allocate)) {
    m_canvas.Destroy();
    m_frameImage.Destroy();
    return false;
  }
  // The glow pass's rows are made now, so a running animation never allocates; if they cannot
  // be had here, the pass tries again on each frame and skips its work until it succeeds.
  m_glowScratch.Reserve(clientSize.width, AutomaticGlowBands(clientSize));
  return true;
}

FrameReport FrameCycle::RunFrame(DrawingTarget& target, SpotMode spots) {
  FrameReport report;
  if (!IsInitialised()) {
    return report;
  }
  report.ran = true;
  const Size area = target.ClientSize();
  report.glowed = ApplyGlow(m_canvas.View(), CENTER_ALPHA, EDGE_ALPHA, m_glowScratch);
  target.Present(m_canvas.ConstView().Sub(Rect::FromSize(area)));
  if (spots == SpotMode::Drop) {
    report.spot = DropSpot(m_canvas.View(), area, m_frameImage.View(), m_random);
  }
  return report;
}

}  // namespace glow
