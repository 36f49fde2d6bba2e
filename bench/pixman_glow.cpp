/*
 * The constructor wraps the canvas and a working surface as pixman images that share their memory,
 * and Apply composites from one to the other and back. The canvas's memory must therefore outlive
 * the object.
 */
#include "pixman_glow.h"

#include <cstring>

#include "glow/glow_taps.h"
#include "glow/glow_weights.h"

namespace bench {

namespace {

pixman_image_t* Wrap(glow::SurfaceView view) {
  return pixman_image_create_bits(PIXMAN_x8r8g8b8, view.width, view.height, view.pixels,
                                  static_cast<int>(view.stride * sizeof(glow::Pixel)));
}

void CompositeThroughAlpha(pixman_image_t* source, pixman_image_t* destination, int alpha, int dx,
                           int dy, int width, int height) {
  // Widens 8 bits to 16 so that full stays full: 255 × 257 = 65535, and 128 becomes 32896.
  const pixman_color_t colour{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
  pixman_image_t* mask = pixman_image_create_solid_fill(&colour);
  pixman_image_composite32(PIXMAN_OP_OVER, source, mask, destination, 0, 0, 0, 0, dx, dy, width,
                           height);
  pixman_image_unref(mask);
}

}  // namespace

PixmanGlow::PixmanGlow(glow::SurfaceView canvas) : m_canvas(canvas) {
  // The surface must exist before it is wrapped, as the image points into its pixels.
  m_working.Create(canvas.GetSize());
  m_source = Wrap(canvas);
  m_destination = Wrap(m_working.View());
}

PixmanGlow::~PixmanGlow() {
  // The images go first; the surface they point into is freed after this body.
  pixman_image_unref(m_destination);
  pixman_image_unref(m_source);
}

void PixmanGlow::Apply(double centerAlpha, double edgeAlpha) {
  const int width = m_canvas.width;
  const int height = m_canvas.height;
  const glow::SurfaceView working = m_working.View();
  // Clears the previous call's picture, which OVER would otherwise blend into.
  std::memset(working.pixels, 0, working.stride * height * sizeof(glow::Pixel));
  const glow::CentreLayer centre = glow::CentreLayerFor(centerAlpha);
  if (centre.mode != glow::CentreCopy::None) {
    CompositeThroughAlpha(m_source, m_destination, centre.alpha, 0, 0, width, height);
  }
  for (const glow::GlowTap& tap : glow::GlowTapsFor(edgeAlpha)) {
    CompositeThroughAlpha(m_source, m_destination, tap.alpha & 0xFF, tap.dx, tap.dy, width, height);
  }
  pixman_image_composite32(PIXMAN_OP_SRC, m_destination, nullptr, m_source, 0, 0, 0, 0, 0, 0, width,
                           height);
}

}  // namespace bench
