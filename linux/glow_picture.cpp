#include "linux/glow_picture.h"

#include "linux/cairo_target.h"
#include "linux/translations.h"
#include "product/product.h"

namespace gtk_shell {

namespace {

// A ring inside the picture while it has the keyboard's focus, so that the keyboard's user sees
// where Space, Enter and the menu keys go. It is drawn over what is shown, never into the canvas,
// so the frames are untouched.
constexpr double FOCUS_RING_WIDTH = 2;

constexpr std::uint64_t FRAMES_PER_COUNT_LINE = 5;

void DrawFocusRing(cairo_t* cr, glow::Size area) {
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgb(cr, 0x35 / 255.0, 0x84 / 255.0, 0xe4 / 255.0);
  cairo_set_line_width(cr, FOCUS_RING_WIDTH);
  cairo_rectangle(cr, FOCUS_RING_WIDTH / 2, FOCUS_RING_WIDTH / 2, area.width - FOCUS_RING_WIDTH,
                  area.height - FOCUS_RING_WIDTH);
  cairo_stroke(cr);
}

}  // namespace

GlowPicture::GlowPicture(gint64 started, glow::AllocateFn allocate)
    : m_area(GObjectRef<GtkWidget>::Hold(GTK_WIDGET(g_object_new(
          GTK_TYPE_DRAWING_AREA, "accessible-role", GTK_ACCESSIBLE_ROLE_IMG, nullptr)))),
      m_cycle(allocate),
      m_started(started) {
  GtkDrawingArea* const area = GTK_DRAWING_AREA(m_area.Get());
  SetMode(PictureMode::Window);
  // The picture holds the keyboard focus, so Enter and Esc reach the window, as in a dialog
  // without controls.
  gtk_widget_set_focusable(m_area.Get(), TRUE);
  gtk_accessible_update_property(
      GTK_ACCESSIBLE(area), GTK_ACCESSIBLE_PROPERTY_LABEL, Translated(shown::PICTURE_NAME),
      GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, Translated(shown::PICTURE_DESCRIPTION), -1);
  g_signal_connect(m_area.Get(), "state-flags-changed",
                   G_CALLBACK(&GlowPicture::OnStateFlagsChanged), this);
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
  SetPaused(m_paused);
  return true;
}

void GlowPicture::RenderAhead(int frames) {
  CairoTarget target(nullptr, m_cycle.CanvasSize(), 1, m_images);
  for (int frame = 0; frame < frames; ++frame) {
    if (!m_cycle.RunFrame(target).ran) {
      return;
    }
    ++m_framesDrawn;
  }
  gtk_widget_queue_draw(m_area.Get());
}

void GlowPicture::SetPaused(bool paused) {
  m_paused = paused;
  m_timer.Reset();
  if (!paused && m_cycle.IsInitialised()) {
    m_timer = SourceId(g_timeout_add(product::FRAME_PERIOD_MS, &GlowPicture::OnTick, this));
  }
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

void GlowPicture::OnStateFlagsChanged(GtkWidget* area, GtkStateFlags, gpointer self) {
  // Playing, the next frame shows the ring; paused, the picture is drawn again, without a frame.
  if (static_cast<GlowPicture*>(self)->m_paused) {
    gtk_widget_queue_draw(area);
  }
}

gboolean GlowPicture::OnTick(gpointer self) {
  // No erase and no frame here: the draw that follows runs the frame.
  gtk_widget_queue_draw(static_cast<GlowPicture*>(self)->m_area.Get());
  return G_SOURCE_CONTINUE;
}

void GlowPicture::DrawFrame(cairo_t* cr, glow::Size area) {
  // Paused, a draw runs no frame: it shows the last one again.
  if (m_paused) {
    PaintImage(cr, m_images.Last());
  } else {
    RunFrame(cr, area);
  }
  if (gtk_widget_has_visible_focus(m_area.Get())) {
    DrawFocusRing(cr, area);
  }
}

void GlowPicture::RunFrame(cairo_t* cr, glow::Size area) {
  // A size whose surfaces cannot be had is tried again on the next frame; until then the
  // picture goes on at the old size.
  const glow::Size canvasSize = CanvasSizeFor(area);
  m_cycle.Resize(canvasSize);
  CairoTarget target(cr, canvasSize, DeviceScale(), m_images);
  if (!m_cycle.RunFrame(target).ran) {
    return;
  }
  if (++m_framesDrawn == 1) {
    g_debug("first frame presented %.1f ms after start",
            static_cast<double>(g_get_monotonic_time() - m_started) / 1000.0);
  } else if (m_framesDrawn % FRAMES_PER_COUNT_LINE == 0) {
    // For the whole-program benchmark (bench/whole_program), which counts the frames shown.
    g_debug("%" G_GUINT64_FORMAT " frames drawn", m_framesDrawn);
  }
}

}  // namespace gtk_shell
