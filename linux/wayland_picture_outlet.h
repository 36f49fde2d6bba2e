// The picture outlet on Wayland: a wl_surface of the program's own, made a desynchronized
// subsurface of the toplevel's surface and laid over the picture area, shown from wl_shm
// buffers. It speaks on GTK's connection through an event queue of its own, so that GTK's
// dispatch never runs its handlers and it never runs GTK's; GTK's event source reads the
// connection, and the outlet handles what came for it, without waiting, whenever it is called.
// Its input region is empty: the pointer and the keyboard stay GTK's, on the area beneath.
//
// A frame is shown only when the compositor has shown the last one (its frame callback came
// back) and a buffer is free, as ReadyForFrame says: the frame timer runs no frame until then,
// and a frame presented anyway is not shown (the screen keeps the last one). A surface nobody
// sees gets no frame callback, so the animation pauses there. A subsurface's position is its
// parent's state, applied when the parent commits, and GTK commits its surface only when it
// draws: a new place asks GTK to draw the area once.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "linux/picture_outlet.h"

namespace gtk_shell {

// Null where `area`'s display is not Wayland, its toplevel has no wl_surface yet (the area is
// not realized), or the compositor offers no wl_subcompositor or wl_shm. The outlet must go
// before the area's toplevel is unrealized, since its subsurface hangs on the toplevel's surface.
std::unique_ptr<PictureOutlet> MakeWaylandPictureOutlet(GtkWidget* area);

}  // namespace gtk_shell
