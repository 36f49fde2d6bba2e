// Move-only owners for the device contexts and GDI objects a handler uses. Each is acquired in
// its constructor (throwing ResourceError when the system refuses) and released in its
// destructor, which never throws.
#pragma once

#include <atomic>
#include <utility>

#include "glow/unique_handle.h"
#include "win32/resource_error.h"
#include "win32/windows_api.h"

namespace win32 {

// How many DCs and GDI objects the owners below hold at this moment, in the whole process: the
// system's own count (GetGuiResources) is missing under Wine, so tests read this one to see that
// what a frame takes it gives back.
inline std::atomic<long> g_liveGdiHandles{0};

inline long LiveGdiHandles() {
  return g_liveGdiHandles.load();
}

// A DC that ReleaseDC gives back: a window's client-area DC or its whole DC.
class ReleasedDc {
 public:
  ReleasedDc(ReleasedDc&& other) noexcept
      : m_window(other.m_window), m_dc(std::exchange(other.m_dc, nullptr)) {}
  ReleasedDc& operator=(ReleasedDc&&) = delete;
  ReleasedDc(const ReleasedDc&) = delete;
  ReleasedDc& operator=(const ReleasedDc&) = delete;
  ~ReleasedDc() {
    if (m_dc != nullptr) {
      ::ReleaseDC(m_window, m_dc);
      --g_liveGdiHandles;
    }
  }
  HDC Handle() const { return m_dc; }

 protected:
  ReleasedDc(HWND window, HDC dc) : m_window(window), m_dc(RequireResource(dc)) {
    ++g_liveGdiHandles;
  }

 private:
  HWND m_window;
  HDC m_dc;
};

// A window's client-area DC (GetDC).
class ClientDc : public ReleasedDc {
 public:
  explicit ClientDc(HWND window) : ReleasedDc(window, ::GetDC(window)) {}
};

// A whole window's DC, caption and frame included (GetWindowDC).
class WindowDc : public ReleasedDc {
 public:
  explicit WindowDc(HWND window) : ReleasedDc(window, ::GetWindowDC(window)) {}
};

// The DC of one WM_PAINT (BeginPaint / EndPaint); making it validates the update region.
class PaintDc {
 public:
  explicit PaintDc(HWND window) : m_window(window) {
    m_dc = RequireResource(::BeginPaint(window, &m_paint));
    ++g_liveGdiHandles;
  }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  ~PaintDc() {
    ::EndPaint(m_window, &m_paint);
    --g_liveGdiHandles;
  }
  HDC Handle() const { return m_dc; }

 private:
  HWND m_window;
  PAINTSTRUCT m_paint{};
  HDC m_dc = nullptr;
};

// Takes a handle the system has just made, throwing ResourceError when it refused, and counts it.
template <typename Handle>
Handle CountedResource(Handle handle) {
  RequireResource(handle);
  ++g_liveGdiHandles;
  return handle;
}

// How the counted owners below give their handle back: `Delete`, and one fewer in the count.
template <typename CountedHandle, auto Delete>
struct CountedHandleTraits {
  using Handle = CountedHandle;
  static constexpr CountedHandle EMPTY = nullptr;
  static void Release(CountedHandle handle) noexcept {
    Delete(handle);
    --g_liveGdiHandles;
  }
};

// A memory DC (CreateCompatibleDC / DeleteDC).
class MemoryDc : public glow::UniqueHandle<CountedHandleTraits<HDC, &::DeleteDC>> {
 public:
  explicit MemoryDc(HDC compatibleWith)
      : UniqueHandle(CountedResource(::CreateCompatibleDC(compatibleWith))) {}
  HDC Handle() const { return Get(); }
};

template <typename Handle>
using GdiObjectTraits = CountedHandleTraits<Handle, &::DeleteObject>;

// One GDI object (pen, brush, bitmap, font, region), deleted with DeleteObject.
template <typename Handle>
class GdiObject : public glow::UniqueHandle<GdiObjectTraits<Handle>> {
 public:
  GdiObject() = default;
  explicit GdiObject(Handle handle)
      : glow::UniqueHandle<GdiObjectTraits<Handle>>(CountedResource(handle)) {}
};

using Bitmap = GdiObject<HBITMAP>;
using Pen = GdiObject<HPEN>;
using Brush = GdiObject<HBRUSH>;

// Selects an object into a DC for one scope and puts the previous one back, so that the object
// can be deleted afterwards.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object)
      : m_dc(dc), m_previous(RequireResource(::SelectObject(dc, object))) {}
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  ~Selection() { ::SelectObject(m_dc, m_previous); }

 private:
  HDC m_dc;
  HGDIOBJ m_previous;
};

}  // namespace win32
