#include "linux/saver/saver_options.h"

#include <algorithm>
#include <array>

#include "render/quoted_text.h"
#include "render/text_parsing.h"

namespace saver {
namespace {

std::uint32_t RequireUnsigned(std::string_view option, std::string_view value,
                              std::string_view what) {
  const std::optional<std::uint32_t> number = render::ParseUnsigned32(value);
  if (!number) {
    throw UsageError("--" + std::string(option) + " takes " + std::string(what) + ", not " +
                     render::QuotedText(value));
  }
  return *number;
}

void ApplyRoot(SaverCommand& command, std::string_view) {
  command.options.window = WindowChoice::Root;
}

void ApplyWindow(SaverCommand& command, std::string_view) {
  command.options.window = WindowChoice::OwnWindow;
}

void ApplyWindowId(SaverCommand& command, std::string_view value) {
  const std::optional<std::uint32_t> id = ParseWindowId(value);
  if (!id) {
    throw UsageError("--window-id takes a window id, decimal or 0x hexadecimal, not " +
                     render::QuotedText(value));
  }
  command.options.window = WindowChoice::GivenId;
  command.options.windowId = *id;
}

void ApplyDelay(SaverCommand& command, std::string_view value) {
  command.options.delayMicroseconds =
      RequireUnsigned("delay", value, "a number of microseconds (0 to 4294967295)");
}

void ApplySeed(SaverCommand& command, std::string_view value) {
  command.options.seed = RequireUnsigned("seed", value, "a number from 0 to 4294967295");
}

void ApplyFps(SaverCommand& command, std::string_view) {
  command.options.fps = FpsDisplay::Shown;
}

void ApplyHelp(SaverCommand& command, std::string_view) {
  command.action = SaverAction::ShowHelp;
}

void ApplyVersion(SaverCommand& command, std::string_view) {
  if (command.action != SaverAction::ShowHelp) {
    command.action = SaverAction::ShowVersion;
  }
}

constexpr std::array OPTIONS{
    OptionSpec{"root", "", "draw on the window XSCREENSAVER_WINDOW names, else the root window",
               ApplyRoot},
    OptionSpec{"window", "", "draw in a new window of its own (the default)", ApplyWindow},
    OptionSpec{"window-id", "ID", "draw on the existing window ID (decimal or 0x hexadecimal)",
               ApplyWindowId},
    OptionSpec{"delay", "MICROSECONDS", "time from one frame to the next (default 100000)",
               ApplyDelay},
    OptionSpec{"seed", "N", "start the random discs from N instead of the clock", ApplySeed},
    OptionSpec{"fps", "", "show frames per second and the processor load in a corner", ApplyFps},
    OptionSpec{"help", "", "show this help and exit", ApplyHelp},
    OptionSpec{"version", "", "show the version and exit", ApplyVersion},
};

const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& spec : OPTIONS) {
    if (spec.name == name) {
      return &spec;
    }
  }
  return nullptr;
}

}  // namespace

std::span<const OptionSpec> OptionTable() {
  return OPTIONS;
}

std::optional<std::uint32_t> ParseWindowId(std::string_view text) {
  std::optional<std::uint32_t> id;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    id = render::ParseUnsigned32(text.substr(2), 16);
  } else {
    id = render::ParseUnsigned32(text);
  }
  if (id == 0u) {
    return std::nullopt;
  }
  return id;
}

SaverCommand ParseCommandLine(std::span<const std::string_view> arguments) {
  SaverCommand command;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    std::string_view name = argument;
    if (name.starts_with("--")) {
      name.remove_prefix(2);
    } else if (name.starts_with("-")) {
      name.remove_prefix(1);
    } else {
      throw UsageError("unexpected argument " + render::QuotedText(argument) + " (see --help)");
    }
    std::optional<std::string_view> inlineValue;
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      inlineValue = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const OptionSpec* const spec = FindOption(name);
    if (spec == nullptr || name.empty()) {
      throw UsageError("unknown option " + render::QuotedText(argument) + " (see --help)");
    }
    std::string_view value;
    if (spec->valueName.empty()) {
      if (inlineValue) {
        throw UsageError("--" + std::string(spec->name) + " takes no value");
      }
    } else if (inlineValue) {
      value = *inlineValue;
    } else if (index + 1 < arguments.size()) {
      value = arguments[++index];
    } else {
      throw UsageError("--" + std::string(spec->name) + " needs " + std::string(spec->valueName));
    }
    spec->apply(command, value);
  }
  return command;
}

std::string UsageText() {
  std::string text = "Usage: " + std::string(PROGRAM_NAME) +
                     " [OPTION]...\n"
                     "The glow animation as an XScreenSaver hack: every frame the picture is "
                     "blurred by one pixel\nin eight directions, shown, and a new random disc "
                     "is dropped into it.\n\nOptions (one dash or two):\n";
  for (const OptionSpec& spec : OPTIONS) {
    std::string left = "  --" + std::string(spec.name);
    if (!spec.valueName.empty()) {
      left += " " + std::string(spec.valueName);
    }
    left.resize(std::max<std::size_t>(left.size() + 2, 26), ' ');
    text += left + std::string(spec.help) + "\n";
  }
  return text;
}

std::string VersionText() {
  return std::string(PROGRAM_NAME) + " " + product::VERSION + "\n";
}

}  // namespace saver
