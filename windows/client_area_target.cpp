/*
 * Copies a 32-bit canvas to a DC unscaled, and measures the client area that a frame has to fill.
 */
#include "windows/client_area_target.h"

namespace windows {

void PresentCanvas(HDC dc, glow::Point at, glow::ConstSurfaceView canvas) {
  if (canvas.IsEmpty()) {
    return;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  // The row length in memory is the stride, not the visible width: with width 100 and stride 104,
  // the last four pixels of each row are skipped.
  info.bmiHeader.biWidth = static_cast<LONG>(canvas.stride);
  info.bmiHeader.biHeight = -canvas.height;  // negative: rows run top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  ::SetDIBitsToDevice(dc, at.x, at.y, static_cast<DWORD>(canvas.width),
                      static_cast<DWORD>(canvas.height), 0, 0, 0, static_cast<UINT>(canvas.height),
                      canvas.pixels, &info, DIB_RGB_COLORS);
}

glow::Size ClientAreaTarget::ClientSize() const {
  RECT client{};
  ::GetClientRect(m_window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

}  // namespace windows
