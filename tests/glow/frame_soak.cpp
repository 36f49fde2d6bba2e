// Runs the frame cycle headless for many frames and checks that a long run neither leaks nor
// drifts: no heap allocation after the first frame, resident memory flat, the unused byte of every
// pixel still zero after every glow and every disc, and a disc dropped in every frame.
//   frame_soak [--frames N] [--size WxH] [--seed S] [--report-every N]
// Prints its figures; exits 0 when everything held, 1 when something did not, 2 on bad arguments.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "allocation_counter.h"
#include "cli/text_parsing.h"
#include "glow/frame_cycle.h"
#include "glow/pixel.h"
#include "glow/surface.h"
#include "product/product.h"

namespace {

struct SoakOptions {
  std::uint64_t frames = 200000;
  glow::Size size = product::PICTURE_SIZE;
  std::uint32_t seed = 20261215;
  std::uint64_t reportEvery = 0;  // 0: only the summary
};

bool ParseArguments(int argc, char** argv, SoakOptions& options) {
  for (int i = 1; i < argc; i += 2) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) {
      return false;
    }
    const std::string_view value = argv[i + 1];
    const std::optional<std::uint32_t> number = cli::ParseUnsigned32(value);
    const std::optional<glow::Size> size = cli::ParseSize(value);
    if (name == "--frames" && number && *number > 0) {
      options.frames = *number;
    } else if (name == "--size" && size && glow::IsSizeAllowed(*size)) {
      options.size = *size;
    } else if (name == "--seed" && number) {
      options.seed = *number;
    } else if (name == "--report-every" && number) {
      options.reportEvery = *number;
    } else {
      return false;
    }
  }
  return true;
}

// Anonymous resident memory in KiB (heap, stack and other memory the process writes), the
// "RssAnon" line of /proc/self/status. Code pages, which grow as new paths first run, are left
// out. Read without the heap, so that measuring does not count as an allocation.
long ResidentAnonymousKib() {
  const int file = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    return -1;
  }
  char text[4096] = {};
  const ssize_t length = read(file, text, sizeof text - 1);
  close(file);
  const char* line = length > 0 ? std::strstr(text, "RssAnon:") : nullptr;
  long kib = -1;
  if (line == nullptr || std::sscanf(line, "RssAnon: %ld", &kib) != 1) {
    return -1;
  }
  return kib;
}

// Pixels whose top byte is not zero. An OR over each row first keeps the clean case fast.
std::uint64_t PixelsWithTheUnusedByteSet(glow::ConstSurfaceView view) {
  std::uint64_t count = 0;
  for (int y = 0; y < view.height; ++y) {
    const glow::Pixel* row = view.Row(y);
    glow::Pixel any = 0;
    for (int x = 0; x < view.width; ++x) {
      any |= row[x];
    }
    if ((any & ~glow::PIXEL_RGB_MASK) != 0) {
      count +=
          static_cast<std::uint64_t>(std::count_if(row, row + view.width, [](glow::Pixel pixel) {
            return (pixel & ~glow::PIXEL_RGB_MASK) != 0;
          }));
    }
  }
  return count;
}

std::uint64_t LitPixels(glow::ConstSurfaceView view) {
  std::uint64_t count = 0;
  for (int y = 0; y < view.height; ++y) {
    const glow::Pixel* row = view.Row(y);
    count += static_cast<std::uint64_t>(
        std::count_if(row, row + view.width, [](glow::Pixel pixel) { return pixel != 0; }));
  }
  return count;
}

// Checks every picture it is shown, as a window would show it.
class CheckingTarget : public glow::DrawingTarget {
 public:
  explicit CheckingTarget(glow::Size size) : m_size(size) {}
  glow::Size ClientSize() const override { return m_size; }
  void Present(glow::ConstSurfaceView canvas) override {
    ++presented;
    badPixelsShown += PixelsWithTheUnusedByteSet(canvas);
  }

  std::uint64_t presented = 0;
  std::uint64_t badPixelsShown = 0;

 private:
  glow::Size m_size;
};

}  // namespace

int main(int argc, char** argv) {
  SoakOptions options;
  if (!ParseArguments(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: frame_soak [--frames N] [--size WxH] [--seed S] [--report-every N]\n");
    return 2;
  }

  glow::FrameCycle cycle;
  if (!cycle.Initialise(options.size, options.seed)) {
    std::fprintf(stderr, "frame_soak: cannot make surfaces of %dx%d\n", options.size.width,
                 options.size.height);
    return 1;
  }
  CheckingTarget target(options.size);

  std::uint64_t unglowedFrames = 0;
  std::uint64_t framesWithoutSpot = 0;
  std::uint64_t badPixelsAfterSpot = 0;
  const auto runFrame = [&] {
    const glow::FrameReport report = cycle.RunFrame(target);
    unglowedFrames += report.glowed ? 0 : 1;
    framesWithoutSpot += report.spot ? 0 : 1;
    badPixelsAfterSpot += PixelsWithTheUnusedByteSet(cycle.Canvas());
  };

  // The first frame may still make what the glow pass keeps between frames.
  runFrame();
  const long allocationsAfterFirstFrame = glow::testing::AllocationsSoFar();
  const long residentAfterFirstFrame = ResidentAnonymousKib();
  long residentMax = residentAfterFirstFrame;
  const auto start = std::chrono::steady_clock::now();

  for (std::uint64_t frame = 2; frame <= options.frames; ++frame) {
    runFrame();
    if (frame % 1024 == 0 || frame == options.frames) {
      residentMax = std::max(residentMax, ResidentAnonymousKib());
    }
    if (options.reportEvery != 0 && frame % options.reportEvery == 0) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::fprintf(stderr, "frame %llu: %.0f s, resident %ld KiB, new allocations %ld\n",
                   static_cast<unsigned long long>(frame), seconds, ResidentAnonymousKib(),
                   glow::testing::AllocationsSoFar() - allocationsAfterFirstFrame);
    }
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long newAllocations = glow::testing::AllocationsSoFar() - allocationsAfterFirstFrame;
  const long residentAtEnd = ResidentAnonymousKib();
  const std::uint64_t litAtEnd = LitPixels(cycle.Canvas());

  std::printf("frames: %llu at %dx%d, seed %u, %.1f s (%.0f frames/s)\n",
              static_cast<unsigned long long>(options.frames), options.size.width,
              options.size.height, options.seed, seconds,
              seconds > 0 ? static_cast<double>(options.frames - 1) / seconds : 0.0);
  std::printf("heap allocations after the first frame: %ld\n", newAllocations);
  std::printf(
      "anonymous resident memory: %ld KiB after the first frame, %ld KiB at most, %ld KiB at the "
      "end\n",
      residentAfterFirstFrame, residentMax, residentAtEnd);
  std::printf("pixels with the unused byte set: %llu shown, %llu after a disc\n",
              static_cast<unsigned long long>(target.badPixelsShown),
              static_cast<unsigned long long>(badPixelsAfterSpot));
  std::printf("frames presented: %llu, without glow: %llu, without a disc: %llu\n",
              static_cast<unsigned long long>(target.presented),
              static_cast<unsigned long long>(unglowedFrames),
              static_cast<unsigned long long>(framesWithoutSpot));
  std::printf("lit pixels at the end: %llu\n", static_cast<unsigned long long>(litAtEnd));

  // A little slack for the stack and the C library's own bookkeeping; a leak of even one small
  // block a frame would pass it within a few thousand frames.
  constexpr long RESIDENT_SLACK_KIB = 64;
  const bool held =
      newAllocations == 0 && residentMax - residentAfterFirstFrame <= RESIDENT_SLACK_KIB &&
      target.badPixelsShown == 0 && badPixelsAfterSpot == 0 && target.presented == options.frames &&
      unglowedFrames == 0 && framesWithoutSpot == 0 && litAtEnd > 0;
  std::printf("%s\n", held ? "held" : "FAILED");
  return held ? 0 : 1;
}
