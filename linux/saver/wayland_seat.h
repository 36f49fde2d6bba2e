// The seat as the screen saver listens to it: the first key press, pointer motion, button or
// scroll ends the overlay. A pointer entering is not the user's doing (it arrives when a surface
// appears under a still pointer), so neither it nor a motion to where the pointer already was
// counts. The pointer's image is hidden over the overlay.
#pragma once

#include <wayland-client.h>

#include "linux/present/wayland_handles.h"

namespace saver {

class WaylandSeat {
 public:
  explicit WaylandSeat(wl_seat* seat);
  WaylandSeat(const WaylandSeat&) = delete;
  WaylandSeat& operator=(const WaylandSeat&) = delete;

  bool UserActed() const { return m_userActed; }

 private:
  static void HandleCapabilities(void* seatData, wl_seat* seat, std::uint32_t capabilities);
  static void HandlePointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                                 wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  static void HandlePointerLeave(void* data, wl_pointer* pointer, std::uint32_t serial,
                                 wl_surface* surface);
  static void HandlePointerMotion(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x,
                                  wl_fixed_t y);
  static void HandleKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format, int fd,
                           std::uint32_t size);
  static void HandleKey(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                        std::uint32_t key, std::uint32_t state);
  void Acted() { m_userActed = true; }

  present::SeatOwner m_seat;
  present::PointerOwner m_pointer;
  present::KeyboardOwner m_keyboard;
  bool m_pointerInside = false;
  wl_fixed_t m_pointerX = 0;
  wl_fixed_t m_pointerY = 0;
  bool m_userActed = false;
};

}  // namespace saver
