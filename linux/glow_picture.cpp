#include "linux/glow_picture.h"

#include "linux/cairo_target.h"
#include "product/product.h"

namespace gtk_shell {

GlowPicture::GlowPicture(gint64 started, glow::AllocateFn allocate)
    : m_area(GObjectRef<GtkWidget>::Hold(gtk_drawing_area_new())),
      m_cycle(allocate),
      m_started(started) {
  GtkDrawingArea* const area = GTK_DRAWING_AREA(m_area.Get());
  SetMode(PictureMode::Window);
  // The picture holds the keyboard focus, so Enter and Esc reach the window, as in a dialog
  // without controls.
  gtk_widget_set_focusable(m_area.Get(), TRUE);
  gtk_drawing_area_set_draw_func(area, &GlowPicture::OnDraw, this, nullptr);
}

GlowPicture::~GlowPicture() {
  m_timer.Reset();
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(m_area.Get()), nullptr, nullptr, nullptr);
}

bool GlowPicture::Start(std::uint32_t seed) {
  if (!m_cycle.Initialise(product::PICTURE_SIZE, seed)) {
    g_warning("cannot make the %dx%d picture surfaces", product::PICTURE_SIZE.width,
              product::PICTURE_SIZE.height);
    return false;
  }
  m_timer = SourceId(g_timeout_add(product::FRAME_PERIOD_MS, &GlowPicture::OnTick, this));
  return true;
}

void GlowPicture::SetMode(PictureMode mode) {
  m_mode = mode;
  GtkWidget* const widget = m_area.Get();
  GtkDrawingArea* const area = GTK_DRAWING_AREA(widget);
  const bool full = mode == PictureMode::FullScreen;
  // In full screen the area asks for nothing and takes all it is given.
  gtk_drawing_area_set_content_width(area, full ? 1 : product::PICTURE_SIZE.width);
  gtk_drawing_area_set_content_height(area, full ? 1 : product::PICTURE_SIZE.height);
  gtk_widget_set_halign(widget, full ? GTK_ALIGN_FILL : GTK_ALIGN_START);
  gtk_widget_set_valign(widget, full ? GTK_ALIGN_FILL : GTK_ALIGN_START);
  gtk_widget_set_hexpand(widget, full);
  gtk_widget_set_vexpand(widget, full);
  gtk_widget_queue_draw(widget);
}

int GlowPicture::DeviceScale() const {
  return m_mode == PictureMode::Window ? 1 : gtk_widget_get_scale_factor(m_area.Get());
}

glow::Size GlowPicture::CanvasSizeFor(glow::Size area) const {
  if (m_mode == PictureMode::Window) {
    return product::PICTURE_SIZE;
  }
  const int scale = DeviceScale();
  return {area.width * scale, area.height * scale};
}

void GlowPicture::OnDraw(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer self) {
  RunGuarded("draw", [&] { static_cast<GlowPicture*>(self)->DrawFrame(cr, {width, height}); });
}

gboolean GlowPicture::OnTick(gpointer self) {
  // No erase and no frame here: the draw that follows runs the frame.
  gtk_widget_queue_draw(static_cast<GlowPicture*>(self)->m_area.Get());
  return G_SOURCE_CONTINUE;
}

void GlowPicture::DrawFrame(cairo_t* cr, glow::Size area) {
  // A size whose surfaces cannot be had is tried again on the next frame; until then the
  // picture goes on at the old size.
  const glow::Size canvasSize = CanvasSizeFor(area);
  m_cycle.Resize(canvasSize);
  CairoTarget target(cr, canvasSize, DeviceScale());
  if (!m_cycle.RunFrame(target).ran) {
    return;
  }
  if (++m_framesDrawn == 1) {
    g_debug("first frame presented %.1f ms after start",
            static_cast<double>(g_get_monotonic_time() - m_started) / 1000.0);
  }
}

}  // namespace gtk_shell
