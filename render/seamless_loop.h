// A clip that loops without a cut (--loop). The animation is rendered for the clip's N frames
// plus the fade's L, and the L frames beyond the end are cross-faded into the first L: clip
// frame j, for j from 1 to L, is rendered frame j at weight (j - 1) / L laid over rendered frame
// N + j at the rest, and every later clip frame is the rendered frame itself. So clip frame 1 is
// rendered frame N + 1, which follows the clip's last frame N as any frame follows the one
// before, and each step of the fade carries 1 / L of the change from one picture to the other.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "glow/memory.h"
#include "glow/spot.h"
#include "glow/surface.h"
#include "render/renderer.h"

namespace render {

// Lays `head` at weight `weight` / `total` over `tail` at the rest, into `out`, each channel
// rounded to the nearest value. All three have one size.
void CrossFade(glow::ConstSurfaceView head, glow::ConstSurfaceView tail, std::uint32_t weight,
               std::uint32_t total, glow::SurfaceView out);

// The frames beyond the clip's end, rendered by a second renderer of the same seed and start,
// and the clip frames made from them.
class SeamlessLoop {
 public:
  SeamlessLoop(std::uint32_t clipFrames, std::uint32_t fadeFrames, glow::AllocateFn allocate);

  // Makes the second renderer as the first was made (`size`, `seed`, and `start` when given)
  // and blank picture for the blends. False when the memory cannot be had.
  bool Initialise(glow::Size size, std::uint32_t seed, std::optional<glow::ConstSurfaceView> start);

  // Runs the second renderer through the clip's frames without showing them, so that its next
  // frame is N + 1. Calls `beforeFrame` with each frame's number first. Throws RenderError when
  // that returns false (the run is to stop) or a glow pass lacks memory.
  void SkipClip(glow::SpotMode spots, const std::function<bool(std::uint32_t)>& beforeFrame);

  // Clip frame `frame.number` from rendered frame `frame`: the blend with the frame beyond the
  // end while in the fade, the rendered picture itself after. Valid until the next call. Throws
  // RenderError when a glow pass of the frames beyond lacks memory.
  glow::ConstSurfaceView ClipFrame(const RenderedFrame& frame, glow::SpotMode spots);

 private:
  std::uint32_t m_clipFrames;
  std::uint32_t m_fadeFrames;
  Renderer m_beyond;
  glow::Surface m_blend;
  glow::AllocateFn m_allocate;
};

}  // namespace render
