// Writes the rendered frames as an animated WebP with libwebp's animation encoder: lossless
// unless a quality is given, looping forever, each frame shown for 1/frame-rate of a second.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "glow/geometry.h"
#include "glow/surface.h"

namespace render {

struct AnimationSettings {
  glow::Size size;
  std::uint32_t frameRate;
  std::optional<int> quality;  // none: lossless; else lossy at 1 to 100
};

// When frame `index` (0-based) starts, in whole milliseconds; rounding each start rather than
// each duration keeps rates like 30 a second from drifting.
int FrameStartMs(std::uint32_t index, std::uint32_t frameRate);

class AnimationWriter {
 public:
  // Makes the encoder; a size WebP cannot hold is refused here, before the first frame. `name` is
  // only used in messages. Throws RenderError.
  AnimationWriter(const std::filesystem::path& name, const AnimationSettings& settings);
  AnimationWriter(const AnimationWriter&) = delete;
  AnimationWriter& operator=(const AnimationWriter&) = delete;
  ~AnimationWriter();

  // Encodes one picture of the settings' size. Throws RenderError.
  void AddFrame(glow::ConstSurfaceView picture);

  // Assembles the file and writes it to `stream`. Throws RenderError.
  void Finish(std::FILE* stream);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace render
