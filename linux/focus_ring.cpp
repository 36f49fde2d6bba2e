#include "linux/focus_ring.h"

#include <algorithm>

#include "glow/surface.h"

namespace gtk_shell {
namespace {

// Opaque where the outlet's window has an alpha byte (a 32-bit toplevel's visual); a 24-bit
// window ignores the byte.
constexpr glow::Pixel OPAQUE_RING = FOCUS_RING_COLOUR | 0xFF000000u;

}  // namespace

std::array<glow::Rect, 4> FocusRingBands(glow::Size size, int scale) {
  const int ring = FOCUS_RING_WIDTH * scale;
  const int w = size.width;
  const int h = size.height;
  const glow::Rect bounds = glow::Rect::FromSize(size);
  std::array<glow::Rect, 4> bands = {
      glow::Rect{0, 0, w, ring},
      glow::Rect{0, h - ring, w, h},
      glow::Rect{0, ring, ring, h - ring},
      glow::Rect{w - ring, ring, w, h - ring},
  };
  for (glow::Rect& band : bands) {
    band = band.Intersect(bounds);
  }
  return bands;
}

void DrawFocusRing(cairo_t* cr, glow::Size area) {
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgb(cr, (FOCUS_RING_COLOUR >> 16 & 0xFF) / 255.0,
                       (FOCUS_RING_COLOUR >> 8 & 0xFF) / 255.0, (FOCUS_RING_COLOUR & 0xFF) / 255.0);
  for (const glow::Rect& band : FocusRingBands(area, 1)) {
    if (!band.IsEmpty()) {
      cairo_rectangle(cr, band.left, band.top, band.Width(), band.Height());
    }
  }
  cairo_fill(cr);
}

void FocusRingOverlay::DrawOver(glow::SurfaceView picture) {
  m_drawn = false;  // a fresh copy of the canvas
  Draw(picture);
}

void FocusRingOverlay::DrawAgain(glow::SurfaceView picture) {
  PutBack(picture);
  Draw(picture);
}

void FocusRingOverlay::Draw(glow::SurfaceView picture) {
  if (!m_shown) {
    return;
  }
  m_bands = FocusRingBands(picture.GetSize(), m_scale);
  m_covered.clear();
  for (const glow::Rect& band : m_bands) {
    for (int y = band.top; y < band.bottom; ++y) {
      m_covered.insert(m_covered.end(), picture.Row(y) + band.left, picture.Row(y) + band.right);
      std::fill(picture.Row(y) + band.left, picture.Row(y) + band.right, OPAQUE_RING);
    }
  }
  m_drawn = true;
}

void FocusRingOverlay::PutBack(glow::SurfaceView picture) {
  if (!m_drawn) {
    return;
  }
  // Backwards, band after band: on a picture too small for the ring the bands overlap, and the
  // first band's copy holds what lay there before any of them.
  auto covered = m_covered.cend();
  for (auto band = m_bands.crbegin(); band != m_bands.crend(); ++band) {
    for (int y = band->bottom - 1; y >= band->top; --y) {
      covered -= band->Width();
      std::copy_n(covered, band->Width(), picture.Row(y) + band->left);
    }
  }
  m_drawn = false;
}

}  // namespace gtk_shell
