// Ctrl-C and SIGTERM stop a render between two frames instead of killing it mid-write, so that
// its temporary files are removed; the signal is raised again afterwards for the shell to see.
// A blocked open or read (a FIFO, a pipe) is ended by the signal, not restarted.
#pragma once

namespace render {

class InterruptWatch {
 public:
  // Catches SIGINT and SIGTERM until destroyed.
  InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
  ~InterruptWatch();

  // Whether a signal has arrived; safe to poll from the render loop.
  static bool Requested();

  // Restores the default action and raises the signal that arrived, if one did.
  void RaiseCaughtSignal();
};

}  // namespace render
