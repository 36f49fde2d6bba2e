// String resources, loaded as UTF-16 from the module that holds the program's resources.
#pragma once

#include <string>

#include "win32/windows_api.h"

namespace win32 {

// The string resource `id` from `module`; empty when there is none.
std::wstring LoadResourceString(HINSTANCE module, UINT id);

// The string resource `id` from the application's resource module.
std::wstring LoadResourceString(UINT id);

}  // namespace win32
