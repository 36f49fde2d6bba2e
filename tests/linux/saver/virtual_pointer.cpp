// A pointer for the Wayland tests, as wtype is a keyboard: plugs a virtual pointer into the
// compositor's seat (wlr virtual pointer protocol), waits for clients to bind the new pointer,
// sends one action, and unplugs it.
//
// usage: virtual-pointer motion|button|scroll [PAUSE_MS]
//        virtual-pointer click X Y WIDTH HEIGHT   (a left click at X,Y of a layout WIDTHxHEIGHT)
// (WAYLAND_DISPLAY names the compositor)
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

// Filled in by HandleGlobal during the first roundtrip. A pointer still null after that means the
// compositor did not announce the interface.
struct Globals {
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

// Runs once for each global announced. The unnamed last parameter is the version offered; binding
// version 1 suits any offer.
void HandleGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                  std::uint32_t) {
  auto& globals = *static_cast<Globals*>(data);
  // With several seats the first one announced is kept.
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr) {
    globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}

int Fail(const char* message) {
  std::fprintf(stderr, "virtual-pointer: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return Fail("usage: virtual-pointer motion|button|scroll [PAUSE_MS] | click X Y WIDTH HEIGHT");
  }
  const std::string_view action = argv[1];
  const bool click = action == "click";
  // Six counts the program name, the action and the four numbers.
  if (click && argc != 6) {
    return Fail("usage: virtual-pointer click X Y WIDTH HEIGHT");
  }
  // For a click argv[2] is X, so the pause stays at 300 ms. Text that is not a number makes atoi
  // return 0, which means no pause.
  const int pauseMs = argc > 2 && !click ? std::atoi(argv[2]) : 300;
  wl_display* const display = wl_display_connect(nullptr);
  if (display == nullptr) {
    return Fail("cannot connect to the compositor");
  }
  Globals globals;
  // Static because libwayland keeps the pointer instead of copying the struct. The empty
  // global_remove is needed, since an event whose handler is null aborts the program.
  static const wl_registry_listener listener = {
      .global = HandleGlobal, .global_remove = [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(wl_display_get_registry(display), &listener, &globals);
  // Waits until the compositor has handled the registry request, so the globals it announces have
  // reached HandleGlobal before they are tested.
  wl_display_roundtrip(display);
  if (globals.seat == nullptr || globals.manager == nullptr) {
    return Fail("the compositor offers no seat or no virtual pointers");
  }
  zwlr_virtual_pointer_v1* const pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  wl_display_roundtrip(display);
  // The roundtrip proves only that the compositor has the pointer. Nothing tells this program when
  // other clients have bound it, so it waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
  // The protocol carries 32-bit milliseconds, so the cast wraps about every 49.7 days.
  const std::uint32_t time =
      static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  if (click) {
    // Absolute: the layout's point X,Y whatever the pointer's place was, then a press and release.
    zwlr_virtual_pointer_v1_motion_absolute(pointer, time,
                                            static_cast<std::uint32_t>(std::atoi(argv[2])),
                                            static_cast<std::uint32_t>(std::atoi(argv[3])),
                                            static_cast<std::uint32_t>(std::atoi(argv[4])),
                                            static_cast<std::uint32_t>(std::atoi(argv[5])));
    // Ends the motion's group of events, so the press that follows is a separate step at the new
    // position.
    zwlr_virtual_pointer_v1_frame(pointer);
    zwlr_virtual_pointer_v1_button(pointer, time + 1, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    zwlr_virtual_pointer_v1_button(pointer, time + 2, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
  } else if (action == "motion") {
    // Relative: 7 right and 5 down. wl_fixed_t has 8 fraction bits, so 7 is sent as 1792.
    zwlr_virtual_pointer_v1_motion(pointer, time, wl_fixed_from_int(7), wl_fixed_from_int(5));
  } else if (action == "button") {
    zwlr_virtual_pointer_v1_button(pointer, time, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    zwlr_virtual_pointer_v1_button(pointer, time + 1, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
  } else if (action == "scroll") {
    zwlr_virtual_pointer_v1_axis(pointer, time, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                 wl_fixed_from_int(10));
  } else {
    return Fail("the action must be motion, button, scroll or click");
  }
  // Closes the group each branch leaves open: the last release, the motion or the scroll.
  zwlr_virtual_pointer_v1_frame(pointer);
  wl_display_roundtrip(display);
  // Keeps the pointer plugged in while clients handle the events, since the next request removes
  // it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  zwlr_virtual_pointer_v1_destroy(pointer);
  // Makes sure the removal has been handled before the connection closes.
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
