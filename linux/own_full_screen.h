// Full screen made by the window itself, where no window manager grants it (an X server with
// none, as in a kiosk): the window drops its frame and title bar and its picture asks for the
// monitor's size, which the window takes with nobody to say otherwise; it follows the monitor
// when it grows or shrinks (xrandr), as a window manager's full screen does.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "linux/full_screen_steps.h"
#include "linux/gtk_handle.h"

namespace gtk_shell {

class OwnFullScreen {
 public:
  // `show` puts the window into its full-screen state or out of it, as for a window manager's
  // full screen.
  OwnFullScreen(GtkWindow* window, GtkWidget* picture, std::function<void(bool)> show);
  ~OwnFullScreen();
  OwnFullScreen(const OwnFullScreen&) = delete;
  OwnFullScreen& operator=(const OwnFullScreen&) = delete;

  // Once the window is realized: the server's word on its size comes from its surface.
  void WatchSurface(GdkSurface* surface);
  // What F11 asked for: the window gets there one confirmed change at a time.
  void Want(bool on);
  bool Wanted() const { return m_steps.Wanted(); }

 private:
  void Show();
  bool Enter();
  void Leave();
  void WatchMonitor(GdkMonitor* monitor);
  void FitMonitor();

  static void OnSurfaceLayout(GdkSurface* surface, int width, int height, gpointer self);
  static gboolean OnUnconfirmed(gpointer self);
  static void OnMonitorGeometry(GObject* monitor, GParamSpec* property, gpointer self);
  static void OnMonitorGone(GdkMonitor* monitor, gpointer self);

  GtkWindow* m_window;
  GtkWidget* m_picture;
  std::function<void(bool)> m_show;
  FullScreenSteps m_steps;
  GdkRectangle m_area{};
  // The monitor covered, watched so that the window follows its size.
  GObjectRef<GdkMonitor> m_monitor;
  SourceId m_unconfirmed;  // runs while m_steps awaits the server
  static constexpr guint CONFIRM_MS = 500;
};

}  // namespace gtk_shell
