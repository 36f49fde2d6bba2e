#include "render/interrupt_watch.h"

#include <signal.h>

#include <csignal>

namespace render {

namespace {

// A signal handler can only leave a note; this is the one process-wide value the tool keeps.
volatile std::sig_atomic_t g_caughtSignal = 0;
bool g_heldOff = false;

constexpr int WATCHED_SIGNALS[] = {SIGINT, SIGTERM};

extern "C" void NoteSignal(int signal) {
  g_caughtSignal = signal;
}

void SetAction(int signal, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  // No SA_RESTART: a call blocked on something that may never come (opening a FIFO that no one
  // writes, reading a pipe) returns EINTR, so the signal is felt at once. Writes to regular
  // files are not interrupted; the loop looks at the note between frames.
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

InterruptWatch::InterruptWatch() {
  for (int signal : WATCHED_SIGNALS) {
    SetAction(signal, NoteSignal);
  }
}

InterruptWatch::~InterruptWatch() {
  for (int signal : WATCHED_SIGNALS) {
    SetAction(signal, SIG_DFL);
  }
}

bool InterruptWatch::Requested() {
  return g_caughtSignal != 0 && !g_heldOff;
}

void InterruptWatch::HoldOff() {
  g_heldOff = true;
  for (int signal : WATCHED_SIGNALS) {
    SetAction(signal, NoteSignal, SA_RESTART);
  }
}

void InterruptWatch::RaiseCaughtSignal() {
  const int signal = g_caughtSignal;
  if (signal != 0 && !g_heldOff) {
    SetAction(signal, SIG_DFL);
    ::raise(signal);
  }
}

}  // namespace render
