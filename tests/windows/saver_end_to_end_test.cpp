// quorvel.scr driven from outside, as Windows' screen-saver settings and the system drive it:
// a preview inside a window of ours, the full-screen saver and the input that ends it, the
// settings, and command lines it must refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows/child_windows.h"
#include "tests/windows/quorvel_process.h"
#include "tests/windows/window_capture.h"

namespace {

using e2e::QuorvelProcess;
using e2e::StartWait;

constexpr const wchar_t* SAVER = L"quorvel.scr";
constexpr const wchar_t* ABOUT_CAPTION = L"关于 Quorvel";

// How long a saver that refuses to run may live, from its process's creation to its end. Almost
// all of it is Wine starting a process: about half a second here on an idle machine, over two
// seconds with every core busy. A refusal that waited for anything would not end at all.
constexpr double BAD_INPUT_LIFETIME_MS = 3000;

// Dispatches this thread's messages for `ms`: the saver sends our windows messages (a child's
// creation, an owner being disabled) and waits for the answers.
void PumpFor(DWORD ms) {
  const ULONGLONG end = ::GetTickCount64() + ms;
  do {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::Sleep(10);
  } while (::GetTickCount64() < end);
}

template <typename Condition>
bool PumpUntil(Condition condition, DWORD ms) {
  const ULONGLONG end = ::GetTickCount64() + ms;
  while (!condition()) {
    if (::GetTickCount64() >= end) {
      return false;
    }
    PumpFor(10);
  }
  return true;
}

// A top-level window of the test's own, standing in for the settings dialog: a host for the
// preview or an owner for the settings.
class HostWindow {
 public:
  HostWindow(int width, int height) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = L"QuorvelTestHost";
    ::RegisterClassW(&windowClass);  // fails harmlessly when already registered
    m_window =
        ::CreateWindowExW(0, L"QuorvelTestHost", L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                          width, height, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    PumpFor(50);
  }
  ~HostWindow() { Destroy(); }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND Handle() const { return m_window; }
  std::wstring Number() const {
    return std::to_wstring(reinterpret_cast<std::uintptr_t>(m_window));
  }
  void Destroy() {
    if (m_window != nullptr) {
      ::DestroyWindow(m_window);
      m_window = nullptr;
    }
  }

 private:
  HWND m_window = nullptr;
};

// The visible child window another process made in `parent`, or null.
HWND ForeignChild(HWND parent) {
  for (const HWND child : windows_test::Children(parent)) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(child, &processId);
    if (processId != ::GetCurrentProcessId() && ::IsWindowVisible(child)) {
      return child;
    }
  }
  return nullptr;
}

SIZE ClientSize(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return {client.right, client.bottom};
}

// The visible top-level windows of process `processId`.
std::vector<HWND> VisibleWindowsOf(DWORD processId) {
  struct Search {
    DWORD processId;
    std::vector<HWND> found;
  } search{processId, {}};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == s->processId && ::IsWindowVisible(window)) {
          s->found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(SaverPreview, EveryFormMakesAChildCoveringTheHostThatEndsWithIt) {
  for (const wchar_t* form : {L"/p ", L"/P:", L"-p "}) {
    SCOPED_TRACE(std::string(form, form + std::wcslen(form)));
    HostWindow host(320, 260);
    ASSERT_NE(host.Handle(), nullptr);
    QuorvelProcess saver(SAVER, form + host.Number(), StartWait::No);
    ASSERT_TRUE(saver.Started()) << "error " << saver.StartError();
    HWND child = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (child = ForeignChild(host.Handle())) != nullptr; }, 5000))
        << "no preview window in the host";
    const SIZE hostSize = ClientSize(host.Handle());
    const SIZE childSize = ClientSize(child);
    EXPECT_EQ(childSize.cx, hostSize.cx);
    EXPECT_EQ(childSize.cy, hostSize.cy);
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE));
    EXPECT_TRUE((style & WS_CHILD) != 0 && (style & WS_VISIBLE) != 0) << std::hex << style;

    host.Destroy();
    EXPECT_TRUE(PumpUntil([&] { return saver.WaitForExit(0); }, 3000))
        << "the preview outlived its host";
    EXPECT_EQ(saver.ExitCode(), 0u);
  }
}

TEST(SaverPreview, FollowsTheHostsSizeAndStaysCheap) {
  HostWindow host(320, 260);
  QuorvelProcess saver(SAVER, L"/p " + host.Number(), StartWait::No);
  HWND child = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (child = ForeignChild(host.Handle())) != nullptr; }, 5000));

  for (const SIZE outer : {SIZE{500, 400}, SIZE{200, 150}}) {
    ::SetWindowPos(host.Handle(), nullptr, 0, 0, outer.cx, outer.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE wanted = ClientSize(host.Handle());
    EXPECT_TRUE(PumpUntil(
        [&] {
          const SIZE now = ClientSize(child);
          return now.cx == wanted.cx && now.cy == wanted.cy;
        },
        2000))
        << "the preview did not follow the host to " << wanted.cx << " x " << wanted.cy;
  }

  // Ten frames a second of a small picture: far from a busy core.
  const double before = saver.CpuMs();
  PumpFor(2000);
  const double used = saver.CpuMs() - before;
  EXPECT_GE(before, 0.0);
  EXPECT_LT(used, 2000 * 0.25) << "the preview used " << used << " ms of CPU in 2 s";
  EXPECT_FALSE(saver.WaitForExit(0));
}

// The full-screen saver. The pointer stays where it is (Xvfb has no mouse, and Wine here ignores
// another program's SetCursorPos): the saver takes that place as the first it sees, and the test
// moves relative to it.
class SaverFullScreen : public ::testing::Test {
 public:
  // Posts the saver a pointer move to (dx, dy) from where the pointer is.
  void PostMove(HWND window, int dx, int dy) const {
    POINT at{m_start.x + dx, m_start.y + dy};
    ::ScreenToClient(window, &at);
    ::PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  }

 protected:
  void SetUp() override { ASSERT_TRUE(::GetCursorPos(&m_start)); }

  // Starts `quorvel.scr /s` and finds its window.
  HWND Start(QuorvelProcess& saver) {
    if (!saver.Started()) {
      ADD_FAILURE() << "cannot start quorvel.scr: error " << saver.StartError();
      return nullptr;
    }
    HWND window = nullptr;
    const bool shown = PumpUntil(
        [&] {
          const std::vector<HWND> visible = VisibleWindowsOf(saver.Id());
          window = visible.empty() ? nullptr : visible.front();
          return window != nullptr;
        },
        5000);
    if (!shown) {
      if (saver.WaitForExit(0)) {
        ADD_FAILURE() << "the saver ended with " << saver.ExitCode() << " and showed no window";
      } else {
        ADD_FAILURE() << "the saver showed no window within 5 s";
      }
      return nullptr;
    }
    PumpFor(300);
    return window;
  }

  POINT m_start{};
};

TEST_F(SaverFullScreen, CoversTheVirtualScreenTopmostAndAnimates) {
  QuorvelProcess saver(SAVER, L"/s");
  const HWND window = Start(saver);
  ASSERT_NE(window, nullptr) << "no full-screen window";
  RECT place{};
  ::GetWindowRect(window, &place);
  EXPECT_EQ(place.left, ::GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(place.top, ::GetSystemMetrics(SM_YVIRTUALSCREEN));
  EXPECT_EQ(place.right - place.left, ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(place.bottom - place.top, ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
  EXPECT_NE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);

  const capture::Picture first = capture::Screen(place);
  PumpFor(400);
  const capture::Picture second = capture::Screen(place);
  ASSERT_FALSE(first.IsEmpty());
  EXPECT_GT(capture::CountDifferences(first, second), 0u) << "the screen stood still";
  ::PostMessageW(window, WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_TRUE(saver.WaitForExit(3000));
}

TEST_F(SaverFullScreen, JitterLeavesItRunningAndKeyClickOrRealMoveEachEndItWithStatusZero) {
  struct Ending {
    const char* name;
    void (*end)(const SaverFullScreen& test, HWND window);
  };
  const Ending endings[] = {
      {"key", [](const SaverFullScreen&, HWND w) { ::PostMessageW(w, WM_KEYDOWN, 'A', 1); }},
      {"click", [](const SaverFullScreen&,
                   HWND w) { ::PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); }},
      {"right click",
       [](const SaverFullScreen&, HWND w) {
         ::PostMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
       }},
      {"move of 20 pixels", [](const SaverFullScreen& t, HWND w) { t.PostMove(w, 20, 0); }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    QuorvelProcess saver(SAVER, L"/s");
    const HWND window = Start(saver);
    ASSERT_NE(window, nullptr);
    // The pointer first seen, then small jitter around it.
    for (const POINT jitter :
         {POINT{0, 0}, POINT{2, -1}, POINT{-3, 3}, POINT{4, 4}, POINT{0, -4}}) {
      PostMove(window, jitter.x, jitter.y);
    }
    PumpFor(300);
    EXPECT_FALSE(saver.WaitForExit(0)) << "small jitter ended the saver";
    ending.end(*this, window);
    ASSERT_TRUE(saver.WaitForExit(3000)) << "the saver did not end";
    EXPECT_EQ(saver.ExitCode(), 0u);
  }
}

TEST_F(SaverFullScreen, ASecondOneEndsAtOnceAndLeavesTheFirstRunning) {
  QuorvelProcess first(SAVER, L"/s");
  const HWND window = Start(first);
  ASSERT_NE(window, nullptr);
  for (const wchar_t* form : {L"/s", L"/S", L"-s"}) {
    QuorvelProcess second(SAVER, form, StartWait::No);
    bool sawWindow = false;
    const ULONGLONG started = ::GetTickCount64();
    while (!second.WaitForExit(10) && ::GetTickCount64() - started < 5000) {
      sawWindow = sawWindow || !VisibleWindowsOf(second.Id()).empty();
    }
    ASSERT_TRUE(second.WaitForExit(0)) << "a second saver kept running";
    EXPECT_LT(second.LifetimeMs(), BAD_INPUT_LIFETIME_MS);
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_FALSE(sawWindow);
  }
  EXPECT_FALSE(first.WaitForExit(0));
  EXPECT_TRUE(::IsWindowVisible(window));
  ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_TRUE(first.WaitForExit(3000));
}

TEST(SaverSettings, NoArgumentSlashCAndSlashCWithAWindowShowTheAboutBox) {
  HostWindow owner(300, 200);
  struct Case {
    std::wstring arguments;
    HWND owner;
  };
  const Case cases[] = {
      {L"", nullptr},
      {L"/c", nullptr},
      {L"-C", nullptr},
      {L"/c:" + owner.Number(), owner.Handle()},
      {L"/c " + owner.Number(), owner.Handle()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arguments.begin(), c.arguments.end()));
    QuorvelProcess saver(SAVER, c.arguments, StartWait::No);
    HWND about = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
          about = nullptr;
          for (const HWND window : VisibleWindowsOf(saver.Id())) {
            if (e2e::Text(window) == ABOUT_CAPTION) {
              about = window;
            }
          }
          return about != nullptr;
        },
        5000))
        << "no About box";
    EXPECT_EQ(windows_test::Children(about).size(), 4u);
    EXPECT_EQ(e2e::Text(::GetDlgItem(about, IDOK)), L"确定");
    EXPECT_EQ(::GetWindow(about, GW_OWNER), c.owner);
    if (c.owner != nullptr) {
      EXPECT_FALSE(::IsWindowEnabled(c.owner)) << "the owner takes input under the box";
    }
    ::PostMessageW(about, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PumpUntil([&] { return saver.WaitForExit(0); }, 5000));
    EXPECT_EQ(saver.ExitCode(), 0u);
    if (c.owner != nullptr) {
      EXPECT_TRUE(::IsWindowEnabled(c.owner));
    }
  }
}

TEST(SaverCommandLine, BadInputExitsNonZeroAtOnceWithoutAWindow) {
  // A handle that was a window and no longer is.
  HWND gone = nullptr;
  {
    HostWindow host(100, 100);
    gone = host.Handle();
  }
  const std::wstring goneNumber = std::to_wstring(reinterpret_cast<std::uintptr_t>(gone));
  const std::wstring bad[] = {
      L"/x",
      L"/sx",
      L"s",
      L"/p",
      L"-P",
      L"/p abc",
      L"/p:12x",
      L"/p -5",
      L"/p 0x1f",
      L"/p:",
      L"/p 99999999999",
      L"/p " + goneNumber,
      L"/c:" + goneNumber,
      L"/c:abc",
      L"/s extra",
      L"/p 1 2",
  };
  for (const std::wstring& arguments : bad) {
    SCOPED_TRACE(std::string(arguments.begin(), arguments.end()));
    const ULONGLONG started = ::GetTickCount64();
    QuorvelProcess saver(SAVER, arguments, StartWait::No);
    ASSERT_TRUE(saver.Started()) << "error " << saver.StartError();
    bool sawWindow = false;
    while (!saver.WaitForExit(10) && ::GetTickCount64() - started < 5000) {
      sawWindow = sawWindow || !VisibleWindowsOf(saver.Id()).empty();
    }
    ASSERT_TRUE(saver.WaitForExit(0)) << "still running after 5 s";
    EXPECT_LT(saver.LifetimeMs(), BAD_INPUT_LIFETIME_MS);
    EXPECT_NE(saver.ExitCode(), 0u);
    EXPECT_FALSE(sawWindow);
  }
}

}  // namespace
