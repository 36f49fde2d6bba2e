// String resources, loaded as UTF-16 from the module that holds the program's resources.
#pragma once

#include <string>
#include <string_view>

#include "win32/windows_api.h"

namespace win32 {

// The string resource `id` from `module`; empty when there is none.
std::wstring LoadResourceString(HINSTANCE module, UINT id);

// The string resource `id` from the application's resource module.
std::wstring LoadResourceString(UINT id);

// The string resource `id` from the application's resource module, or `fallback` when it has
// none (the framework's own texts, which only satellites translate).
std::wstring LoadResourceStringOr(UINT id, std::wstring_view fallback);

}  // namespace win32
