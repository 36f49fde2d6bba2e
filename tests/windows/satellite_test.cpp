// Satellites in the test program's own process: the names looked for, the order they are found
// in, what each holds, that every text fits its control, and the framework's texts they
// translate. The satellites come from the build's folder for them; a scratch
// folder stands in for the program's, with a stand-in path for the executable, since only the
// path is needed to find what lies beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "product/product.h"
#include "tests/windows/child_windows.h"
#include "tests/windows/language_texts.h"
#include "tests/windows/narrow_text.h"
#include "tests/windows/scratch_folder.h"
#include "tests/windows/test_support.h"
#include "win32/app.h"
#include "win32/app_context.h"
#include "win32/dialog.h"
#include "win32/resource_error.h"
#include "win32/satellite.h"
#include "win32/string_ids.h"
#include "win32/strings.h"
#include "windows/glow_dialog.h"
#include "windows/resource_ids.h"
#include "windows/satellite_contents.h"

namespace {

using testing_support::RunModal;
using testing_support::TheApp;
using testing_support::WhenWindowShown;
using testing_support::WindowText;
using windows_test::Children;
using windows_test::FindLanguage;
using windows_test::LanguageTexts;
using windows_test::Narrow;
using windows_test::SatelliteDir;
using windows_test::SatelliteLanguages;
using windows_test::ScratchFolder;

std::wstring BuiltSatellite(const std::wstring& name) {
  return SatelliteDir() + L"\\" + name;
}

// Maps the file for its resources alone: none of its code runs and its imports are not loaded. A
// failed load hands null to the Library, which callers check before they use the handle.
win32::Library LoadAsData(const std::wstring& path) {
  return win32::Library(::LoadLibraryExW(
      path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// Returns a copy, so the bytes outlive the module they came from. A resource that is absent gives
// an empty vector, and callers comparing two results must rule that out first. FindResourceW takes
// the name before the type, the reverse of this function's order.
std::vector<std::uint8_t> ResourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name) {
  const HRSRC found = ::FindResourceW(module, name, type);
  if (found == nullptr) {
    return {};
  }
  const auto* bytes =
      static_cast<const std::uint8_t*>(::LockResource(::LoadResource(module, found)));
  return std::vector<std::uint8_t>(bytes, bytes + ::SizeofResource(module, found));
}

// Collects the language tags under which one resource is stored. Comparing the result with a
// vector of one tag therefore demands that the resource exists in that language and in no other.
// The callback captures nothing and reaches the vector through its LONG_PTR argument.
std::vector<WORD> Languages(HMODULE module, LPCWSTR type, LPCWSTR name) {
  std::vector<WORD> languages;
  ::EnumResourceLanguagesW(
      module, type, name,
      [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR data) -> BOOL {
        reinterpret_cast<std::vector<WORD>*>(data)->push_back(language);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

// The app object is shared between tests, and a satellite in use changes what
// win32::ResourceModule and LoadResourceString answer, so it is reset before and after each test
// here.
class SatelliteTest : public ::testing::Test {
 protected:
  void SetUp() override { TheApp().Reset(); }
  void TearDown() override { TheApp().Reset(); }
};

TEST(SatelliteCandidates, AreTheUsersThenTheSystemsLanguageEachWithItsFallbackThenTheNeutralOne) {
  // The system's abbreviations for the languages in the table; any other is unknown.
  const std::map<LANGID, std::wstring> known{
      {0x0407, L"DEU"}, {0x0807, L"DES"}, {0x0409, L"ENU"}, {0x0809, L"ENG"},
      {0x0C0A, L"ESN"}, {0x040A, L"ESP"}, {0x0804, L"CHS"}, {0x0404, L"CHT"},
      {0x1004, L"ZHI"}, {0x0C04, L"ZHH"}, {0x1404, L"ZHM"},
  };
  // Stands in for the system's own naming, so the expected lists do not depend on the machine. An
  // empty string means the language has no abbreviation, and the candidates then leave it out, as
  // with 0x0413 below.
  const win32::AbbreviationLookup lookup = [&known](LANGID language) {
    const auto found = known.find(language);
    return found != known.end() ? found->second : std::wstring();
  };
  struct Case {
    const char* what;
    LANGID user;
    LANGID system;
    std::vector<std::wstring> names;
  };
  // A LANGID keeps the primary language in its low 10 bits and the regional form above them.
  // 0x0807 is primary 0x07 with form 2; form 1 of the same primary is 0x0407, so DES is followed
  // by DEU. Chinese needs a rule of its own: form 1 of 0x04 is 0x0404, Traditional, which would be
  // the wrong script for 0x0804 and 0x1004.
  const Case cases[] = {
      {"two primary-default languages",
       0x0407,
       0x0409,
       {L"quorvelDEU.dll", L"quorvelENU.dll", L"quorvelLOC.dll"}},
      {"a regional form before its primary, each once",
       0x0807,
       0x0407,
       {L"quorvelDES.dll", L"quorvelDEU.dll", L"quorvelLOC.dll"}},
      {"both regional",
       0x0809,
       0x0C0A,
       {L"quorvelENG.dll", L"quorvelENU.dll", L"quorvelESN.dll", L"quorvelESP.dll",
        L"quorvelLOC.dll"}},
      {"Chinese (PRC) falls back to nothing else: its script is its own",
       0x0804,
       0x0804,
       {L"quorvelCHS.dll", L"quorvelLOC.dll"}},
      {"Chinese (Singapore) falls back to Simplified, then the system's Traditional",
       0x1004,
       0x0404,
       {L"quorvelZHI.dll", L"quorvelCHS.dll", L"quorvelCHT.dll", L"quorvelLOC.dll"}},
      {"Chinese (Hong Kong) and (Macao) fall back to Traditional",
       0x0C04,
       0x1404,
       {L"quorvelZHH.dll", L"quorvelCHT.dll", L"quorvelZHM.dll", L"quorvelLOC.dll"}},
      {"a user language the system does not name",
       0x0413,
       0x0409,
       {L"quorvelENU.dll", L"quorvelLOC.dll"}},
      {"no language known at all", 0x0413, 0x0414, {L"quorvelLOC.dll"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares whole vectors, so the order and the absence of duplicates count as well: with user
    // 0x0807 and system 0x0407, DEU comes from both but may stand only once.
    EXPECT_EQ(win32::SatelliteCandidates(L"quorvel", c.user, c.system, lookup), c.names);
  }
}

TEST(SatelliteCandidates, SystemNamesEveryLanguageAsItsCatalogSays) {
  // The abbreviation each catalog declares for Windows is the one the system gives, so that
  // the satellite built for it is the one looked for.
  for (const LanguageTexts& language : SatelliteLanguages()) {
    SCOPED_TRACE(Narrow(language.code));
    EXPECT_EQ(win32::LanguageAbbreviation(language.langId), language.abbreviation);
    std::printf("GetLocaleInfo(0x%04X, LOCALE_SABBREVLANGNAME) = %s\n", language.langId,
                Narrow(win32::LanguageAbbreviation(language.langId)).c_str());
  }
  EXPECT_EQ(win32::LanguageAbbreviation(0x7FFF), L"") << "an unknown language has no name";
}

TEST_F(SatelliteTest, SearchFindsTheFirstPresentInOrderOrLeavesTheExecutablesResources) {
  struct File {
    const wchar_t* name;
    const char* from;  // a built satellite's language, or null for a file that is no library
  };
  struct Case {
    const char* what;
    std::vector<File> files;
    std::vector<const wchar_t*> folders;
    LANGID user;
    LANGID system;
    const char* found;  // the language whose texts come out, or null for the executable's own
  };
  // The files present are chosen so that the language of the text tells which one was taken. With
  // only quorvelLOC.dll and quorvelJPN.dll there, English can come only from the neutral file.
  // quorvelJPN.dll is no candidate for the languages used here, so Japanese text would show that a
  // file was taken just because it was there.
  const Case cases[] = {
      {"the user's language",
       {{L"quorvelDEU.dll", "de"}, {L"quorvelENU.dll", "en"}, {L"quorvelLOC.dll", "en"}},
       {},
       0x0407,
       0x0409,
       "de"},
      {"the user's missing: the system's",
       {{L"quorvelENU.dll", "en"}, {L"quorvelLOC.dll", "en"}, {L"quorvelJPN.dll", "ja"}},
       {},
       0x0407,
       0x0409,
       "en"},
      {"the user's regional form missing: its primary language",
       {{L"quorvelDEU.dll", "de"}, {L"quorvelENU.dll", "en"}},
       {},
       0x0807,
       0x0409,
       "de"},
      {"both missing: the neutral one",
       {{L"quorvelLOC.dll", "en"}, {L"quorvelJPN.dll", "ja"}},
       {},
       0x0407,
       0x0409,
       "en"},
      {"none at all", {{L"quorvelJPN.dll", "ja"}}, {}, 0x0407, 0x0409, nullptr},
      {"a file of that name that is no library: the next",
       {{L"quorvelDEU.dll", nullptr}, {L"quorvelENU.dll", "en"}},
       {},
       0x0407,
       0x0409,
       "en"},
      {"a folder of that name: the next",
       {{L"quorvelKOR.dll", "ko"}},
       {L"quorvelDEU.dll"},
       0x0407,
       0x0412,
       "ko"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder(L"satellite search");
    ASSERT_TRUE(folder.Made());
    for (const File& file : c.files) {
      if (file.from != nullptr) {
        const LanguageTexts* from = FindLanguage(windows_test::Widen(file.from));
        ASSERT_NE(from, nullptr);
        // The source is chosen by language and the target by the case's own name, which is how
        // English resources come to lie under quorvelLOC.dll.
        ASSERT_TRUE(folder.Copy(BuiltSatellite(from->SatelliteName()), file.name));
      } else {
        ASSERT_TRUE(folder.Write(file.name, "not a library"));
      }
    }
    for (const wchar_t* name : c.folders) {
      ASSERT_TRUE(folder.MakeFolder(name));
    }
    TheApp().UseSatellite(win32::LoadSatellite(folder.PathOf(L"quorvel.exe"), c.user, c.system));
    if (c.found == nullptr) {
      EXPECT_EQ(TheApp().SatellitePath(), L"");
      // With no satellite in use, resources come from the running executable, here the test
      // program, which carries the same ones as quorvel.exe.
      EXPECT_EQ(win32::ResourceModule(), ::GetModuleHandleW(nullptr));
      EXPECT_EQ(win32::LoadResourceString(IDS_ABOUT_ITEM), L"关于 Quorvel(&A)...");
    } else {
      const LanguageTexts* expected = FindLanguage(windows_test::Widen(c.found));
      ASSERT_NE(expected, nullptr);
      EXPECT_NE(win32::ResourceModule(), ::GetModuleHandleW(nullptr));
      // Only the folder part of the path is compared; which file in it was taken shows in the text
      // checked next.
      EXPECT_EQ(TheApp().SatellitePath().substr(0, folder.PathOf(L"").size()), folder.PathOf(L""))
          << "the satellite did not come from the program's folder";
      EXPECT_EQ(win32::LoadResourceString(IDS_ABOUT_ITEM), expected->menuAbout);
    }
    TheApp().UseSatellite({});  // frees it, so that the folder can go
    // Checked in each case, so that one case cannot hand its satellite on to the next.
    EXPECT_EQ(win32::ResourceModule(), ::GetModuleHandleW(nullptr));
  }
}

// A satellite is used only when it is whole: one that lacks a template, a string, the icon group
// or its version record, holds its resources in another language than that record, holds no
// resources at all or is another program under the name, is passed over like a missing one, for
// the next candidate or, with none, the executable's own resources. Its check is the same in
// both programs.
TEST_F(SatelliteTest, IncompleteSatelliteIsPassedOverLikeAMissingOne) {
  struct Case {
    const wchar_t* what;
    std::wstring file;
    bool whole;
  };
  const Case cases[] = {
      {L"whole", windows_test::PartialSatellite(L"WHOLE"), true},
      {L"no main template", windows_test::PartialSatellite(L"WITHOUT_MAIN_TEMPLATE"), false},
      {L"no About template", windows_test::PartialSatellite(L"WITHOUT_ABOUT_TEMPLATE"), false},
      {L"no icon group", windows_test::PartialSatellite(L"WITHOUT_ICON_GROUP"), false},
      {L"no About item", windows_test::PartialSatellite(L"WITHOUT_ABOUT_ITEM"), false},
      {L"no saver name", windows_test::PartialSatellite(L"WITHOUT_SAVER_NAME"), false},
      {L"no framework text", windows_test::PartialSatellite(L"WITHOUT_FRAMEWORK_TEXT"), false},
      {L"no version record", windows_test::PartialSatellite(L"WITHOUT_VERSION_RECORD"), false},
      {L"no resources", windows_test::PartialSatellite(L"WITHOUT_ANY_RESOURCE"), false},
      {L"version in another language",
       windows_test::PartialSatellite(L"VERSION_IN_ANOTHER_LANGUAGE"), false},
      {L"another program", windows_test::AnotherProgram(), false},
  };
  const LanguageTexts* german = FindLanguage(L"de");
  const LanguageTexts* english = FindLanguage(L"en");
  ASSERT_NE(german, nullptr);
  ASSERT_NE(english, nullptr);
  // Compares only the number of entries. The lists themselves are put to work below,
  // SATELLITE_CONTENTS through IsWholeSatellite and the app's own through LoadSatellite.
  EXPECT_EQ(TheApp().SatelliteContents().size(), std::size(windows::SATELLITE_CONTENTS));
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.what));
    // Judges the file directly first, so that a wrong verdict on its contents can be told apart
    // from a fault in the search that follows.
    const win32::Library module = LoadAsData(c.file);
    ASSERT_TRUE(module) << "the test's library did not load";
    EXPECT_EQ(win32::IsWholeSatellite(module.Get(), windows::SATELLITE_CONTENTS), c.whole);
    // The first pass has the English satellite as the next candidate, the second has none, which
    // covers both ways of passing a file over. A whole file must be taken in both passes, since it
    // comes before the English one.
    for (const bool withNext : {true, false}) {
      ScratchFolder folder(L"partial satellite");
      ASSERT_TRUE(folder.Made());
      // Whatever the file really is, it lies under the name of the first candidate for user
      // language 0x0407, so the search must meet it before any other.
      ASSERT_TRUE(folder.Copy(c.file, L"quorvelDEU.dll"));
      if (withNext) {
        ASSERT_TRUE(folder.Copy(BuiltSatellite(L"quorvelENU.dll"), L"quorvelENU.dll"));
      }
      // Passes the app's contents list as the fourth argument; the search test above calls
      // LoadSatellite without one.
      TheApp().UseSatellite(win32::LoadSatellite(folder.PathOf(L"quorvel.exe"), 0x0407, 0x0409,
                                                 TheApp().SatelliteContents()));
      if (c.whole) {
        EXPECT_EQ(TheApp().SatellitePath(), folder.PathOf(L"quorvelDEU.dll"));
        EXPECT_EQ(win32::LoadResourceString(IDS_ABOUT_ITEM), german->menuAbout);
      } else if (withNext) {
        EXPECT_EQ(TheApp().SatellitePath(), folder.PathOf(L"quorvelENU.dll"));
        EXPECT_EQ(win32::LoadResourceString(IDS_ABOUT_ITEM), english->menuAbout);
      } else {
        EXPECT_EQ(TheApp().SatellitePath(), L"");
        EXPECT_EQ(win32::ResourceModule(), ::GetModuleHandleW(nullptr));
        EXPECT_EQ(win32::LoadResourceString(IDS_ABOUT_ITEM), product::wide_text::MENU_ABOUT);
      }
      TheApp().UseSatellite({});
    }
  }
}

TEST_F(SatelliteTest, ChineseSatelliteHoldsTheExecutablesTemplatesStringsAndIcons) {
  // The test program carries quorvel.exe's resources; the satellite in the built-in language
  // is made from the same scripts and texts.
  const win32::Library satellite = LoadAsData(BuiltSatellite(L"quorvelCHS.dll"));
  ASSERT_TRUE(satellite);
  const HMODULE exe = ::GetModuleHandleW(nullptr);
  struct Resource {
    LPCWSTR type;
    UINT name;
  };
  // Strings are stored in blocks of 16, and the string with id n lies in block n / 16 + 1: an id
  // of 100 would be in block 7. Comparing the block therefore compares all the strings that share
  // it with the About item.
  std::vector<Resource> resources{
      {RT_DIALOG, IDD_MAIN},
      {RT_DIALOG, IDD_ABOUT},
      {RT_STRING, IDS_ABOUT_ITEM / 16 + 1},
      {RT_GROUP_ICON, IDI_APP},
  };
  // The icon group is only a directory: a 6-byte header with the image count at offset 4, then 14
  // bytes per image that end in the id of its RT_ICON resource. The images are found through it
  // and compared as well, since equal directories do not prove equal pictures.
  const std::vector<std::uint8_t> group =
      ResourceBytes(exe, RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_APP));
  // The header must be there in full before its count is read.
  ASSERT_GE(group.size(), 6u);
  for (std::size_t i = 0; i < group[4]; ++i) {
    // The entry for image 1 starts at 6 + 14 = 20 and holds its id in bytes 32 and 33, low byte
    // first: 0x02 and 0x01 would mean id 0x0102.
    const std::uint8_t* entry = &group[6 + 14 * i];
    resources.push_back({RT_ICON, static_cast<UINT>(entry[12] | (entry[13] << 8))});
  }
  for (const Resource& resource : resources) {
    SCOPED_TRACE(resource.name);
    const std::vector<std::uint8_t> ours =
        ResourceBytes(exe, resource.type, MAKEINTRESOURCEW(resource.name));
    // A resource absent from both modules would give two empty vectors, which compare equal; this
    // rules that out.
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ResourceBytes(satellite.Get(), resource.type, MAKEINTRESOURCEW(resource.name)), ours);
  }
}

TEST_F(SatelliteTest, EachSatelliteIsTaggedAndVersionedInItsLanguageAndHoldsBothProgramsStrings) {
  for (const LanguageTexts& language : SatelliteLanguages()) {
    SCOPED_TRACE(Narrow(language.code));
    const std::wstring path = BuiltSatellite(language.SatelliteName());
    const win32::Library satellite = LoadAsData(path);
    ASSERT_TRUE(satellite);
    // A vector of exactly one tag: a resource that is absent, in another language or stored in a
    // second one as well fails the comparisons below.
    const std::vector<WORD> tag{language.langId};
    EXPECT_EQ(Languages(satellite.Get(), RT_DIALOG, MAKEINTRESOURCEW(IDD_ABOUT)), tag);
    EXPECT_EQ(Languages(satellite.Get(), RT_DIALOG, MAKEINTRESOURCEW(IDD_MAIN)), tag);
    EXPECT_EQ(Languages(satellite.Get(), RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_APP)), tag);
    EXPECT_EQ(Languages(satellite.Get(), RT_VERSION, MAKEINTRESOURCEW(1)), tag);
    EXPECT_EQ(win32::LoadResourceString(satellite.Get(), IDS_ABOUT_ITEM), language.menuAbout);
    // The saver's name is the one string here that is not translated, so the same literal is
    // expected of every satellite.
    EXPECT_EQ(win32::LoadResourceString(satellite.Get(), IDS_SAVER_NAME), L"Quorvel");
    EXPECT_EQ(win32::LoadResourceString(satellite.Get(), IDS_FRAMEWORK_HELP_FAILED),
              language.helpFailed);
    EXPECT_EQ(win32::LoadResourceString(satellite.Get(), IDS_FRAMEWORK_RESOURCE_UNAVAILABLE),
              language.resourceUnavailable);

    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<std::uint8_t> version(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, version.data()));
    // VerQueryValueW copies nothing: it points this into the `version` buffer, which must stay
    // alive and unchanged while the pointer is used. The casts only fit the function's void**
    // parameter.
    const WORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(version.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void**>(const_cast<WORD**>(&translation)),
                                 &length));
    // Four bytes are one pair of WORDs, a language and a code page, so the satellite declares a
    // single translation.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], language.langId);
    // Code page 1200 is UTF-16. In hexadecimal it is 04b0, the second half of the block name built
    // below.
    EXPECT_EQ(translation[1], 1200);
    wchar_t block[64] = {};
    // The block is named by language and code page in hexadecimal: 0x0407 gives
    // \StringFileInfo\040704b0\OriginalFilename. A record filed under another language is not
    // found, and the query fails.
    std::swprintf(block, 64, L"\\StringFileInfo\\%04x04b0\\OriginalFilename", language.langId);
    const wchar_t* name = nullptr;
    ASSERT_TRUE(::VerQueryValueW(version.data(), block,
                                 reinterpret_cast<void**>(const_cast<wchar_t**>(&name)), &length));
    EXPECT_EQ(std::wstring(name), language.SatelliteName());
  }
}

TEST_F(SatelliteTest, EveryTextOfTheAboutBoxFitsItsControlInEverySatellite) {
  // Each control measured with its own font, as it draws: a static in one line within its
  // client area, the button with room for its frame on either side.
  const int buttonMargin = 2 * ::GetSystemMetrics(SM_CXEDGE);
  for (const LanguageTexts& language : SatelliteLanguages()) {
    SCOPED_TRACE(Narrow(language.code));
    const win32::Library satellite = LoadAsData(BuiltSatellite(language.SatelliteName()));
    ASSERT_TRUE(satellite);
    // The dialog is built from the satellite's own template, so the controls have the sizes and
    // font that language really gets. The procedure handles nothing, and as the dialog is modeless
    // the test must destroy it itself.
    const HWND about = ::CreateDialogParamW(
        satellite.Get(), MAKEINTRESOURCEW(IDD_ABOUT), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(about, nullptr);
    int measured = 0;
    for (const HWND control : Children(about)) {
      const DWORD style = static_cast<DWORD>(::GetWindowLongW(control, GWL_STYLE));
      const bool button = ::GetDlgCtrlID(control) == IDOK;
      // Buttons are excluded first because the low style bits mean something else for them than
      // the static control types. An icon has no text to measure.
      if (!button && (style & SS_TYPEMASK) == SS_ICON) {
        continue;
      }
      const std::wstring text = WindowText(control);
      RECT client{};
      ::GetClientRect(control, &client);
      const HDC dc = ::GetDC(control);
      ASSERT_NE(dc, nullptr);
      const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
      EXPECT_NE(font, nullptr) << "the control has no font of its own";
      // A device context from GetDC does not have the control's font selected, and DrawTextW
      // measures with the selected one. The previous font goes back before the context is
      // released.
      const HGDIOBJ before = ::SelectObject(dc, font);
      // DT_CALCRECT draws nothing and extends this rectangle to the text's size; as it starts at
      // zero, right and bottom are the width and height.
      RECT extent{};
      // Unless prefixes are off, an ampersand marks the next letter and takes up no width, so a
      // caption of &OK is as wide as OK. Measuring has to follow the control's own style here or
      // the widths would differ from what is drawn.
      const UINT prefix = !button && (style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0;
      ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
                  DT_CALCRECT | DT_SINGLELINE | prefix);
      ::SelectObject(dc, before);
      ::ReleaseDC(control, dc);
      // The margin is taken off both sides: with an edge of 2 pixels, buttonMargin is 4 and the
      // caption has 8 pixels less than the button's width.
      const int room = client.right - (button ? 2 * buttonMargin : 0);
      std::printf("%-5s %-7s %3ld x %2ld px of %3d x %2ld: %s\n", Narrow(language.code).c_str(),
                  button ? "button" : "static", extent.right, extent.bottom, room, client.bottom,
                  Narrow(text).c_str());
      EXPECT_LE(extent.right, room) << Narrow(text) << " is wider than its control";
      EXPECT_LE(extent.bottom, client.bottom) << Narrow(text) << " is taller than its control";
      ++measured;
    }
    // Guards the loop itself, which would pass without measuring anything if the controls were
    // absent or skipped.
    EXPECT_EQ(measured, 3) << "the version line, the notice and the button";
    ::DestroyWindow(about);
  }
}

// A dialog whose start fails as `fail` makes it.
class FailingStartDialog : public win32::Dialog {
 public:
  // Uses the About box's template, which does exist, so that the failure comes from OnInitDialog
  // and not from creating the window.
  explicit FailingStartDialog(std::function<void()> fail)
      : win32::Dialog(IDD_ABOUT), m_fail(std::move(fail)) {}

 protected:
  BOOL OnInitDialog() override {
    // The functions the test passes all throw, so the exception leaves from here and the return
    // below is not reached.
    m_fail();
    return TRUE;
  }

 private:
  std::function<void()> m_fail;
};

TEST_F(SatelliteTest, FrameworkMessagesComeFromTheSatelliteOrAreTheBuiltInOnes) {
  const LanguageTexts* german = FindLanguage(L"de");
  ASSERT_NE(german, nullptr);
  ScratchFolder folder(L"satellite messages");
  ASSERT_TRUE(folder.Copy(BuiltSatellite(german->SatelliteName()), german->SatelliteName()));
  struct Case {
    const char* what;
    bool satellite;
    std::vector<std::wstring> messages;  // help, then a dialog failing each way below
  };
  // The order matters: failure i must produce message i + 1 of a case, as message 0 is the one
  // from OnHelp. bad_alloc, at index 1, is thus matched with the memory text at index 2.
  const std::function<void()> failures[] = {
      [] { throw win32::ResourceError(); },
      [] { throw std::bad_alloc(); },
      [] { throw std::runtime_error("no reason the framework knows"); },
  };
  const Case cases[] = {
      {"German satellite",
       true,
       {german->helpFailed, german->resourceUnavailable, german->errorMemory,
        german->errorUnexpected}},
      {"no satellite",
       false,
       {win32::HELP_FAILED_TEXT, win32::RESOURCE_ERROR_TEXT, product::wide_text::ERROR_MEMORY,
        product::wide_text::ERROR_UNEXPECTED}},
  };
  // German says each of them otherwise than the built-in texts.
  ASSERT_NE(german->errorMemory, product::wide_text::ERROR_MEMORY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the satellite and the message boxes of the case before, so that the count below starts
    // from zero.
    TheApp().Reset();
    if (c.satellite) {
      TheApp().UseSatellite(win32::LoadSatellite(folder.PathOf(L"quorvel.exe"), 0x0407, 0x0407));
      // Without this check, a satellite that was not loaded would show up only as four wrong
      // texts.
      ASSERT_FALSE(TheApp().SatellitePath().empty());
    }
    TheApp().OnHelp();  // WinHelp fails (helpResult is FALSE)
    for (const auto& fail : failures) {
      FailingStartDialog failing(fail);
      RunModal(failing, [&] { ::PostMessageW(failing.Handle(), WM_COMMAND, IDCANCEL, 0); });
    }
    // An assertion, not an expectation, because the loop below indexes messageBoxes by the number
    // of expected messages.
    ASSERT_EQ(TheApp().messageBoxes.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(TheApp().messageBoxes[i].text, c.messages[i]) << "message " << i;
    }
    TheApp().Reset();
  }
}

// Run by CTest once per language, with the user's language set through the environment
// (LC_ALL and the like, which Wine follows) and QUORVEL_EXPECTED_LANGUAGE naming the catalog
// whose texts must show; QUORVEL_EXPECTED_UI_LANGUAGE, when set, is the LANGID the user's
// language must be, for a run whose user language has no satellite.
// The visible window of this thread that `owner` owns, or null.
HWND OwnedWindow(HWND owner) {
  // Carries the owner in and the result out through the callback's LPARAM, as a lambda passed to
  // the system cannot capture. The first match ends the enumeration.
  struct Search {
    HWND owner;
    HWND found;
  } search{owner, nullptr};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == s->owner) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

using UserLanguage = SatelliteTest;

// Reads the menu item and the About box while the dialog runs, but checks them only after RunModal
// has returned. An ASSERT inside the callback would return from the lambda alone and skip the
// messages that close the windows.
TEST_F(UserLanguage, SpeaksInTheSystemMenuAndTheAboutBox) {
  const windows_test::LanguageRun run = windows_test::LanguageRunFromEnvironment();
  if (run.code.empty()) {
    GTEST_SKIP() << "QUORVEL_EXPECTED_LANGUAGE names no language";
  }
  const LanguageTexts* expected = windows_test::CheckedLanguageOfRun(run);
  ASSERT_NE(expected, nullptr);

  ScratchFolder folder(L"user language");
  for (const LanguageTexts& language : SatelliteLanguages()) {
    // All the languages are copied, so the one that comes out was chosen by the user's language
    // and not because it was the only one there.
    ASSERT_TRUE(folder.Copy(BuiltSatellite(language.SatelliteName()), language.SatelliteName()));
  }
  ASSERT_TRUE(folder.Copy(BuiltSatellite(L"quorvelLOC.dll"), L"quorvelLOC.dll"));
  TheApp().UseSatellite(win32::LoadSatellite(
      folder.PathOf(L"quorvel.exe"), ::GetUserDefaultUILanguage(), ::GetSystemDefaultUILanguage()));
  // Compares the full path, so falling back to the neutral file fails here even if that file holds
  // the same texts.
  EXPECT_EQ(TheApp().SatellitePath(), folder.PathOf(expected->SatelliteName()));

  windows::CGlowDialog dialog;
  wchar_t item[256] = {};
  bool opened = false;
  std::wstring caption;
  std::vector<std::wstring> texts;
  TheApp().SetMainWindow(&dialog);
  RunModal(dialog, [&] {
    ::GetMenuStringW(::GetSystemMenu(dialog.Handle(), FALSE), ID_SYSCMD_ABOUT, item, 256,
                     MF_BYCOMMAND);
    // Must be set up before the About command is sent below: that call returns only after the box
    // has closed, so the box has to be read and closed from within it. The IDCANCEL posted
    // afterwards then ends the main dialog.
    WhenWindowShown(expected->aboutTitle, [&](HWND about) {
      opened = about != nullptr;
      // A box with another caption is read too, to say what it was, and closed all the same.
      const HWND shown = about != nullptr ? about : OwnedWindow(dialog.Handle());
      if (shown != nullptr) {
        caption = WindowText(shown);
        for (const HWND child : Children(shown)) {
          texts.push_back(WindowText(child));
        }
        ::PostMessageW(shown, WM_COMMAND, IDOK, 0);
      }
    });
    ::SendMessageW(dialog.Handle(), WM_SYSCOMMAND, ID_SYSCMD_ABOUT, 0);
    ::PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0);
  });
  // Done before the assertions, which may leave the function early. The scratch folder is
  // destroyed at the end of this function, before TearDown resets the app, and a satellite still
  // loaded would keep its file in use.
  TheApp().UseSatellite({});
  EXPECT_EQ(std::wstring(item), expected->menuAbout);
  ASSERT_TRUE(opened) << "no About box captioned " << Narrow(expected->aboutTitle) << ", but "
                      << Narrow(caption);
  EXPECT_EQ(caption, expected->aboutTitle);
  // The size is asserted before the entries are indexed. The first child, at index 0, is the icon
  // and has no text to compare.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1], expected->aboutVersion);
  EXPECT_EQ(texts[2], expected->aboutNotice);
  EXPECT_EQ(texts[3], expected->aboutOk);
}

}  // namespace
