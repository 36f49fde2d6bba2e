#include "linux/x11_display.h"

#include <unistd.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

namespace gtk_shell {
namespace {

#ifdef GDK_WINDOWING_X11
// Xlib calls this when the connection fails, and ends the process if it returns: nothing of the
// display may be used here, so the line goes out with write and the process ends at once.
extern "C" int ExitOnLostConnection(Display*) {
  static constexpr char LINE[] = "quorvel: lost the connection to the X server\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, LINE, sizeof LINE - 1);
  ::_exit(1);
}
#endif

}  // namespace

bool WindowManagerGrantsFullScreen([[maybe_unused]] GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) {
    return gdk_x11_screen_supports_net_wm_hint(gdk_x11_display_get_screen(display),
                                               "_NET_WM_STATE_FULLSCREEN");
  }
#endif
  return true;
}

void ReportLostDisplay([[maybe_unused]] GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) {
    XSetIOErrorHandler(&ExitOnLostConnection);
  }
#endif
}

}  // namespace gtk_shell
