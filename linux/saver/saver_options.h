// quorvel-saver's command line, as every XScreenSaver hack takes it (and --overlay for Wayland):
// each option is one row of the command-line library's table that the parser and --help both read,
// and "-opt" and "--opt" are the same option.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/option_table.h"
#include "product/product.h"

namespace saver {

inline constexpr std::string_view PROGRAM_NAME = "quorvel-saver";
// The animation's own pace: the product's frame period, in microseconds.
inline constexpr std::uint32_t DEFAULT_DELAY_US = product::FRAME_PERIOD_MS * 1000;

// Where the animation is drawn.
enum class WindowChoice {
  OwnWindow,  // a new window of its own (the default)
  Root,       // XSCREENSAVER_WINDOW, else the root window; on Wayland the wallpaper
  GivenId,    // the window --window-id names
  Overlay,    // on Wayland, the screen saver over everything, ended by the user
};

enum class FpsDisplay { Hidden, Shown };

struct SaverOptions {
  WindowChoice window = WindowChoice::OwnWindow;
  std::uint32_t windowId = 0;  // for WindowChoice::GivenId
  std::uint32_t delayMicroseconds = DEFAULT_DELAY_US;
  std::optional<std::uint32_t> seed;  // none: from the clock
  FpsDisplay fps = FpsDisplay::Hidden;
};

struct SaverCommand {
  cli::Answer action = cli::Answer::Run;
  SaverOptions options;
};

std::span<const cli::Option<SaverOptions>> OptionTable();

// Reads the arguments after the program name: "-opt value", "--opt value" and "--opt=value", an
// option as often as wanted (the last one counts). Every argument is checked before --help or
// --version is acted on, so a settings file's arguments can be tried with --version. Throws
// cli::UsageError for anything it cannot accept.
SaverCommand ParseCommandLine(std::span<const std::string_view> arguments);

// A window id as X prints them: decimal, or hexadecimal after 0x; zero is no window.
std::optional<std::uint32_t> ParseWindowId(std::string_view text);

std::string UsageText();
std::string VersionText();

}  // namespace saver
