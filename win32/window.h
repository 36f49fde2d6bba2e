// A plain window (not a dialog) of a window class registered by the framework: the object reaches
// its window through the creation parameter and GWLP_USERDATA, messages go through the class's
// message map, and anything unhandled goes to DefWindowProc. Exceptions stop at the window
// procedure: a failing paint is skipped, any other failure destroys the window.
#pragma once

#include "win32/message_map.h"
#include "win32/windows_api.h"

namespace win32 {

class Window : public MessageTarget {
 public:
  Window() = default;
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Makes the window; false when the system refuses. `parent` is the parent of a child window or
  // the owner of a top-level one.
  bool Create(DWORD exStyle, DWORD style, const RECT& place, HWND parent);
  void Destroy();

  HWND Handle() const { return m_hWnd; }

  static const MessageMap& ThisMessageMap();
  const MessageMap& GetMessageMap() const override { return ThisMessageMap(); }

 protected:
  // The default processing of the message being handled.
  LRESULT Default();
  // Runs when the window is gone (WM_NCDESTROY), after the handle has been cleared.
  virtual void OnFinalDestroy() {}

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  CurrentMessage m_current;
};

}  // namespace win32
