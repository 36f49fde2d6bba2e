// Ctrl-C and SIGTERM stop a render between two frames instead of killing it mid-write, so that
// its temporary files are removed; the signal is raised again afterwards for the shell to see.
// SIGPIPE (a reader that went away) is caught the same way: the write fails, the temporary files
// go, and the run then dies by it.
// A blocked open, read or write (a FIFO, a pipe) is ended by the signal, not restarted. Once the
// files begin to be put in place (the point of no return), a signal no longer stops the run.
#pragma once

namespace render {

class InterruptWatch {
 public:
  // Catches SIGINT, SIGTERM and SIGPIPE until destroyed; after HoldOff, ignores them from then
  // on, so that the process ends with the run's status.
  InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
  ~InterruptWatch();

  // Whether a signal has arrived; safe to poll from the render loop.
  static bool Requested();

  // A descriptor that becomes readable once a signal has arrived, for a wait to poll beside what
  // it waits for (see interruptible_stream.h); -1 while no watch is set.
  static int WakeDescriptor();

  // From now on a signal is noted but no longer felt: calls are restarted, and RaiseCaughtSignal
  // does nothing. Called once the run has begun to put its files in place, which it completes.
  static void HoldOff();

  // Restores the default action and raises the signal that arrived, if one did, unless HoldOff
  // was called.
  void RaiseCaughtSignal();
};

}  // namespace render
