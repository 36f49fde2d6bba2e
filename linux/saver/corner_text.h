// The --fps line: frames per second and the processor load, measured over about a second and
// drawn small in the top-left corner of the shown picture (never into the canvas, which would
// glow it), in a built-in 5 x 7 pixel font so no font server is needed.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "glow/surface.h"
#include "linux/present/picture_overlay.h"

namespace saver {

inline constexpr int GLYPH_WIDTH = 5;
inline constexpr int GLYPH_HEIGHT = 7;
inline constexpr int CORNER_TEXT_SCALE = 2;
inline constexpr int CORNER_TEXT_MARGIN = 4;

// Draws `text` (digits, space, '.', '%', ':' and the capitals of "FPS LOAD"; anything else is
// drawn as a space) at the top-left corner: white on a black box, clipped to the picture.
void DrawCornerText(glow::SurfaceView picture, std::string_view text);

// The line as an overlay of the X11 back end's pictures.
class CornerTextOverlay final : public present::PictureOverlay {
 public:
  void SetText(std::string text) { m_text = std::move(text); }
  void DrawOver(glow::SurfaceView picture) override { DrawCornerText(picture, m_text); }

 private:
  std::string m_text;
};

// Counts frames and the process's processor time, and every second or so makes the line.
class FpsMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // `processorTime` is the process's processor time so far, `now` the wall clock.
  void FrameShown(Clock::time_point now, std::chrono::nanoseconds processorTime);
  const std::string& Text() const { return m_text; }

  // "10.0 FPS  LOAD 0.8%".
  static std::string Format(double framesPerSecond, double loadPercent);

 private:
  bool m_started = false;
  Clock::time_point m_since{};
  std::chrono::nanoseconds m_processorSince{};
  int m_frames = 0;
  std::string m_text;
};

// The process's processor time so far, over all its threads.
std::chrono::nanoseconds ProcessorTime();

}  // namespace saver
