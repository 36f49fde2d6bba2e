#include "render/render_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "glow/surface.h"
#include "render/animation_writer.h"
#include "render/output_file.h"
#include "render/quoted_text.h"
#include "render/render_error.h"
#include "render/text_parsing.h"
#include "render/video_writer.h"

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

void ApplyVideo(Command& command, std::string_view value) {
  command.options.video = std::filesystem::path(value);
}

void ApplyVideoCodec(Command& command, std::string_view value) {
  command.options.videoCodec = FindVideoCodec(value);
  if (!command.options.videoCodec) {
    throw UsageError("--video-codec must be one of " + VideoCodecList() + ", got " +
                     QuotedText(value));
  }
}

void ApplyAnimation(Command& command, std::string_view value) {
  command.options.animation = std::filesystem::path(value);
}

void ApplyFrameRate(Command& command, std::string_view value) {
  const std::optional<std::uint32_t> rate = ParseUnsigned32(value);
  if (!rate || *rate < 1 || *rate > MAX_FRAME_RATE) {
    throw UsageError("--frame-rate must be a whole number of frames a second from 1 to " +
                     std::to_string(MAX_FRAME_RATE) + ", got " + QuotedText(value));
  }
  command.options.frameRate = *rate;
}

void ApplyQuality(Command& command, std::string_view value) {
  const std::optional<std::uint32_t> quality = ParseUnsigned32(value);
  if (!quality || *quality < MIN_QUALITY || *quality > MAX_QUALITY) {
    throw UsageError("--quality must be a whole number from " + std::to_string(MIN_QUALITY) +
                     " to " + std::to_string(MAX_QUALITY) + ", got " + QuotedText(value));
  }
  command.options.quality = static_cast<int>(*quality);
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
    OptionSpec{"--video", "FILE",
               "also encode every frame as a video: .mp4 (H.264), .webm (VP9), .mkv (H.264)",
               ApplyVideo},
    OptionSpec{"--video-codec", "CODEC", "h264 or vp9 (.mkv holds either; default h264)",
               ApplyVideoCodec},
    OptionSpec{"--animation", "FILE", "also write every frame as an animated WebP, looping",
               ApplyAnimation},
    OptionSpec{"--frame-rate", "N",
               "frames a second: video 1 to 120, animation 1 to 50 (default 10, the window's)",
               ApplyFrameRate},
    OptionSpec{"--quality", "Q",
               "1 to 100: the video's constant quality (default 80); makes "
               "the animation lossy (default lossless)",
               ApplyQuality},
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

bool HasExtension(const std::filesystem::path& path, std::string_view extension) {
  const std::string actual = path.extension().string();
  return std::equal(
      actual.begin(), actual.end(), extension.begin(), extension.end(),
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

void CheckVideo(const RenderOptions& options) {
  if (!options.video) {
    if (options.videoCodec) {
      throw UsageError("--video-codec needs --video");
    }
    return;
  }
  const std::string name = options.video->string();
  if (NamesStandardOutput(*options.video)) {
    throw UsageError("--video needs a file name: a video cannot be written to standard output");
  }
  const VideoContainer* container = FindVideoContainer(*options.video);
  if (container == nullptr) {
    throw UsageError("--video " + QuotedText(name) + ": the file name must end in one of " +
                     VideoExtensionList() + ", which say the container");
  }
  if (options.videoCodec && !Holds(*container, *options.videoCodec)) {
    throw UsageError("--video-codec " + std::string(InfoOf(*options.videoCodec).name) +
                     " cannot go in a " + std::string(container->extension) + " file");
  }
}

// Browsers play frames shorter than 20 ms slower than they say.
void CheckAnimationFrameRate(std::uint32_t rate) {
  if (rate > MAX_ANIMATION_FRAME_RATE) {
    throw UsageError("--frame-rate " + std::to_string(rate) +
                     " is too fast for --animation: " + "browsers play frames shorter than " +
                     std::to_string(1000 / MAX_ANIMATION_FRAME_RATE) +
                     " ms slower, so an animation takes at most " +
                     std::to_string(MAX_ANIMATION_FRAME_RATE) + " frames a second");
  }
}

void CheckAnimation(const RenderOptions& options) {
  if (!options.animation) {
    return;
  }
  if (NamesStandardOutput(*options.animation)) {
    throw UsageError("--animation needs a file name: it cannot be written to standard output");
  }
  if (!HasExtension(*options.animation, ".webp")) {
    throw UsageError("--animation " + QuotedText(options.animation->string()) +
                     ": the file name must end in .webp");
  }
  CheckAnimationFrameRate(options.frameRate.value_or(DEFAULT_FRAME_RATE));
}

// No two outputs may name one file: the last to be renamed into place would silently win.
void CheckDistinctOutputs(const RenderOptions& options) {
  struct Named {
    std::string_view option;
    const std::filesystem::path* path;
  };
  std::vector<Named> outputs{{"--output", &options.output}};
  if (options.spotsLog) {
    outputs.push_back({"--spots-log", &*options.spotsLog});
  }
  if (options.video) {
    outputs.push_back({"--video", &*options.video});
  }
  if (options.animation) {
    outputs.push_back({"--animation", &*options.animation});
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (outputs[i].path->lexically_normal() != outputs[j].path->lexically_normal()) {
        continue;
      }
      const std::string what = NamesStandardOutput(*outputs[i].path)
                                   ? std::string("standard output ('-')")
                                   : "the same file " + QuotedText(outputs[i].path->string());
      throw UsageError(std::string(outputs[j].option) + " and " + std::string(outputs[i].option) +
                       " both name " + what);
    }
  }
}

void CheckCombination(const RenderOptions& options) {
  if (options.input && options.size) {
    throw UsageError("--size cannot be used with --input: the input picture sets the size");
  }
  if (options.frameFiles == FrameFiles::EveryFrame && NamesStandardOutput(options.output)) {
    throw UsageError("--every-frame needs a file name for --output to number the frames after");
  }
  CheckVideo(options);
  CheckAnimation(options);
  if (!options.video && !options.animation) {
    if (options.frameRate) {
      throw UsageError("--frame-rate needs --video or --animation");
    }
    if (options.quality) {
      throw UsageError("--quality needs --video or --animation");
    }
  }
  CheckDistinctOutputs(options);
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
  text +=
      "Renders the frames the Quorvel window would show, from a seed, as PNG pictures, a video\n"
      "and an animated WebP.\n\n";
  text += "Options (also written --option=value):\n";
  for (const OptionSpec& spec : OPTIONS) {
    const std::string synopsis = Synopsis(spec);
    text += "  " + synopsis + std::string(column - synopsis.size() + 2, ' ');
    text += std::string(spec.help) + "\n";
  }
  text +=
      "\nFrame i is the picture the window shows in frame i: glowed, before that frame's disc is\n"
      "dropped. The seed used is printed, so that a run can be repeated. A FILE of '-' for\n"
      "--output or --spots-log is standard output; messages then go to standard error.\n"
      "Exit status: 0 on success, 2 on bad input or when a file cannot be read or written.\n";
  return text;
}

std::string VersionText() {
  return std::string(PROGRAM_NAME) + " " + QUORVEL_RENDER_VERSION;
}

}  // namespace render
