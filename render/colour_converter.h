// The video's colour conversion: the canvas's BGRX rows to the coded frame's YUV (BT.709,
// limited range), or copied as they are for an RGB codec (FFV1), by libswscale, sliced over the
// cores the process may use. The slices give the bytes one thread gives.
#pragma once

#include <cstdint>

#include "glow/geometry.h"
#include "render/av_owners.h"

namespace render {

class ColourConverter {
 public:
  // Converts pictures of `size` to frames of `format`; `threads` 0 takes one per usable core.
  // Throws RenderError when libswscale cannot.
  ColourConverter(glow::Size size, AVPixelFormat format, int threads = 0);

  // Writes the picture at `source` (rows `stride` bytes apart) into `frame`, made writable.
  void Convert(const std::uint8_t* source, int stride, AVFrame& frame);

 private:
  glow::Size m_size;
  ScalerOwner m_scaler;
  FrameOwner m_source;
};

}  // namespace render
