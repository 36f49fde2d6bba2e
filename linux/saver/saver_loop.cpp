/*
 * Drives the X11 animation: connects, takes a window, then alternates between draining the
 * server's events and drawing a frame when one is due. EventHandler either stores a new size in
 * the target or reports the end; the stored size reaches the frame cycle just before the next
 * frame. The wait is a ppoll on the connection's descriptor, so an event cuts it short.
 */
#include "linux/saver/saver_loop.h"

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "glow/frame_cycle.h"
#include "glow/random.h"
#include "linux/present/x_handles.h"
#include "linux/present/x_window_target.h"
#include "linux/saver/corner_text.h"
#include "linux/saver/saver_error.h"
#include "linux/saver/saver_window.h"

namespace saver {
namespace {

using present::PutMethod;
using present::XWindowTarget;
using Clock = std::chrono::steady_clock;

enum class LoopState { Running, Ended };

// What one event from the server means for the loop.
class EventHandler {
 public:
  EventHandler(const SaverWindow& window, XWindowTarget& target)
      : m_window(window), m_target(target) {}

  LoopState Handle(const xcb_generic_event_t& event) {
    // The top bit marks an event sent with SendEvent. A client message, code 33, arrives that way
    // as 161 and has to be masked back to match its case.
    switch (event.response_type & 0x7F) {
      case 0: {
        // BadWindow or BadDrawable: the window went away between two requests.
        const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
        if (error.error_code == XCB_WINDOW || error.error_code == XCB_DRAWABLE) {
          return LoopState::Ended;
        }
        return LoopState::Running;
      }
      case XCB_CONFIGURE_NOTIFY: {
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (configure.window == m_window.Id()) {
          // Only stores the size; RunSaver passes it to cycle.Resize at the next frame, so several
          // resizes in one batch lead to one call.
          m_target.SetClientSize(m_window.CanvasSize({configure.width, configure.height}));
        }
        return LoopState::Running;
      }
      case XCB_DESTROY_NOTIFY: {
        const auto& destroy = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        return destroy.window == m_window.Id() ? LoopState::Ended : LoopState::Running;
      }
      case XCB_CLIENT_MESSAGE: {
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        // Without the first test an absent atom, which is 0, would match a message whose first
        // word is 0; the data may be read as 32-bit words only when the format is 32.
        const bool closeAsked = m_window.DeleteWindowAtom() != XCB_ATOM_NONE &&
                                message.format == 32 &&
                                message.data.data32[0] == m_window.DeleteWindowAtom();
        return closeAsked ? LoopState::Ended : LoopState::Running;
      }
      default:
        return LoopState::Running;
    }
  }

 private:
  const SaverWindow& m_window;
  XWindowTarget& m_target;
};

LoopState HandleQueuedEvents(xcb_connection_t* connection, EventHandler& handler) {
  LoopState state = LoopState::Running;
  while (present::XReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
    // An end does not stop the loop, so the queue is still emptied.
    if (handler.Handle(*event) == LoopState::Ended) {
      state = LoopState::Ended;
    }
  }
  // xcb_poll_for_event gives null both for an empty queue and for a broken connection, so the two
  // are told apart here.
  if (xcb_connection_has_error(connection) != 0) {
    throw SaverError("lost the connection to the X server");
  }
  return state;
}

// Splits off whole seconds, as ppoll refuses a nanosecond part of 1000000000 or more: 1.5 s
// becomes 1 and 500000000. The caller never passes a negative duration.
timespec ToTimespec(Clock::duration duration) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(duration - seconds);
  return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

}  // namespace

void LetEndingSignalsEndTheProcess() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // The signal mask is inherited through exec; signals other than these two keep their state.
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

int RunSaver(const SaverOptions& options) {
  // Declared first so that it is destroyed last, after the window and the target that use it.
  const present::XConnection connection = OpenDisplay();
  xcb_connection_t* const x = connection.Get();
  const SaverWindow window(x, options);
  XWindowTarget target(x, window.Id(), window.Depth(), window.InitialSize(),
                       PutMethod::SharedMemory);
  CornerTextOverlay cornerText;
  target.SetOverlay(&cornerText);
  EventHandler handler(window, target);

  glow::FrameCycle cycle;
  const glow::Size startSize = window.InitialSize();
  if (!cycle.Initialise(startSize, options.seed.value_or(glow::SeedFromClock()))) {
    throw SaverError("cannot make the " + std::to_string(startSize.width) + "x" +
                     std::to_string(startSize.height) +
                     " picture: A required resource was unavailable.");
  }
  FpsMeter meter;
  const Clock::duration delay = std::chrono::microseconds(options.delayMicroseconds);
  Clock::time_point nextFrame = Clock::now();

  while (true) {
    // Emptied before each wait: XCB may already have read events off the socket while it waited
    // for a reply, and ppoll would not report those.
    if (HandleQueuedEvents(x, handler) == LoopState::Ended) {
      return 0;
    }
    const Clock::time_point now = Clock::now();
    // Even with no delay at all, the server gets a look between frames.
    pollfd server{xcb_get_file_descriptor(x), POLLIN, 0};
    const timespec timeout = ToTimespec(nextFrame > now ? nextFrame - now : Clock::duration{});
    ppoll(&server, 1, &timeout, nullptr);
    // Events are handled before a frame, and a wait that ended early, as by a signal, starts
    // again.
    if ((server.revents & POLLIN) != 0 || Clock::now() < nextFrame) {
      continue;
    }
    // A size whose surfaces cannot be had is tried again on the next frame; until then the
    // picture goes on at the old size.
    cycle.Resize(target.ClientSize());
    cycle.RunFrame(target);
    if (options.fps == FpsDisplay::Shown) {
      // Measured after the frame is shown, so new text appears with the next one.
      meter.FrameShown(Clock::now(), ProcessorTime());
      cornerText.SetText(meter.Text());
    }
    // A steady pace: late frames are not made up for in a burst.
    nextFrame += delay;
    // With a delay of 100 ms, a frame due at 1000 and begun at 1250 would put the next at 1100,
    // already past, so it is set to 1350.
    if (nextFrame < now) {
      nextFrame = now + delay;
    }
  }
}

}  // namespace saver
