// quorvel-saver's main loop: one frame every --delay microseconds, the window's size followed
// as it changes, and an end as soon as SIGTERM or SIGINT arrives or the window goes away.
#pragma once

#include "linux/saver/saver_options.h"

namespace saver {

// Blocks SIGTERM and SIGINT in this thread (and so in every thread made after it), to be read
// from a descriptor in the loop instead. Call before anything starts a thread.
void BlockEndingSignals();

// Runs the animation until it is asked to end; returns the exit status. Throws SaverError when
// it cannot start or loses the X server.
int RunSaver(const SaverOptions& options);

}  // namespace saver
