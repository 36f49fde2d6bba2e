// Move-only owners for the device contexts and GDI objects a handler uses. Each is acquired in
// its constructor (throwing ResourceError when the system refuses) and released in its
// destructor, which never throws.
#pragma once

#include <atomic>
#include <utility>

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
  const PAINTSTRUCT& Paint() const { return m_paint; }

 private:
  HWND m_window;
  PAINTSTRUCT m_paint{};
  HDC m_dc = nullptr;
};

// A memory DC (CreateCompatibleDC / DeleteDC).
class MemoryDc {
 public:
  explicit MemoryDc(HDC compatibleWith)
      : m_dc(RequireResource(::CreateCompatibleDC(compatibleWith))) {
    ++g_liveGdiHandles;
  }
  MemoryDc(MemoryDc&& other) noexcept : m_dc(std::exchange(other.m_dc, nullptr)) {}
  MemoryDc& operator=(MemoryDc&&) = delete;
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  ~MemoryDc() {
    if (m_dc != nullptr) {
      ::DeleteDC(m_dc);
      --g_liveGdiHandles;
    }
  }
  HDC Handle() const { return m_dc; }

 private:
  HDC m_dc;
};

// One GDI object (pen, brush, bitmap, font, region), deleted with DeleteObject.
template <typename Handle>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(Handle handle) : m_handle(RequireResource(handle)) { ++g_liveGdiHandles; }
  GdiObject(GdiObject&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) {
      Reset();
      m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ~GdiObject() { Reset(); }

  Handle Get() const { return m_handle; }
  void Reset() noexcept {
    if (m_handle != nullptr) {
      ::DeleteObject(m_handle);
      m_handle = nullptr;
      --g_liveGdiHandles;
    }
  }

 private:
  Handle m_handle = nullptr;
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
