// Writes the rendered frames as an animated WebP, a frame at a time: each frame is a whole still
// picture encoded by libwebp (lossless unless a quality is given) that replaces the one before, so
// every frame decodes as close to its picture as a still would, and memory holds only the frames
// being encoded, however long the animation. It loops forever, each frame shown for 1/frame-rate
// of a second.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "glow/geometry.h"
#include "glow/surface.h"

namespace render {

// Browsers show frames shorter than 20 ms for longer than they say (10 ms or less as 100 ms), so
// an animation plays at most 50 frames a second.
inline constexpr std::uint32_t MAX_ANIMATION_FRAME_RATE = 50;

struct AnimationSettings {
  glow::Size size;
  std::uint32_t frameRate;     // 1 to MAX_ANIMATION_FRAME_RATE
  std::optional<int> quality;  // none: lossless; else lossy at 1 to 100
};

// When frame `index` (0-based) starts, in whole milliseconds; rounding each start rather than
// each duration keeps rates like 30 a second from drifting, and the durations add up to the
// animation's length exactly.
int FrameStartMs(std::uint32_t index, std::uint32_t frameRate);

class AnimationWriter {
 public:
  // Writes the file's header to `stream`. A size WebP cannot hold, and a stream that cannot go
  // back to its start to write the file's size at the end (a pipe, a socket), are refused here,
  // before the first frame. `name` is only used in messages. Throws RenderError.
  AnimationWriter(std::FILE* stream, const std::filesystem::path& name,
                  const AnimationSettings& settings);
  AnimationWriter(const AnimationWriter&) = delete;
  AnimationWriter& operator=(const AnimationWriter&) = delete;
  ~AnimationWriter();

  // Encodes one picture of the settings' size and writes it. Throws RenderError, at once when the
  // stream refuses the bytes (a full disk).
  void AddFrame(glow::ConstSurfaceView picture);

  // AddFrame in two halves, for frames encoded beside the frame loop: EncodeFrame makes frame
  // `number`'s (1-based) picture chunks and may run on several threads at once;
  // AddEncodedFrame writes them, in the order of the frames. Both throw RenderError.
  std::vector<std::uint8_t> EncodeFrame(glow::ConstSurfaceView picture, std::uint32_t number) const;
  void AddEncodedFrame(const std::vector<std::uint8_t>& encoded);

  // Writes the file's size into its header. Throws RenderError.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace render
