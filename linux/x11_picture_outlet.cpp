#include "linux/x11_picture_outlet.h"

#include <gdk/x11/gdkx.h>
#include <glib-unix.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "linux/focus_ring.h"
#include "linux/gtk_handle.h"
#include "linux/present/shared_image_memory.h"
#include "linux/present/x_handles.h"
#include "linux/present/x_visual.h"
#include "linux/present/x_window_target.h"

namespace gtk_shell {
namespace {

class X11PictureOutlet final : public PictureOutlet {
 public:
  X11PictureOutlet(present::XConnection connection, present::OwnedWindow window,
                   present::PutMethod method, std::uint8_t depth);

  glow::Size ClientSize() const override { return m_place.DeviceSize(); }
  void Present(glow::ConstSurfaceView canvas) override;
  bool Place(const OutletPlace& place) override;
  void Hide() override;
  bool IsShown() const override { return m_shown; }
  void SetFocusRing(bool shown) override { m_ring.SetShown(shown); }
  void ShowLastAgain() override;

 private:
  static gboolean OnEvents(gint fd, GIOCondition condition, gpointer self);
  bool HandleEvents();
  void DropQueuedEvents();
  bool Lost() const { return xcb_connection_has_error(m_connection.Get()) != 0; }

  present::XConnection m_connection;
  present::OwnedWindow m_window;
  present::XWindowTarget m_target;
  FocusRingOverlay m_ring;
  OutletPlace m_place{};
  bool m_shown = false;
  SourceId m_events;  // last, so that it goes first
};

X11PictureOutlet::X11PictureOutlet(present::XConnection connection, present::OwnedWindow window,
                                   present::PutMethod method, std::uint8_t depth)
    : m_connection(std::move(connection)),
      m_window(std::move(window)),
      m_target(m_connection.Get(), m_window.Get(), depth, {}, method) {
  m_target.SetOverlay(&m_ring);
  m_events = SourceId(g_unix_fd_add(xcb_get_file_descriptor(m_connection.Get()), G_IO_IN,
                                    &X11PictureOutlet::OnEvents, this));
}

bool X11PictureOutlet::Place(const OutletPlace& place) {
  constexpr int MAXIMUM = std::numeric_limits<std::uint16_t>::max();
  const glow::Size size = place.DeviceSize();
  if (Lost() || size.IsEmpty() || size.width > MAXIMUM || size.height > MAXIMUM) {
    Hide();
    return false;
  }
  xcb_connection_t* const x = m_connection.Get();
  const std::uint32_t geometry[] = {
      static_cast<std::uint32_t>(place.origin.x * place.scale),
      static_cast<std::uint32_t>(place.origin.y * place.scale),
      static_cast<std::uint32_t>(size.width),
      static_cast<std::uint32_t>(size.height),
  };
  xcb_configure_window(x, m_window.Get(),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       geometry);
  m_place = place;
  m_target.SetClientSize(size);
  m_ring.SetScale(place.scale);
  if (!m_shown) {
    xcb_map_window(x, m_window.Get());
    m_shown = true;
  }
  xcb_flush(x);
  return true;
}

void X11PictureOutlet::Hide() {
  if (!m_shown) {
    return;
  }
  m_shown = false;
  xcb_unmap_window(m_connection.Get(), m_window.Get());
  xcb_flush(m_connection.Get());
}

void X11PictureOutlet::Present(glow::ConstSurfaceView canvas) {
  if (m_shown) {
    m_target.Present(canvas);
    DropQueuedEvents();
  }
}

void X11PictureOutlet::ShowLastAgain() {
  if (m_shown) {
    m_target.ShowLastAgain();
    DropQueuedEvents();
  }
}

// Waiting for a put's round trip reads whatever events came before its reply; they came before
// the put that followed, which covered what they asked to draw, and the socket will not wake the
// source for them again.
void X11PictureOutlet::DropQueuedEvents() {
  while (present::XReply<xcb_generic_event_t>(xcb_poll_for_queued_event(m_connection.Get()))) {
  }
}

bool X11PictureOutlet::HandleEvents() {
  bool exposed = false;
  while (const present::XReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection.Get())}) {
    // Errors (the toplevel, and the child with it, destroyed under a put) change nothing here.
    exposed = exposed || (event->response_type & 0x7F) == XCB_EXPOSE;
  }
  if (Lost()) {
    m_shown = false;
    return false;
  }
  if (exposed) {
    ShowLastAgain();
  }
  return true;
}

gboolean X11PictureOutlet::OnEvents(gint, GIOCondition, gpointer self) {
  auto* const outlet = static_cast<X11PictureOutlet*>(self);
  bool goOn = true;
  RunGuarded("picture events", [&] { goOn = outlet->HandleEvents(); });
  if (!goOn) {
    [[maybe_unused]] const guint removed = outlet->m_events.Release();  // GLib removes it
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

const xcb_screen_t* ScreenNumbered(const xcb_setup_t* setup, int number) {
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem != 0;
       xcb_screen_next(&screens), --number) {
    if (number == 0) {
      return screens.data;
    }
  }
  return nullptr;
}

// What the child is made with: its parent's visual where that shows the canvas's pixels (GDK's
// 32-bit ARGB toplevel: a child of another visual would be redirected off screen by the server and
// copied into its parent after every put), else the screen's default 24-bit one, with a colormap
// and border of its own.
struct ChildVisual {
  std::uint8_t depth = 0;
  xcb_visualid_t visual = 0;
  xcb_colormap_t colormap = 0;
};

std::optional<ChildVisual> ChooseVisual(xcb_connection_t* x, const xcb_screen_t& screen,
                                        xcb_window_t parent) {
  const xcb_setup_t* const setup = xcb_get_setup(x);
  const present::XReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, parent), nullptr));
  const present::XReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(x, xcb_get_geometry(x, parent), nullptr));
  if (attributes != nullptr && geometry != nullptr &&
      present::ShowsCanvasPixels(setup, geometry->depth,
                                 present::FindVisual(setup, attributes->visual),
                                 present::AlphaByte::Allowed)) {
    return ChildVisual{geometry->depth, attributes->visual, attributes->colormap};
  }
  if (present::ShowsCanvasPixels(setup, screen.root_depth,
                                 present::FindVisual(setup, screen.root_visual))) {
    return ChildVisual{screen.root_depth, screen.root_visual, screen.default_colormap};
  }
  return std::nullopt;
}

// The child, not yet shown: black where no picture has been put yet, its content kept when it
// grows (only what is new is exposed), and asking only for exposures.
present::OwnedWindow MakeChildWindow(xcb_connection_t* x, const ChildVisual& visual,
                                     xcb_window_t parent) {
  const std::uint32_t black =
      visual.depth == present::XWindowTarget::ALPHA_DEPTH ? present::XWindowTarget::OPAQUE : 0;
  const xcb_window_t window = xcb_generate_id(x);
  const std::uint32_t values[] = {black, black, XCB_GRAVITY_NORTH_WEST, XCB_EVENT_MASK_EXPOSURE,
                                  visual.colormap};
  const present::XReply<xcb_generic_error_t> error(xcb_request_check(
      x, xcb_create_window_checked(x, visual.depth, window, parent, 0, 0, 1, 1, 0,
                                   XCB_WINDOW_CLASS_INPUT_OUTPUT, visual.visual,
                                   XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY |
                                       XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                                   values)));
  if (error != nullptr) {
    return {};
  }
  return present::OwnedWindow(x, window);
}

}  // namespace

std::unique_ptr<PictureOutlet> MakeX11PictureOutlet(GtkWidget* area) {
  GdkDisplay* const display = gtk_widget_get_display(area);
  GtkNative* const native = gtk_widget_get_native(area);
  GdkSurface* const surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  if (!GDK_IS_X11_DISPLAY(display) || surface == nullptr || !GDK_IS_X11_SURFACE(surface)) {
    return nullptr;
  }
  int screenNumber = 0;
  present::XConnection connection(xcb_connect(gdk_display_get_name(display), &screenNumber));
  xcb_connection_t* const x = connection.Get();
  if (xcb_connection_has_error(x) != 0) {
    g_debug("no connection of the picture's own to the X server: GTK draws it");
    return nullptr;
  }
  const xcb_screen_t* const screen = ScreenNumbered(xcb_get_setup(x), screenNumber);
  const auto parent = static_cast<xcb_window_t>(gdk_x11_surface_get_xid(surface));
  const std::optional<ChildVisual> visual =
      screen != nullptr ? ChooseVisual(x, *screen, parent) : std::nullopt;
  if (!visual) {
    g_debug("the screen does not show the canvas's pixels as they are: GTK draws the picture");
    return nullptr;
  }
  // Without MIT-SHM, plain image requests still cost less than GTK's drawing, which then sends
  // the whole window the same way (docs/benchmarks.md).
  const present::PutMethod method = present::SharedImageMemory::ServerOffersIt(x)
                                        ? present::PutMethod::SharedMemory
                                        : present::PutMethod::PlainRequests;
  present::OwnedWindow window = MakeChildWindow(x, *visual, parent);
  if (window.Get() == 0) {
    return nullptr;
  }
  g_debug("the picture is shown past GTK, in an X window of its own (%s)",
          method == present::PutMethod::SharedMemory ? "MIT-SHM" : "plain image requests");
  return std::make_unique<X11PictureOutlet>(std::move(connection), std::move(window), method,
                                            visual->depth);
}

}  // namespace gtk_shell
