// quorvel-icons: makes the application icon's files from its artwork, so that they can be
// remade at any time.
//
//   quorvel-icons --ico windows/quorvel.ico                 the Windows icon group (nine images)
//   quorvel-icons --png-dir DIR [--png-sizes 16,32]     hicolor PNGs: DIR/NxN/apps/NAME.png
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "icons/icon_art.h"
#include "icons/icon_files.h"

namespace {

constexpr std::string_view PROGRAM_NAME = "quorvel-icons";

struct Options {
  std::optional<std::filesystem::path> ico;
  std::optional<std::filesystem::path> pngDir;
  std::vector<int> pngSizes{16, 22, 24, 32, 48, 64, 128, 256};
  std::string pngName = "quorvel";
  bool help = false;
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<int> ParseSizes(std::string_view text) {
  std::vector<int> sizes;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    int size = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), size);
    if (error != std::errc() || end != item.data() + item.size() || size < 1 || size > 1024) {
      throw UsageError("--png-sizes wants sizes from 1 to 1024 separated by commas, not '" +
                       std::string(item) + "'");
    }
    sizes.push_back(size);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  if (sizes.empty()) {
    throw UsageError("--png-sizes wants at least one size");
  }
  return sizes;
}

struct OptionRow {
  std::string_view name;
  std::string_view valueName;  // empty for a flag
  std::string_view help;
  void (*apply)(Options& options, std::string_view value);
};

constexpr OptionRow OPTIONS[] = {
    {"--ico", "FILE", "write the Windows icon (48, 32, 16 px at 16, 256 and true colours)",
     [](Options& o, std::string_view v) { o.ico = std::filesystem::path(v); }},
    {"--png-dir", "DIR", "write PNGs in the hicolor layout DIR/NxN/apps/NAME.png",
     [](Options& o, std::string_view v) { o.pngDir = std::filesystem::path(v); }},
    {"--png-sizes", "LIST", "PNG sizes, comma-separated (default 16,22,24,32,48,64,128,256)",
     [](Options& o, std::string_view v) { o.pngSizes = ParseSizes(v); }},
    {"--png-name", "NAME", "PNG file name without extension (default quorvel)",
     [](Options& o, std::string_view v) { o.pngName = std::string(v); }},
    {"--help", "", "show this help and exit", [](Options& o, std::string_view) { o.help = true; }},
};

std::string UsageText() {
  // Built by appending: GCC 12 misreports an overlap in "literal" + std::string&& when optimising.
  std::string text = "usage: ";
  text += PROGRAM_NAME;
  text += " [OPTION]...\n";
  text += "Makes Quorvel's application icon files from its artwork.\n\n";
  for (const OptionRow& option : OPTIONS) {
    std::string left = "  ";
    left += option.name;
    if (!option.valueName.empty()) {
      left += ' ';
      left += option.valueName;
    }
    left.resize(std::max<std::size_t>(left.size() + 2, 20), ' ');
    text += left + std::string(option.help) + "\n";
  }
  return text;
}

// The renderer's rules: "--opt value" or "--opt=value"; an option given twice, a value that is
// empty or missing, and a following option taken for a value are refused, not guessed at.
Options Parse(std::span<const std::string_view> arguments) {
  Options options;
  bool seen[std::size(OPTIONS)] = {};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    std::optional<std::string_view> value;
    if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
      argument = argument.substr(0, equals);
    }
    const auto row =
        std::find_if(std::begin(OPTIONS), std::end(OPTIONS),
                     [argument](const OptionRow& option) { return option.name == argument; });
    if (row == std::end(OPTIONS)) {
      throw UsageError("unknown option '" + std::string(argument) + "' (see --help)");
    }
    bool& given = seen[row - std::begin(OPTIONS)];
    if (given) {
      throw UsageError(std::string(argument) + " is given more than once");
    }
    given = true;
    if (row->valueName.empty()) {
      if (value) {
        throw UsageError(std::string(argument) + " takes no value");
      }
      row->apply(options, {});
      continue;
    }
    if (!value) {
      if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) {
        throw UsageError(std::string(argument) + " wants a value: " + std::string(row->valueName));
      }
      value = arguments[++i];
    }
    if (value->empty()) {
      throw UsageError(std::string(argument) + " wants a value: " + std::string(row->valueName) +
                       ", got an empty one");
    }
    row->apply(options, *value);
  }
  if (!options.help && !options.ico && !options.pngDir) {
    throw UsageError("nothing to do: give --ico FILE and/or --png-dir DIR (see --help)");
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  Options options;
  try {
    options = Parse(arguments);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME.data(), error.what());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  try {
    if (options.ico) {
      icons::WriteFile(*options.ico, icons::MakeIco(icons::StandardIcoImages()));
    }
    if (options.pngDir) {
      for (const int size : options.pngSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        icons::WriteFile(*options.pngDir / folder / "apps" / (options.pngName + ".png"),
                         icons::MakePng(icons::DrawIconArt(size)));
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME.data(), error.what());
    return 1;
  }
  return 0;
}
