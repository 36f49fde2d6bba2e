// Our framework over Win32: the application object, message maps, resource errors and strings.
#include <gtest/gtest.h>

#include <string>

#include "tests/windows/test_support.h"
#include "win32/commands.h"
#include "win32/dialog.h"
#include "win32/gdi.h"
#include "win32/resource_error.h"
#include "win32/strings.h"
#include "windows/glow_app.h"
#include "windows/resource_ids.h"

namespace {

using testing_support::After;
using testing_support::FindThreadWindow;
using testing_support::PumpFor;
using testing_support::RunModal;
using testing_support::TheApp;
using windows::CGlowApp;

// Exercises the framework through the program's single application object and through small
// dialogs that really open. Tests that need a live window hand RunModal a probe, which runs inside
// the dialog's loop, stores what it sees in captured locals and posts the command that closes the
// dialog; the checks follow once the loop has returned. Because the application object is shared
// by the tests, the fixture resets it before and after each one.
class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override { TheApp().Reset(); }
  void TearDown() override { TheApp().Reset(); }
};

// A dialog whose every paint fails for want of a resource.
class FailingPaintDialog : public win32::Dialog {
 public:
  FailingPaintDialog() : win32::Dialog(IDD_ABOUT) {}
  int paints = 0;

  static const win32::MessageMap& ThisMessageMap() {
    static constexpr win32::MessageEntry entries[] = {
        win32::OnWmPaint<&FailingPaintDialog::OnPaint>(),
    };
    // The map is a static, so its address stays valid for any class that chains to it. Messages
    // without an entry here are looked up in the Dialog map.
    static const win32::MessageMap map{&win32::Dialog::ThisMessageMap(), entries};
    return map;
  }
  const win32::MessageMap& GetMessageMap() const override { return ThisMessageMap(); }

 private:
  void OnPaint() {
    ++paints;
    // Thrown before any BeginPaint, so this handler leaves the update region as it was; validating
    // it is up to whoever catches the error.
    throw win32::ResourceError();
  }
};

TEST_F(FrameworkTest, TheProgramHasOneApplicationObject) {
  EXPECT_EQ(win32::App::Current(), &TheApp());
  EXPECT_FALSE(TheApp().AppName().empty());
  EXPECT_EQ(TheApp().AppName().find(L'.'), std::wstring::npos);
}

TEST_F(FrameworkTest, ApplicationMapSendsHelpToOnHelp) {
  const win32::MessageMap& map = CGlowApp::ThisMessageMap();
  ASSERT_EQ(map.entries.size(), 1u);
  EXPECT_EQ(map.entries[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(map.entries[0].commandId, win32::ID_HELP);
  EXPECT_EQ(win32::ID_HELP, 0xE146u);
}

TEST_F(FrameworkTest, StringsLoadAsUtf16) {
  EXPECT_EQ(win32::LoadResourceString(IDS_ABOUT_ITEM), L"关于 Quorvel(&A)...");
  // An identifier with no string gives an empty string, not an exception.
  EXPECT_EQ(win32::LoadResourceString(9999), L"");
}

TEST_F(FrameworkTest, PaintThatRaisesResourceErrorEndsSilently) {
  FailingPaintDialog dialog;
  bool alive = false;
  bool validated = false;
  RunModal(dialog, [&] {
    ::InvalidateRect(dialog.Handle(), nullptr, FALSE);
    ::UpdateWindow(dialog.Handle());
    // Windows keeps producing WM_PAINT while an update region remains, so this pause gives an
    // unvalidated window time to paint again.
    PumpFor(100);
    alive = ::IsWindow(dialog.Handle()) != FALSE;
    validated = ::GetUpdateRect(dialog.Handle(), nullptr, FALSE) == FALSE;
    ::PostMessageW(dialog.Handle(), WM_COMMAND, IDOK, 0);
  });
  // A lower bound only, since showing the window may already have caused a paint before the forced
  // one.
  EXPECT_GE(dialog.paints, 1);
  EXPECT_TRUE(alive);
  EXPECT_TRUE(validated) << "a failed paint must not repeat at once";
  EXPECT_TRUE(TheApp().messageBoxes.empty());
}

TEST_F(FrameworkTest, TemplateWithoutVisibleStyleIsShownWhenTheLoopFallsIdle) {
  win32::Dialog about(IDD_ABOUT);
  bool visible = false;
  RunModal(about, [&] {
    visible = ::IsWindowVisible(about.Handle()) != FALSE;
    ::PostMessageW(about.Handle(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(visible);
}

TEST_F(FrameworkTest, DoModalOfAMissingTemplateReturnsAtOnce) {
  win32::Dialog missing(4242);
  // Called without RunModal because no window and no loop come into being, so a probe would have
  // nowhere to run.
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(missing.Handle(), nullptr);
}

TEST_F(FrameworkTest, GdiOwnersRaiseResourceErrorWhenRefused) {
  EXPECT_THROW(win32::MemoryDc(reinterpret_cast<HDC>(static_cast<INT_PTR>(0x1234))),
               win32::ResourceError);
  win32::Pen pen(::CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
  EXPECT_NE(pen.Get(), nullptr);
  win32::Pen moved = std::move(pen);
  // The source must end up empty, or two owners would delete the same pen.
  EXPECT_EQ(pen.Get(), nullptr);
  EXPECT_NE(moved.Get(), nullptr);
}

TEST_F(FrameworkTest, GdiOwnersCountWhatTheyHoldAndMovesKeepTheCount) {
  // The counts below are relative to this value, as the process may already hold other objects.
  const long before = win32::LiveGdiHandles();
  {
    win32::Pen pen(::CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
    EXPECT_EQ(win32::LiveGdiHandles(), before + 1);
    win32::Pen moved = std::move(pen);
    EXPECT_EQ(win32::LiveGdiHandles(), before + 1) << "a move counted twice";
    win32::Brush brush(::CreateSolidBrush(RGB(4, 5, 6)));
    brush = win32::Brush(::CreateSolidBrush(RGB(7, 8, 9)));
    // Pen and new brush make two: the assignment has to release the old brush. The two DCs below
    // raise the count to four, and resetting the pen lowers it to three.
    EXPECT_EQ(win32::LiveGdiHandles(), before + 2) << "the replaced brush is still counted";
    win32::ClientDc screen(nullptr);
    win32::MemoryDc memory(screen.Handle());
    EXPECT_EQ(win32::LiveGdiHandles(), before + 4);
    moved.Reset();
    EXPECT_EQ(win32::LiveGdiHandles(), before + 3);
  }
  EXPECT_EQ(win32::LiveGdiHandles(), before);
  // An owner the system refused holds nothing.
  EXPECT_THROW(win32::MemoryDc(reinterpret_cast<HDC>(static_cast<INT_PTR>(0x1234))),
               win32::ResourceError);
  // A constructor that throws never gets its own destructor run, so a count raised too early would
  // stay raised.
  EXPECT_EQ(win32::LiveGdiHandles(), before);
}

TEST_F(FrameworkTest, InitInstanceRunsTheMainWindowAndReturnsFalse) {
  bool sawMainWindow = false;
  bool mainVisible = false;
  // Scheduled first because InitInstance does not return until the main dialog has ended.
  After(300, [&] {
    win32::Dialog* main = TheApp().MainWindow();
    sawMainWindow = main != nullptr && main->Handle() != nullptr;
    if (sawMainWindow) {
      mainVisible = ::IsWindowVisible(main->Handle()) != FALSE;
      ::PostMessageW(main->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
  });
  const BOOL result = TheApp().InitInstance();
  EXPECT_EQ(result, FALSE);
  EXPECT_TRUE(sawMainWindow);
  EXPECT_TRUE(mainVisible);
  EXPECT_EQ(TheApp().MainWindow(), nullptr) << "the main-window reference outlived the dialog";
  EXPECT_EQ(TheApp().RegistryKey(), L"应用程序向导生成的本地应用程序");
  // The settings root is only remembered: no key is made under it.
  HKEY key = nullptr;
  const std::wstring path = L"Software\\" + TheApp().RegistryKey();
  EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  if (key != nullptr) {
    ::RegCloseKey(key);
  }
  EXPECT_EQ(FindThreadWindow(L"Quorvel"), nullptr);
}

}  // namespace
