/*
 * Decides what shows the picture over a widget: a setting in the environment can leave it to GTK,
 * otherwise the type of the widget's display picks the outlet, and null means that GTK draws.
 */
#include "linux/picture_outlet.h"

#include <string_view>

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>

#include "linux/x11_picture_outlet.h"
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/wayland/gdkwayland.h>

#include "linux/wayland_picture_outlet.h"
#endif

namespace gtk_shell {
namespace {

bool GtkDrawsThePicture() {
  const char* const choice = g_getenv("QUORVEL_PICTURE_OUTLET");
  if (choice == nullptr || *choice == '\0' || std::string_view(choice) == "auto") {
    return false;
  }
  // Any other value, such as x11, only warns and then counts as auto.
  if (std::string_view(choice) != "gtk") {
    g_warning("QUORVEL_PICTURE_OUTLET=%s is neither auto nor gtk: taken as auto", choice);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<PictureOutlet> MakePictureOutlet(GtkWidget* area) {
  if (GtkDrawsThePicture()) {
    g_debug("QUORVEL_PICTURE_OUTLET=gtk: GTK draws the picture");
    return nullptr;
  }
  // Read only in the backend blocks below; a GTK built with neither leaves it unused.
  [[maybe_unused]] GdkDisplay* const display = gtk_widget_get_display(area);
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) {
    return MakeX11PictureOutlet(area);
  }
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    return MakeWaylandPictureOutlet(area);
  }
#endif
  return nullptr;
}

}  // namespace gtk_shell
