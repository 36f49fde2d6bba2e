/*
 * Turns the arguments into a ProgramCommand and writes the help and version texts. Parsing and
 * help share one option table and one syntax, so a new row in the table reaches both.
 */
#include "linux/command_line.h"

#include <array>

#include "product/product.h"

namespace gtk_shell {
namespace {

using Option = cli::Option<ProgramCommand>;

constexpr std::array OPTIONS{
    Option{"--fullscreen", "", "start in full screen (F11 toggles it, Esc leaves it)",
           [](ProgramCommand& command, std::string_view) {
             command.startMode = PictureMode::FullScreen;
           }},
    cli::HelpOption<ProgramCommand>(),
    cli::VersionOption<ProgramCommand>(),
};

// As GTK programs take them: two dashes, an option as often as wanted, every argument checked.
constexpr cli::Syntax SYNTAX{cli::DashForms::TwoOnly, cli::Repeats::Applied,
                             cli::FollowingValue::NotAnOption, cli::Answers::AfterEveryArgument};

}  // namespace

// The span points into a constant with static storage, so it stays valid for the whole run.
std::span<const cli::Option<ProgramCommand>> ProgramOptions() {
  return OPTIONS;
}

ProgramCommand ParseProgramCommandLine(std::span<const std::string_view> arguments) {
  ProgramCommand command;
  // Option handlers write into command while the returned answer goes to action: --fullscreen
  // alone changes startMode and leaves action to the parser.
  command.action = cli::ParseOptions(arguments, SYNTAX, ProgramOptions(), command);
  return command;
}

std::string ProgramUsageText() {
  // The period comes from the product constant, so the help follows a change to it.
  const std::string summary = "Shows a window in which a glow animates: every " +
                              std::to_string(product::FRAME_PERIOD_MS) +
                              " ms the picture is blurred by one pixel\n"
                              "in eight directions and a new random disc is dropped into it.\n";
  return cli::UsageText({"quorvel", summary, ""}, SYNTAX, ProgramOptions());
}

std::string ProgramVersionText() {
  return std::string("quorvel ") + product::VERSION + "\n";
}

}  // namespace gtk_shell
