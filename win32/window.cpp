#include "win32/window.h"

namespace win32 {

namespace {

constexpr const wchar_t* WINDOW_CLASS = L"QuorvelWindow";

// Registers the framework's window class once per process: no background brush (the program
// paints everything), no class cursor (each window answers WM_SETCURSOR or takes the arrow).
bool RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  static const ATOM atom = [&] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = WINDOW_CLASS;
    return ::RegisterClassExW(&windowClass);
  }();
  return atom != 0;
}

}  // namespace

Window::~Window() {
  Destroy();
}

bool Window::Create(DWORD exStyle, DWORD style, const RECT& place, HWND parent) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (m_hWnd != nullptr || !RegisterWindowClass(instance, &Window::WindowProc)) {
    return false;
  }
  const HWND window = ::CreateWindowExW(exStyle, WINDOW_CLASS, L"", style, place.left, place.top,
                                        place.right - place.left, place.bottom - place.top, parent,
                                        nullptr, instance, this);
  return window != nullptr && m_hWnd == window;
}

void Window::Destroy() {
  if (m_hWnd != nullptr) {
    ::DestroyWindow(m_hWnd);
  }
}

const MessageMap& Window::ThisMessageMap() {
  static constexpr MessageMap map{nullptr, {}};
  return map;
}

LRESULT Window::Default() {
  return ::DefWindowProcW(m_hWnd, m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CALLBACK Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->m_hWnd = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (self == nullptr) {
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const CurrentMessage outer = m_current;
  m_current = {message, wParam, lParam};
  LRESULT result = 0;
  try {
    if (!Dispatch(message, wParam, lParam, result)) {
      result = Default();
    }
  } catch (...) {
    // Nothing unwinds through the system's code. A paint that fails is skipped (the region is
    // validated so it does not repeat at once); any other failure ends the window.
    result = 0;
    if (message == WM_PAINT) {
      ::ValidateRect(m_hWnd, nullptr);
    } else if (message == WM_NCCREATE || message == WM_CREATE) {
      result = message == WM_CREATE ? -1 : FALSE;  // the window is not made
    } else if (message != WM_NCDESTROY && message != WM_DESTROY) {
      ::DestroyWindow(m_hWnd);
    }
  }
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    m_hWnd = nullptr;
    m_current = outer;
    try {
      OnFinalDestroy();
    } catch (...) {
    }
    return result;
  }
  m_current = outer;
  return result;
}

}  // namespace win32
