// quorvel-saver's Wayland back end: a wallpaper on the background layer of every output
// (--root), a screen saver on the overlay layer (--overlay), or a window of its own, through the
// wlr layer shell and wl_shm with no toolkit. One event loop: a frame for each surface every
// --delay microseconds once the compositor has shown its last one, outputs followed as they come
// and go, and the overlay ended by the user's first key, motion, button or scroll.
#pragma once

#include "linux/saver/saver_options.h"

namespace saver {

// Runs until it is asked to end; returns the exit status. Throws SaverUnavailable when the
// compositor lacks the layer shell, SaverError when it cannot start or loses the compositor.
int RunWaylandSaver(const SaverOptions& options);

}  // namespace saver
