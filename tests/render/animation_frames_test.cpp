// --animation read back by libwebp's command-line tools instead of the library calls the writer
// makes: webpinfo checks the container, webpmux lists the frames and takes each out, dwebp decodes
// it on its own, and every frame is compared with the PNG of the same frame. Also what a long
// animation costs: memory that does not grow with its length.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/png_io.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

namespace fs = std::filesystem;
using render_test::FreshTestDir;
using render_test::ProcessResult;
using render_test::RunProcess;
using render_test::RunRenderer;
using render_test::RunRendererOnCpus;

// One row of `webpmux -info`.
struct MuxFrame {
  glow::Size size;
  glow::Point offset;
  int durationMs = 0;
  std::string dispose;
  std::string blend;
  std::string compression;
};

struct MuxInfo {
  glow::Size canvas;
  std::vector<MuxFrame> frames;
};

MuxInfo ReadMuxInfo(const fs::path& animation) {
  const ProcessResult result =
      RunProcess({QUORVEL_WEBPMUX_EXE, "-info", animation.string()}, animation.parent_path());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  MuxInfo info;
  for (const std::string& line : render_test::Lines(result.out)) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (line.starts_with("Canvas size:")) {
      std::string size;
      std::string by;
      fields >> size >> info.canvas.width >> by >> info.canvas.height;
    } else if (!first.empty() && first.back() == ':' &&
               first.find_first_not_of("0123456789:") == std::string::npos) {
      MuxFrame frame;
      std::string alpha;
      std::string bytes;
      fields >> frame.size.width >> frame.size.height >> alpha >> frame.offset.x >>
          frame.offset.y >> frame.durationMs >> frame.dispose >> frame.blend >> bytes >>
          frame.compression;
      info.frames.push_back(frame);
    }
  }
  return info;
}

// A binary PPM as dwebp writes it: "P6", width, height, 255, then RGB bytes.
RgbImage ReadPpm(const fs::path& path) {
  const std::string bytes = render_test::ReadBytes(path);
  std::istringstream header(bytes);
  std::string magic;
  glow::Size size;
  int maxValue = 0;
  header >> magic >> size.width >> size.height >> maxValue;
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(maxValue, 255);
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;  // one blank after 255
  RgbImage image = render_test::BlackImage(size);
  EXPECT_EQ(bytes.size(), start + 3 * image.pixels.size()) << path;
  if (bytes.size() != start + 3 * image.pixels.size()) {
    return image;
  }
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const auto channel = [&](int c) { return static_cast<std::uint8_t>(bytes[start + 3 * i + c]); };
    image.pixels[i] = glow::PackRgb(channel(0), channel(1), channel(2));
  }
  return image;
}

// Frame `number` (1-based) taken out by webpmux and decoded by dwebp, by way of files in
// `scratch`. Only a frame that covers the canvas and replaces the one before shows alone what a
// player shows.
RgbImage DecodeFrame(const fs::path& animation, int number, const fs::path& scratch) {
  const ProcessResult taken =
      RunProcess({QUORVEL_WEBPMUX_EXE, "-get", "frame", std::to_string(number), animation.string(),
                  "-o", "taken.webp"},
                 scratch);
  EXPECT_EQ(taken.exitCode, 0) << taken.err;
  const ProcessResult decoded =
      RunProcess({QUORVEL_DWEBP_EXE, "-quiet", "taken.webp", "-ppm", "-o", "taken.ppm"}, scratch);
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  return ReadPpm(scratch / "taken.ppm");
}

std::string FramePng(int number) {
  return "f-" + std::to_string(1000000 + number).substr(1) + ".png";
}

// The worst frame of `animation` against the PNGs f-000001.png... in `frames`, a scratch folder
// of the test's; every frame is checked to cover the canvas and replace the one before, so that it
// can be decoded alone.
struct WorstFrame {
  double psnrDb = 99;
  int number = 0;
};

WorstFrame WorstFrameOf(const fs::path& animation, const fs::path& frames, glow::Size size,
                        int count) {
  const MuxInfo info = ReadMuxInfo(animation);
  EXPECT_EQ(info.canvas, size);
  EXPECT_EQ(info.frames.size(), static_cast<std::size_t>(count));
  for (const MuxFrame& frame : info.frames) {
    EXPECT_EQ(frame.size, size);
    EXPECT_EQ(frame.offset, (glow::Point{0, 0}));
    EXPECT_EQ(frame.blend, "no");
    EXPECT_EQ(frame.dispose, "none");
  }
  WorstFrame worst;
  for (int i = 1; i <= count && i <= static_cast<int>(info.frames.size()); ++i) {
    const double psnr =
        render_test::Psnr(ReadPng(frames / FramePng(i)), DecodeFrame(animation, i, frames));
    if (psnr < worst.psnrDb) {
      worst = {psnr, i};
    }
  }
  return worst;
}

struct FidelityCase {
  const char* name;
  glow::Size size;
  std::uint32_t seed;
  int frames;
  const char* quality;  // empty: lossless
  double minPsnrDb;     // 99: identical
};

void PrintTo(const FidelityCase& fidelity, std::ostream* stream) {
  *stream << fidelity.name;
}

class AnimationFidelity : public testing::TestWithParam<FidelityCase> {};

// Every frame, not only the last: an encoder that codes frames as changes to the one before can
// drift further from the pictures with every frame.
TEST_P(AnimationFidelity, EveryFrameDecodesCloseToItsPng) {
  const FidelityCase& fidelity = GetParam();
  const auto work = FreshTestDir();
  std::vector<std::string> arguments{
      "--size",
      std::to_string(fidelity.size.width) + "x" + std::to_string(fidelity.size.height),
      "--seed",
      std::to_string(fidelity.seed),
      "--frames",
      std::to_string(fidelity.frames),
      "--every-frame",
      "--output",
      "f.png",
      "--animation",
      "a.webp"};
  if (*fidelity.quality != '\0') {
    arguments.insert(arguments.end(), {"--quality", fidelity.quality});
  }
  const ProcessResult result = RunRenderer(arguments, work);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  // webpinfo checks the container itself: chunk sizes, padding, the RIFF size written last.
  const ProcessResult checked = RunProcess({QUORVEL_WEBPINFO_EXE, "-quiet", "a.webp"}, work);
  EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  const MuxInfo info = ReadMuxInfo(work / "a.webp");
  for (const MuxFrame& frame : info.frames) {
    EXPECT_EQ(frame.compression, *fidelity.quality != '\0' ? "lossy" : "lossless");
  }
  const WorstFrame worst = WorstFrameOf(work / "a.webp", work, fidelity.size, fidelity.frames);
  RecordProperty("worst_psnr_db", std::to_string(worst.psnrDb));
  EXPECT_GE(worst.psnrDb, fidelity.minPsnrDb) << "frame " << worst.number;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AnimationFidelity,
    testing::Values(FidelityCase{"WindowSizeAtQuality70", {768, 348}, 20261215, 100, "70", 32.0},
                    FidelityCase{"Seed7AtQuality90", {768, 348}, 7, 100, "90", 32.0},
                    // The README's animation: seed 20261215 at half the window's size.
                    FidelityCase{"HalfSizeAtQuality70", {384, 174}, 20261215, 100, "70", 32.0},
                    FidelityCase{"LosslessIsExact", {384, 174}, 7, 30, "", 99.0},
                    // Odd sides, which the frame headers store as they are.
                    FidelityCase{"OddSizeAtQuality70", {63, 47}, 2, 40, "70", 32.0},
                    FidelityCase{"OddSizeLosslessIsExact", {63, 47}, 2, 40, "", 99.0}),
    [](const testing::TestParamInfo<FidelityCase>& param) { return param.param.name; });

// The animation at the top of the README: its command, as the caption gives it, run again, and
// the committed file, each frame against the PNG of that frame; and the size the caption states.
TEST(AnimationFrames, ReadmeAnimationIsCloseToItsFramesAndAsLargeAsItSays) {
  const std::string readme = render_test::ReadBytes(fs::path(QUORVEL_SOURCE_DIR) / "README.md");
  const std::string animation = "docs/glow-384x174.webp";
  std::smatch caption;
  ASSERT_TRUE(std::regex_search(readme, caption,
                                std::regex("`quorvel-render ([^`]*--animation " + animation +
                                           "[^`]*)`\\s*\\(([0-9]+) KiB\\)")))
      << "the caption with the command and the size";
  std::vector<std::string> arguments;
  std::istringstream words(caption[1].str());
  for (std::string word; words >> word;) {
    arguments.push_back(word);
  }
  const auto valueOf = [&](const std::string& option) {
    const auto found = std::find(arguments.begin(), arguments.end(), option);
    return found != arguments.end() && found + 1 != arguments.end() ? *(found + 1) : "";
  };
  glow::Size size;
  char by = 0;
  std::istringstream(valueOf("--size")) >> size.width >> by >> size.height;
  ASSERT_FALSE(size.IsEmpty()) << caption[1];
  const int frames = std::stoi(valueOf("--frames"));
  ASSERT_GE(std::stoi(valueOf("--quality")), 70) << "the measure holds from quality 70";

  const auto work = FreshTestDir();
  fs::create_directories(work / "docs");
  arguments.insert(arguments.end(), {"--every-frame", "--output", "f.png"});
  const ProcessResult result = RunRenderer(arguments, work);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const fs::path committed = fs::path(QUORVEL_SOURCE_DIR) / animation;
  for (const fs::path& file : {work / animation, committed}) {
    SCOPED_TRACE(file.string());
    const WorstFrame worst = WorstFrameOf(file, work, size, frames);
    RecordProperty("worst_psnr_db", std::to_string(worst.psnrDb));
    EXPECT_GE(worst.psnrDb, 32.0) << "frame " << worst.number;
  }
  EXPECT_EQ((fs::file_size(committed) + 512) / 1024, std::stoul(caption[2].str()))
      << "the caption's size in KiB";
}

// Every frame lasts at least 20 ms, as browsers play it, and the durations add up to the
// animation's length exactly: the starts are rounded, not the durations.
TEST(AnimationFrames, DurationsPlayAsWrittenAndAddUpToTheLength) {
  const auto work = FreshTestDir();
  constexpr int FRAMES = 13;
  for (const int rate : {1, 7, 30, 45, 50}) {
    SCOPED_TRACE("--frame-rate " + std::to_string(rate));
    const ProcessResult result = RunRenderer(
        {"--size", "24x16", "--seed", "5", "--frames", std::to_string(FRAMES), "--output", "d.png",
         "--animation", "d.webp", "--frame-rate", std::to_string(rate)},
        work);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const MuxInfo info = ReadMuxInfo(work / "d.webp");
    ASSERT_EQ(info.frames.size(), static_cast<std::size_t>(FRAMES));
    int total = 0;
    for (const MuxFrame& frame : info.frames) {
      EXPECT_GE(frame.durationMs, 20);
      EXPECT_LE(frame.durationMs, 1000 / rate + 1);
      total += frame.durationMs;
    }
    EXPECT_EQ(total, static_cast<int>(std::lround(FRAMES * 1000.0 / rate)));
  }
}

// Each frame is written as it comes: ten times the frames take ten times the file, not more
// memory. A writer that kept the frames until the end would grow by at least the file's growth.
TEST(AnimationFrames, MemoryDoesNotGrowWithTheAnimationsLength) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer holds freed memory back for a while, so resident memory grows "
                  "with the work done";
#endif
  const auto work = FreshTestDir();
  constexpr long MAX_GROWTH_KIB = 2048;
  // The allocator and the loader add noise to a run's peak, upwards only and rarely (one run in
  // three hundred grew by more than 1 MiB on a loaded machine); the least peak of a few runs of
  // each length is the one that shows what the animation's length costs. Encoders working
  // beside the loop move a peak by up to about 1.3 MiB either way, with how many of them
  // happened to overlap: hence 2 MiB, against the 13 MiB that the longer file grows.
  constexpr int RUNS = 3;
  struct Run {
    long residentKib;
    std::uintmax_t bytes;
  };
  // On two cores, so that frames are encoded beside the loop, while the peaks of many encoders
  // working at once, which come and go with the scheduler, stay out of the comparison.
  const auto run = [&](int frames) {
    Run least{std::numeric_limits<long>::max(), 0};
    for (int i = 0; i < RUNS; ++i) {
      const ProcessResult result =
          RunRendererOnCpus(2,
                            {"--size", "200x100", "--seed", "3", "--frames", std::to_string(frames),
                             "--output", "m.png", "--animation", "m.webp"},
                            work);
      EXPECT_EQ(result.exitCode, 0) << result.err;
      least =
          Run{std::min(least.residentKib, result.maxResidentKib), fs::file_size(work / "m.webp")};
    }
    return least;
  };
  const Run shorter = run(60);
  const Run longer = run(1200);
  ASSERT_GT(longer.bytes - shorter.bytes, 4u * MAX_GROWTH_KIB * 1024)
      << "the longer file must outgrow the allowance, or the test proves nothing";
  RecordProperty("resident_kib", std::to_string(shorter.residentKib) + " then " +
                                     std::to_string(longer.residentKib));
  EXPECT_LT(longer.residentKib - shorter.residentKib, MAX_GROWTH_KIB)
      << shorter.residentKib << " KiB for 60 frames, " << longer.residentKib << " KiB for 1200";
}

}  // namespace
}  // namespace render
