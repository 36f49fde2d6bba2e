/*
 * Drives the engine's frame cycle into a target that copies each presented canvas; Initialise must
 * succeed before LoadPicture or RenderFrame is called.
 */
#include "render/renderer.h"

#include "glow/drawing.h"

namespace render {

bool CaptureTarget::Create(glow::Size size, glow::AllocateFn allocate) {
  return m_picture.Create(size, allocate);
}

void CaptureTarget::Present(glow::ConstSurfaceView canvas) {
  glow::CopyRect(m_picture.View(), {0, 0}, canvas, canvas.Bounds());
}

Renderer::Renderer(glow::AllocateFn allocate) : m_allocate(allocate), m_cycle(allocate) {}

bool Renderer::Initialise(glow::Size size, std::uint32_t seed) {
  m_framesDone = 0;
  // The capture picture is made only once the cycle has its canvas, and both get the same size, so
  // Present copies whole frames.
  return m_cycle.Initialise(size, seed) && m_target.Create(size, m_allocate);
}

void Renderer::LoadPicture(glow::ConstSurfaceView picture) {
  glow::CopyRect(m_cycle.Canvas(), {0, 0}, picture, picture.Bounds());
}

RenderedFrame Renderer::RenderFrame(glow::SpotMode spots) {
  const glow::FrameReport report = m_cycle.RunFrame(m_target, spots);
  ++m_framesDone;
  return {m_framesDone, m_target.Picture(), report.spot, report.glowed};
}

}  // namespace render
