#include "linux/glow_picture.h"

#include <cmath>

#include "linux/cairo_target.h"
#include "linux/focus_ring.h"
#include "linux/frame_memory.h"
#include "linux/translations.h"
#include "product/product.h"

namespace gtk_shell {

namespace {

constexpr std::uint64_t FRAMES_PER_COUNT_LINE = 5;

// A kept cairo image (RGB24, the canvas's own pixel layout) as the engine sees a canvas.
glow::ConstSurfaceView ViewOf(cairo_surface_t* image) {
  cairo_surface_flush(image);
  return {reinterpret_cast<const glow::Pixel*>(cairo_image_surface_get_data(image)),
          cairo_image_surface_get_width(image), cairo_image_surface_get_height(image),
          cairo_image_surface_get_stride(image) / static_cast<int>(sizeof(glow::Pixel))};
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
  g_signal_connect(m_area.Get(), "realize", G_CALLBACK(&GlowPicture::OnRealize), this);
  g_signal_connect(m_area.Get(), "unrealize", G_CALLBACK(&GlowPicture::OnUnrealize), this);
  g_signal_connect(m_area.Get(), "map", G_CALLBACK(&GlowPicture::OnPlaceMayHaveChanged), this);
  g_signal_connect(m_area.Get(), "unmap", G_CALLBACK(&GlowPicture::OnPlaceMayHaveChanged), this);
  g_signal_connect(m_area.Get(), "notify::scale-factor", G_CALLBACK(&GlowPicture::OnScaleChanged),
                   this);
  g_signal_connect(m_area.Get(), "resize", G_CALLBACK(&GlowPicture::OnResize), this);
}

GlowPicture::~GlowPicture() {
  m_timer.Reset();
  g_signal_handlers_disconnect_by_data(m_area.Get(), this);
  m_outlet.reset();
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
  m_lastInOutlet = false;
  if (ShownThroughOutlet()) {
    ShowStillInOutlet();
  } else {
    gtk_widget_queue_draw(m_area.Get());
  }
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
  // Playing, the next frame shows the ring; paused, the picture is shown again, without a frame,
  // once GTK has settled the focus (the draw).
  if (static_cast<GlowPicture*>(self)->m_paused) {
    gtk_widget_queue_draw(area);
  }
}

void GlowPicture::OnRealize(GtkWidget* area, gpointer self) {
  RunGuarded("realize",
             [&] { static_cast<GlowPicture*>(self)->m_outlet = MakePictureOutlet(area); });
}

void GlowPicture::OnUnrealize(GtkWidget*, gpointer self) {
  auto* const picture = static_cast<GlowPicture*>(self);
  picture->m_outlet.reset();
  picture->m_place.reset();
  picture->m_lastInOutlet = false;
}

void GlowPicture::OnPlaceMayHaveChanged(GtkWidget*, gpointer self) {
  RunGuarded("place", [&] { static_cast<GlowPicture*>(self)->PlaceOutlet(); });
}

void GlowPicture::OnScaleChanged(GObject*, GParamSpec*, gpointer self) {
  RunGuarded("place", [&] { static_cast<GlowPicture*>(self)->PlaceOutlet(); });
}

void GlowPicture::OnResize(GtkDrawingArea*, int, int, gpointer self) {
  RunGuarded("place", [&] { static_cast<GlowPicture*>(self)->PlaceOutlet(); });
}

std::optional<OutletPlace> GlowPicture::CurrentPlace() const {
  GtkWidget* const area = m_area.Get();
  GtkNative* const native = gtk_widget_get_native(area);
  if (native == nullptr || !gtk_widget_get_mapped(area)) {
    return std::nullopt;
  }
  const graphene_point_t topLeft = GRAPHENE_POINT_INIT(0, 0);
  graphene_point_t inNative;
  if (!gtk_widget_compute_point(area, GTK_WIDGET(native), &topLeft, &inNative)) {
    return std::nullopt;
  }
  // The native's own origin lies inside its surface (past the shadow of client-side decorations).
  double surfaceX = 0;
  double surfaceY = 0;
  gtk_native_get_surface_transform(native, &surfaceX, &surfaceY);
  return OutletPlace{{static_cast<int>(std::lround(inNative.x + surfaceX)),
                      static_cast<int>(std::lround(inNative.y + surfaceY))},
                     {gtk_widget_get_width(area), gtk_widget_get_height(area)},
                     gtk_widget_get_scale_factor(area)};
}

bool GlowPicture::PlaceOutlet() {
  if (m_outlet == nullptr) {
    return false;
  }
  const std::optional<OutletPlace> place = CurrentPlace();
  if (!place || place->size.IsEmpty() || CanvasSizeFor(place->size) != place->DeviceSize()) {
    // GTK draws the picture here, so it must draw the area again.
    if (m_outlet->IsShown()) {
      m_outlet->Hide();
      gtk_widget_queue_draw(m_area.Get());
    }
    m_place.reset();
    return false;
  }
  if (m_outlet->IsShown() && m_place == place) {
    return true;
  }
  if (!m_outlet->Place(*place)) {
    m_place.reset();
    gtk_widget_queue_draw(m_area.Get());
    return false;
  }
  m_place = place;
  // Until the next frame, the last one, at the top left as GTK would paint it.
  ShowStillInOutlet();
  return true;
}

void GlowPicture::ShowStillInOutlet() {
  m_outlet->SetFocusRing(gtk_widget_has_visible_focus(m_area.Get()));
  if (m_lastInOutlet) {
    m_outlet->ShowLastAgain();
  } else if (cairo_surface_t* const image = m_images.Last()) {
    m_outlet->Present(ViewOf(image));
    m_lastInOutlet = true;
  }
}

gboolean GlowPicture::OnTick(gpointer self) {
  auto* const picture = static_cast<GlowPicture*>(self);
  RunGuarded("frame", [&] {
    if (picture->PlaceOutlet()) {
      // A tick that finds the last frame not yet shown runs none: the animation waits for it.
      if (picture->m_outlet->ReadyForFrame()) {
        picture->RunFrameInOutlet();
      }
    } else {
      // No erase and no frame here: the draw that follows runs the frame.
      gtk_widget_queue_draw(picture->m_area.Get());
    }
  });
  return G_SOURCE_CONTINUE;
}

void GlowPicture::RunFrameInOutlet() {
  m_cycle.Resize(m_place->DeviceSize());
  m_outlet->SetFocusRing(gtk_widget_has_visible_focus(m_area.Get()));
  if (!m_cycle.RunFrame(*m_outlet).ran) {
    return;
  }
  FollowFramesWay(FramesWay::Outlet);
  m_lastInOutlet = true;
  CountFrame();
}

void GlowPicture::DrawFrame(cairo_t* cr, glow::Size area) {
  if (PlaceOutlet()) {
    // Under the outlet, never seen: what the frames go into lies over it.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (m_paused) {
      ShowStillInOutlet();  // with the focus ring as it now is
    }
    return;
  }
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
  FollowFramesWay(FramesWay::Gtk);
  m_lastInOutlet = false;
  CountFrame();
}

void GlowPicture::FollowFramesWay(FramesWay way) {
  if (way == m_framesWay) {
    return;
  }
  // The process starts keeping GTK's frame buffers (main.cpp); only the outlet gives them back.
  if (way == FramesWay::Outlet) {
    GiveFrameBuffersBack();
  } else if (m_framesWay == FramesWay::Outlet) {
    KeepFrameBuffersForReuse();
  }
  m_framesWay = way;
}

void GlowPicture::CountFrame() {
  if (++m_framesDrawn == 1) {
    g_debug("first frame presented %.1f ms after start",
            static_cast<double>(g_get_monotonic_time() - m_started) / 1000.0);
  } else if (m_framesDrawn % FRAMES_PER_COUNT_LINE == 0) {
    // For the whole-program benchmark (bench/whole_program), which counts the frames shown.
    g_debug("%" G_GUINT64_FORMAT " frames drawn", m_framesDrawn);
  }
}

}  // namespace gtk_shell
