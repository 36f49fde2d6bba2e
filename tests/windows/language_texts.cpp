/*
 * Turns a test run's environment into the texts its tests compare against.
 * LanguageRunFromEnvironment only gathers what is expected, leaving `texts` null for an unknown
 * code; CheckedLanguageOfRun then compares that with what Windows reports and records a test
 * failure on a mismatch.
 */
#include "tests/windows/language_texts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace windows_test {

std::wstring Widen(std::string_view utf8) {
  // This first call only measures. The explicit size means no terminator is counted, and empty
  // input gives length 0 and so an empty string.
  const int length =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
  return wide;
}

const LanguageTexts* FindLanguage(std::wstring_view code) {
  for (const LanguageTexts& language : SatelliteLanguages()) {
    if (language.code == code) {
      // Points into the list itself, not at a copy.
      return &language;
    }
  }
  return nullptr;
}

LanguageRun LanguageRunFromEnvironment() {
  const wchar_t* const code = ::_wgetenv(L"QUORVEL_EXPECTED_LANGUAGE");
  LanguageRun run;
  run.code = code != nullptr ? code : L"";
  run.texts = FindLanguage(run.code);
  const wchar_t* const user = ::_wgetenv(L"QUORVEL_EXPECTED_UI_LANGUAGE");
  if (user != nullptr && *user != L'\0') {
    // Base 0 takes the base from the prefix: "0x0407" and "1031" both give 0x0407, but "0407"
    // would be read as octal.
    run.userLanguage = static_cast<LANGID>(std::wcstoul(user, nullptr, 0));
  } else if (run.texts != nullptr) {
    run.userLanguage = run.texts->langId;
  }
  return run;
}

const LanguageTexts* CheckedLanguageOfRun(const LanguageRun& run) {
  // Catalog codes are ASCII.
  const std::string code(run.code.begin(), run.code.end());
  if (run.texts == nullptr) {
    ADD_FAILURE() << "no satellite language " << code;
    return nullptr;
  }
  // The programs a run starts inherit its environment, and with it its language.
  std::printf("GetUserDefaultUILanguage 0x%04X, GetSystemDefaultUILanguage 0x%04X\n",
              ::GetUserDefaultUILanguage(), ::GetSystemDefaultUILanguage());
  if (::GetUserDefaultUILanguage() != run.userLanguage) {
    ADD_FAILURE() << "the environment gave another language than the run's " << code;
    return nullptr;
  }
  return run.texts;
}

}  // namespace windows_test
