// The picture outlet on an X11 display: a child window of the toplevel's X window, laid over the
// picture area, on the screen's default 24-bit TrueColor visual with a colormap and border of its
// own (so it may sit in a 32-bit ARGB toplevel), that selects no input: keys, clicks, motion and
// scrolling go on to GTK's window. Frames are put on it through MIT-SHM (linux/present/), with a
// round trip awaited before the picture is written again (plain image requests without it); what
// the server loses of it (an Expose) is put again from the last picture.
//
// It talks to the server over a connection of its own to GDK's display rather than GDK's through
// Xlib-XCB: the child's events then come to it alone, so a GLib source on its socket sees every
// Expose and GDK never sees events of a window it did not make, and the round trip after a put
// waits for the outlet's requests only, never behind GDK's.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "linux/picture_outlet.h"

namespace gtk_shell {

// The outlet for `area` (realized, on an X11 display), or none when the display's screen does
// not show the engine's pixels as they lie in memory. Where the server lacks MIT-SHM, frames go
// as plain image requests, which still cost less than GTK's drawing.
std::unique_ptr<PictureOutlet> MakeX11PictureOutlet(GtkWidget* area);

}  // namespace gtk_shell
