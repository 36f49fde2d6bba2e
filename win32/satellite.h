// Satellites: resource-only libraries beside the executable that hold its dialogs, strings and
// icons in one language each, named after the executable and the language's three-letter
// abbreviation (quorvelDEU.dll for quorvel.exe in German), with quorvelLOC.dll as the
// language-neutral one. The application's start-up looks for one (App::InitInstance) and, when
// it finds one, takes its resources from it instead of from the executable.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "glow/unique_handle.h"
#include "win32/windows_api.h"

namespace win32 {

// The suffix of a language-neutral satellite.
inline constexpr const wchar_t* NEUTRAL_SATELLITE_ABBREVIATION = L"LOC";

// The three-letter abbreviation of a language as the system names it (LOCALE_SABBREVLANGNAME:
// "ENU", "DEU", "CHS"); empty when the system knows no such language.
std::wstring LanguageAbbreviation(LANGID language);

using AbbreviationLookup = std::function<std::wstring(LANGID)>;

// The language a regional form falls back to: its primary language with the default
// sublanguage (German (Austria) to German (Germany)), except that Chinese keeps its script:
// Singapore writes Simplified as the PRC does, Hong Kong and Macao Traditional as Taiwan does.
LANGID FallbackLanguage(LANGID language);

// The file names a satellite of the program `exeName` (without directory and extension) may
// have, in the order they are looked for: the user's UI language, its fallback language, the
// same two for the system's UI language, then the language-neutral one. A language the lookup does
// not know is left out, and so is a name already listed.
std::vector<std::wstring> SatelliteCandidates(
    std::wstring_view exeName, LANGID userLanguage, LANGID systemLanguage,
    const AbbreviationLookup& abbreviation = LanguageAbbreviation);

struct LibraryTraits {
  using Handle = HMODULE;
  static constexpr HMODULE EMPTY = nullptr;
  static void Release(HMODULE module) noexcept { ::FreeLibrary(module); }
};

// A loaded library, freed when its owner goes.
using Library = glow::UniqueHandle<LibraryTraits>;

// A satellite that was found and loaded, or none (empty path and module).
struct Satellite {
  std::wstring path;
  Library module;
};

// A resource a program takes from its satellite.
enum class SatelliteResourceKind { Dialog, String, IconGroup };
struct SatelliteResource {
  SatelliteResourceKind kind;
  WORD id;  // the template's, the string's or the icon group's
};

// Whether `module` is a whole satellite: a version record, and in that record's language every
// resource of `required` (a string not empty) and every text of the framework's own. A partly
// copied or stale satellite, or another program's library under a satellite's name, is not.
bool IsWholeSatellite(HMODULE module, std::span<const SatelliteResource> required);

// The first of SatelliteCandidates that exists in the folder of `exePath` (a full path), loads
// and is whole (IsWholeSatellite); one that is not is passed over like a missing one. Each is
// loaded by its full path, as a data file mapped for its resources: no search path is consulted
// and none of its code can run.
Satellite LoadSatellite(const std::wstring& exePath, LANGID userLanguage, LANGID systemLanguage,
                        std::span<const SatelliteResource> required = {});

}  // namespace win32
