// The animation's main loop, independent of any window: initialise at a client size, then on
// every paint glow the canvas, present it and drop a new spot. The size may change while it runs.
#pragma once

#include <cstdint>
#include <optional>

#include "glow/geometry.h"
#include "glow/glow_pass.h"
#include "glow/memory.h"
#include "glow/random.h"
#include "glow/spot.h"
#include "glow/surface.h"

namespace glow {

// What a frame is drawn for: a window's client area, or a headless stand-in.
class DrawingTarget {
 public:
  virtual ~DrawingTarget() = default;
  virtual Size ClientSize() const = 0;
  // Shows the part of the canvas that covers the client area.
  virtual void Present(ConstSurfaceView canvas) = 0;
};

enum class SpotMode { Drop, None };

struct FrameReport {
  bool ran = false;     // false before a successful initialisation
  bool glowed = false;  // false when the glow pass could not get its working memory
  std::optional<Spot> spot;
};

class FrameCycle {
 public:
  static constexpr double CENTER_ALPHA = 0.7;
  static constexpr double EDGE_ALPHA = 0.1;

  explicit FrameCycle(AllocateFn allocate = AllocateAligned);

  // Seeds the generator and makes the canvas (black) and the frame image at the client size.
  // Returns false, leaving no frame to draw, when the surfaces cannot be made.
  bool Initialise(Size clientSize, std::uint32_t seed);
  bool IsInitialised() const { return m_canvas.IsCreated() && m_frameImage.IsCreated(); }

  // Makes the canvas and the frame image anew at `clientSize`, with the old picture centred on
  // the new canvas (cropped, or framed in black); the generator carries on without reseeding.
  // Returns true when the surfaces now have that size. An empty size, a size whose surfaces
  // cannot be had, or a cycle not initialised keep everything as it was and return false, so
  // the animation goes on at the old size. Shells call it from their size handler or before
  // each frame with the target's client size; the same size again costs nothing.
  bool Resize(Size clientSize);

  // Glow, present, drop. Does nothing before a successful Initialise.
  FrameReport RunFrame(DrawingTarget& target, SpotMode spots = SpotMode::Drop);

  SurfaceView Canvas() const { return m_canvas.View(); }
  SurfaceView FrameImage() const { return m_frameImage.View(); }
  Size CanvasSize() const { return m_canvas.GetSize(); }

 private:
  AllocateFn m_allocate;
  Surface m_canvas;
  Surface m_frameImage;
  CrtRandom m_random;
  GlowScratch m_glowScratch;
};

}  // namespace glow
