/*
 * Starts a program, finds its windows by process id and caption, and reads its memory, times and
 * exit code through the process handle the constructor keeps. A start that fails leaves that
 * handle empty, and the members that test it then report false, zero or -1. Waiting for a window
 * to come or go is done by polling against a deadline. The free functions at the end take a bare
 * window handle or thread id and need no QuorvelProcess.
 */
#include "tests/windows/quorvel_process.h"

#include <cstdio>
#include <vector>

namespace e2e {

namespace {

constexpr int START_ATTEMPTS = 3;

}  // namespace

std::wstring QuorvelPath(const std::wstring& program) {
  if ((program.size() > 2 && program[1] == L':') || program.rfind(L"\\\\", 0) == 0) {
    return program;  // a full path already
  }
  std::vector<wchar_t> buffer(32768);
  const DWORD length =
      ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  std::wstring path(buffer.data(), length);
  path.erase(path.find_last_of(L"\\/") + 1);
  return path + program;
}

QuorvelProcess::QuorvelProcess(const std::wstring& program, const std::wstring& arguments,
                               StartWait wait) {
  std::wstring path = QuorvelPath(program);
  // The quotes keep a path with spaces together as the first argument.
  std::wstring commandLine = L"\"" + path + L"\"";
  if (!arguments.empty()) {
    commandLine += L" " + arguments;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // Under Wine, creating a process can fail now and then while another one is being torn down
  // (seen once at full load, between two savers started back to back). That failure is the
  // system's, not the program's: it is reported and tried again, a few times.
  for (int attempt = 1;; ++attempt) {
    // CreateProcessW may write into its command line, so it gets the string's own buffer and not a
    // literal.
    if (::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         nullptr, &startup, &started)) {
      break;
    }
    // Read at once, before the printing below can change the thread's last error.
    m_startError = ::GetLastError();
    std::fwprintf(stderr, L"starting %ls failed with error %lu (attempt %d)\n", program.c_str(),
                  static_cast<unsigned long>(m_startError), attempt);
    // Three attempts with two pauses between them; after the third failure m_process stays empty
    // and Started() is false.
    if (attempt == START_ATTEMPTS) {
      return;
    }
    ::Sleep(250);
  }
  m_process = win32::KernelHandle(started.hProcess);
  m_thread = win32::KernelHandle(started.hThread);
  m_processId = started.dwProcessId;
  m_threadId = started.dwThreadId;
  if (wait == StartWait::ForInputIdle) {
    ::WaitForInputIdle(m_process.Get(), 10000);
  }
}

QuorvelProcess::~QuorvelProcess() {
  // A zero timeout only asks whether the process still runs. TerminateProcess returns before the
  // process has ended, hence the second wait.
  if (m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(m_process.Get(), 3);
    ::WaitForSingleObject(m_process.Get(), 5000);
  }
}

HWND QuorvelProcess::WaitForWindow(const std::wstring& caption, HWND owner, DWORD ms) const {
  struct Search {
    DWORD processId;
    const std::wstring* caption;
    HWND owner;
    HWND found;
  };
  const ULONGLONG end = ::GetTickCount64() + ms;
  for (;;) {
    Search search{m_processId, &caption, owner, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          DWORD processId = 0;
          ::GetWindowThreadProcessId(window, &processId);
          if (processId == s->processId && ::IsWindowVisible(window) &&
              Text(window) == *s->caption &&
              (s->owner == nullptr || ::GetWindow(window, GW_OWNER) == s->owner)) {
            s->found = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    // The deadline is tested after a search, so even with `ms` 0 the windows are looked through
    // once.
    if (search.found != nullptr || ::GetTickCount64() >= end) {
      return search.found;
    }
    ::Sleep(20);
  }
}

std::vector<HWND> QuorvelProcess::Windows(const std::wstring& caption) const {
  struct Search {
    DWORD processId;
    const std::wstring* caption;
    std::vector<HWND> found;
  } search{m_processId, &caption, {}};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        // Visibility is not tested, unlike in WaitForWindow, so a hidden window with the caption
        // counts too.
        if (processId == s->processId && Text(window) == *s->caption) {
          s->found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool QuorvelProcess::ReadMemory(PROCESS_MEMORY_COUNTERS_EX& counters) const {
  counters = {};
  counters.cb = sizeof counters;
  return m_process && ::K32GetProcessMemoryInfo(
                          m_process.Get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                          sizeof counters) != FALSE;
}

SIZE_T QuorvelProcess::CommittedPrivateBytes() const {
  SIZE_T total = 0;
  MEMORY_BASIC_INFORMATION region{};
  const char* address = nullptr;
  // VirtualQueryEx returns 0 once the address lies beyond the process's address space, which ends
  // the walk.
  while (m_process && ::VirtualQueryEx(m_process.Get(), address, &region, sizeof region) != 0) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
      total += region.RegionSize;
    }
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    // Stops if adding the region's size wrapped around or did not advance, which would otherwise
    // loop for ever.
    if (next <= address) {
      break;
    }
    address = next;
  }
  return total;
}

bool QuorvelProcess::WaitForExit(DWORD ms) const {
  return m_process && ::WaitForSingleObject(m_process.Get(), ms) == WAIT_OBJECT_0;
}

DWORD QuorvelProcess::ExitCode() const {
  // Remains STILL_ACTIVE when the call below fails, as it does without a process.
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(m_process.Get(), &code);
  return code;
}

namespace {

// A FILETIME counts units of 100 ns, 10,000 to the millisecond: a low part of 25,000 with a high
// part of 0 gives 2.5.
double Milliseconds(FILETIME time) {
  return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                             time.dwLowDateTime) /
         10000.0;
}

}  // namespace

// The exit time is defined only once the process has ended, so call this after WaitForExit has
// returned true.
double QuorvelProcess::LifetimeMs() const {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!m_process || !::GetProcessTimes(m_process.Get(), &created, &exited, &kernel, &user)) {
    return -1;
  }
  return Milliseconds(exited) - Milliseconds(created);
}

double QuorvelProcess::CpuMs() const {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!m_process || !::GetProcessTimes(m_process.Get(), &created, &exited, &kernel, &user)) {
    return -1;
  }
  return Milliseconds(kernel) + Milliseconds(user);
}

bool Answers(HWND window, DWORD ms) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ms, &result) != 0;
}

bool WaitUntilGone(HWND window, DWORD ms) {
  const ULONGLONG end = ::GetTickCount64() + ms;
  // Windows reuses handles, so this asks only whether the handle names a window now, not whether
  // it is the same one.
  while (::IsWindow(window)) {
    if (::GetTickCount64() >= end) {
      return false;
    }
    ::Sleep(20);
  }
  return true;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  const int length = ::GetClassNameW(window, name, 256);
  return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

std::wstring Text(HWND window) {
  wchar_t text[512] = {};
  const int length = ::GetWindowTextW(window, text, 512);
  return std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

HWND FocusOf(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(threadId, &info)) {
    return nullptr;
  }
  return info.hwndFocus;
}

}  // namespace e2e
