// Every satellite's language and the texts it must show, read from the product's generated
// headers (product/languages/<code>/product_rc.h) that the satellites are built from: the tests
// expect what the product says, not copies of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win32/windows_api.h"

namespace windows_test {

struct LanguageTexts {
  std::wstring code;          // the catalog's code: "de", "pt_BR"
  LANGID langId;              // 0x0407
  std::wstring abbreviation;  // "DEU": the satellite is quorvelDEU.dll
  std::wstring menuAbout;
  std::wstring aboutTitle;
  std::wstring aboutVersion;
  std::wstring aboutNotice;
  std::wstring aboutOk;
  std::wstring helpFailed;
  std::wstring resourceUnavailable;
  std::wstring errorUnexpected;
  std::wstring errorEnded;
  std::wstring errorMemory;

  std::wstring SatelliteName() const { return L"quorvel" + abbreviation + L".dll"; }
};

// UTF-8 to UTF-16.
std::wstring Widen(std::string_view utf8);

// Every satellite language, in the build's order (English first).
const std::vector<LanguageTexts>& SatelliteLanguages();

// The language with catalog code `code`, or null.
const LanguageTexts* FindLanguage(std::wstring_view code);

// What a run of the per-language tests expects, from the environment CTest gives it: the
// catalog whose texts must show (QUORVEL_EXPECTED_LANGUAGE; empty in a run that names none),
// that catalog's language (null when no satellite has it), and the LANGID the user's language
// must be (QUORVEL_EXPECTED_UI_LANGUAGE, for a user language without a satellite of its own;
// otherwise the catalog's).
struct LanguageRun {
  std::wstring code;
  const LanguageTexts* texts = nullptr;
  LANGID userLanguage = 0;
};
LanguageRun LanguageRunFromEnvironment();

// The texts `run` must show, once it is sure they can be checked: a satellite has its language,
// and Windows reports the user's UI language the run was started in. Otherwise records a
// failure saying which, and returns null.
const LanguageTexts* CheckedLanguageOfRun(const LanguageRun& run);

}  // namespace windows_test
