// quorvel's command line: --fullscreen, --help and --version, each one row of the command-line
// library's table that the parser and --help both read. It is read before any display is
// opened, so --help and --version answer anywhere.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/option_table.h"
#include "linux/glow_picture.h"

namespace gtk_shell {

inline constexpr std::string_view PROGRAM_NAME = "quorvel";

struct ProgramCommand {
  cli::Answer action = cli::Answer::Run;
  PictureMode startMode = PictureMode::Window;
};

std::span<const cli::Option<ProgramCommand>> OptionTable();

// Reads the arguments after the program name; an option may be given more than once, and every
// argument is checked before --help or --version is answered. Throws cli::UsageError for
// anything else.
ProgramCommand ParseCommandLine(std::span<const std::string_view> arguments);

std::string UsageText();
std::string VersionText();

}  // namespace gtk_shell
