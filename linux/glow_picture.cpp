#include "linux/glow_picture.h"

#include <cstring>

namespace linux {
namespace {

// The drawing target of one draw: the drawing area's cairo context. The canvas's 0x00RRGGBB
// words are exactly cairo's RGB24 format, so presenting is a row copy into an image surface
// that cairo owns (the draw is recorded and replayed later, after the canvas has moved on).
class CCairoTarget final : public glow::DrawingTarget {
 public:
  // `area` in device pixels; `scale` device pixels to one of cairo's units.
  CCairoTarget(cairo_t* cr, glow::Size area, int scale) : m_cr(cr), m_area(area), m_scale(scale) {}

  glow::Size ClientSize() const override { return m_area; }

  void Present(glow::ConstSurfaceView canvas) override {
    if (canvas.IsEmpty()) {
      return;
    }
    CairoSurfaceRef image(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, canvas.width, canvas.height));
    if (cairo_surface_status(image.Get()) != CAIRO_STATUS_SUCCESS) {
      return;  // the frame goes on without being shown, as a failed blit would
    }
    cairo_surface_flush(image.Get());
    unsigned char* const data = cairo_image_surface_get_data(image.Get());
    const int stride = cairo_image_surface_get_stride(image.Get());
    const std::size_t rowBytes = static_cast<std::size_t>(canvas.width) * sizeof(glow::Pixel);
    for (int y = 0; y < canvas.height; ++y) {
      std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, canvas.Row(y), rowBytes);
    }
    cairo_surface_mark_dirty(image.Get());
    // One canvas pixel to one device pixel: no upscale, no blur.
    cairo_surface_set_device_scale(image.Get(), m_scale, m_scale);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(m_cr, image.Get(), 0, 0);
    cairo_paint(m_cr);
  }

 private:
  cairo_t* m_cr;
  glow::Size m_area;
  int m_scale;
};

}  // namespace

CGlowPicture::CGlowPicture(gint64 started, glow::AllocateFn allocate)
    : m_area(GObjectRef<GtkWidget>::Hold(gtk_drawing_area_new())),
      m_cycle(allocate),
      m_started(started) {
  GtkDrawingArea* const area = GTK_DRAWING_AREA(m_area.Get());
  SetMode(PictureMode::Window);
  // The picture holds the keyboard focus, so Enter and Esc reach the window, as in a dialog
  // without controls.
  gtk_widget_set_focusable(m_area.Get(), TRUE);
  gtk_drawing_area_set_draw_func(area, &CGlowPicture::OnDraw, this, nullptr);
}

CGlowPicture::~CGlowPicture() {
  m_timer.Reset();
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(m_area.Get()), nullptr, nullptr, nullptr);
}

bool CGlowPicture::Start(std::uint32_t seed) {
  if (!m_cycle.Initialise(CLIENT_SIZE, seed)) {
    g_warning("cannot make the %dx%d picture surfaces", CLIENT_SIZE.width, CLIENT_SIZE.height);
    return false;
  }
  m_timer = SourceId(g_timeout_add(glow::FrameCycle::FRAME_PERIOD_MS, &CGlowPicture::OnTick, this));
  return true;
}

void CGlowPicture::SetMode(PictureMode mode) {
  m_mode = mode;
  GtkWidget* const widget = m_area.Get();
  GtkDrawingArea* const area = GTK_DRAWING_AREA(widget);
  const bool full = mode == PictureMode::FullScreen;
  // In full screen the area asks for nothing and takes all it is given.
  gtk_drawing_area_set_content_width(area, full ? 1 : CLIENT_SIZE.width);
  gtk_drawing_area_set_content_height(area, full ? 1 : CLIENT_SIZE.height);
  gtk_widget_set_halign(widget, full ? GTK_ALIGN_FILL : GTK_ALIGN_START);
  gtk_widget_set_valign(widget, full ? GTK_ALIGN_FILL : GTK_ALIGN_START);
  gtk_widget_set_hexpand(widget, full);
  gtk_widget_set_vexpand(widget, full);
  gtk_widget_queue_draw(widget);
}

glow::Size CGlowPicture::CanvasSizeFor(glow::Size area) const {
  if (m_mode == PictureMode::Window) {
    return CLIENT_SIZE;
  }
  const int scale = gtk_widget_get_scale_factor(m_area.Get());
  return {area.width * scale, area.height * scale};
}

void CGlowPicture::OnDraw(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer self) {
  RunGuarded("draw", [&] { static_cast<CGlowPicture*>(self)->DrawFrame(cr, {width, height}); });
}

gboolean CGlowPicture::OnTick(gpointer self) {
  // No erase and no frame here: the draw that follows runs the frame.
  gtk_widget_queue_draw(static_cast<CGlowPicture*>(self)->m_area.Get());
  return G_SOURCE_CONTINUE;
}

void CGlowPicture::DrawFrame(cairo_t* cr, glow::Size area) {
  // A size whose surfaces cannot be had is tried again on the next frame; until then the
  // picture goes on at the old size.
  const glow::Size canvasSize = CanvasSizeFor(area);
  m_cycle.Resize(canvasSize);
  const int scale = m_mode == PictureMode::Window ? 1 : gtk_widget_get_scale_factor(m_area.Get());
  CCairoTarget target(cr, canvasSize, scale);
  if (!m_cycle.RunFrame(target).ran) {
    return;
  }
  if (++m_framesDrawn == 1) {
    g_debug("first frame presented %.1f ms after start",
            static_cast<double>(g_get_monotonic_time() - m_started) / 1000.0);
  }
}

}  // namespace linux
