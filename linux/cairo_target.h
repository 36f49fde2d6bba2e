// The drawing target of one draw of the picture area: the drawing area's cairo context. The
// canvas's 0x00RRGGBB words are exactly cairo's RGB24 format, so presenting is a row copy into
// an image surface. The draw is recorded and replayed later, after the canvas has moved on, and
// GTK keeps the last frame's recording to compare the next with, so each frame is copied into the
// older of two kept images (PictureImages) rather than into a new one: cairo takes a copy of
// an image only when it is written while a recording still holds it, which the two images
// avoid. The last image is kept, so that a paused picture can be shown again without a frame.
#pragma once

#include <cairo.h>

#include <array>

#include "glow/frame_cycle.h"
#include "linux/gtk_handle.h"

namespace gtk_shell {

// The picture's images, made at a size and reused frame after frame, the oldest first.
class PictureImages {
 public:
  // The image the next frame is copied into, `size` device pixels at `scale`; made anew only
  // when the size changes. Nothing when cairo cannot make one.
  cairo_surface_t* Next(glow::Size size, int scale);
  // The last image handed out by Next, or nothing.
  cairo_surface_t* Last() const { return m_images[m_last].Get(); }

 private:
  static constexpr int COUNT = 2;  // the one GTK holds from the last frame, the one written
  std::array<CairoSurfaceRef, COUNT> m_images;
  glow::Size m_size{};
  int m_last = 0;
};

class CairoTarget final : public glow::DrawingTarget {
 public:
  // `area` in device pixels; `scale` device pixels to one of cairo's units, so that one canvas
  // pixel lands on one device pixel, with no upscale and no blur. Without `cr` (a frame rendered
  // ahead, before anything is shown) the image is filled, not painted.
  CairoTarget(cairo_t* cr, glow::Size area, int scale, PictureImages& images)
      : m_cr(cr), m_area(area), m_scale(scale), m_images(images) {}

  glow::Size ClientSize() const override { return m_area; }
  void Present(glow::ConstSurfaceView canvas) override;

 private:
  cairo_t* m_cr;
  glow::Size m_area;
  int m_scale;
  PictureImages& m_images;
};

// Paints a kept picture at the top left of `cr`, on black where it does not cover.
void PaintImage(cairo_t* cr, cairo_surface_t* image);

}  // namespace gtk_shell
