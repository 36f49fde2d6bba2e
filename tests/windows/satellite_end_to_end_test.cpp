// Satellites as a user meets them: quorvel.exe and quorvel.scr started from outside, from a
// folder that holds them and their satellites, under the user's language that the test was
// started with; their About boxes read back from the real windows. Without satellites the
// programs speak the language built into them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "product/product.h"
#include "tests/windows/child_windows.h"
#include "tests/windows/language_texts.h"
#include "tests/windows/quorvel_process.h"
#include "tests/windows/scratch_folder.h"
#include "tests/windows/window_capture.h"

namespace {

using e2e::QuorvelProcess;
using e2e::Text;
using windows_test::LanguageTexts;

constexpr WPARAM ABOUT_COMMAND = 0x0010;

struct AboutTexts {
  std::wstring caption;
  std::wstring version;
  std::wstring notice;
  std::wstring ok;
};

std::string Narrow(const std::wstring& text) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
  return narrow;
}

// The About box's caption, its two lines and its button, as its windows say them.
void ExpectAboutBoxSays(HWND about, const AboutTexts& expected) {
  EXPECT_EQ(Text(about), expected.caption);
  const std::vector<HWND> children = windows_test::Children(about);
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(Text(children[1]), expected.version);
  EXPECT_EQ(Text(children[2]), expected.notice);
  EXPECT_EQ(Text(children[3]), expected.ok);
  EXPECT_EQ(::GetDlgCtrlID(children[3]), IDOK);
}

// quorvel.exe at `program`: its About box says `expected`. With a screenshot path, the box over
// the animation is written there.
void CheckQuorvel(const std::wstring& program, const AboutTexts& expected,
                  const std::wstring& screenshot = L"") {
  QuorvelProcess quorvel(program, L"");
  ASSERT_TRUE(quorvel.Started());
  const HWND main = quorvel.MainWindow();
  ASSERT_NE(main, nullptr);
  if (!screenshot.empty()) {
    ::Sleep(3000);  // thirty frames: the canvas fills with glowing discs
  }
  ::PostMessageW(main, WM_SYSCOMMAND, ABOUT_COMMAND, 0);
  const HWND about = quorvel.WaitForWindow(expected.caption, main, 5000);
  ASSERT_NE(about, nullptr) << "no About box captioned " << Narrow(expected.caption);
  ExpectAboutBoxSays(about, expected);
  if (!screenshot.empty()) {
    ::Sleep(400);
    // The box and a band of the glowing window around it, within the window's frame.
    RECT box{};
    RECT frame{};
    ::GetWindowRect(about, &box);
    ::GetWindowRect(main, &frame);
    constexpr int MARGIN = 40;
    const RECT area{std::max(box.left - MARGIN, frame.left), std::max(box.top - MARGIN, frame.top),
                    std::min(box.right + MARGIN, frame.right),
                    std::min(box.bottom + MARGIN, frame.bottom)};
    const capture::Picture shot = capture::Screen(area);
    ASSERT_FALSE(shot.IsEmpty());
    const std::wstring error = capture::SavePng(shot, screenshot);
    EXPECT_TRUE(error.empty()) << Narrow(error);
  }
  ::PostMessageW(about, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(e2e::WaitUntilGone(about, 5000));
  ::PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(quorvel.WaitForExit(5000));
}

// quorvel.scr at `program` with /c: its settings, the About box, say `expected`.
void CheckSaverSettings(const std::wstring& program, const AboutTexts& expected) {
  QuorvelProcess saver(program, L"/c");
  ASSERT_TRUE(saver.Started());
  const HWND about = saver.WaitForWindow(expected.caption, nullptr, 10000);
  ASSERT_NE(about, nullptr) << "no About box captioned " << Narrow(expected.caption);
  ExpectAboutBoxSays(about, expected);
  ::PostMessageW(about, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(saver.WaitForExit(5000)) << "the settings did not end the screen saver";
}

TEST(Satellites, WithNoneBesideThemBothProgramsSpeakTheirBuiltInChinese) {
  // The programs in the build's bin/ have no satellite beside them.
  const AboutTexts chinese{product::wide_text::ABOUT_TITLE, product::wide_text::ABOUT_VERSION,
                           product::wide_text::ABOUT_NOTICE, product::wide_text::ABOUT_OK};
  EXPECT_EQ(chinese.caption, L"关于 Quorvel");
  EXPECT_EQ(chinese.ok, L"确定");
  CheckQuorvel(e2e::QuorvelPath(L"quorvel.exe"), chinese);
  CheckSaverSettings(e2e::QuorvelPath(L"quorvel.scr"), chinese);
}

// Run by CTest once per language, with the user's language set through the environment
// (LC_ALL and the like, which Wine follows and the programs started here inherit) and
// QUORVEL_EXPECTED_LANGUAGE naming the catalog whose texts must show;
// QUORVEL_EXPECTED_UI_LANGUAGE, when set, is the LANGID the user's language must be, for a run
// whose user language has no satellite. QUORVEL_ABOUT_SCREENSHOT, when set, is where the About
// box of quorvel.exe is pictured.
TEST(UserLanguage, BothProgramsShowTheAboutBoxInIt) {
  const windows_test::LanguageRun run = windows_test::LanguageRunFromEnvironment();
  if (run.code.empty()) {
    GTEST_SKIP() << "QUORVEL_EXPECTED_LANGUAGE names no language";
  }
  const LanguageTexts* expected = windows_test::CheckedLanguageOfRun(run);
  ASSERT_NE(expected, nullptr);

  const std::wstring satellites = windows_test::SatelliteDir();
  windows_test::ScratchFolder folder(L"user language");
  ASSERT_TRUE(folder.Copy(e2e::QuorvelPath(L"quorvel.exe"), L"quorvel.exe"));
  ASSERT_TRUE(folder.Copy(e2e::QuorvelPath(L"quorvel.scr"), L"quorvel.scr"));
  for (const LanguageTexts& language : windows_test::SatelliteLanguages()) {
    ASSERT_TRUE(
        folder.Copy(satellites + L"\\" + language.SatelliteName(), language.SatelliteName()));
  }
  ASSERT_TRUE(folder.Copy(satellites + L"\\quorvelLOC.dll", L"quorvelLOC.dll"));

  const AboutTexts texts{expected->aboutTitle, expected->aboutVersion, expected->aboutNotice,
                         expected->aboutOk};
  {
    SCOPED_TRACE("quorvel.exe");
    CheckQuorvel(folder.PathOf(L"quorvel.exe"), texts,
                 windows_test::PathFromEnvironment("QUORVEL_ABOUT_SCREENSHOT"));
  }
  {
    SCOPED_TRACE("quorvel.scr /c");
    CheckSaverSettings(folder.PathOf(L"quorvel.scr"), texts);
  }
}

}  // namespace
