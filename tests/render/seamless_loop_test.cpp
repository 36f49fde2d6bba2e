// --loop: the clip's frames are exactly what the manual page says (the rendered frames, with the
// frames past the end cross-faded into the start), and the seam is no cut: in an MP4, a WebM and
// an animated WebP, read back by ffmpeg and libwebp, the last frame differs from the first no more
// than neighbouring frames differ elsewhere in the clip, where without --loop it is a cut.
#include <webp/demux.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/output_names.h"
#include "render/png_io.h"
#include "render/seamless_loop.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

using render_test::FreshTestDir;
using render_test::MeanDifference;
using render_test::ProcessResult;
using render_test::RunRenderer;

// Raw video decoded by ffmpeg carries no dimensions, so this must agree with the "--size 192x108"
// that the seam test passes to the renderer.
constexpr glow::Size SIZE{192, 108};

// File numbers start at 1 and the vector at 0, so frame n of the run is element n - 1.
std::vector<RgbImage> ReadFrames(const std::filesystem::path& output, std::uint32_t count) {
  std::vector<RgbImage> frames;
  for (std::uint32_t i = 1; i <= count; ++i) {
    frames.push_back(ReadPng(FrameFilePath(output, i)));
  }
  return frames;
}

TEST(SeamlessLoop, FramesAreTheRenderedOnesWithThoseBeyondTheEndFadedIntoTheStart) {
  const auto work = FreshTestDir();
  constexpr std::uint32_t CLIP = 30;
  constexpr std::uint32_t FADE = 10;  // --loop 1 at the window's 10 frames a second
  // Both runs share the seed and size, so the plain run's 40 frames can serve as the reference for
  // the looped run's 30.
  const std::vector<std::string> common{"--size", "48x32", "--seed", "3", "--every-frame"};
  std::vector<std::string> plain = common;
  plain.insert(plain.end(), {"--frames", std::to_string(CLIP + FADE), "--output", "r.png"});
  std::vector<std::string> looped = common;
  looped.insert(looped.end(),
                {"--frames", std::to_string(CLIP), "--loop", "1", "--output", "c.png"});
  ASSERT_EQ(RunRenderer(plain, work).exitCode, 0);
  const ProcessResult result = RunRenderer(looped, work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<RgbImage> rendered = ReadFrames(work / "r.png", CLIP + FADE);
  const std::vector<RgbImage> clip = ReadFrames(work / "c.png", CLIP);
  // Frame 30 lies beyond the fade of 10 frames, so it is an unblended rendered frame and its file
  // can be compared byte for byte.
  EXPECT_EQ(render_test::ReadBytes(work / "c.png"),
            render_test::ReadBytes(FrameFilePath(work / "r.png", CLIP)))
      << "the last frame's PNG is the clip's last frame";
  for (std::uint32_t j = 1; j <= CLIP; ++j) {
    SCOPED_TRACE("clip frame " + std::to_string(j));
    const RgbImage& got = clip[j - 1];
    if (j > FADE) {
      EXPECT_EQ(got.pixels, rendered[j - 1].pixels);
      continue;
    }
    // Rendered frame j at weight (j - 1) / L over rendered frame N + j, each channel rounded.
    const RgbImage& head = rendered[j - 1];
    // The frames past the end start at index 30: clip frame 1 pairs with rendered frame 31, and
    // clip frame 10 with rendered frame 40, the last one.
    const RgbImage& tail = rendered[CLIP + j - 1];
    for (std::size_t i = 0; i < got.pixels.size(); ++i) {
      for (int channel = 0; channel < 3; ++channel) {
        const int a = glow::ChannelOf(head.pixels[i], channel);
        const int b = glow::ChannelOf(tail.pixels[i], channel);
        // The two weights add up to FADE, and adding half of it before the integer division rounds
        // to nearest. For j = 4, a = 205 and b = 100 this is (205 * 3 + 100 * 7 + 5) / 10 = 132,
        // from an exact 131.5.
        const int expected = (a * static_cast<int>(j - 1) + b * static_cast<int>(FADE - j + 1) +
                              static_cast<int>(FADE) / 2) /
                             static_cast<int>(FADE);
        ASSERT_EQ(glow::ChannelOf(got.pixels[i], channel), expected) << "pixel " << i;
      }
    }
  }
  // At j = 1 the head's weight is 0, so the clip opens on the frame that would have followed its
  // last one. That is what closes the loop.
  EXPECT_EQ(clip[0].pixels, rendered[CLIP].pixels) << "clip frame 1 is rendered frame N + 1";
}

TEST(SeamlessLoop, CrossFadeRoundsEachChannel) {
  const glow::Pixel head = glow::PackRgb(255, 0, 100);
  const glow::Pixel tail = glow::PackRgb(0, 255, 101);
  glow::Pixel out = 0;
  // The head weighs 1 of 4 and the tail 3 of 4. Red is 63.75 and becomes 64, green is 191.25 and
  // becomes 191, blue is 100.75 and becomes 101, so rounding is tested both up and down.
  CrossFade({&head, 1, 1, 1}, {&tail, 1, 1, 1}, 1, 4, {&out, 1, 1, 1});
  EXPECT_EQ(out, glow::PackRgb(64, 191, 101));
  CrossFade({&head, 1, 1, 1}, {&tail, 1, 1, 1}, 0, 4, {&out, 1, 1, 1});
  EXPECT_EQ(out, tail);
}

// The decoder is a C object that must be released by libwebp's own function, not by delete.
struct AnimDecoderRelease {
  void operator()(WebPAnimDecoder* decoder) const noexcept { WebPAnimDecoderDelete(decoder); }
};

// The decoder keeps referring to the file's bytes instead of copying them, so `bytes` is declared
// before it and outlives it.
std::vector<RgbImage> DecodeWebpFrames(const std::filesystem::path& path) {
  const std::string bytes = render_test::ReadBytes(path);
  const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  // Fixes the byte order that the copy below relies on: red, green, blue, alpha.
  options.color_mode = MODE_RGBA;
  const std::unique_ptr<WebPAnimDecoder, AnimDecoderRelease> decoder(
      WebPAnimDecoderNew(&data, &options));
  std::vector<RgbImage> frames;
  // ADD_FAILURE does not end the test, so the caller gets an empty list and stops at its own check
  // of the frame count.
  if (!decoder) {
    ADD_FAILURE() << "libwebp cannot read " << path;
    return frames;
  }
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder.get(), &info);
  const glow::Size size{static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height)};
  while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
    // The decoder owns this buffer and reuses it for the next frame, so each picture is copied out
    // before the loop goes round.
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &rgba, &timestamp)) {
      ADD_FAILURE() << "a frame does not decode";
      break;
    }
    RgbImage frame = render_test::BlackImage(size);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
      // Four bytes a pixel, of which the alpha is dropped.
      frame.pixels[i] = glow::PackRgb(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]);
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

struct SeamCase {
  const char* name;
  // The option comes first and the file name second: the test opens output[1]. Further options may
  // follow.
  std::vector<std::string> output;
  std::uint32_t held;  // output frames a second per animation frame
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
void PrintTo(const SeamCase& seam, std::ostream* stream) {
  *stream << seam.name;
}

class Seam : public testing::TestWithParam<SeamCase> {};

struct SeamFigures {
  double seam;     // last frame to first
  double largest;  // the largest step between neighbours elsewhere
  double median;
};

// The clip as played: its animation frames (one of each held run), and the steps between them.
SeamFigures Measure(const std::vector<RgbImage>& played, std::uint32_t held) {
  std::vector<const RgbImage*> frames;
  // At 3 output frames per animation frame, 180 played frames yield indices 0, 3, ... 177, which
  // is 60 pictures. Without the stride, steps of nearly nothing inside a held run would drag the
  // median down.
  for (std::size_t i = 0; i < played.size(); i += held) {
    frames.push_back(&played[i]);
  }
  std::vector<double> steps;
  // 60 frames give 59 steps; the seam is left out so that it can be judged against them. At least
  // two frames are needed, or there is no largest step to return.
  for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
    steps.push_back(MeanDifference(*frames[i], *frames[i + 1]));
  }
  // Sorted, the largest step is at the back and the median of 59 is at index 29, with 29 on either
  // side.
  std::sort(steps.begin(), steps.end());
  return {MeanDifference(*frames.back(), *frames.front()), steps.back(), steps[steps.size() / 2]};
}

TEST_P(Seam, LastFrameLeadsIntoTheFirstAsNeighboursDo) {
  const SeamCase& seam = GetParam();
  const auto work = FreshTestDir();
  std::vector<SeamFigures> figures;
  // The order matters: figures[0] is read below as the run without --loop and figures[1] as the
  // run with it.
  for (const bool looped : {false, true}) {
    std::vector<std::string> arguments{"--size", "192x108", "--seed", "7", "--frames", "60"};
    arguments.insert(arguments.end(), seam.output.begin(), seam.output.end());
    if (looped) {
      arguments.insert(arguments.end(), {"--loop", "2"});
    }
    const ProcessResult result = RunRenderer(arguments, work);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Both runs write the same name in the same folder, so each file is decoded and measured
    // before the next run replaces it.
    const std::filesystem::path file = work / seam.output[1];
    const std::vector<RgbImage> played = file.extension() == ".webp"
                                             ? DecodeWebpFrames(file)
                                             : render_test::DecodeVideoFrames(file, SIZE);
    // Stops before Measure, which cannot work on an empty clip. The MP4 case expects 180 frames,
    // the others 60.
    ASSERT_EQ(played.size(), 60u * seam.held);
    figures.push_back(Measure(played, seam.held));
  }
  const SeamFigures& cut = figures[0];
  const SeamFigures& loop = figures[1];
  std::printf(
      "%s: without --loop the seam is %.2f; with --loop 2 it is %.2f, neighbours %.2f at "
      "most and %.2f in the median (mean difference of a channel, 0 to 255)\n",
      seam.name, cut.seam, loop.seam, loop.largest, loop.median);
  RecordProperty("seam", std::to_string(loop.seam));
  RecordProperty("largest_step", std::to_string(loop.largest));
  // Proves that the measure can see a cut in this very scene; without it, a nearly still clip
  // would pass the next check whatever --loop did.
  EXPECT_GT(cut.seam, cut.largest) << "without --loop the loop point is a cut";
  EXPECT_LE(loop.seam, loop.largest);
}

// 30 video frames a second over the window's 10 means that each picture is held for 3. The last
// argument names each test after its case, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Clips, Seam,
    testing::Values(SeamCase{"Mp4At30", {"--video", "v.mp4", "--video-rate", "30"}, 3},
                    SeamCase{"Webm", {"--video", "v.webm"}, 1},
                    SeamCase{"AnimatedWebp", {"--animation", "a.webp", "--quality", "80"}, 1}),
    [](const testing::TestParamInfo<SeamCase>& param) { return param.param.name; });

}  // namespace
}  // namespace render
