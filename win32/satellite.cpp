/*
 * Finds a resource library in the user's language beside the executable and accepts it only when
 * its contents are complete. LoadSatellite splits the executable's path, has SatelliteCandidates
 * turn the two languages into file names, and tries these in order until one loads and passes
 * IsWholeSatellite. That check reads the language from the module's version record first, because
 * every later lookup is made in that language. Nothing is kept between calls; the loaded module
 * passes to the caller in the result.
 */
#include "win32/satellite.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "win32/string_ids.h"

namespace win32 {

namespace {

// The framework's own texts, which every satellite carries in its language.
constexpr SatelliteResource FRAMEWORK_RESOURCES[] = {
    {SatelliteResourceKind::String, IDS_FRAMEWORK_HELP_FAILED},
    {SatelliteResourceKind::String, IDS_FRAMEWORK_RESOURCE_UNAVAILABLE},
    {SatelliteResourceKind::String, IDS_FRAMEWORK_UNEXPECTED_ERROR},
    {SatelliteResourceKind::String, IDS_FRAMEWORK_ENDED_BY_ERROR},
    {SatelliteResourceKind::String, IDS_FRAMEWORK_OUT_OF_MEMORY},
};

// Strings lie in blocks of sixteen, each a length and that many UTF-16 units.
constexpr WORD STRINGS_PER_BLOCK = 16;

// The language of the module's version record; none (0xFFFF) without one.
WORD VersionLanguage(HMODULE module) {
  // Stays 0xFFFF when the enumeration finds no version record, which IsWholeSatellite takes as a
  // failure. The call's own result is not used, since stopping early from the callback also makes
  // it return FALSE.
  WORD language = 0xFFFF;
  ::EnumResourceLanguagesW(
      module, RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO),
      [](HMODULE, LPCWSTR, LPCWSTR, WORD found, LONG_PTR data) -> BOOL {
        *reinterpret_cast<WORD*>(data) = found;
        return FALSE;  // the first is enough
      },
      reinterpret_cast<LONG_PTR>(&language));
  return language;
}

// The resource's bytes in `language`, or none.
std::span<const std::uint8_t> ResourceIn(HMODULE module, LPCWSTR type, WORD id, WORD language) {
  const HRSRC found = ::FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
  if (found == nullptr) {
    return {};
  }
  const HGLOBAL loaded = ::LoadResource(module, found);
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) {
    return {};
  }
  // The span points into the mapped module, so it must not be used after the module is freed.
  return {static_cast<const std::uint8_t*>(bytes), ::SizeofResource(module, found)};
}

// Whether the string block holding `id` has it, not empty, within the block's bytes.
bool HoldsString(HMODULE module, WORD id, WORD language) {
  // Block numbers start at 1: id 0xEF03 (61187) gives 61187 / 16 + 1 = 3825, and its place in that
  // block is 61187 % 16 = 3.
  const std::span<const std::uint8_t> block =
      ResourceIn(module, RT_STRING, static_cast<WORD>(id / STRINGS_PER_BLOCK + 1), language);
  std::size_t at = 0;
  for (WORD index = 0; index < STRINGS_PER_BLOCK; ++index) {
    WORD length = 0;
    // A missing block is an empty span and fails here on the first pass, as 0 + 2 > 0.
    if (at + sizeof length > block.size()) {
      return false;
    }
    std::memcpy(&length, block.data() + at, sizeof length);
    at += sizeof length;
    // The length counts UTF-16 units, not bytes, so it is doubled before the comparison; a block
    // cut short is refused before anything past its end is read.
    if (at + std::size_t{length} * sizeof(wchar_t) > block.size()) {
      return false;
    }
    if (index == id % STRINGS_PER_BLOCK) {
      // An unused id still has a slot in its block, with length 0, so finding the slot does not
      // prove that the string exists.
      return length > 0;
    }
    at += std::size_t{length} * sizeof(wchar_t);
  }
  return false;
}

bool Holds(HMODULE module, const SatelliteResource& resource, WORD language) {
  switch (resource.kind) {
    case SatelliteResourceKind::Dialog:
      return !ResourceIn(module, RT_DIALOG, resource.id, language).empty();
    case SatelliteResourceKind::String:
      return HoldsString(module, resource.id, language);
    case SatelliteResourceKind::IconGroup:
      return !ResourceIn(module, RT_GROUP_ICON, resource.id, language).empty();
  }
  return false;
}

}  // namespace

bool IsWholeSatellite(HMODULE module, std::span<const SatelliteResource> required) {
  const WORD language = VersionLanguage(module);
  if (language == 0xFFFF) {
    return false;
  }
  const auto held = [&](const SatelliteResource& resource) {
    return Holds(module, resource, language);
  };
  return std::all_of(std::begin(FRAMEWORK_RESOURCES), std::end(FRAMEWORK_RESOURCES), held) &&
         std::all_of(required.begin(), required.end(), held);
}

std::wstring LanguageAbbreviation(LANGID language) {
  wchar_t name[16] = {};
  const int length = ::GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_SABBREVLANGNAME,
                                      name, static_cast<int>(std::size(name)));
  // The returned length includes the terminating null, so "DEU" gives 4 and three characters are
  // kept; 0 means the call failed.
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
    // A repeated name keeps its earlier, preferred place. With Austrian German for the user and
    // German (Germany) for the system, DEA and DEU come from the first, the system's DEU is
    // dropped, and LOC follows.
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

Satellite LoadSatellite(const std::wstring& exePath, LANGID userLanguage, LANGID systemLanguage,
                        std::span<const SatelliteResource> required) {
  const std::size_t nameStart = exePath.find_last_of(L"\\/");
  if (nameStart == std::wstring::npos) {
    return {};  // not a full path: nothing beside it can be named
  }
  const std::wstring folder = exePath.substr(0, nameStart + 1);
  std::wstring exeName = exePath.substr(nameStart + 1);
  // The extension is sought only after the folder is cut off, so a dot in a folder name cannot
  // shorten the path.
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
    // A module that fails the check is freed at the end of this pass, before the next candidate is
    // tried.
    if (module && IsWholeSatellite(module.Get(), required)) {
      return {path, std::move(module)};
    }
  }
  return {};
}

}  // namespace win32
