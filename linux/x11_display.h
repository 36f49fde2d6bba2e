// What the program needs of an X11 display that GDK offers only through its X11 backend: whether
// anyone will grant a window full screen, and a line when the connection is lost. On other
// backends (Wayland) the compositor always answers, and GDK keeps its own report.
#pragma once

#include <gdk/gdk.h>

namespace gtk_shell {

// Whether a request for full screen will be answered: false on an X11 display whose window
// manager does not offer _NET_WM_STATE_FULLSCREEN, or that has no window manager at all (a
// kiosk started with xinit).
bool WindowManagerGrantsFullScreen(GdkDisplay* display);

// On an X11 display, replaces GDK's silent exit on a lost connection with one that writes
// "quorvel: lost the connection to the X server", as quorvel-saver does, and exits with status 1.
void ReportLostDisplay(GdkDisplay* display);

}  // namespace gtk_shell
