// quorvel's command line: --fullscreen, --help and --version, each one row of a table that the
// parser and --help both read. It is read before any display is opened, so --help and
// --version answer anywhere.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "linux/glow_picture.h"

namespace gtk_shell {

enum class ProgramAction { Run, ShowHelp, ShowVersion };

struct ProgramCommand {
  ProgramAction action = ProgramAction::Run;
  PictureMode startMode = PictureMode::Window;
};

// An argument quorvel does not accept; the message is one line.
class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ProgramOption {
  std::string_view name;  // with its dashes
  std::string_view help;
  void (*apply)(ProgramCommand& command);
};

std::span<const ProgramOption> ProgramOptions();

// Reads the arguments after the program name. Throws CommandLineError for anything else.
ProgramCommand ParseProgramCommandLine(std::span<const std::string_view> arguments);

std::string ProgramUsageText();
std::string ProgramVersionText();

}  // namespace gtk_shell
