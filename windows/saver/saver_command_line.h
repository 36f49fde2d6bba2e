// The command line Windows gives a screen saver, read into what to do. Pure: the window handle
// is only parsed here; whether it names a window is checked by the caller before it is used.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace windows {

enum class SaverMode {
  Settings,    // no argument, /c or /c:HWND: the About box, owned by the window when given
  FullScreen,  // /s: the animation over every monitor until the user moves
  Preview,     // /p HWND or /p:HWND: a child window in the settings' little monitor
};

struct SaverCommand {
  SaverMode mode = SaverMode::Settings;
  // The window given with /c or /p, as the number the command line carried.
  std::optional<std::uintptr_t> window;
  friend bool operator==(const SaverCommand&, const SaverCommand&) = default;
};

struct SaverParse {
  std::optional<SaverCommand> command;  // empty when the input is refused
  std::wstring error;                   // why, in one line, when it is
};

// The arguments after the program's name. Switches take '/' or '-' and either case; a window
// follows /p and /c after ':' or as the next argument, in decimal.
SaverParse ParseSaverArguments(std::span<const std::wstring> arguments);

// A whole command line as GetCommandLineW gives it, program name first.
SaverParse ParseSaverCommandLine(std::wstring_view commandLine);

}  // namespace windows
