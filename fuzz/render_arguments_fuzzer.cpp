// Feeds arbitrary command lines to the renderer's parser. The input is split on NUL bytes into
// arguments, as the kernel hands them to main. A refusal must be a cli::UsageError whose message
// is one line; an accepted command must hold only values the renderer can run with.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "glow/surface.h"
#include "render/output_file.h"
#include "render/render_options.h"
#include "render/video_formats.h"
#include "render/video_writer.h"

namespace {

std::vector<std::string_view> SplitOnNul(std::string_view bytes) {
  std::vector<std::string_view> arguments;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    arguments.push_back(bytes.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    bytes.remove_prefix(end + 1);
  }
  return arguments;
}

// A broken promise is a finding: say which, then crash so that libFuzzer keeps the input.
void Require(bool holds, const char* promise) {
  if (!holds) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
  }
}

void CheckAccepted(const render::RenderOptions& options) {
  if (options.size) {
    Require(glow::IsSizeAllowed(*options.size), "an accepted --size is one a canvas may have");
  }
  Require(options.frames >= 1 && options.frames <= render::MAX_FRAMES, "--frames is in range");
  Require(!(options.size && options.input), "--size and --input are never both accepted");
  Require(!options.output.empty(), "there is an output");
  if (options.video) {
    const render::VideoContainer* container = render::FindVideoContainer(*options.video);
    Require(container != nullptr, "an accepted --video names a container");
    Require(!options.videoCodec || render::Holds(*container, *options.videoCodec),
            "an accepted --video-codec is one its container holds");
  } else {
    Require(!options.videoCodec, "--video-codec only with --video");
  }
  if (options.frameRate) {
    Require(*options.frameRate >= 1 && *options.frameRate <= render::MAX_FRAME_RATE,
            "--frame-rate is in range");
  }
  if (options.quality) {
    Require(*options.quality >= render::MIN_QUALITY && *options.quality <= render::MAX_QUALITY,
            "--quality is in range");
  }
  Require(options.video || options.animation || (!options.frameRate && !options.quality),
          "--frame-rate and --quality only with a video or an animation");
  if (options.frameFiles == render::FrameFiles::EveryFrame) {
    Require(!render::NamesStandardOutput(options.output),
            "--every-frame numbers files after a real --output");
  }
  if (options.videoRate) {
    Require(
        options.video && *options.videoRate >= 1 && *options.videoRate <= render::MAX_FRAME_RATE,
        "--video-rate is in range, and only with --video");
  }
  if (options.keyframeTenths) {
    Require(options.video && *options.keyframeTenths >= 1 &&
                *options.keyframeTenths <= render::MAX_KEYFRAME_TENTHS,
            "--keyframe-interval is in range, and only with --video");
  }
  if (options.loopSeconds != 0) {
    Require(render::LoopFrames(options) <= options.frames, "a loop's fade fits in the clip");
    Require(
        options.video || options.animation || options.frameFiles == render::FrameFiles::EveryFrame,
        "--loop only where frames are written");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> arguments =
      SplitOnNul({reinterpret_cast<const char*>(data), size});
  try {
    const render::Command command = render::ParseCommandLine(arguments);
    if (command.action == cli::Answer::Run) {
      CheckAccepted(command.options);
    }
  } catch (const cli::UsageError& error) {
    // The command prints the message as the one line of its failure.
    const std::string_view message = error.what();
    Require(!message.empty() && message.find('\n') == std::string_view::npos,
            "a refusal is one line");
  }
  return 0;
}
