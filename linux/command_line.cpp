#include "linux/command_line.h"

#include <algorithm>
#include <array>

#include "product/product.h"
#include "render/quoted_text.h"

namespace gtk_shell {
namespace {

constexpr std::array OPTIONS{
    ProgramOption{"--fullscreen", "start in full screen (F11 toggles it, Esc leaves it)",
                  [](ProgramCommand& command) { command.startMode = PictureMode::FullScreen; }},
    ProgramOption{"--help", "show this help and exit",
                  [](ProgramCommand& command) { command.action = ProgramAction::ShowHelp; }},
    ProgramOption{"--version", "show the version and exit",
                  [](ProgramCommand& command) {
                    if (command.action != ProgramAction::ShowHelp) {
                      command.action = ProgramAction::ShowVersion;
                    }
                  }},
};

}  // namespace

std::span<const ProgramOption> ProgramOptions() {
  return OPTIONS;
}

ProgramCommand ParseProgramCommandLine(std::span<const std::string_view> arguments) {
  ProgramCommand command;
  for (const std::string_view argument : arguments) {
    const auto option = std::find_if(OPTIONS.begin(), OPTIONS.end(),
                                     [&](const ProgramOption& o) { return o.name == argument; });
    if (option == OPTIONS.end()) {
      throw CommandLineError(
          (argument.starts_with("-") ? "unknown option " : "unexpected argument ") +
          render::QuotedText(argument) + " (see --help)");
    }
    option->apply(command);
  }
  return command;
}

std::string ProgramUsageText() {
  std::string text =
      "Usage: quorvel [OPTION]...\n"
      "Shows a window in which a glow animates: every 100 ms the picture is blurred by one pixel\n"
      "in eight directions and a new random disc is dropped into it.\n\nOptions:\n";
  for (const ProgramOption& option : OPTIONS) {
    std::string left = "  " + std::string(option.name);
    left.resize(std::max<std::size_t>(left.size() + 2, 16), ' ');
    text += left + std::string(option.help) + "\n";
  }
  return text;
}

std::string ProgramVersionText() {
  return std::string("quorvel ") + product::VERSION + "\n";
}

}  // namespace gtk_shell
