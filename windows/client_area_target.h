// The drawing target of one frame: a window's client area, reached through a DC the caller owns.
#pragma once

#include "glow/frame_cycle.h"
#include "win32/windows_api.h"

namespace windows {

class ClientAreaTarget final : public glow::DrawingTarget {
 public:
  ClientAreaTarget(HWND window, HDC clientDc) : m_window(window), m_dc(clientDc) {}

  glow::Size ClientSize() const override;
  // Copies the canvas to the client area's top left corner with SetDIBitsToDevice; the canvas's
  // words are already the bytes of a top-down 32-bit BI_RGB DIB, so nothing is converted and no
  // GDI object is made.
  void Present(glow::ConstSurfaceView canvas) override;

 private:
  HWND m_window;
  HDC m_dc;
};

}  // namespace windows
