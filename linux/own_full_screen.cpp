#include "linux/own_full_screen.h"

#include <utility>

namespace gtk_shell {
namespace {

constexpr const char* OWN_FULL_SCREEN_CSS_CLASS = "own-fullscreen";

}  // namespace

OwnFullScreen::OwnFullScreen(GtkWindow* window, GtkWidget* picture, std::function<void(bool)> show)
    : m_window(window), m_picture(picture), m_show(std::move(show)) {}

OwnFullScreen::~OwnFullScreen() {
  WatchMonitor(nullptr);
  if (GdkSurface* const surface = gtk_native_get_surface(GTK_NATIVE(m_window))) {
    g_signal_handlers_disconnect_by_data(surface, this);
  }
}

void OwnFullScreen::WatchSurface(GdkSurface* surface) {
  g_signal_connect(surface, "layout", G_CALLBACK(&OwnFullScreen::OnSurfaceLayout), this);
}

void OwnFullScreen::Want(bool on) {
  m_steps.Want(on);
  Show();
}

// Brings the window to the state F11 asked for, one confirmed change at a time.
void OwnFullScreen::Show() {
  const FullScreenSteps::Change change = m_steps.Next();
  if (change == FullScreenSteps::Change::None) {
    return;
  }
  if (change == FullScreenSteps::Change::Enter) {
    if (!Enter()) {
      m_steps.EnterRefused();
      return;
    }
  } else {
    Leave();
  }
  if (gtk_widget_get_mapped(GTK_WIDGET(m_window))) {
    m_steps.Await();
    m_unconfirmed = SourceId(g_timeout_add(CONFIRM_MS, &OwnFullScreen::OnUnconfirmed, this));
  }
}

// Nobody answers a request for full screen without a window manager, and nobody moves a window
// either: it stays at the screen's corner where it was mapped. So the window drops its frame and
// title bar and asks for the monitor's size.
bool OwnFullScreen::Enter() {
  GdkDisplay* const display = gtk_widget_get_display(GTK_WIDGET(m_window));
  GdkSurface* const surface = gtk_native_get_surface(GTK_NATIVE(m_window));
  GObjectRef<GdkMonitor> monitor;
  if (surface != nullptr) {
    monitor = GObjectRef<GdkMonitor>::Hold(gdk_display_get_monitor_at_surface(display, surface));
  }
  if (!monitor) {
    // Not shown yet (quorvel --fullscreen): the first monitor, where the window will appear.
    monitor = GObjectRef<GdkMonitor>::Adopt(
        GDK_MONITOR(g_list_model_get_item(gdk_display_get_monitors(display), 0)));
  }
  if (!monitor) {
    return false;
  }
  WatchMonitor(monitor.Get());
  gtk_window_set_decorated(m_window, FALSE);
  gtk_widget_add_css_class(GTK_WIDGET(m_window), OWN_FULL_SCREEN_CSS_CLASS);
  m_show(true);
  FitMonitor();
  return true;
}

void OwnFullScreen::WatchMonitor(GdkMonitor* monitor) {
  if (m_monitor) {
    g_signal_handlers_disconnect_by_data(m_monitor.Get(), this);
  }
  m_monitor = monitor != nullptr ? GObjectRef<GdkMonitor>::Hold(monitor) : GObjectRef<GdkMonitor>();
  if (monitor != nullptr) {
    g_signal_connect(monitor, "notify::geometry", G_CALLBACK(&OwnFullScreen::OnMonitorGeometry),
                     this);
    g_signal_connect(monitor, "invalidate", G_CALLBACK(&OwnFullScreen::OnMonitorGone), this);
  }
}

// The picture asks for the monitor's whole size; with nobody to say otherwise, the window takes it.
void OwnFullScreen::FitMonitor() {
  gdk_monitor_get_geometry(m_monitor.Get(), &m_area);
  gtk_widget_set_size_request(m_picture, m_area.width, m_area.height);
}

void OwnFullScreen::Leave() {
  WatchMonitor(nullptr);
  gtk_widget_set_size_request(m_picture, -1, -1);
  gtk_widget_remove_css_class(GTK_WIDGET(m_window), OWN_FULL_SCREEN_CSS_CLASS);
  gtk_window_set_decorated(m_window, TRUE);
  m_show(false);
}

// The server's word on the window's size: the change shown last is done once the size is the
// monitor's in full screen, or anything else out of it.
void OwnFullScreen::OnSurfaceLayout(GdkSurface*, int width, int height, gpointer self) {
  RunGuarded("full screen", [&] {
    auto* const own = static_cast<OwnFullScreen*>(self);
    const bool monitorSized = width == own->m_area.width && height == own->m_area.height;
    if (own->m_steps.Confirm(monitorSized)) {
      own->m_unconfirmed.Reset();
      own->Show();
    }
  });
}

gboolean OwnFullScreen::OnUnconfirmed(gpointer self) {
  RunGuarded("full screen", [&] {
    auto* const own = static_cast<OwnFullScreen*>(self);
    // This source ends with the G_SOURCE_REMOVE below; the owner lets go of it without removing.
    static_cast<void>(own->m_unconfirmed.Release());
    own->m_steps.StopAwaiting();
    own->Show();
  });
  return G_SOURCE_REMOVE;
}

void OwnFullScreen::OnMonitorGeometry(GObject*, GParamSpec*, gpointer self) {
  RunGuarded("full screen", [&] {
    auto* const own = static_cast<OwnFullScreen*>(self);
    if (own->m_steps.Shown() && own->m_monitor) {
      own->FitMonitor();
    }
  });
}

// The monitor went (unplugged, or replaced by the server's new layout): the first one now.
void OwnFullScreen::OnMonitorGone(GdkMonitor*, gpointer self) {
  RunGuarded("full screen", [&] {
    auto* const own = static_cast<OwnFullScreen*>(self);
    GdkDisplay* const display = gtk_widget_get_display(GTK_WIDGET(own->m_window));
    const auto first = GObjectRef<GdkMonitor>::Adopt(
        GDK_MONITOR(g_list_model_get_item(gdk_display_get_monitors(display), 0)));
    if (!own->m_steps.Shown() || !first || first.Get() == own->m_monitor.Get()) {
      return;
    }
    own->WatchMonitor(first.Get());
    own->FitMonitor();
  });
}

}  // namespace gtk_shell
