// What the in-process tests share: the one application object of the test program (a CGlowApp
// that records message boxes and WinHelp calls instead of showing them), steps run from inside
// a modal loop, and small window helpers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32/dialog.h"
#include "win32/windows_api.h"
#include "windows/glow_app.h"

namespace testing_support {

using windows::CGlowApp;

struct MessageBoxCall {
  std::wstring text;
  UINT type;
};

struct WinHelpCall {
  std::wstring file;
  UINT command;
  ULONG_PTR data;
};

class RecordingApp : public CGlowApp {
 public:
  int DoMessageBox(HWND owner, const std::wstring& text, UINT type) override;
  BOOL CallWinHelp(HWND window, const std::wstring& helpFile, UINT command,
                   ULONG_PTR data) override;

  // Forgets the calls, the main window and any satellite a test put in use.
  void Reset();

  std::vector<MessageBoxCall> messageBoxes;
  std::vector<WinHelpCall> helpCalls;
  BOOL helpResult = FALSE;
};

// The test program's application object.
RecordingApp& TheApp();

// Runs `step` once from whatever message loop the thread is in, about `delayMs` from now.
// Returns an id for Cancel.
UINT_PTR After(UINT delayMs, std::function<void()> step);
void Cancel(UINT_PTR step);

// Runs `dialog` modally; `probe` runs inside its loop once the window is visible and should end it.
// A probe that does not end it within 20 s ends it with -2.
INT_PTR RunModal(win32::Dialog& dialog, std::function<void()> probe);

// Runs `step` with this thread's visible window captioned `caption` once there is one, looking
// every 20 ms; with null if none has shown up within 5 s.
void WhenWindowShown(const std::wstring& caption, std::function<void(HWND)> step);

// Dispatches the thread's messages for `ms` milliseconds.
void PumpFor(DWORD ms);

// Waits, dispatching messages, until `condition` holds or `ms` milliseconds have passed.
bool PumpUntil(const std::function<bool()>& condition, DWORD ms);

// A visible top-level window of this thread with caption `caption`, or null.
HWND FindThreadWindow(const std::wstring& caption);

std::wstring WindowText(HWND window);

}  // namespace testing_support
