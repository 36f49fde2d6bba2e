// CGlowDialog and CAboutDialog in the test program's own process: what another process cannot
// see under Wine (the system menu, the message map, a minimized paint).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "glow/pixel.h"
#include "product/product.h"
#include "tests/windows/child_windows.h"
#include "tests/windows/test_support.h"
#include "win32/app.h"
#include "win32/commands.h"
#include "win32/gdi.h"
#include "windows/about_dialog.h"
#include "windows/glow_dialog.h"
#include "windows/resource_ids.h"

namespace {

using testing_support::After;
using testing_support::FindThreadWindow;
using testing_support::PumpFor;
using testing_support::PumpUntil;
using testing_support::RunModal;
using testing_support::TheApp;
using testing_support::WhenWindowShown;
using testing_support::WindowText;
using windows::CAboutDialog;
using windows::CGlowDialog;
using windows_test::Children;

// Runs the main dialog and its About box in the test's own thread and watches them from inside
// their modal loops. A typical test gives RunMain a probe that sends or posts messages, copies
// what it sees into captured locals and ends the dialog, and then checks those locals. Sent
// messages are handled before the call returns, while posted ones wait for the loop, and the order
// of steps in the probes rests on that difference. Message boxes and help calls are recorded on
// the shared application object, which the fixture resets around each test.
constexpr const wchar_t* ABOUT_CAPTION = L"关于 Quorvel";
constexpr const wchar_t* ABOUT_ITEM = L"关于 Quorvel(&A)...";

class GlowDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { TheApp().Reset(); }
  void TearDown() override { TheApp().Reset(); }

  // Runs the main dialog as the application does, with `probe` inside its loop.
  INT_PTR RunMain(CGlowDialog& dialog, std::function<void()> probe) {
    // The application gets a plain pointer to a dialog that lives on the caller's stack. It must
    // be null again once the dialog has ended, which EnterEscAndCloseBoxEndTheMainWindow checks.
    TheApp().SetMainWindow(&dialog);
    return RunModal(dialog, std::move(probe));
  }
};

// Holds copies of an item's values, so a list of them can still be checked after the window and
// its menu are gone.
struct MenuItem {
  UINT id;
  UINT type;
  std::wstring text;
};

std::vector<MenuItem> MenuItems(HMENU menu) {
  std::vector<MenuItem> items;
  // On failure the count is -1, so the loop does not run and the list comes back empty.
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    // Built afresh for each item because the call writes to the structure, including the cch field
    // that carries the buffer size in.
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING;
    info.dwTypeData = text;
    // One less than the buffer, which is zeroed beforehand, so the text is terminated even for a
    // separator that supplies none.
    info.cch = 255;
    ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    items.push_back({info.wID, info.fType, text});
  }
  return items;
}

// A CGlowDialog that counts the WM_ICONERASEBKGND messages its minimized painting sends, and
// notes how many DCs and GDI objects are held while it paints its icon.
class WatchedGlowDialog : public CGlowDialog {
 public:
  int iconErases = 0;
  long liveGdiWhileIconic = 0;

  static const win32::MessageMap& ThisMessageMap() {
    static constexpr win32::MessageEntry entries[] = {
        win32::OnMessage<WM_ICONERASEBKGND, &WatchedGlowDialog::OnIconEraseBackground>(),
    };
    // Chaining to CGlowDialog's map leaves its own handlers in force; only the one watched message
    // is taken here.
    static const win32::MessageMap map{&CGlowDialog::ThisMessageMap(), entries};
    return map;
  }
  // Without this override lookups would start at CGlowDialog's map and the counter would stay at
  // zero.
  const win32::MessageMap& GetMessageMap() const override { return ThisMessageMap(); }

 private:
  LRESULT OnIconEraseBackground(WPARAM, LPARAM) {
    ++iconErases;
    // Sampled in the middle of the minimized paint, while its paint DC is still held; a sample
    // taken after the paint could not show that DC.
    liveGdiWhileIconic = win32::LiveGdiHandles();
    // CGlowDialog has no entry for this message, so passing it to the default skips none of its
    // handling.
    return Default();
  }
};

TEST_F(GlowDialogTest, MessageMapBindsSysCommandPaintDragIconAndTimerInThatOrder) {
  const win32::MessageMap& map = CGlowDialog::ThisMessageMap();
  std::vector<UINT> messages;
  for (const win32::MessageEntry& entry : map.entries) {
    messages.push_back(entry.message);
  }
  // Comparing whole vectors makes an added, missing or reordered entry fail alike.
  EXPECT_EQ(messages, (std::vector<UINT>{WM_SYSCOMMAND, WM_PAINT, WM_QUERYDRAGICON, WM_TIMER}));
  EXPECT_EQ(map.base, &win32::Dialog::ThisMessageMap());
}

TEST_F(GlowDialogTest, AboutDialogMapIsEmptyAndChainsToTheDialogDefaults) {
  const win32::MessageMap& map = CAboutDialog::ThisMessageMap();
  EXPECT_TRUE(map.entries.empty());
  EXPECT_EQ(map.base, &win32::Dialog::ThisMessageMap());
  CAboutDialog about;
  // The About map has no entries of its own, so a hit here proves that FindEntry follows the base
  // link. WM_PAINT is found in neither map and gives null.
  EXPECT_NE(about.FindEntry(WM_COMMAND, IDOK), nullptr);
  EXPECT_NE(about.FindEntry(WM_COMMAND, IDCANCEL), nullptr);
  EXPECT_EQ(about.FindEntry(WM_PAINT, 0), nullptr);
}

TEST_F(GlowDialogTest, SystemMenuEndsWithSeparatorAndAboutEntry) {
  CGlowDialog dialog;
  std::vector<MenuItem> items;
  RunMain(dialog, [&] {
    // FALSE asks for the window's own copy of the menu; TRUE would restore the standard menu and
    // lose the added entry. The items are copied now because the menu goes away with the window.
    items = MenuItems(::GetSystemMenu(dialog.Handle(), FALSE));
    ::PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
  });
  const auto about = std::find_if(items.begin(), items.end(),
                                  [](const MenuItem& item) { return item.id == ID_SYSCMD_ABOUT; });
  ASSERT_NE(about, items.end()) << "no item with command 0x0010";
  EXPECT_EQ(about->text, ABOUT_ITEM);
  EXPECT_EQ(about->type & MFT_SEPARATOR, 0u);
  // Guards the step back to the preceding item on the next line.
  ASSERT_NE(about, items.begin());
  EXPECT_NE((about - 1)->type & MFT_SEPARATOR, 0u) << "the item before the entry is no separator";
  EXPECT_EQ(about + 1, items.end()) << "the About entry is not the last item";
}

TEST_F(GlowDialogTest, AboutCommandsOpenTheAboutBoxWhateverTheirLowFourBits) {
  // Windows reserves the low four bits of a WM_SYSCOMMAND value, so they have to be masked off
  // before comparing: 0x0018 & 0xFFF0 and 0x001F & 0xFFF0 both give 0x0010.
  for (const UINT command : {0x0010u, 0x0011u, 0x0018u, 0x001Fu}) {
    SCOPED_TRACE(command);
    CGlowDialog dialog;
    bool opened = false;
    bool ownedByMain = false;
    bool mainDisabled = false;
    std::vector<std::wstring> texts;
    RunMain(dialog, [&] {
      // Must be set up before the command is sent, since that call blocks until the About box
      // closes, and this callback is what closes it.
      WhenWindowShown(ABOUT_CAPTION, [&](HWND about) {
        opened = about != nullptr;
        if (about != nullptr) {
          // Being owned by the main window and having it disabled are what make the box modal.
          // Both can be seen only while the box is open.
          ownedByMain = ::GetWindow(about, GW_OWNER) == dialog.Handle();
          mainDisabled = !::IsWindowEnabled(dialog.Handle());
          for (const HWND child : Children(about)) {
            texts.push_back(WindowText(child));
          }
          ::PostMessageW(about, WM_COMMAND, IDOK, 0);
        }
      });
      // The About box runs inside this call, in a nested modal loop.
      ::SendMessageW(dialog.Handle(), WM_SYSCOMMAND, command, 0);
      // Reached only after the nested loop has ended, by which time the main window must accept
      // input again.
      EXPECT_TRUE(::IsWindowEnabled(dialog.Handle())) << "the main window stays disabled";
      ::PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(ownedByMain);
    EXPECT_TRUE(mainDisabled);
    // Stops the test before the indexed reads below if the number of child windows is not the
    // expected one.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], L"Quorvel Version 1.0");
    EXPECT_EQ(texts[3], L"确定");
  }
}

TEST_F(GlowDialogTest, OtherSystemCommandsGoToTheDefault) {
  CGlowDialog dialog;
  bool aboutOpened = false;
  RunMain(dialog, [&] {
    // 0x0020 differs from the About command above the low four bits: nothing opens.
    After(100, [&] {
      // Had the box opened, the send below would be stuck in its nested loop. Closing the box from
      // here lets the test fail on its check instead of hanging.
      aboutOpened = FindThreadWindow(ABOUT_CAPTION) != nullptr;
      if (aboutOpened) {
        ::PostMessageW(FindThreadWindow(ABOUT_CAPTION), WM_COMMAND, IDOK, 0);
      }
    });
    ::SendMessageW(dialog.Handle(), WM_SYSCOMMAND, 0x0020, 0);
    // Longer than the 100 ms delay above, so the look for the About box has happened before the
    // dialog is closed.
    PumpFor(200);
    // SC_CLOSE takes the default way: WM_CLOSE, then IDCANCEL.
    ::PostMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  EXPECT_FALSE(aboutOpened);
}

TEST_F(GlowDialogTest, EnterEscAndCloseBoxEndTheMainWindow) {
  struct Way {
    const char* name;
    UINT message;
    WPARAM wParam;
    INT_PTR result;
  };
  for (const Way& way :
       {Way{"Enter", WM_KEYDOWN, VK_RETURN, IDOK}, Way{"Esc", WM_KEYDOWN, VK_ESCAPE, IDCANCEL},
        Way{"close box", WM_SYSCOMMAND, SC_CLOSE, IDCANCEL}}) {
    SCOPED_TRACE(way.name);
    CGlowDialog dialog;
    // The keys are posted, not sent, because a sent message goes straight to the window procedure
    // and would bypass the loop that turns Enter and Esc into IDOK and IDCANCEL.
    const INT_PTR result =
        RunMain(dialog, [&] { ::PostMessageW(dialog.Handle(), way.message, way.wParam, 0); });
    EXPECT_EQ(result, way.result);
    EXPECT_EQ(dialog.Handle(), nullptr);
    EXPECT_EQ(TheApp().MainWindow(), nullptr) << "the main-window reference outlived the window";
  }
}

TEST_F(GlowDialogTest, TicksRepaintAndEachPaintAdvancesTheAnimation) {
  CGlowDialog dialog;
  glow::Size canvasSize;
  RECT client{};
  bool changed = false;
  bool frameTimerSet = false;
  RunMain(dialog, [&] {
    ::GetClientRect(dialog.Handle(), &client);
    canvasSize = dialog.Animation().Canvas().GetSize();
    // A second and a half of ticks: spots appear on the black canvas.
    changed = PumpUntil(
        [&] {
          // Taken again at every poll, between which PumpUntil lets timer messages through. A
          // single pixel that is not black ends the wait.
          const glow::SurfaceView canvas = dialog.Animation().Canvas();
          for (int y = 0; y < canvas.height; ++y) {
            for (int x = 0; x < canvas.width; ++x) {
              if (canvas.At(x, y) != glow::PIXEL_BLACK) {
                return true;
              }
            }
          }
          return false;
        },
        1500);
    // The ticks come from the frame timer: it exists under its identifier until killed.
    frameTimerSet = ::KillTimer(dialog.Handle(), CGlowDialog::FRAME_TIMER_ID) != FALSE;
    ::PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
  });
  // A client rectangle starts at 0,0, so its right and bottom edges are the width and height.
  EXPECT_EQ(canvasSize.width, client.right);
  EXPECT_EQ(canvasSize.height, client.bottom);
  EXPECT_EQ(canvasSize, product::PICTURE_SIZE);
  EXPECT_TRUE(changed) << "no spot reached the canvas";
  EXPECT_TRUE(frameTimerSet) << "no timer with the frame timer's identifier";
}

TEST_F(GlowDialogTest, MinimizedPaintWithEmptyClientDrawsIconAndRunsTheFrame) {
  WatchedGlowDialog dialog;
  bool iconic = false;
  RECT client{1, 1, 1, 1};
  bool glowed = false;
  bool alive = false;
  bool runsAfterRestore = false;
  RunMain(dialog, [&] {
    ::ShowWindow(dialog.Handle(), SW_MINIMIZE);
    PumpFor(100);
    iconic = ::IsIconic(dialog.Handle()) != FALSE;
    ::GetClientRect(dialog.Handle(), &client);
    // A grey canvas: the glow pass darkens it, so a frame that ran leaves a mark.
    const glow::SurfaceView canvas = dialog.Animation().Canvas();
    for (int y = 0; y < canvas.height; ++y) {
      std::fill(canvas.Row(y), canvas.Row(y) + canvas.width, glow::PackRgb(200, 200, 200));
    }
    // Cleared here so that paints caused by minimizing the window do not count; the icon must come
    // from the paint requested next.
    dialog.iconErases = 0;
    // An empty client has nothing to invalidate: ask for a paint regardless, as the system
    // does for a window whose frame or icon must be redrawn.
    ::RedrawWindow(dialog.Handle(), nullptr, nullptr, RDW_INTERNALPAINT);
    PumpFor(100);
    // Any fading of the grey will do, so the check does not depend on where a random spot lands.
    glowed = canvas.At(canvas.width / 2, canvas.height / 2) != glow::PackRgb(200, 200, 200);
    alive = ::IsWindow(dialog.Handle()) != FALSE;

    ::ShowWindow(dialog.Handle(), SW_RESTORE);
    // Read after the restore, so only a frame that runs from here on can make the pixel differ.
    const glow::Pixel before = canvas.At(canvas.width / 2, canvas.height / 2);
    runsAfterRestore =
        PumpUntil([&] { return canvas.At(canvas.width / 2, canvas.height / 2) != before; }, 1000);
    ::PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(iconic);
  EXPECT_EQ(client.right - client.left, 0);
  EXPECT_EQ(client.bottom - client.top, 0);
  EXPECT_GE(dialog.iconErases, 1) << "the minimized branch sent no WM_ICONERASEBKGND";
  EXPECT_TRUE(glowed) << "the frame did not run after the icon";
  EXPECT_TRUE(alive);
  EXPECT_TRUE(runsAfterRestore);
}

TEST_F(GlowDialogTest, FramesGiveBackEveryDcTheyTakeShownOrMinimized) {
  constexpr int FRAMES = 2000;
  WatchedGlowDialog dialog;
  long before = 0;
  long highest = 0;
  long lowest = 0;
  long afterShown = 0;
  long afterMinimized = 0;
  bool faded = false;
  RunMain(dialog, [&] {
    // Lets the start-up painting settle, so that the baseline is taken with the window at rest.
    PumpFor(100);
    // A grey canvas: the frames glow it down, which shows that they ran.
    const glow::SurfaceView canvas = dialog.Animation().Canvas();
    for (int y = 0; y < canvas.height; ++y) {
      std::fill(canvas.Row(y), canvas.Row(y) + canvas.width, glow::PackRgb(200, 200, 200));
    }
    before = win32::LiveGdiHandles();
    highest = lowest = before;
    // Even turns create an update region and have it painted at once. Odd turns send WM_PAINT
    // without asking for one, so the handler must also balance its DCs when there may be nothing
    // to update.
    const auto paint = [&](int i) {
      // Half through the paint the system sends, half through a sent WM_PAINT.
      if (i % 2 == 0) {
        ::InvalidateRect(dialog.Handle(), nullptr, FALSE);
        ::UpdateWindow(dialog.Handle());
      } else {
        ::SendMessageW(dialog.Handle(), WM_PAINT, 0, 0);
      }
      // The paint is complete at this point, so whatever is still counted has outlived it. One
      // lost DC per frame would bring the count to before + 2000.
      highest = std::max(highest, win32::LiveGdiHandles());
      // The lowest value catches the opposite error, a handle counted down more often than up.
      lowest = std::min(lowest, win32::LiveGdiHandles());
    };
    for (int i = 0; i < FRAMES; ++i) {
      paint(i);
    }
    faded = canvas.At(0, 0) != glow::PackRgb(200, 200, 200);
    afterShown = win32::LiveGdiHandles();

    ::ShowWindow(dialog.Handle(), SW_MINIMIZE);
    PumpFor(100);
    // That is 200 minimized paints. RDW_UPDATENOW makes each one happen inside the call, so the
    // samples that follow see its result.
    for (int i = 0; i < FRAMES / 10; ++i) {
      ::RedrawWindow(dialog.Handle(), nullptr, nullptr, RDW_INTERNALPAINT | RDW_UPDATENOW);
      highest = std::max(highest, win32::LiveGdiHandles());
      lowest = std::min(lowest, win32::LiveGdiHandles());
    }
    afterMinimized = win32::LiveGdiHandles();
    ::ShowWindow(dialog.Handle(), SW_RESTORE);
    ::PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(faded) << "the paints ran no frame";
  EXPECT_EQ(afterShown, before);
  EXPECT_EQ(afterMinimized, before);
  // Stricter than the two final counts: a handle released one frame late would leave those equal
  // but show up here.
  EXPECT_EQ(highest, before) << "a DC or GDI object outlived its frame";
  EXPECT_EQ(lowest, before);
  // The icon's paint DC was counted while it was held, so the count sees the paint path.
  EXPECT_GE(dialog.iconErases, FRAMES / 10);
  EXPECT_EQ(dialog.liveGdiWhileIconic, before + 1);
  std::printf(
      "[ gdi      ] live DCs and GDI objects: %ld before, %ld after %d frames shown and %d "
      "minimized, highest between frames %ld\n",
      before, afterMinimized, FRAMES, FRAMES / 10, highest);
}

TEST_F(GlowDialogTest, DragIconIsTheApplicationIcon) {
  CGlowDialog dialog;
  LRESULT dragIcon = 0;
  RunMain(dialog, [&] {
    // The message's result is the icon handle itself, carried as an LRESULT.
    dragIcon = ::SendMessageW(dialog.Handle(), WM_QUERYDRAGICON, 0, 0);
    ::PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
  });
  // LoadIconW returns a shared icon, so loading the same resource again gives the same handle.
  // That is why handles can be compared, and why the icon is not destroyed here.
  const HICON appIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP));
  ASSERT_NE(appIcon, nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(dragIcon), appIcon);
}

TEST_F(GlowDialogTest, MainWindowIsCentredInThePrimaryWorkAreaAndAboutBoxOverIt) {
  CGlowDialog dialog;
  RECT main{};
  RECT about{};
  RECT work{};
  RunMain(dialog, [&] {
    ::GetWindowRect(dialog.Handle(), &main);
    // Registered ahead of the send, which returns only after the box has been closed. The box's
    // rectangle has to be read before that.
    WhenWindowShown(ABOUT_CAPTION, [&](HWND box) {
      if (box != nullptr) {
        ::GetWindowRect(box, &about);
        ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
      }
    });
    ::SendMessageW(dialog.Handle(), WM_SYSCOMMAND, ID_SYSCMD_ABOUT, 0);
    ::PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
  });
  MONITORINFO monitor{};
  // GetMonitorInfoW needs the size filled in to know which structure it was given.
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  // The work area leaves out the taskbar, so its centre can differ from the centre of the screen.
  work = monitor.rcWork;
  // Halves are dropped: edges 100 and 501 give 300, not 300.5. The tolerance of 1 in the checks
  // allows for that rounding.
  const auto centre = [](LONG a, LONG b) { return (a + b) / 2; };
  EXPECT_NEAR(centre(main.left, main.right), centre(work.left, work.right), 1);
  EXPECT_NEAR(centre(main.top, main.bottom), centre(work.top, work.bottom), 1);
  EXPECT_NEAR(centre(about.left, about.right), centre(main.left, main.right), 1);
  EXPECT_NEAR(centre(about.top, about.bottom), centre(main.top, main.bottom), 1);
}

TEST_F(GlowDialogTest, FailedInitialisationReportsResourceErrorAndWindowStaysClosable) {
  // The allocation function refuses every request, so the animation cannot get its memory and
  // initialisation fails at that step.
  CGlowDialog dialog(nullptr, [](std::size_t) -> void* { return nullptr; });
  bool visible = false;
  bool hasAboutItem = false;
  const INT_PTR result = RunMain(dialog, [&] {
    visible = ::IsWindowVisible(dialog.Handle()) != FALSE;
    for (const MenuItem& item : MenuItems(::GetSystemMenu(dialog.Handle(), FALSE))) {
      hasAboutItem = hasAboutItem || item.id == ID_SYSCMD_ABOUT;
    }
    // No timer was started: nothing is drawn, and the window still paints without failing.
    ::InvalidateRect(dialog.Handle(), nullptr, FALSE);
    ::UpdateWindow(dialog.Handle());
    ::PostMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(visible);
  EXPECT_TRUE(hasAboutItem) << "the steps before the failure should have run";
  EXPECT_FALSE(dialog.Animation().IsInitialised());
  // Exactly one box: the failure is reported once, and the forced paint afterwards adds no second
  // report. The check also guards the indexing below.
  ASSERT_EQ(TheApp().messageBoxes.size(), 1u);
  EXPECT_EQ(TheApp().messageBoxes[0].text, L"A required resource was unavailable.");
  EXPECT_EQ(TheApp().messageBoxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
}

TEST_F(GlowDialogTest, F1AsksForHelpWithTheActiveDialogsContext) {
  CGlowDialog dialog;
  RunMain(dialog, [&] {
    // The key goes through the dialog's own modal loop, as a real key press would.
    ::PostMessageW(dialog.Handle(), WM_KEYDOWN, VK_F1, 0);
    // The delay lets the main window's F1 be handled first, which fixes the order of the recorded
    // help calls: main dialog, then About box.
    After(100, [&] {
      WhenWindowShown(ABOUT_CAPTION, [&](HWND box) {
        if (box != nullptr) {
          ::PostMessageW(::GetDlgItem(box, IDOK), WM_KEYDOWN, VK_F1, 0);
          // Leaves time for the F1 posted just above to be handled before the box closes. The
          // handle is captured by value because the callback's parameter is gone by the time this
          // runs.
          After(100, [box] { ::PostMessageW(box, WM_COMMAND, IDOK, 0); });
        }
      });
      ::SendMessageW(dialog.Handle(), WM_SYSCOMMAND, ID_SYSCMD_ABOUT, 0);
      ::PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
    });
  });
  const std::wstring& helpFile = TheApp().HelpFilePath();
  // With fewer than four characters the subtraction below would wrap round and substr would throw.
  ASSERT_GE(helpFile.size(), 4u);
  EXPECT_EQ(helpFile.substr(helpFile.size() - 4), L".HLP");
  ASSERT_EQ(TheApp().helpCalls.size(), 2u);
  EXPECT_EQ(TheApp().helpCalls[0].file, helpFile);
  EXPECT_EQ(TheApp().helpCalls[0].command, static_cast<UINT>(HELP_CONTEXT));
  // The context is 0x20000 plus a number for the dialog that was active: 102 gives 0x20066 for the
  // main dialog, and 100 gives 0x20064 for the About box.
  EXPECT_EQ(TheApp().helpCalls[0].data, 0x20000u + 102u);
  EXPECT_EQ(TheApp().helpCalls[1].data, 0x20000u + 100u);
  // WinHelp failed both times (the recording app says so): the message box each time.
  ASSERT_EQ(TheApp().messageBoxes.size(), 2u);
  EXPECT_EQ(TheApp().messageBoxes[0].text, L"Failed to launch help.");
  EXPECT_EQ(TheApp().messageBoxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

TEST_F(GlowDialogTest, HelpThatLaunchesShowsNoMessage) {
  // Set after the fixture's reset and before the command, so that the recorded help call reports
  // success.
  TheApp().helpResult = TRUE;
  CGlowDialog dialog;
  RunMain(dialog, [&] {
    ::SendMessageW(dialog.Handle(), WM_COMMAND, win32::ID_HELP, 0);
    ::PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
  });
  // The command is sent directly, without a key press, so exactly one call is expected; the empty
  // list of boxes then shows that the message belongs to the failure path alone.
  EXPECT_EQ(TheApp().helpCalls.size(), 1u);
  EXPECT_TRUE(TheApp().messageBoxes.empty());
}

}  // namespace
