#include "win32/dialog.h"

#include <exception>
#include <new>

#include "product/product.h"
#include "win32/app_context.h"
#include "win32/commands.h"
#include "win32/resource_error.h"
#include "win32/string_ids.h"
#include "win32/strings.h"

namespace win32 {

Dialog::Dialog(UINT templateId, Dialog* owner) : m_templateId(templateId), m_owner(owner) {}

Dialog::~Dialog() {
  if (m_hWnd != nullptr) {
    ::DestroyWindow(m_hWnd);
  }
}

DWORD Dialog::HelpContext() const {
  return HELP_CONTEXT_DIALOG_BASE + m_templateId;
}

Dialog* Dialog::FromHandle(HWND window) {
  if (window == nullptr ||
      reinterpret_cast<DLGPROC>(::GetWindowLongPtrW(window, DWLP_DLGPROC)) != &Dialog::DialogProc) {
    return nullptr;
  }
  return reinterpret_cast<Dialog*>(::GetWindowLongPtrW(window, DWLP_USER));
}

const MessageMap& Dialog::ThisMessageMap() {
  static constexpr MessageEntry entries[] = {
      OnCommand<IDOK, &Dialog::OnOkCommand>(),
      OnCommand<IDCANCEL, &Dialog::OnCancelCommand>(),
  };
  static constexpr MessageMap map{nullptr, entries};
  return map;
}

BOOL Dialog::OnInitDialog() {
  return TRUE;
}

void Dialog::OnOK() {
  EndDialog(IDOK);
}

void Dialog::OnCancel() {
  EndDialog(IDCANCEL);
}

LRESULT Dialog::Default() {
  // DefDlgProc would call back into our procedure; for the messages handlers hand on (paint,
  // system commands, timers) it defers to DefWindowProc anyway.
  return ::DefWindowProcW(m_hWnd, m_current.message, m_current.wParam, m_current.lParam);
}

void Dialog::OnPaint() {
  Default();
}

void Dialog::OnSysCommand(UINT, LPARAM) {
  Default();
}

HWND Dialog::FindOwner() const {
  if (m_ownerWindow != nullptr) {
    return m_ownerWindow;
  }
  if (m_owner != nullptr) {
    return m_owner->Handle();
  }
  AppContext* app = AppContext::Current();
  if (app == nullptr || app->MainWindow() == nullptr || app->MainWindow() == this) {
    return nullptr;
  }
  const HWND main = app->MainWindow()->Handle();
  return main != nullptr ? ::GetAncestor(main, GA_ROOT) : nullptr;
}

INT_PTR Dialog::DoModal() {
  const HWND owner = FindOwner();
  // The owner takes no input while the dialog is up, but goes on painting.
  const bool disabledOwner = owner != nullptr && ::IsWindowEnabled(owner);
  if (disabledOwner) {
    ::EnableWindow(owner, FALSE);
  }
  m_endModal = false;
  m_modalResult = -1;
  const HWND window = ::CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(m_templateId), owner,
                                           &Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
  if (window != nullptr) {
    RunModalLoop();
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (disabledOwner) {
    ::EnableWindow(owner, TRUE);
  }
  if (owner != nullptr && window != nullptr && ::GetActiveWindow() == window) {
    ::SetActiveWindow(owner);
  }
  if (m_hWnd != nullptr) {
    ::DestroyWindow(m_hWnd);
  }
  return m_modalResult;
}

void Dialog::RunModalLoop() {
  // A template without WS_VISIBLE is shown when the loop first finds nothing to do.
  bool shown = (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
  while (!m_endModal && m_hWnd != nullptr) {
    MSG message;
    if (!shown && !::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
      ::UpdateWindow(m_hWnd);
      shown = true;
      continue;
    }
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT ends every loop: leave it for the one outside.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (got == -1) {
      break;
    }
    if (PreTranslate(message)) {
      continue;
    }
    if (m_hWnd == nullptr || !::IsDialogMessageW(m_hWnd, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

bool Dialog::PreTranslate(const MSG& message) {
  // F1 with Shift, Ctrl and Alt up, in this dialog: the main window gets ID_HELP, from where it
  // reaches the application.
  const bool inDialog = message.hwnd == m_hWnd || ::IsChild(m_hWnd, message.hwnd);
  if (message.message != WM_KEYDOWN || message.wParam != VK_F1 || !inDialog ||
      ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0) {
    return false;
  }
  AppContext* app = AppContext::Current();
  const HWND main =
      app != nullptr && app->MainWindow() != nullptr ? app->MainWindow()->Handle() : nullptr;
  ::SendMessageW(main != nullptr ? main : m_hWnd, WM_COMMAND, ID_HELP, 0);
  return true;
}

void Dialog::EndDialog(INT_PTR result) {
  m_modalResult = result;
  m_endModal = true;
  // Wakes the loop in case the call came from outside a dispatched message.
  if (m_hWnd != nullptr) {
    ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
  }
}

void Dialog::CentreWindow() {
  const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  const bool overOwner = owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT over{};
  if (overOwner) {
    ::GetWindowRect(owner, &over);
    ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
  } else {
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    over = monitor.rcWork;
  }
  const RECT& area = monitor.rcWork;
  RECT self{};
  ::GetWindowRect(m_hWnd, &self);
  const int width = self.right - self.left;
  const int height = self.bottom - self.top;
  int x = (over.left + over.right) / 2 - width / 2;
  int y = (over.top + over.bottom) / 2 - height / 2;
  // Keep inside the work area; the top left corner wins when the window is larger than it.
  if (x + width > area.right) {
    x = area.right - width;
  }
  if (x < area.left) {
    x = area.left;
  }
  if (y + height > area.bottom) {
    y = area.bottom - height;
  }
  if (y < area.top) {
    y = area.top;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lParam);
    self->m_hWnd = window;
    ::SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  }
  if (self == nullptr) {
    return FALSE;
  }
  return self->HandleMessage(message, wParam, lParam);
}

INT_PTR Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const CurrentMessage outer = m_current;
  m_current = {message, wParam, lParam};
  INT_PTR handled = FALSE;
  try {
    if (message == WM_INITDIALOG) {
      handled = HandleInitDialog();
    } else {
      LRESULT result = 0;
      bool ran = Dispatch(message, wParam, lParam, result);
      // Commands no dialog takes go on to the application (ID_HELP among them).
      if (!ran && message == WM_COMMAND && AppContext::Current() != nullptr) {
        ran = AppContext::Current()->Dispatch(message, wParam, lParam, result);
      }
      if (ran) {
        if (message == WM_QUERYDRAGICON) {
          // One of the few messages whose result a dialog procedure returns directly.
          handled = static_cast<INT_PTR>(result);
        } else {
          if (m_hWnd != nullptr) {
            ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
          }
          handled = TRUE;
        }
      }
    }
  } catch (...) {
    handled = HandleException(message);
  }
  if (message == WM_NCDESTROY) {
    HandleNcDestroy();
  }
  m_current = outer;
  return handled;
}

INT_PTR Dialog::HandleInitDialog() {
  RECT before{};
  ::GetWindowRect(m_hWnd, &before);
  BOOL result = TRUE;
  try {
    result = OnInitDialog();
  } catch (...) {
    // The rest of the initialisation is skipped; the window stays and can be closed.
    result = static_cast<BOOL>(HandleException(WM_INITDIALOG));
  }
  RECT after{};
  ::GetWindowRect(m_hWnd, &after);
  const bool moved = !::EqualRect(&before, &after);
  if (!moved && (::GetWindowLongW(m_hWnd, GWL_STYLE) & DS_CENTER) == 0) {
    CentreWindow();
  }
  return result;
}

INT_PTR Dialog::HandleException(UINT message) noexcept {
  // The built-in text, and the satellite's form of it.
  const wchar_t* text = product::wide_text::ERROR_UNEXPECTED;
  UINT textId = IDS_FRAMEWORK_UNEXPECTED_ERROR;
  try {
    throw;
  } catch (const ResourceError&) {
    text = RESOURCE_ERROR_TEXT;
    textId = IDS_FRAMEWORK_RESOURCE_UNAVAILABLE;
  } catch (const std::bad_alloc&) {
    text = product::wide_text::ERROR_MEMORY;
    textId = IDS_FRAMEWORK_OUT_OF_MEMORY;
  } catch (...) {
  }
  if (message == WM_PAINT) {
    // A failing paint ends silently: that frame is skipped, and the region is validated so
    // that the failure does not repeat at once.
    if (m_hWnd != nullptr) {
      ::ValidateRect(m_hWnd, nullptr);
    }
    return TRUE;
  }
  try {
    const std::wstring shown = LoadResourceStringOr(textId, text);
    if (AppContext* app = AppContext::Current()) {
      app->DoMessageBox(m_hWnd, shown, MB_OK | MB_ICONSTOP);
    } else {
      ::MessageBoxW(m_hWnd, shown.c_str(), nullptr, MB_OK | MB_ICONSTOP);
    }
  } catch (...) {
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

void Dialog::HandleNcDestroy() {
  ::SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
  m_hWnd = nullptr;
  // Nothing may use the main-window reference once its window is gone.
  AppContext* app = AppContext::Current();
  if (app != nullptr && app->MainWindow() == this) {
    app->SetMainWindow(nullptr);
  }
}

}  // namespace win32
