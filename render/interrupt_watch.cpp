#include "render/interrupt_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace render {

namespace {

// A signal handler can only leave a note; this is the one process-wide value the tool keeps.
volatile std::sig_atomic_t g_caughtSignal = 0;
volatile std::sig_atomic_t g_heldOff = 0;

constexpr int WATCHED_SIGNALS[] = {SIGINT, SIGTERM, SIGPIPE};

// The self-pipe a signal writes a byte into, so that a poll anywhere sees it (-1: no watch).
int g_wakeRead = -1;
int g_wakeWrite = -1;

// The thread that made the watch: the one whose waits (an open, a write) the signal must end.
pthread_t g_watchingThread;

extern "C" void NoteSignal(int signal) {
  g_caughtSignal = signal;
  if (g_wakeWrite >= 0 && g_heldOff == 0) {
    const int saved = errno;
    const char note = 1;
    if (::write(g_wakeWrite, &note, 1) < 0) {
      // The pipe is full, so a wake-up is already waiting.
    }
    errno = saved;
  }
  // The kernel gives a process's signal to any thread that does not block it, such as an
  // encoder's worker; passed on, it ends the wait of the thread that opens and writes the files.
  if (pthread_equal(pthread_self(), g_watchingThread) == 0) {
    pthread_kill(g_watchingThread, signal);
  }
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
  g_watchingThread = pthread_self();
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_wakeRead = ends[0];
    g_wakeWrite = ends[1];
  }
  for (int signal : WATCHED_SIGNALS) {
    SetAction(signal, NoteSignal);
  }
}

InterruptWatch::~InterruptWatch() {
  // A run that has put its files in place has succeeded: a signal while the process ends does
  // not make it die by the signal.
  for (int signal : WATCHED_SIGNALS) {
    SetAction(signal, g_heldOff != 0 ? SIG_IGN : SIG_DFL);
  }
  if (g_wakeRead >= 0) {
    ::close(std::exchange(g_wakeRead, -1));
    ::close(std::exchange(g_wakeWrite, -1));
  }
}

int InterruptWatch::WakeDescriptor() {
  return g_wakeRead;
}

bool InterruptWatch::Requested() {
  return g_caughtSignal != 0 && !g_heldOff;
}

void InterruptWatch::HoldOff() {
  g_heldOff = 1;
  for (int signal : WATCHED_SIGNALS) {
    SetAction(signal, NoteSignal, SA_RESTART);
  }
  // Writes wait for room again, as the commit needs.
  char notes[64];
  while (g_wakeRead >= 0 && ::read(g_wakeRead, notes, sizeof notes) > 0) {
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
