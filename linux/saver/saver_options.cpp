/*
 * Turns the command line into SaverOptions through one table of rows that the library's parser and
 * usage text share. A row that takes no number names an Apply function or parses its own value
 * there, while the numeric rows store a checked value straight into a field. The four window
 * options write the same field, so a later one replaces an earlier one.
 */
#include "linux/saver/saver_options.h"

#include <array>
#include <limits>

#include "cli/quoted_text.h"
#include "cli/text_parsing.h"

namespace saver {
namespace {

void ApplyRoot(SaverOptions& options, std::string_view) {
  options.window = WindowChoice::Root;
}

void ApplyOverlay(SaverOptions& options, std::string_view) {
  options.window = WindowChoice::Overlay;
}

void ApplyWindow(SaverOptions& options, std::string_view) {
  options.window = WindowChoice::OwnWindow;
}

// Sets the choice and the id together, after the check, so a bad value changes neither. A later
// --root replaces only the choice and leaves the id, which SaverWindow reads for GivenId alone.
void ApplyWindowId(SaverOptions& options, std::string_view value) {
  const std::optional<std::uint32_t> id = ParseWindowId(value);
  if (!id) {
    throw cli::UsageError("--window-id must be a window id, decimal or 0x hexadecimal, got " +
                          cli::QuotedText(value));
  }
  options.window = WindowChoice::GivenId;
  options.windowId = *id;
}

void ApplyFps(SaverOptions& options, std::string_view) {
  options.fps = FpsDisplay::Shown;
}

using Option = cli::Option<SaverOptions>;

// The limits of the numeric rows are those of the 32-bit fields they fill, 0 to 4294967295. The
// default shown for --delay comes from a fresh SaverOptions, so the help follows the struct when
// that changes.
constexpr std::array OPTIONS{
    Option{"--root", "",
           "draw on the window XSCREENSAVER_WINDOW names, else the root window; on Wayland, a "
           "wallpaper",
           ApplyRoot},
    Option{"--overlay", "",
           "on Wayland, a screen saver over every output until a key or the pointer is used",
           ApplyOverlay},
    Option{"--window", "", "draw in a new window of its own (the default)", ApplyWindow},
    Option{"--window-id", "ID", "draw on the existing window ID (decimal or 0x hexadecimal)",
           ApplyWindowId},
    Option{.name = "--delay",
           .valueName = "MICROSECONDS",
           .help = "time from one frame to the next",
           .shownDefault = [] { return std::to_string(SaverOptions{}.delayMicroseconds); },
           .value = cli::Whole(0, std::numeric_limits<std::uint32_t>::max(), "microseconds"),
           .store = cli::INTO<&SaverOptions::delayMicroseconds>},
    Option{.name = "--seed",
           .valueName = "N",
           .help = "start the random discs from N instead of the clock",
           .value = cli::Whole(0, std::numeric_limits<std::uint32_t>::max()),
           .store = cli::INTO<&SaverOptions::seed>},
    Option{"--fps", "", "show frames per second and the processor load in a corner", ApplyFps},
    cli::HelpOption<SaverOptions>(),
    cli::VersionOption<SaverOptions>(),
};

// As every XScreenSaver hack takes its options: one dash or two, as often as wanted, and the
// argument after an option is its value, whatever it looks like.
constexpr cli::Syntax SYNTAX{cli::DashForms::OneOrTwo, cli::Repeats::Applied,
                             cli::FollowingValue::Anything, cli::Answers::AfterEveryArgument};

// Repeats in words the rules of ChooseBackEnd and the exit statuses of main, and has to change
// with them.
constexpr cli::Usage USAGE{
    PROGRAM_NAME, product::source_text::USAGE_SAVER.source,
    "The back end: X11 (through XCB) with --window-id or when XSCREENSAVER_WINDOW is set, as\n"
    "under XScreenSaver; else Wayland (through the layer shell) when WAYLAND_DISPLAY is set;\n"
    "else X11 on DISPLAY. --overlay needs Wayland. On Wayland a picture the compositor does not\n"
    "show (under a full-screen window, for one) is not drawn: the animation waits.\n"
    "Exit status: 0 when the window or the overlay is ended, 1 on a failure or a lost\n"
    "display, 2 on bad input, 69 when the desktop lacks what is asked for (the layer shell).\n"};

}  // namespace

std::span<const cli::Option<SaverOptions>> OptionTable() {
  return OPTIONS;
}

// Serves both --window-id and XSCREENSAVER_WINDOW, so the two accept the same forms.
std::optional<std::uint32_t> ParseWindowId(std::string_view text) {
  std::optional<std::uint32_t> id;
  // More than two characters are needed, so a bare 0x goes to the decimal parser. 0x1c00007 passes
  // 1c00007 on in base 16 and gives 29360135.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    id = cli::ParseUnsigned32(text.substr(2), 16);
  } else {
    id = cli::ParseUnsigned32(text);
  }
  // An empty optional does not equal 0, so a failed parse passes this test and is returned empty
  // below.
  if (id == 0u) {
    return std::nullopt;
  }
  return id;
}

SaverCommand ParseCommandLine(std::span<const std::string_view> arguments) {
  SaverCommand command;
  // The option values land in command.options, while the returned answer tells main whether to
  // print or to run.
  command.action = cli::ParseOptions(arguments, SYNTAX, OptionTable(), command.options);
  return command;
}

std::string UsageText() {
  return cli::UsageText(USAGE, SYNTAX, OptionTable());
}

std::string VersionText() {
  return cli::VersionLine(PROGRAM_NAME, product::VERSION);
}

}  // namespace saver
