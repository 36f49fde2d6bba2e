#include "render/render_command.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cli/option_table.h"
#include "cli/quoted_text.h"
#include "cli/text_parsing.h"
#include "glow/random.h"
#include "render/animation_writer.h"
#include "render/frame_pacing.h"
#include "render/ordered_encoders.h"
#include "render/output_file.h"
#include "render/output_names.h"
#include "render/output_plan.h"
#include "render/png_io.h"
#include "render/render_error.h"
#include "render/renderer.h"
#include "render/rgb_image.h"
#include "render/seamless_loop.h"
#include "render/spots_log.h"
#include "render/video_writer.h"

namespace render {

namespace {

// "frame i/N" and the time left, rewritten in place; the line is ended however the render ends,
// so that an error message starts on a line of its own.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, ProgressMode mode, std::uint32_t total,
               std::string_view what = "frame ")
      : m_err(err), m_what(what), m_mode(mode), m_total(total), m_start(Clock::now()) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() {
    if (m_shown) {
      m_err << '\n' << std::flush;
    }
  }

  void Show(std::uint32_t frame) {
    if (m_mode != ProgressMode::Shown) {
      return;
    }
    m_err << '\r' << m_what << frame << '/' << m_total;
    // The frames done so far say how long the rest will take.
    if (frame > 1) {
      const double elapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
      const double left = elapsed / (frame - 1) * (m_total - frame + 1);
      m_err << ", " << TimeText(left) << " left";
    }
    m_err << "\x1b[K" << std::flush;  // clears what a longer line left behind
    m_shown = true;
  }

 private:
  using Clock = std::chrono::steady_clock;

  // Rounds to whole seconds before choosing the form, so 59.6 becomes "1:00" and not "60 s"; 3725
  // becomes "1:02:05".
  static std::string TimeText(double seconds) {
    const auto whole = static_cast<long long>(seconds + 0.5);
    if (whole < 60) {
      return std::to_string(whole) + " s";
    }
    // Adding 100 and dropping the first digit pads to two digits: 5 becomes 105, then "05".
    const std::string secondsText = std::to_string(100 + whole % 60).substr(1);
    if (whole < 3600) {
      return std::to_string(whole / 60) + ":" + secondsText;
    }
    const std::string minutesText = std::to_string(100 + whole / 60 % 60).substr(1);
    return std::to_string(whole / 3600) + ":" + minutesText + ":" + secondsText;
  }

  std::ostream& m_err;
  std::string_view m_what;
  ProgressMode m_mode;
  std::uint32_t m_total;
  Clock::time_point m_start;
  bool m_shown = false;
};

void WriteLine(OutputFile& file, const std::string& line) {
  // Cleared so that an error left by some earlier call is not reported as the reason for this
  // write.
  errno = 0;
  if (std::fputs(line.c_str(), file.Stream()) == EOF || std::fputc('\n', file.Stream()) == EOF) {
    throw RenderError("cannot write " + cli::QuotedText(file.Target().string()) + ": " +
                      std::strerror(errno != 0 ? errno : EIO));
  }
}

std::uint32_t FrameRateOf(const RenderOptions& options) {
  return options.frameRate.value_or(DEFAULT_FRAME_RATE);
}

// An encoder and the file it fills; the file is created before the encoder is opened.
template <typename Writer>
struct EncodedOutput {
  // Members are destroyed in reverse order, so the writer goes before the file whose stream it was
  // given.
  OutputFile file;
  std::unique_ptr<Writer> writer;
};

// The files a run writes. All exist, as temporary files, before the first frame, so that a bad
// path fails at once rather than after a long render.
struct RunFiles {
  std::optional<OutputFile> picture;  // none when the last frame's PNG is not asked for
  std::optional<OutputFile> spotsLog;
  std::optional<OutputFile> nextFrame;  // with --every-frame, the file of the frame to come
  std::optional<EncodedOutput<VideoWriter>> video;
  std::optional<EncodedOutput<AnimationWriter>> animation;
};

RunFiles CreateRunFiles(const RenderOptions& options, glow::Size size,
                        const CommandEnvironment& environment) {
  RunFiles files;
  if (WritesLastPicture(options)) {
    files.picture.emplace(options.output, environment.standardOutput);
  }
  if (options.spotsLog) {
    files.spotsLog.emplace(*options.spotsLog, environment.standardOutput);
  }
  if (options.frameFiles == FrameFiles::EveryFrame) {
    files.nextFrame.emplace(FrameFilePath(options.output, 1), environment.standardOutput);
  }
  if (options.video) {
    const VideoContainer* container = FindVideoContainer(*options.video);
    const VideoSettings settings{container,
                                 options.videoCodec.value_or(container->defaultCodec),
                                 size,
                                 options.videoRate.value_or(FrameRateOf(options)),
                                 FrameRateOf(options),
                                 options.quality.value_or(DEFAULT_VIDEO_QUALITY),
                                 options.keyframeTenths.value_or(DEFAULT_KEYFRAME_TENTHS)};
    OutputFile file(*options.video, environment.standardOutput);
    auto writer =
        std::make_unique<VideoWriter>(file.Stream(), file.WrittenPath(), *options.video, settings);
    files.video.emplace(EncodedOutput<VideoWriter>{std::move(file), std::move(writer)});
  }
  if (options.animation) {
    OutputFile file(*options.animation, environment.standardOutput);
    auto writer = std::make_unique<AnimationWriter>(
        file.Stream(), *options.animation,
        AnimationSettings{size, FrameRateOf(options), options.quality});
    files.animation.emplace(EncodedOutput<AnimationWriter>{std::move(file), std::move(writer)});
  }
  return files;
}

// Writes one frame's PNG into the file made for it, then makes the next frame's file.
void WriteFramePng(const OrderedEncoders::Bytes& png, std::uint32_t i, const RenderOptions& options,
                   RunFiles& files, const CommandEnvironment& environment) {
  OutputFile& file = *files.nextFrame;
  errno = 0;
  if (std::fwrite(png.data(), 1, png.size(), file.Stream()) != png.size()) {
    throw RenderError("cannot write " + cli::QuotedText(file.Target().string()) + ": " +
                      std::strerror(errno != 0 ? errno : EIO));
  }
  file.Commit();
  files.nextFrame.reset();
  if (i < options.frames) {
    files.nextFrame.emplace(FrameFilePath(options.output, i + 1), environment.standardOutput);
  }
}

// Hands the frame's PNG and WebP encodings to the encoders; they are written in frame order.
void EncodeBeside(OrderedEncoders& encoders, glow::ConstSurfaceView frame, std::uint32_t i,
                  const RenderOptions& options, RunFiles& files,
                  const CommandEnvironment& environment) {
  if (!files.nextFrame && !files.animation) {
    return;
  }
  const std::shared_ptr<const glow::Surface> picture = KeepFrame(frame);
  if (files.nextFrame) {
    const std::filesystem::path name = FrameFilePath(options.output, i);
    encoders.Add([picture, name] { return EncodePng(picture->ConstView(), name); },
                 [i, &options, &files, &environment](const OrderedEncoders::Bytes& png) {
                   WriteFramePng(png, i, options, files, environment);
                 });
  }
  if (files.animation) {
    AnimationWriter& writer = *files.animation->writer;
    encoders.Add(
        [picture, &writer, i] { return writer.EncodeFrame(picture->ConstView(), i); },
        [&writer](const OrderedEncoders::Bytes& encoded) { writer.AddEncodedFrame(encoded); });
  }
}

// Runs every frame, writing what each shows and drops as it goes. Returns the spots dropped.
std::uint32_t RenderFrames(const RenderOptions& options, glow::Size size, Renderer& renderer,
                           SeamlessLoop* loop, RunFiles& files, std::ostream& err,
                           const CommandEnvironment& environment) {
  std::uint32_t spots = 0;
  ProgressLine progressLine(err, environment.progress, options.frames);
  // Threads only where there is something to encode beside the loop.
  OrderedEncoders encoders =
      files.nextFrame || files.animation ? OrderedEncoders::ForFrames(size) : OrderedEncoders(0, 1);
  for (std::uint32_t i = 1; i <= options.frames; ++i) {
    if (environment.stopRequested != nullptr && environment.stopRequested()) {
      encoders.Finish();  // the frames drawn so far are written, as they are without encoders
      throw RenderError("interrupted before frame " + std::to_string(i) + " of " +
                        std::to_string(options.frames));
    }
    progressLine.Show(i);
    const RenderedFrame frame = renderer.RenderFrame(options.spots);
    if (!frame.glowed) {
      throw RenderError("out of memory for the glow pass in frame " + std::to_string(i));
    }
    if (frame.dropped) {
      ++spots;
      if (files.spotsLog) {
        WriteLine(*files.spotsLog, FormatSpotLine(frame.number, *frame.dropped));
      }
    }
    const glow::ConstSurfaceView picture =
        loop != nullptr ? loop->ClipFrame(frame, options.spots) : frame.picture;
    EncodeBeside(encoders, picture, i, options, files, environment);
    if (files.video) {
      files.video->writer->AddFrame(picture);
    }
    if (i == options.frames && files.picture) {
      WritePng(files.picture->Stream(), picture, options.output);
    }
  }
  encoders.Finish();
  return spots;
}

// A stream's failure as the reason its last flush failed. Called right after the flush, while
// errno still holds the reason.
std::string FlushFailure(std::ostream& stream) {
  // This function does the flush itself, and an empty result means success. With errno cleared
  // first, a stream that had already failed earlier is reported as EIO, not with an unrelated
  // reason.
  errno = 0;
  stream.flush();
  if (stream) {
    return {};
  }
  return std::string("cannot write to standard output: ") + std::strerror(errno != 0 ? errno : EIO);
}

// The canvas and the frame image: two surfaces of four bytes a pixel; a loop's second renderer
// and its blend three more.
void CheckCanvasFits(glow::Size size, bool looped, MemoryProbe availableMemory) {
  const std::uint64_t needed = (looped ? 5 : 2) * static_cast<std::uint64_t>(size.width) *
                               static_cast<std::uint64_t>(size.height) * sizeof(glow::Pixel);
  if (const std::optional<std::string> shortfall = MemoryShortfall(needed, availableMemory)) {
    throw RenderError("a canvas of " + cli::SizeText(size) + " pixels " + *shortfall);
  }
}

std::string FramesText(std::uint32_t frames) {
  return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

void ReportVideo(std::ostream& messages, const RenderOptions& options, glow::Size size,
                 const VideoWriter& writer) {
  const VideoContainer* container = FindVideoContainer(*options.video);
  const VideoCodec codec = options.videoCodec.value_or(container->defaultCodec);
  messages << "wrote " << options.video->string() << " (" << InfoOf(codec).title << " in "
           << container->title << ", " << cli::SizeText(writer.EncodedSize());
  if (writer.EncodedSize() != size) {
    messages << " from " << cli::SizeText(size) << " with its last column or row repeated";
  }
  const std::uint32_t rate = FrameRateOf(options);
  messages << ", " << FramesText(options.frames) << " at " << rate << " a second";
  if (options.videoRate && *options.videoRate != rate) {
    messages << " as "
             << FramesText(static_cast<std::uint32_t>(
                    OutputFramesBefore(options.frames, rate, *options.videoRate)))
             << " at " << *options.videoRate << " a second";
  }
  if (options.loopSeconds != 0) {
    messages << ", looping seamlessly";
  }
  if (writer.Streamed()) {
    messages << ", streamed without cues";
  }
  messages << ")\n";
}

void ReportAnimation(std::ostream& messages, const RenderOptions& options, glow::Size size) {
  const std::uint32_t rate = FrameRateOf(options);
  messages << "wrote " << options.animation->string() << " ("
           << (options.quality ? "lossy" : "lossless") << " animated WebP, " << cli::SizeText(size)
           << ", " << FramesText(options.frames) << " at " << rate << " a second, looping"
           << (options.loopSeconds != 0 ? " seamlessly)\n" : ")\n");
}

}  // namespace

void Render(const RenderOptions& options, std::ostream& out, std::ostream& err,
            const CommandEnvironment& environment) {
  // Standard output may carry a picture or the log, by whatever name reached it; then every
  // message goes to the error stream.
  const OutputPlan plan = PlanOutputs(options, {environment.standardOutput, stderr});
  std::ostream& messages = plan.dataOnStandardOutput ? err : out;

  std::optional<RgbImage> start;
  if (options.input) {
    start = ReadPng(*options.input, environment.availableMemory);
  }
  const glow::Size size = start ? start->size : options.size.value_or(product::PICTURE_SIZE);
  const std::uint32_t seed = options.seed.value_or(glow::SeedFromClock());

  const std::uint32_t fadeFrames = LoopFrames(options);
  CheckCanvasFits(size, fadeFrames != 0, environment.availableMemory);
  Renderer renderer(environment.allocate);
  if (!renderer.Initialise(size, seed)) {
    throw RenderError("a canvas of " + cli::SizeText(size) + " pixels is too large to allocate");
  }
  std::optional<SeamlessLoop> loop;
  if (fadeFrames != 0) {
    loop.emplace(options.frames, fadeFrames, environment.allocate);
    if (!loop->Initialise(size, seed, start ? std::optional(start->View()) : std::nullopt)) {
      throw RenderError("a canvas of " + cli::SizeText(size) +
                        " pixels is too large to allocate twice for --loop");
    }
  }
  if (start) {
    renderer.LoadPicture(start->View());
    start.reset();
  }

  RunFiles files = CreateRunFiles(options, size, environment);
  messages << "seed " << seed << '\n';
  // Without the seed a run cannot be repeated: a standard output that takes nothing ends the run
  // before the work.
  if (&messages == &out) {
    if (const std::string failure = FlushFailure(out); !failure.empty()) {
      throw RenderError(failure);
    }
  }
  // The frames beyond the clip's end come from a renderer that has run through the clip first.
  if (loop) {
    ProgressLine ahead(err, environment.progress, options.frames,
                       "rendering ahead for --loop, frame ");
    loop->SkipClip(options.spots, [&](std::uint32_t frame) {
      ahead.Show(frame);
      return environment.stopRequested == nullptr || !environment.stopRequested();
    });
  }
  const std::uint32_t spots =
      RenderFrames(options, size, renderer, loop ? &*loop : nullptr, files, err, environment);
  if (files.video) {
    files.video->writer->Finish();
  }
  if (files.animation) {
    files.animation->writer->Finish();
  }
  // The point of no return: a signal that came before it leaves every old file as it was; from
  // here on the files are renamed into place and the run completes.
  if (environment.stopRequested != nullptr && environment.stopRequested()) {
    throw RenderError("interrupted before the files were put in place");
  }
  if (environment.commitStarted != nullptr) {
    environment.commitStarted();
  }

  if (options.frameFiles == FrameFiles::EveryFrame) {
    messages << "wrote " << FrameFilePath(options.output, 1).string();
    if (options.frames > 1) {
      messages << " to " << FrameFilePath(options.output, options.frames).string();
    }
    messages << " (" << FramesText(options.frames) << ")" << '\n';
  }
  if (files.video) {
    files.video->file.Commit();
    ReportVideo(messages, options, size, *files.video->writer);
  }
  if (files.animation) {
    files.animation->file.Commit();
    ReportAnimation(messages, options, size);
  }
  if (files.spotsLog) {
    files.spotsLog->Commit();
    messages << "wrote " << options.spotsLog->string() << " (" << spots
             << (spots == 1 ? " disc)" : " discs)") << '\n';
  }
  if (files.picture) {
    files.picture->Commit();
    messages << "wrote " << options.output.string() << " (" << cli::SizeText(size) << ", frame "
             << options.frames << ")" << '\n';
  }
  messages << std::flush;
}

int RunRenderCommand(std::span<const std::string_view> arguments, std::ostream& out,
                     std::ostream& err, const CommandEnvironment& environment) {
  std::string failure;
  try {
    const Command command = ParseCommandLine(arguments);
    switch (command.action) {
      case cli::Answer::ShowHelp:
        out << UsageText();
        break;
      case cli::Answer::ShowVersion:
        out << VersionText();
        break;
      case cli::Answer::Run:
        Render(command.options, out, err, environment);
        break;
    }
    failure = FlushFailure(out);
    if (failure.empty()) {
      return EXIT_STATUS_SUCCESS;
    }
  } catch (const cli::UsageError& error) {
    err << cli::RefusalLine(PROGRAM_NAME, error.what()) << std::endl;
    return EXIT_STATUS_FAILURE;
  } catch (const RenderError& error) {
    failure = error.what();
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
  } catch (const std::exception& error) {
    failure = error.what();
  }
  err << PROGRAM_NAME << ": " << failure << std::endl;
  return EXIT_STATUS_FAILURE;
}

}  // namespace render
