// A move-only owner of one handle from a C or system interface, for the owners that differ only
// in how they give their handle back (the shells' GDI objects, kernel handles, GObjects, cairo
// surfaces, main-loop sources). Portable: the release call comes from `Traits`, which says
//
//   using Handle = ...;                          the handle's type
//   static constexpr Handle EMPTY = ...;         the value that owns nothing
//   static void Release(Handle handle) noexcept; gives a handle that is not EMPTY back
#pragma once

#include <utility>

namespace glow {

template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) noexcept : m_handle(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      m_handle = other.Release();
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  Handle Get() const noexcept { return m_handle; }
  explicit operator bool() const noexcept { return m_handle != Traits::EMPTY; }

  // Gives the handle back now, if there is one.
  void Reset() noexcept {
    if (m_handle != Traits::EMPTY) {
      Traits::Release(Release());
    }
  }

  // Hands the handle over to the caller, who must give it back.
  [[nodiscard]] Handle Release() noexcept { return std::exchange(m_handle, Traits::EMPTY); }

 private:
  Handle m_handle = Traits::EMPTY;
};

}  // namespace glow
