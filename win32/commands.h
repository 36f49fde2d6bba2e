// Command identifiers that belong to the framework rather than to one program.
#pragma once

#include "win32/windows_api.h"

namespace win32 {

// F1 in a dialog sends this command to the main window; the application answers it with help.
inline constexpr UINT ID_HELP = 0xE146;

// Help contexts of dialogs: this base plus the dialog's template number.
inline constexpr DWORD HELP_CONTEXT_DIALOG_BASE = 0x20000;

}  // namespace win32
