#include "glow/frame_cycle.h"

#include <utility>

#include "glow/drawing.h"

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

bool FrameCycle::Resize(Size clientSize) {
  if (!IsInitialised() || clientSize.IsEmpty()) {
    return false;
  }
  const Size oldSize = m_canvas.GetSize();
  if (clientSize == oldSize) {
    return true;
  }
  Surface canvas;
  Surface frameImage;
  if (!canvas.Create(clientSize, m_allocate) || !frameImage.Create(clientSize, m_allocate)) {
    return false;
  }
  // Centred: a negative offset crops the old picture, a positive one frames it in the new
  // canvas's black. Odd differences put the extra pixel on the right and at the bottom.
  const Point origin{(clientSize.width - oldSize.width) / 2,
                     (clientSize.height - oldSize.height) / 2};
  CopyRect(canvas.View(), origin, m_canvas.ConstView(), Rect::FromSize(oldSize));
  m_canvas = std::move(canvas);
  m_frameImage = std::move(frameImage);
  // As at initialisation; if the rows cannot be had now, the pass retries on each frame.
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
