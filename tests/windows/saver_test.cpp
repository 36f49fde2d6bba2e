// quorvel.scr's parts in the test program's own process: the command line it accepts and
// refuses, and its windows, whose drawing another process cannot see under Wine when the window
// is a child of someone else's (the preview).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/windows/test_support.h"
#include "tests/windows/window_capture.h"
#include "windows/saver/saver_command_line.h"
#include "windows/saver/saver_window.h"

namespace {

using testing_support::PumpFor;
using testing_support::PumpUntil;
using windows::CFullScreenWindow;
using windows::CPreviewWindow;
using windows::ParseSaverArguments;
using windows::ParseSaverCommandLine;
using windows::SaverCommand;
using windows::SaverMode;

// The iterators in the braces point to pointers, which can't become wstrings themselves, so the
// vector's range constructor is chosen and turns each literal into a string. Words({}) gives an
// empty vector, the case of a program started with no argument.
std::vector<std::wstring> Words(std::initializer_list<const wchar_t*> words) {
  return {words.begin(), words.end()};
}

TEST(SaverArguments, EveryFormWindowsUsesIsAccepted) {
  struct Case {
    std::vector<std::wstring> arguments;
    SaverCommand command;
  };
  // The window number may follow a colon in the same word or stand as the next word, and both must
  // give the same command. 4294967295 is the largest number accepted; the refusals below hold the
  // next one up. Without a number the optional stays empty, which for /c and for no argument at
  // all still means Settings.
  const Case cases[] = {
      {Words({}), {SaverMode::Settings, std::nullopt}},
      {Words({L"/s"}), {SaverMode::FullScreen, std::nullopt}},
      {Words({L"/S"}), {SaverMode::FullScreen, std::nullopt}},
      {Words({L"-s"}), {SaverMode::FullScreen, std::nullopt}},
      {Words({L"-S"}), {SaverMode::FullScreen, std::nullopt}},
      {Words({L"/p", L"1234"}), {SaverMode::Preview, 1234}},
      {Words({L"/P", L"1234"}), {SaverMode::Preview, 1234}},
      {Words({L"/p:1234"}), {SaverMode::Preview, 1234}},
      {Words({L"/P:1234"}), {SaverMode::Preview, 1234}},
      {Words({L"-p", L"1234"}), {SaverMode::Preview, 1234}},
      {Words({L"-p:4294967295"}), {SaverMode::Preview, 4294967295u}},
      {Words({L"/c"}), {SaverMode::Settings, std::nullopt}},
      {Words({L"/C"}), {SaverMode::Settings, std::nullopt}},
      {Words({L"-c"}), {SaverMode::Settings, std::nullopt}},
      {Words({L"/c:66"}), {SaverMode::Settings, 66}},
      {Words({L"/C:66"}), {SaverMode::Settings, 66}},
      {Words({L"/c", L"66"}), {SaverMode::Settings, 66}},
  };
  for (const Case& c : cases) {
    // The empty case is told apart first because arguments[0] doesn't exist there.
    SCOPED_TRACE(c.arguments.empty() ? "(none)"
                                     : std::string(c.arguments[0].begin(), c.arguments[0].end()));
    const windows::SaverParse parse = ParseSaverArguments(c.arguments);
    // A refusal stops the test here, before the next line would read an empty optional.
    ASSERT_TRUE(parse.command.has_value()) << std::string(parse.error.begin(), parse.error.end());
    EXPECT_EQ(*parse.command, c.command);
    EXPECT_TRUE(parse.error.empty());
  }
}

TEST(SaverArguments, UnknownSwitchesMissingAndMalformedHandlesAndExtrasAreRefused) {
  // Each group breaks one rule: an unknown or bare switch, /s with a number, /p without one, a
  // number that is not plain decimal digits, and a word too many. The range is tried at both ends:
  // 0 is refused, so is 4294967296, one past 32 bits, and the twenty nines would overflow even a
  // 64-bit accumulator.
  const std::vector<std::wstring> refused[] = {
      Words({L"s"}),
      Words({L"/"}),
      Words({L"/x"}),
      Words({L"/a"}),
      Words({L"/sx"}),
      Words({L"/s:5"}),
      Words({L"/s", L"5"}),
      Words({L"/p"}),
      Words({L"-P"}),
      Words({L"/p:"}),
      Words({L"/p", L""}),
      Words({L"/p", L"abc"}),
      Words({L"/p:12x"}),
      Words({L"/p", L"-5"}),
      Words({L"/p", L"+5"}),
      Words({L"/p", L"0x1f"}),
      Words({L"/p", L"0"}),
      Words({L"/p", L"4294967296"}),
      Words({L"/p", L"99999999999999999999"}),
      Words({L"/p=5"}),
      Words({L"/c:"}),
      Words({L"/c:abc"}),
      Words({L"/p", L"1", L"2"}),
      Words({L"/c:1", L"/s"}),
  };
  for (const std::vector<std::wstring>& arguments : refused) {
    // All the words are joined, since some cases share their first: {"/p", "1", "2"} is traced as
    // "/p 1 2 ".
    std::string shown;
    for (const std::wstring& word : arguments) {
      shown += std::string(word.begin(), word.end()) + " ";
    }
    SCOPED_TRACE(shown);
    const windows::SaverParse parse = ParseSaverArguments(arguments);
    EXPECT_FALSE(parse.command.has_value());
    EXPECT_FALSE(parse.error.empty()) << "a refusal says why";
  }
}

TEST(SaverArguments, TheWholeCommandLineSkipsTheProgramAndHonoursQuotes) {
  // The program's path holds a space inside quotes. A split at every space would take the rest of
  // the path for the first argument and refuse the line.
  EXPECT_EQ(ParseSaverCommandLine(L"\"C:\\Program Files\\Quorvel\\quorvel.scr\" /p 77").command,
            (SaverCommand{SaverMode::Preview, 77}));
  EXPECT_EQ(ParseSaverCommandLine(L"C:\\WINDOWS\\quorvel.scr /S").command,
            (SaverCommand{SaverMode::FullScreen, std::nullopt}));
  EXPECT_EQ(ParseSaverCommandLine(L"quorvel.scr").command,
            (SaverCommand{SaverMode::Settings, std::nullopt}));
  // Quotes make "/p 77" a single word, which is no known switch, although the same text without
  // them is accepted.
  EXPECT_FALSE(ParseSaverCommandLine(L"quorvel.scr \"/p 77\"").command.has_value());
}

// A window of the test's own standing in for the settings dialog: a grey face with a monitor
// drawn on it whose screen is the window the preview goes into.
class SettingsLikeWindow {
 public:
  SettingsLikeWindow() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"QuorvelTestSettings";
    ::RegisterClassW(&windowClass);
    // The rectangle is the wanted client area, 320 x 250. AdjustWindowRect grows it by the caption
    // and borders, so the child positions below can be laid out in client pixels.
    RECT frame{0, 0, 320, 250};
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    ::AdjustWindowRect(&frame, style, FALSE);
    m_window = ::CreateWindowExW(0, L"QuorvelTestSettings", L"Quorvel", style, 60, 60,
                                 frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                 nullptr, instance, nullptr);
    // The lambda reads m_window when it is called, so the main window must exist before its first
    // use.
    const auto child = [&](const wchar_t* windowClassName, const wchar_t* text, DWORD childStyle,
                           int x, int y, int width, int height) {
      return ::CreateWindowExW(0, windowClassName, text, WS_CHILD | WS_VISIBLE | childStyle, x, y,
                               width, height, m_window, nullptr, instance, nullptr);
    };
    // The monitor: a dark bezel, a stand, and the screen inside the bezel.
    child(L"Static", L"", SS_BLACKRECT, 72, 16, 176, 136);
    child(L"Static", L"", SS_GRAYRECT, 140, 152, 40, 14);
    child(L"Static", L"", SS_GRAYRECT, 112, 166, 96, 6);
    // The bezel spans 72 to 248 across and 16 to 152 down, and this spans 80 to 240 and 24 to 144,
    // which leaves 8 pixels of bezel on every side.
    m_screen = child(L"Static", L"", SS_BLACKRECT, 80, 24, 160, 120);
    child(L"Static", L"屏幕保护程序: Quorvel", SS_CENTER, 20, 190, 280, 20);
    ::SendMessageW(::GetWindow(m_window, GW_CHILD), WM_SETFONT,
                   reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    PumpFor(50);
  }
  ~SettingsLikeWindow() {
    // A test may already have destroyed the window through Handle() to see what the preview does
    // then.
    if (::IsWindow(m_window)) {
      ::DestroyWindow(m_window);
    }
  }
  SettingsLikeWindow(const SettingsLikeWindow&) = delete;
  SettingsLikeWindow& operator=(const SettingsLikeWindow&) = delete;

  HWND Handle() const { return m_window; }
  HWND Screen() const { return m_screen; }

 private:
  HWND m_window = nullptr;
  // A child of m_window that is destroyed along with it, so the destructor doesn't handle it
  // separately.
  HWND m_screen = nullptr;
};

// A client rectangle starts at 0, 0, so right and bottom are the width and height.
RECT ClientOf(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return client;
}

TEST(SaverPreviewWindow, CoversTheScreenAnimatesFollowsItsSizeAndEndsWithIt) {
  SettingsLikeWindow settings;
  CPreviewWindow preview;
  // The window shares this thread with the test, which goes on pumping messages and checking after
  // the window has ended.
  preview.SetEndsMessageLoop(false);
  ASSERT_TRUE(preview.Start(settings.Screen()));
  const HWND child = preview.Handle();
  EXPECT_EQ(::GetParent(child), settings.Screen());
  const RECT screen = ClientOf(settings.Screen());
  const RECT own = ClientOf(child);
  EXPECT_EQ(own.right, screen.right);
  EXPECT_EQ(own.bottom, screen.bottom);
  ASSERT_EQ(preview.AreaCount(), 1u);
  EXPECT_EQ(preview.Animation(0).Canvas().GetSize(), (glow::Size{screen.right, screen.bottom}));

  // Its own pixels, read in this process: they change from frame to frame and are not black.
  PumpFor(500);
  const capture::Picture before = capture::ClientArea(child);
  PumpFor(300);
  const capture::Picture after = capture::ClientArea(child);
  ASSERT_FALSE(before.IsEmpty());
  EXPECT_GT(capture::CountDifferences(before, after), 0u) << "the preview stood still";

  // The screen grows and shrinks: the preview follows on its next tick, and so does its canvas.
  for (const SIZE size : {SIZE{200, 150}, SIZE{90, 60}}) {
    ::SetWindowPos(settings.Screen(), nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The host is a static control without a border, so the size given to SetWindowPos is also its
    // client size. It starts at 160 x 120: 200 x 150 grows it and 90 x 60 shrinks it.
    EXPECT_TRUE(PumpUntil(
        [&] {
          const RECT now = ClientOf(child);
          return now.right == size.cx && now.bottom == size.cy;
        },
        1000));
    EXPECT_EQ(preview.Animation(0).Canvas().GetSize(), (glow::Size{size.cx, size.cy}));
  }
  PumpFor(300);
  const capture::Picture resized = capture::ClientArea(child);
  PumpFor(300);
  EXPECT_EQ(resized.width, 90);
  EXPECT_GT(capture::CountDifferences(resized, capture::ClientArea(child)), 0u)
      << "the resized preview stood still";

  ::DestroyWindow(settings.Handle());
  // Destroying the top-level window destroys its descendants before the call returns, the preview
  // inside the screen included, so nothing needs pumping before these checks.
  EXPECT_FALSE(::IsWindow(child));
  EXPECT_EQ(preview.Handle(), nullptr);
}

TEST(SaverPreviewWindow, AHostThatIsGoneMakesNoWindow) {
  HWND gone = nullptr;
  {
    SettingsLikeWindow settings;
    // The value outlives the window: the scope's end destroys it, leaving a handle that is not
    // null but names no window.
    gone = settings.Screen();
  }
  CPreviewWindow preview;
  preview.SetEndsMessageLoop(false);
  EXPECT_FALSE(preview.Start(gone));
  EXPECT_EQ(preview.Handle(), nullptr);
}

TEST(SaverFullScreenWindow, OneCanvasPerMonitorPointerHiddenAndOnlyARealMoveEndsIt) {
  CFullScreenWindow saver;
  saver.SetEndsMessageLoop(false);
  ASSERT_TRUE(saver.Start());
  const int monitors = ::GetSystemMetrics(SM_CMONITORS);
  ASSERT_EQ(saver.AreaCount(), static_cast<std::size_t>(monitors));
  // Area places count from the saver window's corner, while monitors are found by screen
  // coordinates, which are negative left of or above the primary monitor. With an origin of -1920,
  // an area from 0 to 1920 has its centre at -960.
  const POINT origin{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN)};
  for (std::size_t i = 0; i < saver.AreaCount(); ++i) {
    const glow::Rect place = saver.AreaPlace(i);
    const POINT centre{origin.x + (place.left + place.right) / 2,
                       origin.y + (place.top + place.bottom) / 2};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // MONITOR_DEFAULTTONULL makes a centre that lies on no monitor fail here; the nearest monitor
    // would hide a misplaced area.
    ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromPoint(centre, MONITOR_DEFAULTTONULL), &monitor));
    EXPECT_EQ(place.Width(), monitor.rcMonitor.right - monitor.rcMonitor.left);
    EXPECT_EQ(place.Height(), monitor.rcMonitor.bottom - monitor.rcMonitor.top);
    EXPECT_EQ(saver.Animation(i).Canvas().GetSize(), place.GetSize());
  }
  // The pointer is hidden over it.
  const HWND window = saver.Handle();
  ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
  ::SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  // A real cursor was set just before, so null shows that the window answered WM_SETCURSOR by
  // removing it.
  EXPECT_EQ(::GetCursor(), nullptr);
  const int tolerance = CFullScreenWindow::POINTER_TOLERANCE;
  // Jitter within the tolerance of where the pointer was at the start keeps it; the first step
  // beyond it ends it.
  POINT start{};
  ASSERT_TRUE(::GetCursorPos(&start));
  ::ScreenToClient(window, &start);
  ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(start.x, start.y));
  ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(start.x + tolerance, start.y - tolerance));
  // The last move went the full tolerance along both axes, about 1.4 times the tolerance in a
  // straight line. It must be allowed, so each axis is judged by itself.
  EXPECT_TRUE(::IsWindow(window));
  ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(start.x, start.y + tolerance + 1));
  // SendMessageW returns after the move has been handled, so the window must be gone already.
  EXPECT_FALSE(::IsWindow(window));
}

TEST(Screenshot, PreviewInASettingsLikeWindow) {
  const char* path = std::getenv("QUORVEL_PREVIEW_SCREENSHOT");
  // An ordinary run skips here; the picture is made only on request.
  if (path == nullptr || *path == '\0') {
    GTEST_SKIP() << "QUORVEL_PREVIEW_SCREENSHOT names no file";
  }
  SettingsLikeWindow settings;
  CPreviewWindow preview;
  preview.SetEndsMessageLoop(false);
  ASSERT_TRUE(preview.Start(settings.Screen()));
  PumpFor(4000);  // forty frames: the little screen fills with glowing discs
  RECT area{};
  ::GetWindowRect(settings.Handle(), &area);
  const capture::Picture shot = capture::Screen(area);
  ASSERT_FALSE(shot.IsEmpty());
  // Lit pixels are counted in the preview's own client area, because the grey dialog around it
  // would count as lit in the screenshot.
  const capture::Picture screen = capture::ClientArea(preview.Handle());
  std::size_t lit = 0;
  for (const std::uint32_t pixel : screen.pixels) {
    lit += pixel != 0 ? 1 : 0;
  }
  // For the 160 x 120 screen this asks for more than 1920 of its 19200 pixels.
  EXPECT_GT(lit, screen.pixels.size() / 10) << "too little glow to show";
  std::wstring target;
  for (const char* c = path; *c != '\0'; ++c) {
    // A Unix path becomes one Wine can open: "/tmp/a.png" turns into "\tmp\a.png" and then
    // "Z:\tmp\a.png", as Wine by default maps Z: to the root directory. A path such as "C:/a.png"
    // only has its slashes turned.
    target.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
  }
  if (!target.empty() && target[0] == L'\\') {
    target = L"Z:" + target;
  }
  const std::wstring error = capture::SavePng(shot, target);
  EXPECT_TRUE(error.empty()) << std::string(error.begin(), error.end());
}

}  // namespace
