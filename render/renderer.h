// The render loop: the engine's frame cycle driven headless, with a drawing target that keeps
// what each frame presents, exactly as a window would show it.
#pragma once

#include <cstdint>
#include <optional>

#include "glow/frame_cycle.h"
#include "glow/memory.h"
#include "glow/spot.h"
#include "glow/surface.h"

namespace render {

// Stands in for a window's client area: Present copies the canvas, because the cycle goes on to
// drop a spot into it before the frame is over.
class CaptureTarget final : public glow::DrawingTarget {
 public:
  // Makes a black picture of `size`; false when the memory cannot be had.
  bool Create(glow::Size size, glow::AllocateFn allocate = glow::AllocateAligned);

  glow::Size ClientSize() const override { return m_picture.GetSize(); }
  void Present(glow::ConstSurfaceView canvas) override;

  glow::ConstSurfaceView Picture() const { return m_picture.ConstView(); }

 private:
  glow::Surface m_picture;
};

struct RenderedFrame {
  std::uint32_t number;               // 1-based
  glow::ConstSurfaceView picture;     // valid until the next frame
  std::optional<glow::Spot> dropped;  // the spot dropped after the picture was shown
  bool glowed;                        // false when the glow pass lacked working memory
};

class Renderer {
 public:
  explicit Renderer(glow::AllocateFn allocate = glow::AllocateAligned);

  // Seeds the cycle and makes a black canvas of `size`. False when the canvas is too large to
  // allocate; nothing can be rendered then.
  bool Initialise(glow::Size size, std::uint32_t seed);

  // Starts from `picture` instead of black; it must have the canvas's size.
  void LoadPicture(glow::ConstSurfaceView picture);

  // Runs the next frame: glow, present (captured), then drop a spot unless `spots` is None.
  RenderedFrame RenderFrame(glow::SpotMode spots);

 private:
  glow::AllocateFn m_allocate;
  glow::FrameCycle m_cycle;
  CaptureTarget m_target;
  std::uint32_t m_framesDone = 0;
};

}  // namespace render
