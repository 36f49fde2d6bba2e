// quorvel-saver's main loop: one frame every --delay microseconds, the window's size followed
// as it changes, and an end when the window goes away. SIGTERM and SIGINT keep their default
// action: the hack dies by the signal at once, even while it waits for a server that does not
// answer, as a screen locker needs; nothing is left behind (see present::SharedImageMemory).
#pragma once

#include "linux/saver/saver_options.h"

namespace saver {

// Unblocks SIGTERM and SIGINT, which a parent may have left blocked, so that they end the process.
void LetEndingSignalsEndTheProcess();

// Runs the animation until it is asked to end; returns the exit status. Throws SaverError when
// it cannot start or loses the X server.
int RunSaver(const SaverOptions& options);

}  // namespace saver
