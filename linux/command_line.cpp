/*
 * Describes the program's options in one constant table and passes it, with one set of syntax
 * rules, to the cli library for both parsing and the usage text. An option's handler writes its
 * choice straight into the ProgramCommand it is given.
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

std::span<const cli::Option<ProgramCommand>> OptionTable() {
  // The span refers to a constant with static lifetime, so callers may keep it.
  return OPTIONS;
}

ProgramCommand ParseCommandLine(std::span<const std::string_view> arguments) {
  ProgramCommand command;
  // Handlers may fill command during the call; the returned answer is stored after that.
  command.action = cli::ParseOptions(arguments, SYNTAX, OptionTable(), command);
  return command;
}

std::string UsageText() {
  return cli::UsageText({PROGRAM_NAME, product::source_text::USAGE_PROGRAM.source, ""}, SYNTAX,
                        OptionTable());
}

std::string VersionText() {
  return cli::VersionLine(PROGRAM_NAME, product::VERSION);
}

}  // namespace gtk_shell
