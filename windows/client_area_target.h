// The drawing targets of one frame: a window's client area, or one area of it (a monitor's part
// of a window that covers several), reached through a DC the caller owns.
#pragma once

#include "glow/frame_cycle.h"
#include "win32/windows_api.h"

namespace windows {

// Copies `canvas` to `dc` with its top left corner at `at` with SetDIBitsToDevice; the canvas's
// words are already the bytes of a top-down 32-bit BI_RGB DIB, so nothing is converted and no
// GDI object is made.
void PresentCanvas(HDC dc, glow::Point at, glow::ConstSurfaceView canvas);

class ClientAreaTarget final : public glow::DrawingTarget {
 public:
  ClientAreaTarget(HWND window, HDC clientDc) : m_window(window), m_dc(clientDc) {}

  glow::Size ClientSize() const override;
  void Present(glow::ConstSurfaceView canvas) override { PresentCanvas(m_dc, {0, 0}, canvas); }

 private:
  HWND m_window;
  HDC m_dc;
};

// One fixed area of a client area, in client coordinates.
class AreaTarget final : public glow::DrawingTarget {
 public:
  AreaTarget(HDC clientDc, glow::Rect area) : m_dc(clientDc), m_area(area) {}

  glow::Size ClientSize() const override { return m_area.GetSize(); }
  void Present(glow::ConstSurfaceView canvas) override {
    PresentCanvas(m_dc, {m_area.left, m_area.top}, canvas);
  }

 private:
  HDC m_dc;
  glow::Rect m_area;
};

}  // namespace windows
