// quorvel-icons: makes the application icon's files from its artwork, so that they can be
// remade at any time.
//
//   quorvel-icons --ico windows/quorvel.ico                 the Windows icon group (nine images)
//   quorvel-icons --png-dir DIR [--png-sizes 16,32]     hicolor PNGs: DIR/NxN/apps/NAME.png
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "cli/quoted_text.h"
#include "cli/standard_streams.h"
#include "cli/text_parsing.h"
#include "icons/icon_art.h"
#include "icons/icon_files.h"

namespace {

constexpr std::string_view PROGRAM_NAME = "quorvel-icons";

// An unset `ico` or `pngDir` means that output is not made; ParseCommandLine insists on at least
// one of them when files are to be made.
struct Options {
  std::optional<std::filesystem::path> ico;
  std::optional<std::filesystem::path> pngDir;
  std::vector<int> pngSizes{16, 22, 24, 32, 48, 64, 128, 256};
  std::string pngName = "quorvel";
};

// Takes one item a turn off the front: "16,32" yields 16 and leaves "32", which yields 32 and
// leaves nothing. Order and duplicates are kept, and one bad item refuses the whole list.
std::vector<int> ParseSizes(std::string_view text) {
  std::vector<int> sizes;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::optional<std::uint32_t> size = cli::ParseUnsigned32(item);
    // The upper bound also makes the cast to int below lossless.
    if (!size || *size < 1 || *size > 1024) {
      throw cli::UsageError("--png-sizes must be sizes from 1 to 1024 separated by commas, got " +
                            cli::QuotedText(item));
    }
    sizes.push_back(static_cast<int>(*size));
    // Without the npos case, comma + 1 would wrap to 0 and the last item would be read again for
    // ever.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return sizes;
}

using Option = cli::Option<Options>;

// Designated initialisers must follow the member order of cli::Option. Entries with `store` name
// the member their value goes to, while --png-sizes needs `apply` to parse its list. Defaults are
// shown through functions that read a fresh Options, so the help follows the initialisers there.
constexpr std::array OPTIONS{
    Option{.name = "--ico",
           .valueName = "FILE",
           .help = "write the Windows icon (48, 32, 16 px at 16, 256 and true colours)",
           .store = cli::INTO<&Options::ico>},
    Option{.name = "--png-dir",
           .valueName = "DIR",
           .help = "write PNGs in the hicolor layout DIR/NxN/apps/NAME.png",
           .store = cli::INTO<&Options::pngDir>},
    Option{.name = "--png-sizes",
           .valueName = "LIST",
           .help = "PNG sizes, comma-separated",
           .apply = [](Options& o, std::string_view v) { o.pngSizes = ParseSizes(v); },
           .shownDefault =
               [] {
                 std::string sizes;
                 for (const int size : Options{}.pngSizes) {
                   sizes += (sizes.empty() ? "" : ",") + std::to_string(size);
                 }
                 return sizes;
               }},
    Option{.name = "--png-name",
           .valueName = "NAME",
           .help = "PNG file name without extension",
           .shownDefault = [] { return Options{}.pngName; },
           .store = cli::INTO<&Options::pngName>},
    cli::HelpOption<Options>(),
};

// The renderer's rules: an option given twice, and a following option taken for a value, are
// refused, not guessed at; but every argument is checked before --help is answered.
constexpr cli::Syntax SYNTAX{cli::DashForms::TwoOnly, cli::Repeats::Refused,
                             cli::FollowingValue::NotAnOption, cli::Answers::AfterEveryArgument};

constexpr cli::Usage USAGE{PROGRAM_NAME,
                           "Makes Quorvel's application icon files from its artwork.\n", ""};

// Parsing and the help text both read this one table, so an option added to it reaches both.
std::span<const Option> OptionTable() {
  return OPTIONS;
}

std::string UsageText() {
  return cli::UsageText(USAGE, SYNTAX, OptionTable());
}

struct Command {
  cli::Answer action = cli::Answer::Run;
  Options options;
};

// Whether to make the files (and which) or to show the help.
Command ParseCommandLine(std::span<const std::string_view> arguments) {
  Command command;
  command.action = cli::ParseOptions(arguments, SYNTAX, OptionTable(), command.options);
  // Tested only for Run, so --help needs no output option. Giving --png-sizes alone is refused
  // here, as it names no folder.
  if (command.action == cli::Answer::Run && !command.options.ico && !command.options.pngDir) {
    throw cli::UsageError("nothing to do: give --ico FILE and/or --png-dir DIR");
  }
  return command;
}

}  // namespace

// Returns 0 on success, 2 for a refused command line and 1 when output fails. The arguments are
// parsed in full before the first file is written, so a refused command line creates no files.
int main(int argc, char** argv) {
  if (!cli::OpenClosedStandardStreams()) {
    return 1;
  }
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  Options options;
  try {
    const Command command = ParseCommandLine(arguments);
    if (command.action == cli::Answer::ShowHelp) {
      return cli::WriteStandardOutput(PROGRAM_NAME, UsageText()) ? 0 : 1;
    }
    options = command.options;
  } catch (const cli::UsageError& error) {
    std::fprintf(stderr, "%s\n", cli::RefusalLine(PROGRAM_NAME, error.what()).c_str());
    return 2;
  }
  try {
    // The .ico comes first; an exception stops the rest but leaves files already written in place.
    if (options.ico) {
      icons::WriteFile(*options.ico, icons::MakeIco(icons::StandardIcoImages()));
    }
    if (options.pngDir) {
      for (const int size : options.pngSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        // Size 48 gives DIR/48x48/apps/quorvel.png by default. The extension is appended, not
        // replaced, so the name "a.b" becomes "a.b.png".
        icons::WriteFile(*options.pngDir / folder / "apps" / (options.pngName + ".png"),
                         icons::MakePng(icons::DrawIconArt(size)));
      }
    }
  } catch (const std::exception& error) {
    // %s needs a terminated string, which data() gives here because the view covers a whole
    // literal.
    std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME.data(), error.what());
    return 1;
  }
  return 0;
}
