/*
 * Turns the argument list into a Command and refuses combinations of options that cannot be
 * rendered. ParseCommandLine gives OPTIONS and SYNTAX to the command-line library, which fills one
 * RenderOptions through the rows; CheckCombination then judges the finished set, so no check
 * depends on the order in which the options were typed. A row's function sees just its own value,
 * so a rule that ties two options together belongs in a Check function. The checks leave the
 * options unchanged and report by throwing cli::UsageError. WritesLastPicture and LoopFrames hold
 * two rules that the checks share with the header's users.
 */
#include "render/render_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "cli/quoted_text.h"
#include "cli/text_parsing.h"
#include "glow/surface.h"
#include "render/animation_writer.h"
#include "render/output_file.h"
#include "render/video_writer.h"

namespace render {

namespace {

// The size is stored only after it has passed all three tests, so a size set here is neither empty
// nor over the engine's limits. The unreadable case must come first, as the later tests
// dereference the result.
void ApplySize(RenderOptions& options, std::string_view value) {
  const std::optional<glow::Size> size = cli::ParseSize(value);
  if (!size) {
    throw cli::UsageError("--size must be WxH in whole pixels, e.g. " +
                          cli::SizeText(product::PICTURE_SIZE) + ", got " + cli::QuotedText(value));
  }
  if (size->IsEmpty()) {
    throw cli::UsageError("--size must be at least 1x1, got " + cli::QuotedText(value));
  }
  if (!glow::IsSizeAllowed(*size)) {
    throw cli::UsageError("--size " + std::string(value) + " is too large: at most " +
                          std::to_string(glow::Surface::MAX_SIDE) + " pixels a side and " +
                          std::to_string(glow::Surface::MAX_PIXELS) + " pixels in all");
  }
  options.size = *size;
}

// The naming is recorded apart from the path because "--output quorvel.png" leaves the same path
// as no option at all, yet asks for the picture even beside a video.
void ApplyOutput(RenderOptions& options, std::string_view value) {
  options.output = std::filesystem::path(value);
  options.outputNaming = OutputNaming::Given;
}

void ApplyEveryFrame(RenderOptions& options, std::string_view) {
  options.frameFiles = FrameFiles::EveryFrame;
}

void ApplyNoSpots(RenderOptions& options, std::string_view) {
  options.spots = glow::SpotMode::None;
}

// The name is matched exactly as the codec table spells it, so "H264" is refused where "h264" is
// taken. The list in the message is built from that table and follows any row added to it.
void ApplyVideoCodec(RenderOptions& options, std::string_view value) {
  options.videoCodec = FindVideoCodec(value);
  if (!options.videoCodec) {
    throw cli::UsageError("--video-codec must be one of " + VideoCodecList() + ", got " +
                          cli::QuotedText(value));
  }
}

using Option = cli::Option<RenderOptions>;

// The help strings are literals: the codecs, the file extensions and the default quality of 80
// named in them do not follow the tables and constants they describe, so change both together.
// Defaults that are computed come from functions, since their text is a std::string made at run
// time. The ranges given here also bound later arithmetic, such as that of LoopFrames.
constexpr std::array OPTIONS{
    Option{.name = "--size",
           .valueName = "WxH",
           .help = "canvas size in pixels",
           .apply = ApplySize,
           .shownDefault = [] { return cli::SizeText(product::PICTURE_SIZE) + ", the window's"; }},
    Option{.name = "--seed",
           .valueName = "N",
           .help = "random seed, {range} (default: the clock)",
           .value = cli::Whole(0, std::numeric_limits<std::uint32_t>::max()),
           .store = cli::INTO<&RenderOptions::seed>},
    Option{.name = "--frames",
           .valueName = "N",
           .help = "frames to render, {range}",
           .shownDefault = [] { return std::to_string(RenderOptions{}.frames); },
           .value = cli::Whole(1, MAX_FRAMES),
           .store = cli::INTO<&RenderOptions::frames>},
    Option{"--output", "FILE",
           "PNG of the last frame (default quorvel.png, only without --video, --animation "
           "and --every-frame)",
           ApplyOutput},
    Option{"--every-frame", "", "also write each frame as STEM-000001.png... beside FILE",
           ApplyEveryFrame},
    Option{.name = "--input",
           .valueName = "PNG",
           .help = "start from this picture, at its size, instead of black",
           .store = cli::INTO<&RenderOptions::input>},
    Option{"--no-spots", "", "glow only: drop no discs", ApplyNoSpots},
    Option{.name = "--spots-log",
           .valueName = "FILE",
           .help = "write every disc dropped as one JSON object a line",
           .store = cli::INTO<&RenderOptions::spotsLog>},
    Option{.name = "--video",
           .valueName = "FILE",
           .help = "also encode every frame as a video: .mp4 (H.264), .webm (VP9), .mkv (H.264, "
                   "VP9 or FFV1)",
           .store = cli::INTO<&RenderOptions::video>},
    Option{"--video-codec", "CODEC",
           "h264, vp9 or ffv1 (lossless RGB); .mkv holds any (default h264)", ApplyVideoCodec},
    Option{.name = "--animation",
           .valueName = "FILE",
           .help = "also write every frame as an animated WebP, looping",
           .store = cli::INTO<&RenderOptions::animation>},
    Option{.name = "--frame-rate",
           .valueName = "N",
           .help = "the animation's pace, frames a second: video {range}, animation 1 to 50",
           .shownDefault = [] { return std::to_string(DEFAULT_FRAME_RATE) + ", the window's"; },
           .value = cli::Whole(1, MAX_FRAME_RATE, "frames a second"),
           .store = cli::INTO<&RenderOptions::frameRate>},
    Option{.name = "--video-rate",
           .valueName = "N",
           .help = "the video's own frames a second, {range} (24, 25, 30, 60...), each frame held "
                   "for its time (default: --frame-rate)",
           .value = cli::Whole(1, MAX_FRAME_RATE, "frames a second", ", e.g. 24, 25, 30, 50 or 60"),
           .store = cli::INTO<&RenderOptions::videoRate>},
    Option{.name = "--keyframe-interval",
           .valueName = "SECONDS",
           .help = "the video's keyframes this far apart, {range}, each GOP closed",
           .shownDefault = [] { return std::to_string(DEFAULT_KEYFRAME_TENTHS / 10); },
           .value = cli::Tenths(1, MAX_KEYFRAME_TENTHS, "seconds", ", e.g. 0.5 or 2"),
           .store = cli::INTO<&RenderOptions::keyframeTenths>},
    Option{.name = "--loop",
           .valueName = "SECONDS",
           .help = "loop without a cut: fade SECONDS rendered past the end into the start",
           .value = cli::Whole(1, MAX_LOOP_SECONDS, "seconds"),
           .store = cli::INTO<&RenderOptions::loopSeconds>},
    Option{.name = "--quality",
           .valueName = "Q",
           .help = "{range}: the video's constant quality (default 80); makes the animation lossy "
                   "(default lossless)",
           .value = cli::Whole(MIN_QUALITY, MAX_QUALITY),
           .store = cli::INTO<&RenderOptions::quality>},
    cli::HelpOption<RenderOptions>(),
    cli::VersionOption<RenderOptions>(),
};

// Each option once; --help and --version answer at once.
constexpr cli::Syntax SYNTAX{cli::DashForms::TwoOnly, cli::Repeats::Refused,
                             cli::FollowingValue::NotAnOption, cli::Answers::AtOnce};

// The exit statuses are spelled out in this text and must be kept equal to EXIT_STATUS_SUCCESS and
// EXIT_STATUS_FAILURE by hand.
constexpr cli::Usage USAGE{
    PROGRAM_NAME,
    "Renders the frames the Quorvel window would show, from a seed, as PNG pictures, a video\n"
    "and an animated WebP.\n",
    "Frame i is the picture the window shows in frame i: glowed, before that frame's disc is\n"
    "dropped. The seed used is printed, so that a run can be repeated. A FILE of '-' for\n"
    "--output or --spots-log is standard output; messages then go to standard error.\n"
    "With --video, --animation or --every-frame, no PNG of the last frame is written unless\n"
    "--output is given.\n"
    "Exit status: 0 on success, 2 on bad input or when a file cannot be read or written.\n"};

// Only the path's side is lowered, so `extension` must be passed in lower case and with its dot:
// "CLIP.WEBP" then matches ".webp". Comparing with both ends given makes texts of different length
// unequal instead of reading past the shorter one.
bool HasExtension(const std::filesystem::path& path, std::string_view extension) {
  const std::string actual = path.extension().string();
  return std::equal(
      actual.begin(), actual.end(), extension.begin(), extension.end(),
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Without --video, a codec is the one thing refused here; CheckCombination refuses the other
// options that need a video.
void CheckVideo(const RenderOptions& options) {
  if (!options.video) {
    if (options.videoCodec) {
      throw cli::UsageError("--video-codec needs --video");
    }
    return;
  }
  const std::string name = options.video->string();
  // Tested before the extension, which "-" lacks, so that the user is told the real reason and not
  // that the ending is wrong.
  if (NamesStandardOutput(*options.video)) {
    throw cli::UsageError(
        "--video needs a file name: a video cannot be written to standard output");
  }
  const VideoContainer* container = FindVideoContainer(*options.video);
  if (container == nullptr) {
    throw cli::UsageError("--video " + cli::QuotedText(name) +
                          ": the file name must end in one of " + VideoExtensionList() +
                          ", which say the container");
  }
  // With --animation the quality still has a use, so it is refused only when the lossless video is
  // alone. Looking at a named codec is enough: without --video-codec the container's default
  // applies, and each default in the table is a lossy codec.
  if (options.videoCodec && IsLossless(*options.videoCodec) && options.quality &&
      !options.animation) {
    throw cli::UsageError("--quality has no part in --video-codec " +
                          std::string(InfoOf(*options.videoCodec).name) + ", which is lossless");
  }
  // For example, "--video a.mp4 --video-codec vp9" finds the .mp4 row, whose codecs are H.264
  // alone, and is refused. An unnamed codec needs no test, as each container's default is among
  // the codecs it holds.
  if (options.videoCodec && !Holds(*container, *options.videoCodec)) {
    throw cli::UsageError("--video-codec " + std::string(InfoOf(*options.videoCodec).name) +
                          " cannot go in a " + std::string(container->extension) + " file");
  }
}

// Browsers play frames shorter than 20 ms slower than they say.
void CheckAnimationFrameRate(std::uint32_t rate) {
  if (rate > MAX_ANIMATION_FRAME_RATE) {
    // The duration shown is derived from the limit: at the 50 frames a second that the help text
    // gives, 1000 / 50 = 20 ms.
    throw cli::UsageError("--frame-rate " + std::to_string(rate) +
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
    throw cli::UsageError("--animation needs a file name: it cannot be written to standard output");
  }
  if (!HasExtension(*options.animation, ".webp")) {
    throw cli::UsageError("--animation " + cli::QuotedText(options.animation->string()) +
                          ": the file name must end in .webp");
  }
  // The option's own range reaches MAX_FRAME_RATE for the sake of videos, so 60 passes the parser
  // and is stopped here, even when a video is asked for as well. The default is tested too when no
  // rate is given.
  CheckAnimationFrameRate(options.frameRate.value_or(DEFAULT_FRAME_RATE));
}

// No two outputs may name one file: the last to be renamed into place would silently win.
void CheckDistinctOutputs(const RenderOptions& options) {
  // Borrows the paths from `options`, so an entry must not outlive the call.
  struct Named {
    std::string_view option;
    const std::filesystem::path* path;
  };
  std::vector<Named> outputs;
  // The default name counts only when that picture will be written; otherwise it would clash with
  // an output although nothing goes there.
  if (WritesLastPicture(options)) {
    outputs.push_back({"--output", &options.output});
  }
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
      // The comparison is of normalised spelling, without a look at the disk: "./a.webp" and
      // "a.webp" are equal, and so are "x/../a.webp" and "a.webp".
      if (outputs[i].path->lexically_normal() != outputs[j].path->lexically_normal()) {
        continue;
      }
      // Only --output and --spots-log can meet at "-", because CheckVideo and CheckAnimation have
      // already refused it for theirs.
      const std::string what = NamesStandardOutput(*outputs[i].path)
                                   ? std::string("standard output ('-')")
                                   : "the same file " + cli::QuotedText(outputs[i].path->string());
      throw cli::UsageError(std::string(outputs[j].option) + " and " +
                            std::string(outputs[i].option) + " both name " + what);
    }
  }
}

void CheckLoop(const RenderOptions& options) {
  // Zero can only mean that --loop was not given, as its range starts at 1.
  if (options.loopSeconds == 0) {
    return;
  }
  // A single last picture has no end to join to its start, so a loop needs an output that holds
  // the frames.
  if (!options.video && !options.animation && options.frameFiles != FrameFiles::EveryFrame) {
    throw cli::UsageError("--loop needs --video, --animation or --every-frame");
  }
  // The fade must fit inside the clip. With --loop 2 and --frame-rate 25 it takes 2 * 25 = 50
  // frames: --frames 40 is refused, while --frames 50 is accepted and makes every clip frame a
  // blend.
  const std::uint32_t fade = LoopFrames(options);
  if (fade > options.frames) {
    throw cli::UsageError("--loop " + std::to_string(options.loopSeconds) + " fades " +
                          std::to_string(fade) + " frames, more than the " +
                          std::to_string(options.frames) + " of --frames");
  }
}

// CheckVideo and CheckAnimation come before CheckDistinctOutputs, which counts on them for the "-"
// case. When several rules are broken, the first one tested is the one reported.
void CheckCombination(const RenderOptions& options) {
  if (options.input && options.size) {
    throw cli::UsageError("--size cannot be used with --input: the input picture sets the size");
  }
  // The numbered files take their stem from --output even when the last picture itself is not
  // written, so the path is tested whatever WritesLastPicture says.
  if (options.frameFiles == FrameFiles::EveryFrame && NamesStandardOutput(options.output)) {
    throw cli::UsageError(
        "--every-frame needs a file name for --output to number the frames after");
  }
  CheckVideo(options);
  CheckAnimation(options);
  if (options.videoRate && !options.video) {
    throw cli::UsageError("--video-rate needs --video");
  }
  if (options.keyframeTenths && !options.video) {
    throw cli::UsageError("--keyframe-interval needs --video");
  }
  CheckLoop(options);
  // A rate is refused with --every-frame alone, so a --loop there is counted at
  // DEFAULT_FRAME_RATE.
  if (!options.video && !options.animation) {
    if (options.frameRate) {
      throw cli::UsageError("--frame-rate needs --video or --animation");
    }
    if (options.quality) {
      throw cli::UsageError("--quality needs --video or --animation");
    }
  }
  CheckDistinctOutputs(options);
}

}  // namespace

// So --video alone writes no PNG, --video with --output writes both, and no output option at all
// writes the default file.
bool WritesLastPicture(const RenderOptions& options) {
  return options.outputNaming == OutputNaming::Given ||
         (!options.video && !options.animation && options.frameFiles == FrameFiles::LastOnly);
}

// The fade is counted in rendered frames, hence the frame rate and not --video-rate. The options'
// ranges keep the product at 60 * 120 = 7200 or less, far from overflow.
std::uint32_t LoopFrames(const RenderOptions& options) {
  return options.loopSeconds * options.frameRate.value_or(DEFAULT_FRAME_RATE);
}

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const cli::Option<RenderOptions>> OptionTable() {
  return OPTIONS;
}

Command ParseCommandLine(std::span<const std::string_view> arguments) {
  Command command;
  command.action = cli::ParseOptions(arguments, SYNTAX, OptionTable(), command.options);
  // After --help or --version the parse has stopped early and the options may be half filled, so
  // judging them could refuse a plain request for help.
  if (command.action == cli::Answer::Run) {
    CheckCombination(command.options);
  }
  return command;
}

std::string UsageText() {
  return cli::UsageText(USAGE, SYNTAX, OptionTable());
}

std::string VersionText() {
  return cli::VersionLine(PROGRAM_NAME, product::VERSION);
}

}  // namespace render
