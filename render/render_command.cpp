#include "render/render_command.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "glow/random.h"
#include "render/atomic_file.h"
#include "render/output_names.h"
#include "render/png_io.h"
#include "render/quoted_text.h"
#include "render/render_error.h"
#include "render/renderer.h"
#include "render/rgb_image.h"
#include "render/spots_log.h"

namespace render {

namespace {

std::string SizeText(glow::Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// "frame i/N" rewritten in place; the line is ended however the render ends, so that an error
// message starts on a line of its own.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, ProgressMode mode, std::uint32_t total)
      : m_err(err), m_mode(mode), m_total(total) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() {
    if (m_shown) {
      m_err << '\n' << std::flush;
    }
  }

  void Show(std::uint32_t frame) {
    if (m_mode == ProgressMode::Shown) {
      m_err << "\rframe " << frame << '/' << m_total << std::flush;
      m_shown = true;
    }
  }

 private:
  std::ostream& m_err;
  ProgressMode m_mode;
  std::uint32_t m_total;
  bool m_shown = false;
};

void WriteLine(AtomicFile& file, const std::string& line) {
  if (std::fputs(line.c_str(), file.Stream()) == EOF || std::fputc('\n', file.Stream()) == EOF) {
    throw RenderError("cannot write " + QuotedText(file.Target().string()));
  }
}

// The files a run writes. All exist, as temporary files, before the first frame, so that a bad
// path fails at once rather than after a long render.
struct RunFiles {
  AtomicFile picture;
  std::optional<AtomicFile> spotsLog;
  std::optional<AtomicFile> nextFrame;  // with --every-frame, the file of the frame to come
};

RunFiles CreateRunFiles(const RenderOptions& options) {
  RunFiles files{AtomicFile(options.output), std::nullopt, std::nullopt};
  if (options.spotsLog) {
    files.spotsLog.emplace(*options.spotsLog);
  }
  if (options.frameFiles == FrameFiles::EveryFrame) {
    files.nextFrame.emplace(FrameFilePath(options.output, 1));
  }
  return files;
}

// Runs every frame, writing what each shows and drops as it goes. Returns the spots dropped.
std::uint32_t RenderFrames(const RenderOptions& options, Renderer& renderer, RunFiles& files,
                           std::ostream& err, const CommandEnvironment& environment) {
  std::uint32_t spots = 0;
  ProgressLine progressLine(err, environment.progress, options.frames);
  for (std::uint32_t i = 1; i <= options.frames; ++i) {
    if (environment.stopRequested != nullptr && environment.stopRequested()) {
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
    if (files.nextFrame) {
      WritePng(files.nextFrame->Stream(), frame.picture, files.nextFrame->Target());
      files.nextFrame->Commit();
      files.nextFrame.reset();
      if (i < options.frames) {
        files.nextFrame.emplace(FrameFilePath(options.output, i + 1));
      }
    }
    if (i == options.frames) {
      WritePng(files.picture.Stream(), frame.picture, options.output);
    }
  }
  return spots;
}

}  // namespace

void Render(const RenderOptions& options, std::ostream& out, std::ostream& err,
            const CommandEnvironment& environment) {
  std::optional<RgbImage> start;
  if (options.input) {
    start = ReadPng(*options.input);
  }
  const glow::Size size = start ? start->size : options.size.value_or(DEFAULT_SIZE);
  const std::uint32_t seed = options.seed.value_or(glow::SeedFromClock());

  Renderer renderer(environment.allocate);
  if (!renderer.Initialise(size, seed)) {
    throw RenderError("a canvas of " + SizeText(size) + " pixels is too large to allocate");
  }
  if (start) {
    renderer.LoadPicture(start->View());
    start.reset();
  }

  RunFiles files = CreateRunFiles(options);
  out << "seed " << seed << std::endl;
  const std::uint32_t spots = RenderFrames(options, renderer, files, err, environment);

  if (options.frameFiles == FrameFiles::EveryFrame) {
    out << "wrote " << FrameFilePath(options.output, 1).string();
    if (options.frames > 1) {
      out << " to " << FrameFilePath(options.output, options.frames).string();
    }
    out << " (" << options.frames << (options.frames == 1 ? " frame)" : " frames)") << '\n';
  }
  if (files.spotsLog) {
    files.spotsLog->Commit();
    out << "wrote " << options.spotsLog->string() << " (" << spots
        << (spots == 1 ? " disc)" : " discs)") << '\n';
  }
  files.picture.Commit();
  out << "wrote " << options.output.string() << " (" << SizeText(size) << ", frame "
      << options.frames << ")" << std::endl;
}

int RunRenderCommand(std::span<const std::string_view> arguments, std::ostream& out,
                     std::ostream& err, const CommandEnvironment& environment) {
  std::string failure;
  try {
    const Command command = ParseCommandLine(arguments);
    switch (command.action) {
      case CommandAction::ShowHelp:
        out << UsageText() << std::flush;
        return EXIT_STATUS_SUCCESS;
      case CommandAction::ShowVersion:
        out << VersionText() << std::endl;
        return EXIT_STATUS_SUCCESS;
      case CommandAction::Render:
        Render(command.options, out, err, environment);
        return EXIT_STATUS_SUCCESS;
    }
  } catch (const UsageError& error) {
    failure = std::string(error.what()) + " (see " + std::string(PROGRAM_NAME) + " --help)";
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
