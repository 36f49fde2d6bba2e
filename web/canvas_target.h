// The page's drawing target: the frame shown is kept as RGBA bytes, the layout of a canvas's
// ImageData, so the page hands it to putImageData as it is.
#pragma once

#include <cstdint>
#include "glow/frame_cycle.h"
#include "glow/memory.h"

namespace web {

class CanvasTarget : public glow::DrawingTarget {
 public:
  // Makes room for a canvas of `size`, black and opaque. Returns false, keeping the old room,
  // when memory is short.
  bool Resize(glow::Size size) noexcept;

  glow::Size ClientSize() const override { return m_size; }
  void Present(glow::ConstSurfaceView canvas) override;

  const std::uint8_t* Rgba() const { return static_cast<const std::uint8_t*>(m_rgba.Data()); }
  // When Present was last called, by emscripten_get_now, in milliseconds.
  double PresentedAt() const { return m_presentedAt; }

 private:
  glow::Size m_size;
  glow::AlignedBuffer m_rgba;
  double m_presentedAt = 0;
};

}  // namespace web
