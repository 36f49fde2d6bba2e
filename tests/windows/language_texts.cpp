#include "tests/windows/language_texts.h"

namespace windows_test {

std::wstring Widen(std::string_view utf8) {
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
      return &language;
    }
  }
  return nullptr;
}

}  // namespace windows_test
