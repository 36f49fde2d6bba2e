/*
 * Lets a test act from inside a modal loop. After keeps a step in a map under its thread timer's
 * id, and RunStep takes it out and runs it when a message loop dispatches that timer; RunModal and
 * WhenWindowShown poll by chaining such steps. Steps therefore run on the thread that set them,
 * and only while it dispatches messages.
 */
#include "tests/windows/test_support.h"

#include <map>
#include <memory>
#include <utility>

namespace testing_support {

namespace {

std::map<UINT_PTR, std::function<void()>>& PendingSteps() {
  static std::map<UINT_PTR, std::function<void()>> steps;
  return steps;
}

void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  auto& steps = PendingSteps();
  const auto found = steps.find(id);
  // A timer message already queued when Cancel ran can still arrive, and then finds no step.
  if (found == steps.end()) {
    return;
  }
  // Moved out and erased before the call, because the step may itself call After, which can be
  // given this same id again.
  std::function<void()> step = std::move(found->second);
  steps.erase(found);
  step();
}

}  // namespace

int RecordingApp::DoMessageBox(HWND, const std::wstring& text, UINT type) {
  messageBoxes.push_back({text, type});
  return IDOK;
}

BOOL RecordingApp::CallWinHelp(HWND, const std::wstring& helpFile, UINT command, ULONG_PTR data) {
  helpCalls.push_back({helpFile, command, data});
  return helpResult;
}

void RecordingApp::Reset() {
  messageBoxes.clear();
  helpCalls.clear();
  helpResult = FALSE;
  SetMainWindow(nullptr);
  UseSatellite({});
}

// The one application object, made during static initialisation as in the program.
RecordingApp g_testApp;

RecordingApp& TheApp() {
  return g_testApp;
}

UINT_PTR After(UINT delayMs, std::function<void()> step) {
  const UINT_PTR id = ::SetTimer(nullptr, 0, delayMs == 0 ? 1 : delayMs, &RunStep);
  // Storing after SetTimer is early enough: RunStep runs only when this thread dispatches
  // messages.
  PendingSteps()[id] = std::move(step);
  return id;
}

void Cancel(UINT_PTR step) {
  ::KillTimer(nullptr, step);
  PendingSteps().erase(step);
}

namespace {

// Runs `probe` once `dialog` is on screen: a template without WS_VISIBLE is shown only when
// its modal loop first falls idle, which a busy start can put off. Stops once `running` is
// false, when the dialog object may be gone.
void WhenShown(win32::Dialog& dialog, std::shared_ptr<bool> running, std::function<void()> probe) {
  if (!*running) {
    return;
  }
  if (dialog.Handle() != nullptr && ::IsWindowVisible(dialog.Handle())) {
    probe();
    return;
  }
  After(20, [&dialog, running, probe = std::move(probe)]() mutable {
    WhenShown(dialog, running, std::move(probe));
  });
}

}  // namespace

// The first look comes after about 50 ms, further ones 20 ms apart. `running` is shared because
// leftover timers can fire after this call has returned, when `dialog` may be gone; they test it
// before touching the dialog.
INT_PTR RunModal(win32::Dialog& dialog, std::function<void()> probe) {
  auto running = std::make_shared<bool>(true);
  After(50, [&dialog, running, probe = std::move(probe)]() mutable {
    WhenShown(dialog, running, std::move(probe));
  });
  // A probe that fails before closing the dialog must not hang the test program.
  const UINT_PTR watchdog = After(20000, [&dialog, running] {
    if (*running) {
      dialog.EndDialog(-2);
    }
  });
  const INT_PTR result = dialog.DoModal();
  *running = false;
  Cancel(watchdog);
  return result;
}

namespace {

void LookForWindow(const std::wstring& caption, std::function<void(HWND)> step, int triesLeft) {
  const HWND found = FindThreadWindow(caption);
  if (found != nullptr || triesLeft == 0) {
    step(found);
    return;
  }
  After(20, [caption, step = std::move(step), triesLeft]() mutable {
    LookForWindow(caption, std::move(step), triesLeft - 1);
  });
}

}  // namespace

void WhenWindowShown(const std::wstring& caption, std::function<void(HWND)> step) {
  // 250 further looks 20 ms apart make the 5 s. The first look is immediate, so `step` can run
  // before this call returns.
  LookForWindow(caption, std::move(step), 250);
}

void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// A condition that already holds returns true before any message is dispatched; otherwise the
// queue is emptied at least once, even with `ms` 0.
bool PumpUntil(const std::function<bool()>& condition, DWORD ms) {
  const ULONGLONG end = ::GetTickCount64() + ms;
  for (;;) {
    if (condition()) {
      return true;
    }
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (::GetTickCount64() >= end) {
      // One last test, for what the messages just dispatched may have changed.
      return condition();
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

HWND FindThreadWindow(const std::wstring& caption) {
  struct Search {
    const std::wstring* caption;
    HWND found;
  } search{&caption, nullptr};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (::IsWindowVisible(window) && WindowText(window) == *s->caption) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  // Cuts off the terminator, and the surplus when GetWindowTextLengthW gave more than the real
  // length, as it may.
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

}  // namespace testing_support
