// quorvel.exe driven from outside, as a user and the system would drive it: a separate process
// finds its windows, reads their pixels with BitBlt and sends them keys and commands.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "product/product.h"
#include "tests/windows/child_windows.h"
#include "tests/windows/end_to_end_options.h"
#include "tests/windows/quorvel_process.h"
#include "tests/windows/window_capture.h"
#include "win32/kernel_handle.h"
#include "windows/main_window_size.h"

namespace {

using e2e::ClassName;
using e2e::QuorvelProcess;
using e2e::Text;

constexpr const wchar_t* ABOUT_CAPTION = L"关于 Quorvel";
constexpr WPARAM ABOUT_COMMAND = 0x0010;
constexpr DWORD SETTLE_MS = 400;  // four frames

// Dialog units to pixels for a dialog in 9-point "MS Shell Dlg", measured on a hidden dialog
// of our own with that font, as the system measures the program's templates.
class DialogUnits {
 public:
  DialogUnits() {
    std::vector<WORD> words;
    const auto dword = [&words](DWORD value) {
      words.push_back(LOWORD(value));
      words.push_back(HIWORD(value));
    };
    words.push_back(1);       // extended template
    words.push_back(0xFFFF);  // signature
    dword(0);                 // help id
    dword(0);                 // extended style
    dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS);
    words.push_back(0);  // no controls
    words.insert(words.end(), {0, 0, 100, 100});
    words.insert(words.end(), {0, 0, 0});  // no menu, default class, empty caption
    words.push_back(9);                    // points
    words.push_back(0);                    // weight
    words.push_back(0x0100);               // not italic, DEFAULT_CHARSET
    for (const wchar_t c : std::wstring_view(L"MS Shell Dlg")) {
      words.push_back(static_cast<WORD>(c));
    }
    words.push_back(0);
    m_window = ::CreateDialogIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  }
  ~DialogUnits() {
    if (m_window != nullptr) {
      ::DestroyWindow(m_window);
    }
  }
  DialogUnits(const DialogUnits&) = delete;
  DialogUnits& operator=(const DialogUnits&) = delete;

  // The dialog manager converts a control's position and its size separately, so its right
  // edge is the converted x plus the converted width.
  RECT ToPixels(int x, int y, int cx, int cy) const {
    RECT place{x, y, cx, cy};
    ::MapDialogRect(m_window, &place);
    return {place.left, place.top, place.left + place.right, place.top + place.bottom};
  }

 private:
  HWND m_window = nullptr;
};

bool Animates(HWND window) {
  return capture::ClientAreaChanges(window, SETTLE_MS);
}

// Opens the About box with system command `command` and returns it.
HWND OpenAbout(const QuorvelProcess& quorvel, HWND main, WPARAM command) {
  ::PostMessageW(main, WM_SYSCOMMAND, command, 0);
  return quorvel.WaitForWindow(ABOUT_CAPTION, main, 5000);
}

void PostKey(HWND window, WPARAM key) {
  ::PostMessageW(window, WM_KEYDOWN, key, 1);
  ::PostMessageW(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
}

// A key as it would arrive from the keyboard: to the window that has the focus.
void PressKey(const QuorvelProcess& quorvel, HWND fallback, WPARAM key) {
  const HWND focus = e2e::FocusOf(quorvel.ThreadId());
  PostKey(focus != nullptr ? focus : fallback, key);
}

TEST(EndToEnd, MainWindowHasItsCaptionStylesSizeAndAnimates) {
  QuorvelProcess quorvel;
  ASSERT_TRUE(quorvel.Started()) << "cannot start quorvel.exe";
  const HWND main = quorvel.MainWindow();
  ASSERT_NE(main, nullptr) << "no window captioned Quorvel";

  const DWORD style = static_cast<DWORD>(::GetWindowLongW(main, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(main, GWL_EXSTYLE));
  // The template's style, and nothing that would make the window sizable or minimizable; the
  // system adds only WS_CLIPSIBLINGS and, to every dialog, DS_3DLOOK.
  EXPECT_EQ(style & ~static_cast<DWORD>(WS_CLIPSIBLINGS | DS_3DLOOK), 0x90C800C8u)
      << std::hex << style;
  // WS_EX_APPWINDOW from the template; the modal frame adds the dialog frame and window edge.
  EXPECT_EQ(
      exStyle & ~static_cast<DWORD>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT),
      static_cast<DWORD>(WS_EX_APPWINDOW))
      << std::hex << exStyle;

  RECT client{};
  ::GetClientRect(main, &client);
  const DialogUnits units;
  const RECT expected = units.ToPixels(0, 0, 439, 199);
  EXPECT_EQ(client.right, expected.right);
  EXPECT_EQ(client.bottom, expected.bottom);
  // Every program shows the product's picture size, which the template must give in its font:
  // the font's base units (four and eight dialog units) and the client area are as
  // windows/main_window_size.h assumes when it checks that at compile time.
  const RECT baseUnits = units.ToPixels(0, 0, 4, 8);
  EXPECT_EQ(baseUnits.right, windows::MAIN_DIALOG_FONT_BASE_UNITS.width);
  EXPECT_EQ(baseUnits.bottom, windows::MAIN_DIALOG_FONT_BASE_UNITS.height);
  EXPECT_EQ(client.right, product::PICTURE_SIZE.width);
  EXPECT_EQ(client.bottom, product::PICTURE_SIZE.height);

  ::Sleep(SETTLE_MS);
  EXPECT_TRUE(Animates(main)) << "the client area did not change from frame to frame";
}

TEST(EndToEnd, AboutBoxOpensWithItsControlsWhileTheAnimationGoesOn) {
  QuorvelProcess quorvel;
  const HWND main = quorvel.MainWindow();
  ASSERT_NE(main, nullptr);
  const DialogUnits units;
  struct Expected {
    const wchar_t* windowClass;
    int id;
    const wchar_t* text;  // null: not compared
    DWORD style;
    std::array<int, 4> place;
  };
  const DWORD child = WS_CHILD | WS_VISIBLE;
  const Expected controls[] = {
      {L"Static", -1, nullptr, child | SS_ICON, {11, 17, 20, 20}},
      {L"Static", -1, L"Quorvel Version 1.0", child | WS_GROUP | SS_NOPREFIX, {40, 10, 119, 8}},
      {L"Static", -1, nullptr, child | WS_GROUP, {40, 25, 119, 8}},
      {L"Button",
       IDOK,
       L"确定",
       child | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON,
       {178, 7, 50, 16}},
  };

  // The About command, and one that differs from it only in the low four bits.
  for (const WPARAM command : {ABOUT_COMMAND, WPARAM{0x001F}}) {
    SCOPED_TRACE(command);
    const HWND about = OpenAbout(quorvel, main, command);
    ASSERT_NE(about, nullptr) << "no About box owned by the main window";
    EXPECT_FALSE(::IsWindowEnabled(main)) << "the main window takes input under the About box";

    const std::vector<HWND> children = windows_test::Children(about);
    ASSERT_EQ(children.size(), std::size(controls));
    for (std::size_t i = 0; i < children.size(); ++i) {
      SCOPED_TRACE(i);
      const Expected& want = controls[i];
      EXPECT_EQ(_wcsicmp(ClassName(children[i]).c_str(), want.windowClass), 0);
      EXPECT_EQ(static_cast<short>(::GetDlgCtrlID(children[i])), want.id);
      if (want.text != nullptr) {
        EXPECT_EQ(Text(children[i]), want.text);
      }
      const DWORD style = static_cast<DWORD>(::GetWindowLongW(children[i], GWL_STYLE));
      EXPECT_EQ(style & want.style, want.style) << std::hex << style;
      RECT place{};
      ::GetWindowRect(children[i], &place);
      ::MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&place), 2);
      const RECT expected =
          units.ToPixels(want.place[0], want.place[1], want.place[2], want.place[3]);
      if ((want.style & SS_TYPEMASK) != SS_ICON) {  // an icon control sizes itself to the icon
        EXPECT_EQ(place.left, expected.left);
        EXPECT_EQ(place.top, expected.top);
        EXPECT_EQ(place.right, expected.right);
        EXPECT_EQ(place.bottom, expected.bottom);
      } else {
        EXPECT_EQ(place.left, expected.left);
        EXPECT_EQ(place.top, expected.top);
        EXPECT_NE(::SendMessageW(children[i], STM_GETICON, 0, 0), 0) << "the icon is missing";
      }
    }
    EXPECT_FALSE(Text(children[2]).empty()) << "the notice line is empty";
    EXPECT_TRUE(Animates(main)) << "the animation stopped behind the About box";

    ::PostMessageW(about, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(e2e::WaitUntilGone(about, 5000));
  }
}

TEST(EndToEnd, EnterEscCloseBoxAndButtonEachCloseTheAboutBox) {
  QuorvelProcess quorvel;
  const HWND main = quorvel.MainWindow();
  ASSERT_NE(main, nullptr);
  struct Way {
    const char* name;
    void (*close)(const QuorvelProcess& quorvel, HWND about);
  };
  const Way ways[] = {
      {"Enter", [](const QuorvelProcess& q, HWND about) { PressKey(q, about, VK_RETURN); }},
      {"Esc", [](const QuorvelProcess& q, HWND about) { PressKey(q, about, VK_ESCAPE); }},
      {"close box", [](const QuorvelProcess&,
                       HWND about) { ::PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"button", [](const QuorvelProcess&,
                    HWND about) { ::PostMessageW(::GetDlgItem(about, IDOK), BM_CLICK, 0, 0); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const HWND about = OpenAbout(quorvel, main, ABOUT_COMMAND);
    ASSERT_NE(about, nullptr);
    ::Sleep(100);
    way.close(quorvel, about);
    EXPECT_TRUE(e2e::WaitUntilGone(about, 5000)) << "the About box stayed open";
    EXPECT_TRUE(::IsWindow(main)) << "the main window went with it";
    EXPECT_TRUE(::IsWindowEnabled(main));
    EXPECT_TRUE(Animates(main));
  }
}

TEST(EndToEnd, EnterEscAndCloseBoxEachCloseTheMainWindowAndEndTheProcess) {
  struct Way {
    const char* name;
    void (*close)(const QuorvelProcess& quorvel, HWND main);
  };
  const Way ways[] = {
      {"Enter", [](const QuorvelProcess& q, HWND main) { PressKey(q, main, VK_RETURN); }},
      {"Esc", [](const QuorvelProcess& q, HWND main) { PressKey(q, main, VK_ESCAPE); }},
      {"close box",
       [](const QuorvelProcess&, HWND main) { ::PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    QuorvelProcess quorvel;
    const HWND main = quorvel.MainWindow();
    ASSERT_NE(main, nullptr);
    way.close(quorvel, main);
    EXPECT_TRUE(quorvel.WaitForExit(5000)) << "the process did not end";
    EXPECT_FALSE(::IsWindow(main));
  }
}

// A visible top-level window one of whose children says `text` (in part), made by process
// `processId` or, if `otherThanProcess` is set, by any process but that one and ours.
HWND FindWindowSaying(const std::wstring& text, DWORD processId, bool otherThanProcess) {
  struct Search {
    const std::wstring* text;
    DWORD processId;
    bool otherThan;
    HWND found;
  } search{&text, processId, otherThanProcess, nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        const bool wanted = s->otherThan ? owner != s->processId && owner != ::GetCurrentProcessId()
                                         : owner == s->processId;
        if (!wanted || !::IsWindowVisible(window)) {
          return TRUE;
        }
        for (const HWND child : windows_test::Children(window)) {
          if (Text(child).find(*s->text) != std::wstring::npos) {
            s->found = window;
            return FALSE;
          }
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(EndToEnd, F1AsksForTheHelpFileNamedAfterTheProgram) {
  QuorvelProcess quorvel;
  const HWND main = quorvel.MainWindow();
  ASSERT_NE(main, nullptr);
  PressKey(quorvel, main, VK_F1);

  // Either the system's help viewer starts and asks for quorvel.HLP (Wine's says it cannot find
  // the file, which this program does not ship), or WinHelp fails and the program says so.
  HWND viewer = nullptr;
  HWND failure = nullptr;
  const ULONGLONG end = ::GetTickCount64() + 10000;
  while (viewer == nullptr && failure == nullptr && ::GetTickCount64() < end) {
    ::Sleep(50);
    viewer = FindWindowSaying(L"quorvel.HLP", quorvel.Id(), true);
    failure = FindWindowSaying(L"Failed to launch help.", quorvel.Id(), false);
  }
  ASSERT_TRUE(viewer != nullptr || failure != nullptr) << "F1 asked for no help";
  if (failure != nullptr) {
    EXPECT_EQ(Text(failure), L"quorvel") << "the message box is captioned with the program's name";
    ::PostMessageW(failure, WM_COMMAND, IDOK, 0);
  } else {
    DWORD viewerId = 0;
    ::GetWindowThreadProcessId(viewer, &viewerId);
    ::PostMessageW(viewer, WM_COMMAND, IDNO, 0);
    // The viewer is a process of its own that this test started through the program.
    const win32::KernelHandle process(
        ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, viewerId));
    if (process && ::WaitForSingleObject(process.Get(), 2000) == WAIT_TIMEOUT) {
      ::TerminateProcess(process.Get(), 0);
    }
  }
  EXPECT_TRUE(Animates(main));
}

TEST(EndToEnd, MinimizedFromOutsideItKeepsRunningAndAnimatesAgainWhenRestored) {
  QuorvelProcess quorvel;
  const HWND main = quorvel.MainWindow();
  ASSERT_NE(main, nullptr);
  // The window has no minimize box: only another program can minimize it.
  ::ShowWindowAsync(main, SW_MINIMIZE);
  const ULONGLONG end = ::GetTickCount64() + 5000;
  while (!::IsIconic(main) && ::GetTickCount64() < end) {
    ::Sleep(20);
  }
  EXPECT_TRUE(::IsIconic(main));
  ::Sleep(SETTLE_MS);  // ticks and paints while minimized
  EXPECT_FALSE(quorvel.WaitForExit(0)) << "the program ended while minimized";
  ::ShowWindowAsync(main, SW_RESTORE);
  ::Sleep(SETTLE_MS);
  EXPECT_FALSE(::IsIconic(main));
  EXPECT_TRUE(Animates(main));
}

TEST(EndToEnd, TwoInstancesRunSideBySideIndependently) {
  QuorvelProcess first;
  QuorvelProcess second;
  const HWND firstMain = first.MainWindow();
  const HWND secondMain = second.MainWindow();
  ASSERT_NE(firstMain, nullptr);
  ASSERT_NE(secondMain, nullptr);
  EXPECT_NE(firstMain, secondMain);
  EXPECT_NE(first.Id(), second.Id());
  // Both start centred, one over the other: put them side by side so both can be read.
  RECT frame{};
  ::GetWindowRect(firstMain, &frame);
  ::SetWindowPos(firstMain, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(secondMain, nullptr, 0, frame.bottom - frame.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::Sleep(100);
  EXPECT_TRUE(Animates(firstMain));
  EXPECT_TRUE(Animates(secondMain));

  // An About box in one leaves the other free.
  const HWND about = OpenAbout(first, firstMain, ABOUT_COMMAND);
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(::IsWindowEnabled(secondMain));
  ::PostMessageW(about, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(e2e::WaitUntilGone(about, 5000));

  ::PostMessageW(firstMain, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(first.WaitForExit(5000));
  EXPECT_TRUE(::IsWindow(secondMain));
  EXPECT_TRUE(Animates(secondMain)) << "the second instance stopped with the first";
  ::PostMessageW(secondMain, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(second.WaitForExit(5000));
}

TEST(Screenshot, AboutBoxOverTheAnimation) {
  const std::wstring& screenshotPath = e2e::TheOptions().screenshotPath;
  if (screenshotPath.empty()) {
    GTEST_SKIP() << "no --screenshot=PATH given";
  }
  QuorvelProcess quorvel;
  const HWND main = quorvel.MainWindow();
  ASSERT_NE(main, nullptr);
  ::Sleep(3000);  // thirty frames: the canvas fills with glowing discs
  const HWND about = OpenAbout(quorvel, main, ABOUT_COMMAND);
  ASSERT_NE(about, nullptr);
  ::Sleep(SETTLE_MS);

  RECT area{};
  ::GetWindowRect(main, &area);
  constexpr int MARGIN = 12;
  area = {area.left - MARGIN, area.top - MARGIN, area.right + MARGIN, area.bottom + MARGIN};
  const capture::Picture shot = capture::Screen(area);
  ASSERT_FALSE(shot.IsEmpty());

  // The picture must show the About box's caption and the animation: the screen is not black.
  const capture::Picture client = capture::ClientArea(main);
  std::size_t lit = 0;
  for (const std::uint32_t pixel : client.pixels) {
    lit += pixel != 0 ? 1 : 0;
  }
  EXPECT_GT(lit, client.pixels.size() / 10) << "too little glow to show";

  const std::wstring error = capture::SavePng(shot, screenshotPath);
  EXPECT_TRUE(error.empty()) << std::string(error.begin(), error.end());
  ::PostMessageW(about, WM_COMMAND, IDOK, 0);
  e2e::WaitUntilGone(about, 5000);
}

}  // namespace
