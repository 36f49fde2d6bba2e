// Move-only owners for what the Linux programs hold of an X server: the connection, replies, a
// window made, a graphics context. Destructors never throw.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "glow/unique_handle.h"

namespace present {

// XCB replies and events are malloc'd and released with free().
struct FreeDeleter {
  void operator()(void* memory) const noexcept { std::free(memory); }
};
template <typename T>
using XReply = std::unique_ptr<T, FreeDeleter>;

struct XConnectionTraits {
  using Handle = xcb_connection_t*;
  static constexpr xcb_connection_t* EMPTY = nullptr;
  static void Release(xcb_connection_t* connection) noexcept { xcb_disconnect(connection); }
};
// One connection to an X server; a connection that failed must still be disconnected.
using XConnection = glow::UniqueHandle<XConnectionTraits>;

// A server-side resource this client made, freed with `Free` when the owner goes.
template <void (*Free)(xcb_connection_t*, std::uint32_t)>
class XResource {
 public:
  XResource() = default;
  XResource(xcb_connection_t* connection, std::uint32_t id) : m_connection(connection), m_id(id) {}
  ~XResource() { Reset(); }
  XResource(XResource&& other) noexcept
      : m_connection(other.m_connection), m_id(std::exchange(other.m_id, 0)) {}
  XResource& operator=(XResource&& other) noexcept {
    if (this != &other) {
      Reset();
      m_connection = other.m_connection;
      m_id = std::exchange(other.m_id, 0);
    }
    return *this;
  }
  XResource(const XResource&) = delete;
  XResource& operator=(const XResource&) = delete;

  std::uint32_t Get() const { return m_id; }

  void Reset() noexcept {
    if (m_id != 0) {
      Free(m_connection, std::exchange(m_id, 0));
    }
  }

 private:
  xcb_connection_t* m_connection = nullptr;
  std::uint32_t m_id = 0;
};

inline void DestroyWindow(xcb_connection_t* connection, std::uint32_t window) {
  xcb_destroy_window(connection, window);
}
inline void FreeGc(xcb_connection_t* connection, std::uint32_t gc) {
  xcb_free_gc(connection, gc);
}
using OwnedWindow = XResource<DestroyWindow>;
using GraphicsContext = XResource<FreeGc>;

}  // namespace present
