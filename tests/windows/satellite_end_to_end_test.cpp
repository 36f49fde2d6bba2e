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
#include "tests/windows/narrow_text.h"
#include "tests/windows/quorvel_process.h"
#include "tests/windows/scratch_folder.h"
#include "tests/windows/window_capture.h"

namespace {

using e2e::QuorvelProcess;
using e2e::Text;
using windows_test::LanguageTexts;
using windows_test::Narrow;

constexpr WPARAM ABOUT_COMMAND = 0x0010;

struct AboutTexts {
  std::wstring caption;
  std::wstring version;
  std::wstring notice;
  std::wstring ok;
};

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

// Both programs beside nothing but an incomplete language-neutral satellite (the last candidate
// in every language): each passes it over and speaks its built-in Chinese, as with none. Beside
// the whole one they speak its German.
TEST(Satellites, AnIncompleteOneIsPassedOverByBothPrograms) {
  const AboutTexts chinese{product::wide_text::ABOUT_TITLE, product::wide_text::ABOUT_VERSION,
                           product::wide_text::ABOUT_NOTICE, product::wide_text::ABOUT_OK};
  const LanguageTexts* german = windows_test::FindLanguage(L"de");
  ASSERT_NE(german, nullptr);
  const AboutTexts germanTexts{german->aboutTitle, german->aboutVersion, german->aboutNotice,
                               german->aboutOk};
  struct Case {
    const char* what;
    std::wstring file;
    const AboutTexts* texts;
  };
  const Case cases[] = {
      {"whole", windows_test::PartialSatellite(L"WHOLE"), &germanTexts},
      {"no main template", windows_test::PartialSatellite(L"WITHOUT_MAIN_TEMPLATE"), &chinese},
      {"no About template", windows_test::PartialSatellite(L"WITHOUT_ABOUT_TEMPLATE"), &chinese},
      {"no resources", windows_test::PartialSatellite(L"WITHOUT_ANY_RESOURCE"), &chinese},
      {"another program", windows_test::AnotherProgram(), &chinese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    windows_test::ScratchFolder folder(L"incomplete satellite");
    ASSERT_TRUE(folder.Copy(e2e::QuorvelPath(L"quorvel.exe"), L"quorvel.exe"));
    ASSERT_TRUE(folder.Copy(e2e::QuorvelPath(L"quorvel.scr"), L"quorvel.scr"));
    ASSERT_TRUE(folder.Copy(c.file, L"quorvelLOC.dll"));
    {
      SCOPED_TRACE("quorvel.exe");
      CheckQuorvel(folder.PathOf(L"quorvel.exe"), *c.texts);
    }
    {
      SCOPED_TRACE("quorvel.scr /c");
      CheckSaverSettings(folder.PathOf(L"quorvel.scr"), *c.texts);
    }
  }
}

// A satellite that holds everything but a template no window can be made from: the start fails
// after all, and says so in a message box captioned with the product's name (in the satellite's
// language), then ends with a status that is not 0; quorvel.exe with its main window,
// quorvel.scr /c with its settings (the About box).
TEST(Satellites, AStartThatFailsAfterAllSaysSoAndEndsWithAFailure) {
  const LanguageTexts* german = windows_test::FindLanguage(L"de");
  ASSERT_NE(german, nullptr);
  struct Case {
    const wchar_t* program;
    const wchar_t* arguments;
    const wchar_t* satellite;
  };
  const Case cases[] = {
      {L"quorvel.exe", L"", L"BROKEN_MAIN_TEMPLATE"},
      {L"quorvel.scr", L"/c", L"BROKEN_ABOUT_TEMPLATE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.program));
    windows_test::ScratchFolder folder(L"broken satellite");
    ASSERT_TRUE(folder.Copy(e2e::QuorvelPath(c.program), c.program));
    ASSERT_TRUE(folder.Copy(windows_test::PartialSatellite(c.satellite), L"quorvelLOC.dll"));
    QuorvelProcess program(folder.PathOf(c.program), c.arguments);
    ASSERT_TRUE(program.Started());
    const HWND box = program.WaitForWindow(windows_test::Widen(product::NAME), nullptr, 10000);
    ASSERT_NE(box, nullptr) << "no message box captioned Quorvel";
    EXPECT_EQ(e2e::ClassName(box), L"#32770");
    bool saysIt = false;
    for (const HWND child : windows_test::Children(box)) {
      saysIt = saysIt || Text(child) == german->resourceUnavailable;
    }
    EXPECT_TRUE(saysIt) << "the box does not say " << Narrow(german->resourceUnavailable);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(program.WaitForExit(5000));
    EXPECT_EQ(program.ExitCode(), 1u);
  }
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
