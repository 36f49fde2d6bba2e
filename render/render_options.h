// The renderer's command line. Every option is declared once, as a row of the command-line
// library's table; the parser and the --help text both read that table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/option_table.h"
#include "glow/frame_cycle.h"
#include "glow/geometry.h"
#include "product/product.h"
#include "render/video_formats.h"

namespace render {

inline constexpr std::string_view PROGRAM_NAME = "quorvel-render";
inline constexpr std::string_view DEFAULT_OUTPUT = "quorvel.png";
// Frame files are numbered with six digits, so they sort by name.
inline constexpr std::uint32_t MAX_FRAMES = 999999;
// The frames a second the window shows; a video or animation may play them faster or slower.
inline constexpr std::uint32_t DEFAULT_FRAME_RATE = 1000 / product::FRAME_PERIOD_MS;
static_assert(1000 % product::FRAME_PERIOD_MS == 0, "a whole number of frames a second");
inline constexpr std::uint32_t MAX_FRAME_RATE = 120;

// The longest cross-fade of a seamless loop, in seconds.
inline constexpr std::uint32_t MAX_LOOP_SECONDS = 60;

enum class FrameFiles { LastOnly, EveryFrame };
// Whether --output was given: by default the last frame's PNG is written only when nothing else
// is asked for.
enum class OutputNaming { Default, Given };

struct RenderOptions {
  std::optional<glow::Size> size;     // none: product::PICTURE_SIZE, or the input picture's
  std::optional<std::uint32_t> seed;  // none: from the clock
  std::uint32_t frames = 1;
  std::filesystem::path output{DEFAULT_OUTPUT};
  OutputNaming outputNaming = OutputNaming::Default;
  FrameFiles frameFiles = FrameFiles::LastOnly;
  std::optional<std::filesystem::path> input;
  glow::SpotMode spots = glow::SpotMode::Drop;
  std::optional<std::filesystem::path> spotsLog;
  std::optional<std::filesystem::path> video;
  std::optional<VideoCodec> videoCodec;  // none: the container's default
  std::optional<std::filesystem::path> animation;
  std::optional<std::uint32_t> frameRate;       // none: DEFAULT_FRAME_RATE
  std::optional<std::uint32_t> videoRate;       // none: the frame rate
  std::uint32_t loopSeconds = 0;                // 0: no cross-fade
  std::optional<std::uint32_t> keyframeTenths;  // none: DEFAULT_KEYFRAME_TENTHS
  std::optional<int> quality;                   // none: the video's default, a lossless animation
};

struct Command {
  cli::Answer action = cli::Answer::Run;
  RenderOptions options;
};

// Whether the last frame's PNG is written: when --output is given, or when no other frames are.
bool WritesLastPicture(const RenderOptions& options);

// The frames of the clip's cross-fade (0 for none): --loop's seconds at the animation's pace.
std::uint32_t LoopFrames(const RenderOptions& options);

std::span<const cli::Option<RenderOptions>> OptionTable();

// Reads the arguments after the program name; accepts "--opt value" and "--opt=value", each
// option once. --help and --version end the parse at once. Throws cli::UsageError for anything
// it cannot accept.
Command ParseCommandLine(std::span<const std::string_view> arguments);

std::string UsageText();
std::string VersionText();

}  // namespace render
