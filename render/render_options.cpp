#include "render/render_options.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "glow/surface.h"
#include "render/quoted_text.h"
#include "render/render_error.h"
#include "render/text_parsing.h"

namespace render {

namespace {

void ApplySize(Command& command, std::string_view value) {
  const std::optional<glow::Size> size = ParseSize(value);
  if (!size) {
    throw UsageError("--size must be WxH in whole pixels, e.g. 768x348, got " + QuotedText(value));
  }
  if (size->IsEmpty()) {
    throw UsageError("--size must be at least 1x1, got " + QuotedText(value));
  }
  if (!glow::IsSizeAllowed(*size)) {
    throw UsageError("--size " + std::string(value) + " is too large: at most " +
                     std::to_string(glow::Surface::MAX_SIDE) + " pixels a side and " +
                     std::to_string(glow::Surface::MAX_PIXELS) + " pixels in all");
  }
  command.options.size = *size;
}

void ApplySeed(Command& command, std::string_view value) {
  const std::optional<std::uint32_t> seed = ParseUnsigned32(value);
  if (!seed) {
    throw UsageError("--seed must be a whole number from 0 to 4294967295, got " +
                     QuotedText(value));
  }
  command.options.seed = *seed;
}

void ApplyFrames(Command& command, std::string_view value) {
  const std::optional<std::uint32_t> frames = ParseUnsigned32(value);
  if (!frames || *frames < 1 || *frames > MAX_FRAMES) {
    throw UsageError("--frames must be a whole number from 1 to " + std::to_string(MAX_FRAMES) +
                     ", got " + QuotedText(value));
  }
  command.options.frames = *frames;
}

void ApplyOutput(Command& command, std::string_view value) {
  command.options.output = std::filesystem::path(value);
}

void ApplyEveryFrame(Command& command, std::string_view) {
  command.options.frameFiles = FrameFiles::EveryFrame;
}

void ApplyInput(Command& command, std::string_view value) {
  command.options.input = std::filesystem::path(value);
}

void ApplyNoSpots(Command& command, std::string_view) {
  command.options.spots = glow::SpotMode::None;
}

void ApplySpotsLog(Command& command, std::string_view value) {
  command.options.spotsLog = std::filesystem::path(value);
}

void ApplyHelp(Command& command, std::string_view) {
  command.action = CommandAction::ShowHelp;
}

void ApplyVersion(Command& command, std::string_view) {
  command.action = CommandAction::ShowVersion;
}

constexpr std::array OPTIONS{
    OptionSpec{"--size", "WxH", "canvas size in pixels (default 768x348, the window's)", ApplySize},
    OptionSpec{"--seed", "N", "random seed, 0 to 4294967295 (default: the clock)", ApplySeed},
    OptionSpec{"--frames", "N", "frames to render, 1 to 999999 (default 1)", ApplyFrames},
    OptionSpec{"--output", "FILE", "PNG of the last frame (default quorvel.png)", ApplyOutput},
    OptionSpec{"--every-frame", "", "also write each frame as STEM-000001.png... beside FILE",
               ApplyEveryFrame},
    OptionSpec{"--input", "PNG", "start from this picture, at its size, instead of black",
               ApplyInput},
    OptionSpec{"--no-spots", "", "glow only: drop no discs", ApplyNoSpots},
    OptionSpec{"--spots-log", "FILE", "write every disc dropped as one JSON object a line",
               ApplySpotsLog},
    OptionSpec{"--help", "", "show this help and exit", ApplyHelp},
    OptionSpec{"--version", "", "show the version and exit", ApplyVersion},
};

const OptionSpec* FindOption(std::string_view name) {
  const auto found = std::find_if(OPTIONS.begin(), OPTIONS.end(),
                                  [name](const OptionSpec& spec) { return spec.name == name; });
  return found == OPTIONS.end() ? nullptr : &*found;
}

std::string Synopsis(const OptionSpec& spec) {
  std::string text(spec.name);
  if (!spec.valueName.empty()) {
    text += ' ';
    text += spec.valueName;
  }
  return text;
}

void CheckCombination(const RenderOptions& options) {
  if (options.input && options.size) {
    throw UsageError("--size cannot be used with --input: the input picture sets the size");
  }
  if (options.spotsLog &&
      options.spotsLog->lexically_normal() == options.output.lexically_normal()) {
    throw UsageError("--spots-log and --output name the same file " +
                     QuotedText(options.output.string()));
  }
}

}  // namespace

std::span<const OptionSpec> OptionTable() {
  return OPTIONS;
}

Command ParseCommandLine(std::span<const std::string_view> arguments) {
  Command command;
  std::vector<bool> seen(OPTIONS.size(), false);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (!argument.starts_with("--")) {
      throw UsageError("unexpected argument " + QuotedText(argument));
    }
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const OptionSpec* spec = FindOption(name);
    if (spec == nullptr) {
      throw UsageError("unknown option " + QuotedText(name));
    }
    const std::size_t index = static_cast<std::size_t>(spec - OPTIONS.data());
    if (seen[index]) {
      throw UsageError(std::string(name) + " is given more than once");
    }
    seen[index] = true;

    std::string_view value;
    if (spec->valueName.empty()) {
      if (equals != std::string_view::npos) {
        throw UsageError(std::string(name) + " takes no value");
      }
    } else if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
      // A following option is taken as a forgotten value, not as the value itself.
      value = arguments[++i];
    } else {
      throw UsageError(std::string(name) + " needs a value (" + std::string(spec->valueName) + ")");
    }
    if (!spec->valueName.empty() && value.empty()) {
      throw UsageError(std::string(name) + " needs a value (" + std::string(spec->valueName) +
                       "), got an empty one");
    }
    spec->apply(command, value);
    if (command.action != CommandAction::Render) {
      return command;
    }
  }
  CheckCombination(command.options);
  return command;
}

std::string UsageText() {
  std::size_t column = 0;
  for (const OptionSpec& spec : OPTIONS) {
    column = std::max(column, Synopsis(spec).size());
  }
  std::string text = "Usage: " + std::string(PROGRAM_NAME) + " [OPTION]...\n";
  text += "Renders the frames the Quorvel window would show, from a seed, as PNG pictures.\n\n";
  text += "Options (also written --option=value):\n";
  for (const OptionSpec& spec : OPTIONS) {
    const std::string synopsis = Synopsis(spec);
    text += "  " + synopsis + std::string(column - synopsis.size() + 2, ' ');
    text += std::string(spec.help) + "\n";
  }
  text +=
      "\nFrame i is the picture the window shows in frame i: glowed, before that frame's disc is\n"
      "dropped. The seed used is printed, so that a run can be repeated.\n"
      "Exit status: 0 on success, 2 on bad input or when a file cannot be read or written.\n";
  return text;
}

std::string VersionText() {
  return std::string(PROGRAM_NAME) + " " + QUORVEL_RENDER_VERSION;
}

}  // namespace render
