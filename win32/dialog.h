// A modal dialog built from a dialog template in the application's resources. The object reaches
// its window through the creation parameter and DWLP_USER; messages go through the class's
// message map, and anything unhandled goes to the default processing.
#pragma once

#include "win32/message_map.h"
#include "win32/windows_api.h"

namespace win32 {

class Dialog : public MessageTarget {
 public:
  // `owner` null: the application's main window owns the dialog, if there is one.
  explicit Dialog(UINT templateId, Dialog* owner = nullptr);
  ~Dialog() override;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Makes the window, runs its modal loop until EndDialog, destroys the window and returns the
  // result EndDialog was given; -1 when the window could not be made.
  INT_PTR DoModal();
  // Makes `owner`, a window of any program, the owner of the dialog instead of a Dialog object
  // or the main window; null goes back to those.
  void SetOwnerWindow(HWND owner) { m_ownerWindow = owner; }
  // Ends the modal loop with `result` once the current message has been handled.
  void EndDialog(INT_PTR result);

  HWND Handle() const { return m_hWnd; }
  DWORD HelpContext() const;

  // The dialog object of one of our dialog windows, or null for any other window.
  static Dialog* FromHandle(HWND window);

  static const MessageMap& ThisMessageMap();
  const MessageMap& GetMessageMap() const override { return ThisMessageMap(); }

 protected:
  // Runs once the controls exist, before the window is first shown. TRUE lets the system give
  // the focus to the first control.
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  // The default processing of the message being handled.
  LRESULT Default();
  // The default dialog painting: opens and closes a paint DC, which validates the update region.
  void OnPaint();
  // The default processing of a system command (move, size, minimize, close and the rest).
  void OnSysCommand(UINT id, LPARAM lParam);

  // Centres the window: one without an owner in the work area of the primary monitor, one with
  // an owner over that owner, kept inside the work area of the owner's monitor.
  void CentreWindow();

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleInitDialog();
  INT_PTR HandleException(UINT message) noexcept;
  void HandleNcDestroy();
  HWND FindOwner() const;
  void RunModalLoop();
  bool PreTranslate(const MSG& message);

  void OnOkCommand() { OnOK(); }
  void OnCancelCommand() { OnCancel(); }

  UINT m_templateId;
  Dialog* m_owner;
  HWND m_ownerWindow = nullptr;
  HWND m_hWnd = nullptr;
  CurrentMessage m_current;
  bool m_endModal = false;
  INT_PTR m_modalResult = -1;
};

}  // namespace win32
