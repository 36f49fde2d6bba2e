/*
 * Turns input events into one flag, which the first act sets and nothing clears.
 * HandleCapabilities creates the pointer and keyboard the seat has, and their listeners call Acted
 * for what counts as the user's doing. The saver's loop reads the flag through UserActed between
 * dispatches, so no handler has to end the program itself.
 */
#include "linux/saver/wayland_seat.h"

#include <unistd.h>

namespace saver {
WaylandSeat::WaylandSeat(wl_seat* seat) : m_seat(seat) {
  static const wl_seat_listener listener = {
      .capabilities = &WaylandSeat::HandleCapabilities,
      .name = [](void*, wl_seat*, const char*) {},
  };
  // libwayland keeps both pointers: the listener is static for that reason, and this object must
  // stay at its address while events can arrive.
  wl_seat_add_listener(seat, &listener, this);
}

// A device that comes or goes changes the capabilities; the old pointer and keyboard belong to
// what was there before, so they are let go and asked for anew.
void WaylandSeat::HandleCapabilities(void* seatData, wl_seat* seat, std::uint32_t capabilities) {
  WaylandSeat& self = *static_cast<WaylandSeat*>(seatData);
  self.m_pointer.reset();
  self.m_keyboard.reset();
  // A new pointer sends its own enter event, so the position of the old one no longer holds.
  self.m_pointerInside = false;
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0) {
    static const wl_pointer_listener listener = {
        .enter = &WaylandSeat::HandlePointerEnter,
        .leave = &WaylandSeat::HandlePointerLeave,
        .motion = &WaylandSeat::HandlePointerMotion,
        .button =
            [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
               std::uint32_t state) {
              // A release does not count: letting go of a button held since before the overlay
              // came up leaves it running.
              if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
                static_cast<WaylandSeat*>(data)->Acted();
              }
            },
        .axis = [](void* data, wl_pointer*, std::uint32_t, std::uint32_t,
                   wl_fixed_t) { static_cast<WaylandSeat*>(data)->Acted(); },
        .frame = [](void*, wl_pointer*) {},
        .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
        .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
        .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
        .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    };
    self.m_pointer.reset(wl_seat_get_pointer(seat));
    wl_pointer_add_listener(self.m_pointer.get(), &listener, &self);
  }
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0) {
    static const wl_keyboard_listener listener = {
        .keymap = &WaylandSeat::HandleKeymap,
        .enter = [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
        .leave = [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
        .key = &WaylandSeat::HandleKey,
        .modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::uint32_t, std::uint32_t) {},
        .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
    };
    self.m_keyboard.reset(wl_seat_get_keyboard(seat));
    wl_keyboard_add_listener(self.m_keyboard.get(), &listener, &self);
  }
}

void WaylandSeat::HandlePointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                                     wl_surface*, wl_fixed_t x, wl_fixed_t y) {
  WaylandSeat& self = *static_cast<WaylandSeat*>(data);
  // A null surface hides the cursor. This has to be asked for on each enter, with that event's
  // serial, since the image is undefined again after entering.
  wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
  self.m_pointerInside = true;
  self.m_pointerX = x;
  self.m_pointerY = y;
}

void WaylandSeat::HandlePointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
  static_cast<WaylandSeat*>(data)->m_pointerInside = false;
}

void WaylandSeat::HandlePointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x,
                                      wl_fixed_t y) {
  WaylandSeat& self = *static_cast<WaylandSeat*>(data);
  // Positions are in 1/256 of a unit and compared exactly: after an enter at x = 2560 (10.0) and
  // with y unchanged, a motion to 2560 is ignored and one to 2561 counts.
  if (!self.m_pointerInside || x != self.m_pointerX || y != self.m_pointerY) {
    self.Acted();
  }
}

void WaylandSeat::HandleKeymap(void*, wl_keyboard*, std::uint32_t, int fd, std::uint32_t) {
  // The received descriptor is ours to close, and each new keyboard sends a keymap, so leaving it
  // open would leak one each time.
  close(fd);
}

void WaylandSeat::HandleKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                            std::uint32_t state) {
  // The key code is not looked at, so pressing Shift alone ends the overlay.
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
    static_cast<WaylandSeat*>(data)->Acted();
  }
}

}  // namespace saver
