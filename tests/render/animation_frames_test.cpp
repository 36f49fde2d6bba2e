// --animation read back by libwebp's command-line tools instead of the library calls the writer
// makes: webpmux lists the frames and takes each out, dwebp decodes it on its own, and every
// frame is compared with the PNG of the same frame. Also what a long animation costs: memory
// that does not grow with its length.
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/png_io.h"
#include "render/text_parsing.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

namespace fs = std::filesystem;
using render_test::FreshTestDir;
using render_test::ProcessResult;
using render_test::RunProcess;
using render_test::RunRenderer;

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

// Frame `number` (1-based) taken out by webpmux and decoded by dwebp. Only a frame that covers
// the canvas and replaces the one before shows alone what a player shows.
RgbImage DecodeFrame(const fs::path& animation, int number) {
  const fs::path folder = animation.parent_path();
  const ProcessResult taken =
      RunProcess({QUORVEL_WEBPMUX_EXE, "-get", "frame", std::to_string(number), animation.string(),
                  "-o", "taken.webp"},
                 folder);
  EXPECT_EQ(taken.exitCode, 0) << taken.err;
  const ProcessResult decoded =
      RunProcess({QUORVEL_DWEBP_EXE, "-quiet", "taken.webp", "-ppm", "-o", "taken.ppm"}, folder);
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  return ReadPpm(folder / "taken.ppm");
}

std::string FramePng(int number) {
  return "f-" + std::to_string(1000000 + number).substr(1) + ".png";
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
  std::vector<std::string> arguments{"--size",        SizeText(fidelity.size),
                                     "--seed",        std::to_string(fidelity.seed),
                                     "--frames",      std::to_string(fidelity.frames),
                                     "--every-frame", "--output",
                                     "f.png",         "--animation",
                                     "a.webp"};
  if (*fidelity.quality != '\0') {
    arguments.insert(arguments.end(), {"--quality", fidelity.quality});
  }
  const ProcessResult result = RunRenderer(arguments, work);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const MuxInfo info = ReadMuxInfo(work / "a.webp");
  EXPECT_EQ(info.canvas, fidelity.size);
  ASSERT_EQ(info.frames.size(), static_cast<std::size_t>(fidelity.frames));
  for (const MuxFrame& frame : info.frames) {
    EXPECT_EQ(frame.size, fidelity.size);
    EXPECT_EQ(frame.offset, (glow::Point{0, 0}));
    EXPECT_EQ(frame.blend, "no");
    EXPECT_EQ(frame.dispose, "none");
    EXPECT_EQ(frame.compression, *fidelity.quality != '\0' ? "lossy" : "lossless");
  }

  double worst = 99;
  int worstFrame = 0;
  for (int i = 1; i <= fidelity.frames; ++i) {
    const double psnr =
        render_test::Psnr(ReadPng(work / FramePng(i)), DecodeFrame(work / "a.webp", i));
    if (psnr < worst) {
      worst = psnr;
      worstFrame = i;
    }
  }
  RecordProperty("worst_psnr_db", std::to_string(worst));
  EXPECT_GE(worst, fidelity.minPsnrDb) << "frame " << worstFrame;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AnimationFidelity,
    testing::Values(FidelityCase{"WindowSizeAtQuality70", {768, 348}, 20261215, 100, "70", 32.0},
                    FidelityCase{"Seed7AtQuality90", {768, 348}, 7, 100, "90", 32.0},
                    // The README's animation: seed 20261215 at half the window's size.
                    FidelityCase{"HalfSizeAtQuality70", {384, 174}, 20261215, 100, "70", 32.0},
                    FidelityCase{"LosslessIsExact", {384, 174}, 7, 30, "", 99.0}),
    [](const testing::TestParamInfo<FidelityCase>& param) { return param.param.name; });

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
  const auto work = FreshTestDir();
  constexpr long MAX_GROWTH_KIB = 1024;
  struct Run {
    long residentKib;
    std::uintmax_t bytes;
  };
  const auto run = [&](int frames) {
    const ProcessResult result =
        RunRenderer({"--size", "200x100", "--seed", "3", "--frames", std::to_string(frames),
                     "--output", "m.png", "--animation", "m.webp"},
                    work);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return Run{result.maxResidentKib, fs::file_size(work / "m.webp")};
  };
  const Run shorter = run(60);
  const Run longer = run(600);
  ASSERT_GT(longer.bytes - shorter.bytes, 4u * MAX_GROWTH_KIB * 1024)
      << "the longer file must outgrow the allowance, or the test proves nothing";
  RecordProperty("resident_kib", std::to_string(shorter.residentKib) + " then " +
                                     std::to_string(longer.residentKib));
  EXPECT_LT(longer.residentKib - shorter.residentKib, MAX_GROWTH_KIB)
      << shorter.residentKib << " KiB for 60 frames, " << longer.residentKib << " KiB for 600";
}

}  // namespace
}  // namespace render
