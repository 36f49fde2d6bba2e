// One running quorvel.exe, started and watched from outside by the end-to-end tests.
#pragma once

#include <string>
#include <vector>

#include "win32/kernel_handle.h"
#include "win32/windows_api.h"

#include <psapi.h>

namespace e2e {

// Whether starting a program waits until it first waits for input. Not for a program that talks
// to a window of the test's own thread before it is idle: the test must pump messages meanwhile.
enum class StartWait { ForInputIdle, No };

// Starts quorvel.exe (or `program`, with `arguments`) from the folder the test program is in,
// or from wherever `program` says when it is a full path; ends it, if it still runs, when the
// object goes.
class QuorvelProcess {
 public:
  QuorvelProcess() : QuorvelProcess(L"quorvel.exe", L"") {}
  QuorvelProcess(const std::wstring& program, const std::wstring& arguments,
                 StartWait wait = StartWait::ForInputIdle);
  ~QuorvelProcess();
  QuorvelProcess(const QuorvelProcess&) = delete;
  QuorvelProcess& operator=(const QuorvelProcess&) = delete;

  bool Started() const { return static_cast<bool>(m_process); }
  // The system's error from the last failed attempt to create the process, 0 when none failed.
  DWORD StartError() const { return m_startError; }
  DWORD Id() const { return m_processId; }
  DWORD ThreadId() const { return m_threadId; }

  // The visible top-level window of this process with caption `caption` (and, if given, owned
  // by `owner`), waiting up to `ms` for it to appear.
  HWND WaitForWindow(const std::wstring& caption, HWND owner = nullptr, DWORD ms = 10000) const;
  HWND MainWindow() const { return WaitForWindow(L"Quorvel"); }

  // Every top-level window of this process captioned `caption`, shown or not.
  std::vector<HWND> Windows(const std::wstring& caption) const;

  // The process's memory figures (working set, private bytes); false when they cannot be read.
  bool ReadMemory(PROCESS_MEMORY_COUNTERS_EX& counters) const;

  // The bytes of the process's address space that are committed and private to it, summed over
  // its regions (VirtualQueryEx): its private bytes where, as under Wine, the counters above
  // leave them at zero.
  SIZE_T CommittedPrivateBytes() const;

  // Waits up to `ms` for the process to end; true when it has.
  bool WaitForExit(DWORD ms) const;
  DWORD ExitCode() const;
  // How long the process ran, from its creation to its end, as the system timed it; its CPU
  // time so far. Both in milliseconds, -1 when they cannot be read.
  double LifetimeMs() const;
  double CpuMs() const;

 private:
  win32::KernelHandle m_process;
  win32::KernelHandle m_thread;
  DWORD m_processId = 0;
  DWORD m_threadId = 0;
  DWORD m_startError = 0;
};

// The full path of quorvel.exe (or `program`) beside the test program; `program` itself when it
// is a full path.
std::wstring QuorvelPath(const std::wstring& program = L"quorvel.exe");

// True when `window`'s thread handles a sent WM_NULL within `ms`.
bool Answers(HWND window, DWORD ms);

// Waits up to `ms` for `window` to be destroyed.
bool WaitUntilGone(HWND window, DWORD ms);

std::wstring ClassName(HWND window);
std::wstring Text(HWND window);

// The window with the keyboard focus in `threadId`, or null.
HWND FocusOf(DWORD threadId);

}  // namespace e2e
