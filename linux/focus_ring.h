// The ring inside the picture while it has the keyboard's focus, so that the keyboard's user sees
// where Space, Enter and the menu keys go. It is drawn over what is shown, never into the canvas,
// so the frames are untouched; the same bands whether GTK draws the picture or the outlet shows
// it past GTK.
#pragma once

#include <cairo.h>

#include <array>
#include <vector>

#include "glow/geometry.h"
#include "glow/pixel.h"
#include "linux/present/picture_overlay.h"

namespace gtk_shell {

inline constexpr int FOCUS_RING_WIDTH = 2;  // in logical pixels
inline constexpr glow::Pixel FOCUS_RING_COLOUR = 0x003584E4;

// The ring's bands along the edges of a picture of `size` units, `scale` units to a logical
// pixel: top, bottom, left, right, each within the picture (empty where it is too small).
std::array<glow::Rect, 4> FocusRingBands(glow::Size size, int scale);

// The ring over what cairo draws of the picture area, `area` in cairo's (logical) units.
void DrawFocusRing(cairo_t* cr, glow::Size area);

// The ring over the outlet's pictures, in device pixels. It keeps the pixels it covers, so that
// a picture shown again after the ring went (paused, the focus gone) gets them back.
class FocusRingOverlay final : public present::PictureOverlay {
 public:
  void SetShown(bool shown) { m_shown = shown; }
  void SetScale(int scale) { m_scale = scale; }
  bool IsShown() const { return m_shown; }

  void DrawOver(glow::SurfaceView picture) override;
  void DrawAgain(glow::SurfaceView picture) override;

 private:
  void Draw(glow::SurfaceView picture);
  void PutBack(glow::SurfaceView picture);

  bool m_shown = false;
  int m_scale = 1;
  bool m_drawn = false;                 // whether the last picture holds the ring
  std::array<glow::Rect, 4> m_bands{};  // where it was drawn
  std::vector<glow::Pixel> m_covered;   // what the bands covered, band after band
};

}  // namespace gtk_shell
