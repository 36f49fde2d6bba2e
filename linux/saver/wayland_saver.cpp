/*
 * Runs the saver over one Wayland connection, from connecting to exit. The constructor makes two
 * roundtrips: the first collects the registry's globals, the second the outputs' descriptions,
 * from which the layer surfaces are made. Run then repeats one cycle: check for an end, drop
 * closed surfaces, draw what is due, and sleep in Dispatch until the next due time or an event.
 * Listeners run inside the dispatching calls, and the loop acts afterwards on the state they
 * leave. A lost connection or a protocol error leaves as an exception.
 */
#include "linux/saver/wayland_saver.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "glow/random.h"
#include "linux/present/wayland_handles.h"
#include "linux/saver/corner_text.h"
#include "linux/saver/overlay_lock.h"
#include "linux/saver/saver_error.h"
#include "linux/saver/wayland_seat.h"
#include "linux/saver/wayland_surface_target.h"

namespace saver {
namespace {

using Clock = std::chrono::steady_clock;

// The versions asked for: what the code below uses, or less where the compositor offers less.
constexpr std::uint32_t COMPOSITOR_VERSION = 4;  // wl_surface.damage_buffer
constexpr std::uint32_t OUTPUT_VERSION = 4;      // done, scale, name
constexpr std::uint32_t SEAT_VERSION = 5;        // release
constexpr std::uint32_t LAYER_SHELL_VERSION = 4;

// Binds at the lower of the two versions, because asking for more than the compositor offers is a
// protocol error that ends the connection. With 6 offered and 4 wanted the result is 4; with 3
// offered it is 3. T must be the C type that belongs to `interface`, as the cast is unchecked.
template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// Serves the error messages only; the connection is made with nullptr, so libwayland reads the
// environment itself.
std::string DisplayName() {
  const char* const name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0' ? name : "wayland-0";
}

// Whole seconds are split off first, because ppoll rejects a nanosecond part of 1,000,000,000 or
// more: 1.5 s becomes 1 s and 500,000,000 ns. The duration must not be negative.
timespec ToTimespec(Clock::duration duration) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(duration - seconds);
  return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

SurfaceRole RoleFor(WindowChoice choice) {
  switch (choice) {
    case WindowChoice::Root:
      return SurfaceRole::Wallpaper;
    case WindowChoice::Overlay:
      return SurfaceRole::Overlay;
    case WindowChoice::OwnWindow:
    case WindowChoice::GivenId:
      break;
  }
  return SurfaceRole::Window;
}

// A surface and when its next frame is due.
struct Animated {
  std::unique_ptr<WaylandSurfaceTarget> target;
  Clock::time_point nextFrame = Clock::now();
};

class WaylandSaver;

// One wl_output global: its scale, and once it has told all about itself, its own surface.
struct Output {
  WaylandSaver* saver = nullptr;
  std::uint32_t name = 0;
  present::OutputOwner output;
  int scale = 1;
  bool described = false;
  // Declared after `output`, so it is destroyed first and the surface is gone before the wl_output
  // it was placed on.
  Animated surface;
};

class WaylandSaver {
 public:
  explicit WaylandSaver(const SaverOptions& options);
  int Run();

 private:
  static void HandleGlobal(void* data, wl_registry* registry, std::uint32_t name,
                           const char* interface, std::uint32_t version);
  static void HandleGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  static int ScaleOf(void* data, wl_output* output);
  void AddOutput(std::uint32_t name, std::uint32_t version);
  void OutputDescribed(Output& output);
  void DrawDueFrames(std::optional<Clock::time_point>& wake);
  void DrawIfDue(Animated& animated, Clock::time_point now, bool counted,
                 std::optional<Clock::time_point>& wake);
  void DropClosedSurfaces();
  void Roundtrip();
  void Dispatch(std::optional<Clock::time_point> wake);
  [[noreturn]] void LostCompositor();

  const SaverOptions& m_options;
  const SurfaceRole m_role;
  // Goes up by one for each surface made: with a given seed of 7, the first gets 7 and the second
  // 8.
  std::uint32_t m_nextSeed;
  // Declared before the objects made over the connection: members are destroyed in reverse order,
  // so the display goes after them.
  present::WaylandDisplay m_display;
  present::RegistryOwner m_registry;
  present::CompositorOwner m_compositor;
  present::ShmOwner m_shm;
  present::LayerShellOwner m_layerShell;
  present::WmBaseOwner m_wmBase;
  present::ViewporterOwner m_viewporter;
  present::FractionalScaleManagerOwner m_fractionalScale;
  std::unique_ptr<WaylandSeat> m_seat;
  // Keyed by the registry's name for the global, which is what global_remove reports. Held by
  // pointer, so that the address given to an output's listener stays the same.
  std::map<std::uint32_t, std::unique_ptr<Output>> m_outputs;
  Animated m_window;
  FpsMeter m_meter;
  const Clock::duration m_delay;
};

WaylandSaver::WaylandSaver(const SaverOptions& options)
    : m_options(options),
      m_role(RoleFor(options.window)),
      m_nextSeed(options.seed.value_or(glow::SeedFromClock())),
      m_display(wl_display_connect(nullptr)),
      m_delay(std::chrono::microseconds(options.delayMicroseconds)) {
  if (m_display == nullptr) {
    throw SaverError("cannot connect to the Wayland compositor '" + DisplayName() + "'");
  }
  static const wl_registry_listener listener = {
      .global = &WaylandSaver::HandleGlobal,
      .global_remove = &WaylandSaver::HandleGlobalRemove,
  };
  m_registry.reset(wl_display_get_registry(m_display.get()));
  wl_registry_add_listener(m_registry.get(), &listener, this);
  // The globals are announced during this roundtrip, and the binds HandleGlobal sends are answered
  // after it. So no output is described before the globals present at the start have been seen, in
  // whatever order they came.
  Roundtrip();
  if (m_compositor == nullptr || m_shm == nullptr) {
    throw SaverError("the Wayland compositor '" + DisplayName() +
                     "' offers no wl_compositor or no wl_shm");
  }
  if (m_role != SurfaceRole::Window && m_layerShell == nullptr) {
    throw SaverUnavailable(
        "the compositor offers no layer shell (zwlr_layer_shell_v1), which the wallpaper and the "
        "screen saver need on Wayland (GNOME and weston lack it): run 'quorvel --fullscreen' "
        "instead");
  }
  if (m_role == SurfaceRole::Window && m_wmBase == nullptr) {
    throw SaverUnavailable("the compositor offers no xdg-shell windows (xdg_wm_base)");
  }
  // The window is tied to no output, so it is made here and asks ScaleOf for the scale when it
  // enters one. The shell it does not use is passed as null.
  if (m_role == SurfaceRole::Window) {
    const WaylandGlobals globals{m_compositor.get(), m_shm.get(),        nullptr,
                                 m_wmBase.get(),     m_viewporter.get(), m_fractionalScale.get()};
    m_window.target = std::make_unique<WaylandSurfaceTarget>(
        globals, SurfaceSetup{.role = SurfaceRole::Window,
                              .seed = m_nextSeed++,
                              .scaleOf = &WaylandSaver::ScaleOf,
                              .scaleContext = this});
  }
  // The outputs' descriptions, and with them their surfaces.
  Roundtrip();
}

void WaylandSaver::HandleGlobal(void* data, wl_registry* registry, std::uint32_t name,
                                const char* interface, std::uint32_t version) {
  auto& self = *static_cast<WaylandSaver*>(data);
  const std::string_view offered = interface;
  if (offered == wl_compositor_interface.name) {
    self.m_compositor.reset(
        Bind<wl_compositor>(registry, name, wl_compositor_interface, version, COMPOSITOR_VERSION));
  } else if (offered == wl_shm_interface.name) {
    self.m_shm.reset(Bind<wl_shm>(registry, name, wl_shm_interface, version, 1));
  } else if (offered == zwlr_layer_shell_v1_interface.name) {
    self.m_layerShell.reset(Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface,
                                                      version, LAYER_SHELL_VERSION));
  } else if (offered == xdg_wm_base_interface.name) {
    self.m_wmBase.reset(Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1));
    static const xdg_wm_base_listener listener = {
        .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) {
          xdg_wm_base_pong(base, serial);
        }};
    xdg_wm_base_add_listener(self.m_wmBase.get(), &listener, &self);
  } else if (offered == wp_viewporter_interface.name) {
    self.m_viewporter.reset(
        Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1));
  } else if (offered == wp_fractional_scale_manager_v1_interface.name) {
    self.m_fractionalScale.reset(Bind<wp_fractional_scale_manager_v1>(
        registry, name, wp_fractional_scale_manager_v1_interface, version, 1));
  } else if (offered == wl_seat_interface.name && self.m_role == SurfaceRole::Overlay &&
             self.m_seat == nullptr) {
    // Bound for the overlay alone, since input ends neither a wallpaper nor a window. The first
    // seat announced is the one kept.
    self.m_seat = std::make_unique<WaylandSeat>(
        Bind<wl_seat>(registry, name, wl_seat_interface, version, SEAT_VERSION));
  } else if (offered == wl_output_interface.name) {
    self.AddOutput(name, version);
  }
}

// An output that goes away takes its surface and canvas with it.
void WaylandSaver::HandleGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  static_cast<WaylandSaver*>(data)->m_outputs.erase(name);
}

int WaylandSaver::ScaleOf(void* data, wl_output* output) {
  for (const auto& [name, known] : static_cast<WaylandSaver*>(data)->m_outputs) {
    if (known->output.get() == output) {
      return known->scale;
    }
  }
  return 1;
}

void WaylandSaver::AddOutput(std::uint32_t name, std::uint32_t version) {
  auto output = std::make_unique<Output>();
  output->saver = this;
  output->name = name;
  output->output.reset(
      Bind<wl_output>(m_registry.get(), name, wl_output_interface, version, OUTPUT_VERSION));
  static const wl_output_listener listener = {
      .geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                     std::int32_t, const char*, const char*, std::int32_t) {},
      .mode = [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
      .done =
          [](void* data, wl_output*) {
            auto& described = *static_cast<Output*>(data);
            described.saver->OutputDescribed(described);
          },
      .scale = [](void* data, wl_output*,
                  std::int32_t factor) { static_cast<Output*>(data)->scale = factor; },
      .name = [](void*, wl_output*, const char*) {},
      .description = [](void*, wl_output*, const char*) {},
  };
  // The listener holds the Output's heap address, which the move into the map does not change. No
  // event can come in between, because events are delivered only while dispatching.
  wl_output_add_listener(output->output.get(), &listener, output.get());
  m_outputs[name] = std::move(output);
}

// The surface is made once the output has said its scale, so that the first frame already has
// the device size; a later change of scale reaches the surface that is there.
void WaylandSaver::OutputDescribed(Output& output) {
  output.described = true;
  if (output.surface.target != nullptr) {
    output.surface.target->SetOutputScale(output.scale);
    return;
  }
  if (m_role == SurfaceRole::Window || m_layerShell == nullptr) {
    return;
  }
  const WaylandGlobals globals{m_compositor.get(), m_shm.get(),
                               m_layerShell.get(), nullptr,
                               m_viewporter.get(), m_fractionalScale.get()};
  output.surface.target =
      std::make_unique<WaylandSurfaceTarget>(globals, SurfaceSetup{.role = m_role,
                                                                   .output = output.output.get(),
                                                                   .outputScale = output.scale,
                                                                   .seed = m_nextSeed++});
  output.surface.nextFrame = Clock::now();
}

// Draws the surface if its time has come, then lowers `wake` to its next due time if it can draw
// again. After a committed frame it cannot until the frame callback arrives, so it sets no wake
// time and the callback's event ends the wait instead.
void WaylandSaver::DrawIfDue(Animated& animated, Clock::time_point now, bool counted,
                             std::optional<Clock::time_point>& wake) {
  WaylandSurfaceTarget* const target = animated.target.get();
  if (target == nullptr || !target->CanDraw()) {
    return;
  }
  if (animated.nextFrame <= now) {
    target->DrawFrame(m_options.fps == FpsDisplay::Shown ? m_meter.Text() : std::string());
    if (counted && m_options.fps == FpsDisplay::Shown) {
      m_meter.FrameShown(Clock::now(), ProcessorTime());
    }
    // A steady pace: late frames are not made up for in a burst.
    animated.nextFrame += m_delay;
    // With a delay of 20 ms, a frame due at 100 and drawn at 105 makes the next one due at 120.
    // Drawn at 130, that would already be past, so the next moves to 150.
    if (animated.nextFrame < now) {
      animated.nextFrame = now + m_delay;
    }
  }
  // Asked again because drawing may have changed the answer. A frame that was not presented leaves
  // no callback to wait for, so it needs the timer.
  if (target->CanDraw() && (!wake || animated.nextFrame < *wake)) {
    wake = animated.nextFrame;
  }
}

void WaylandSaver::DrawDueFrames(std::optional<Clock::time_point>& wake) {
  const Clock::time_point now = Clock::now();
  bool counted = true;  // the --fps line counts the frames of one surface
  DrawIfDue(m_window, now, counted, wake);
  for (auto& [name, output] : m_outputs) {
    if (output->surface.target != nullptr) {
      // The first output with a surface is the counted one, and only when there is no window;
      // counting three outputs at the same pace would triple the rate shown.
      DrawIfDue(output->surface, now, counted && m_window.target == nullptr, wake);
      counted = false;
    }
  }
}

// A layer surface the compositor closed (its output went, or it was told to go) is let go; the
// output gets no other.
void WaylandSaver::DropClosedSurfaces() {
  for (auto& [name, output] : m_outputs) {
    if (output->surface.target != nullptr && output->surface.target->IsClosed()) {
      // Let go here and not in the closed event, whose handler is still using the target.
      output->surface.target.reset();
    }
  }
}

// Returns 0 when the user acts or the window is closed; a failure leaves by exception. With
// nothing to draw there is no wake time and the loop waits for events, so it carries on when an
// output is plugged in after the last one went.
int WaylandSaver::Run() {
  while (true) {
    if (m_seat != nullptr && m_seat->UserActed()) {
      return 0;
    }
    if (m_window.target != nullptr && m_window.target->IsClosed()) {
      return 0;
    }
    DropClosedSurfaces();
    std::optional<Clock::time_point> wake;
    DrawDueFrames(wake);
    Dispatch(wake);
  }
}

void WaylandSaver::Roundtrip() {
  if (wl_display_roundtrip(m_display.get()) < 0) {
    LostCompositor();
  }
}

// Waits for the compositor's events until `wake` (none: until an event comes), and handles them.
void WaylandSaver::Dispatch(std::optional<Clock::time_point> wake) {
  wl_display* const display = m_display.get();
  // prepare_read fails while events are still queued, so those are handled first. Once it succeeds
  // a read is announced, and every path from here must end it with read_events or cancel_read.
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) {
      LostCompositor();
    }
  }
  // Requests made while drawing must leave before the wait, or the compositor would have nothing
  // to answer. EAGAIN means the socket is full for now; the rest stays buffered for a later flush.
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    LostCompositor();
  }
  pollfd connection{wl_display_get_fd(display), POLLIN, 0};
  std::optional<timespec> timeout;
  if (wake) {
    const Clock::time_point now = Clock::now();
    // A time already past becomes zero, so ppoll returns at once; it would reject a negative
    // timeout.
    timeout = ToTimespec(*wake > now ? *wake - now : Clock::duration{});
  }
  const int ready = ppoll(&connection, 1, timeout ? &*timeout : nullptr, nullptr);
  // A hangup counts as ready too, and the read then fails and reports the loss. A timeout or an
  // interrupting signal takes the other branch, which gives up the announced read.
  if (ready > 0) {
    if (wl_display_read_events(display) < 0) {
      LostCompositor();
    }
  } else {
    wl_display_cancel_read(display);
  }
  // read_events only queues what arrived; the listeners run here.
  if (wl_display_dispatch_pending(display) < 0) {
    LostCompositor();
  }
}

// EPROTO means the compositor ended the connection over a request it judged invalid, and
// libwayland then keeps the interface and the error code. Other errors, such as a closed socket,
// get the general message.
void WaylandSaver::LostCompositor() {
  if (wl_display_get_error(m_display.get()) == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(m_display.get(), &interface, &id);
    throw SaverError("the Wayland compositor refused a request (" +
                     std::string(interface != nullptr ? interface->name : "unknown") + " error " +
                     std::to_string(code) + ")");
  }
  throw SaverError("lost the connection to the Wayland compositor '" + DisplayName() + "'");
}

}  // namespace

// The overlay lock is taken before connecting, so a second overlay ends with status 0 and makes no
// surface. The lock is declared before the saver and so outlives it.
int RunWaylandSaver(const SaverOptions& options) {
  // Held until the process ends.
  const std::optional<OverlayLock> lock =
      options.window == WindowChoice::Overlay ? OverlayLock::Take() : OverlayLock::Unshared();
  if (!lock) {
    return 0;  // another overlay already covers this session
  }
  WaylandSaver saver(options);
  return saver.Run();
}

}  // namespace saver
