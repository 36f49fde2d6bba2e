#include "win32/satellite.h"

#include <algorithm>

namespace win32 {

std::wstring LanguageAbbreviation(LANGID language) {
  wchar_t name[16] = {};
  const int length = ::GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_SABBREVLANGNAME,
                                      name, static_cast<int>(std::size(name)));
  return length > 1 ? std::wstring(name, static_cast<std::size_t>(length - 1)) : std::wstring();
}

LANGID FallbackLanguage(LANGID language) {
  if (PRIMARYLANGID(language) == LANG_CHINESE) {
    const WORD sub = SUBLANGID(language);
    const bool simplified = sub == SUBLANG_CHINESE_SIMPLIFIED || sub == SUBLANG_CHINESE_SINGAPORE;
    return MAKELANGID(LANG_CHINESE,
                      simplified ? SUBLANG_CHINESE_SIMPLIFIED : SUBLANG_CHINESE_TRADITIONAL);
  }
  return MAKELANGID(PRIMARYLANGID(language), SUBLANG_DEFAULT);
}

std::vector<std::wstring> SatelliteCandidates(std::wstring_view exeName, LANGID userLanguage,
                                              LANGID systemLanguage,
                                              const AbbreviationLookup& abbreviation) {
  std::vector<std::wstring> names;
  const auto add = [&](std::wstring_view suffix) {
    if (suffix.empty()) {
      return;
    }
    std::wstring name = std::wstring(exeName) + std::wstring(suffix) + L".dll";
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(std::move(name));
    }
  };
  for (const LANGID language : {userLanguage, systemLanguage}) {
    add(abbreviation(language));
    const LANGID fallback = FallbackLanguage(language);
    if (fallback != language) {
      add(abbreviation(fallback));
    }
  }
  add(NEUTRAL_SATELLITE_ABBREVIATION);
  return names;
}

Satellite LoadSatellite(const std::wstring& exePath, LANGID userLanguage, LANGID systemLanguage) {
  const std::size_t nameStart = exePath.find_last_of(L"\\/");
  if (nameStart == std::wstring::npos) {
    return {};  // not a full path: nothing beside it can be named
  }
  const std::wstring folder = exePath.substr(0, nameStart + 1);
  std::wstring exeName = exePath.substr(nameStart + 1);
  const std::size_t dot = exeName.find_last_of(L'.');
  if (dot != std::wstring::npos) {
    exeName.erase(dot);
  }
  for (const std::wstring& name : SatelliteCandidates(exeName, userLanguage, systemLanguage)) {
    const std::wstring path = folder + name;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      continue;
    }
    Library module(::LoadLibraryExW(path.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (module) {
      return {path, std::move(module)};
    }
  }
  return {};
}

}  // namespace win32
