// The drawing target of one draw of the picture area: the drawing area's cairo context. The
// canvas's 0x00RRGGBB words are exactly cairo's RGB24 format, so presenting is a row copy into
// an image surface that cairo owns (the draw is recorded and replayed later, after the canvas
// has moved on). The image is kept, so that a paused picture can be shown again without a frame.
#pragma once

#include <cairo.h>

#include <utility>

#include "glow/frame_cycle.h"
#include "linux/gtk_handle.h"

namespace gtk_shell {

class CairoTarget final : public glow::DrawingTarget {
 public:
  // `area` in device pixels; `scale` device pixels to one of cairo's units, so that one canvas
  // pixel lands on one device pixel, with no upscale and no blur. Without `cr` (a frame rendered
  // ahead, before anything is shown) the image is made and kept, not painted.
  CairoTarget(cairo_t* cr, glow::Size area, int scale) : m_cr(cr), m_area(area), m_scale(scale) {}

  glow::Size ClientSize() const override { return m_area; }
  void Present(glow::ConstSurfaceView canvas) override;
  // The last presented picture, or nothing when none was presented.
  CairoSurfaceRef TakeImage() { return std::move(m_image); }

 private:
  cairo_t* m_cr;
  glow::Size m_area;
  int m_scale;
  CairoSurfaceRef m_image;
};

// Paints a kept picture at the top left of `cr`, on black where it does not cover.
void PaintImage(cairo_t* cr, cairo_surface_t* image);

}  // namespace gtk_shell
