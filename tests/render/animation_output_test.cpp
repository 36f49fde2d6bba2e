// --animation end to end: the WebP the real executable writes, decoded by libwebp's demuxer and
// animation decoder, frame by frame, against the PNG frames of the same run.
#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/png_io.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

using render_test::FreshTestDir;
using render_test::ProcessResult;
using render_test::RunRenderer;

// Runs the renderer with --every-frame and --animation together, so that one run leaves both the
// numbered PNGs and a.webp, then turns the WebP into plain values the tests can compare.
// RenderAnimation starts the run in the test's own folder. Decode goes over the file twice: the
// demuxer tells how each frame was coded, and the animation decoder gives the composed pictures
// with their end times. Both lists are in frame order but are filled separately, so they can
// differ in length when a step fails.
struct DecodedFrame {
  RgbImage picture;
  int endMs;           // when the frame is replaced by the next, from the start
  bool opaque = true;  // every alpha 255
};

struct DecodedAnimation {
  glow::Size size;
  // Starts at 1, not 0, so that a file that could not be decoded is not taken for one that loops
  // forever.
  std::uint32_t loopCount = 1;
  std::vector<DecodedFrame> frames;
  std::vector<int> bitstreamFormats;  // per frame: 1 lossy, 2 lossless (WebPBitstreamFeatures)
};

// These let unique_ptr call libwebp's own delete functions, so the early returns in Decode release
// what was opened before them.
struct AnimDecoderRelease {
  void operator()(WebPAnimDecoder* decoder) const noexcept { WebPAnimDecoderDelete(decoder); }
};
struct DemuxRelease {
  void operator()(WebPDemuxer* demuxer) const noexcept { WebPDemuxDelete(demuxer); }
};

// A failure is recorded against the running test and what was read so far is returned, so callers
// assert the number of frames before they index.
DecodedAnimation Decode(const std::filesystem::path& path) {
  const std::string bytes = render_test::ReadBytes(path);
  // This only points into `bytes`, and both the demuxer and the decoder read through it. `bytes`
  // is declared first so that it is destroyed last.
  const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  DecodedAnimation animation;

  const std::unique_ptr<WebPDemuxer, DemuxRelease> demuxer(WebPDemux(&data));
  EXPECT_TRUE(demuxer) << "not a WebP file";
  if (!demuxer) {
    return animation;
  }
  WebPIterator iterator;
  // Frames count from 1 here; libwebp takes 0 to mean the last frame.
  if (WebPDemuxGetFrame(demuxer.get(), 1, &iterator)) {
    do {
      WebPBitstreamFeatures features;
      EXPECT_EQ(WebPGetFeatures(iterator.fragment.bytes, iterator.fragment.size, &features),
                VP8_STATUS_OK);
      animation.bitstreamFormats.push_back(features.format);
    } while (WebPDemuxNextFrame(&iterator));
    WebPDemuxReleaseIterator(&iterator);
  }

  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  // Fixes the byte order that the copy below relies on: red, green, blue, then alpha.
  options.color_mode = MODE_RGBA;
  const std::unique_ptr<WebPAnimDecoder, AnimDecoderRelease> decoder(
      WebPAnimDecoderNew(&data, &options));
  EXPECT_TRUE(decoder);
  if (!decoder) {
    return animation;
  }
  WebPAnimInfo info;
  EXPECT_TRUE(WebPAnimDecoderGetInfo(decoder.get(), &info));
  animation.size = {static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height)};
  animation.loopCount = info.loop_count;
  while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
    // Will point at the decoder's own canvas, which is valid only until the next frame is asked
    // for; that is why the pixels are copied into the frame.
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &rgba, &timestamp)) {
      ADD_FAILURE() << "a frame does not decode";
      break;
    }
    DecodedFrame frame{render_test::BlackImage(animation.size), timestamp};
    for (std::size_t i = 0; i < frame.picture.pixels.size(); ++i) {
      // Rows follow each other without padding, so one index covers the picture: at 40 pixels wide
      // the second row starts at i = 40, byte 160.
      const std::uint8_t* pixel = rgba + 4 * i;
      frame.picture.pixels[i] = glow::PackRgb(pixel[0], pixel[1], pixel[2]);
      frame.opaque = frame.opaque && pixel[3] == 255;
    }
    animation.frames.push_back(std::move(frame));
  }
  return animation;
}

ProcessResult RenderAnimation(const std::filesystem::path& work, int frames,
                              std::vector<std::string> extra) {
  std::vector<std::string> arguments{
      "--size",        "40x30",    "--seed", "11",          "--frames", std::to_string(frames),
      "--every-frame", "--output", "f.png",  "--animation", "a.webp"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return RunRenderer(arguments, work);
}

TEST(AnimationOutput, LosslessFramesEqualThePngFramesAndLoopForeverAt100Ms) {
  const auto work = FreshTestDir();
  constexpr int FRAMES = 10;
  const ProcessResult result = RenderAnimation(work, FRAMES, {});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("wrote a.webp (lossless animated WebP, 40x30, 10 frames at 10 a "
                            "second, looping)\n"),
            std::string::npos)
      << result.out;

  const DecodedAnimation animation = Decode(work / "a.webp");
  EXPECT_EQ(animation.size, (glow::Size{40, 30}));
  EXPECT_EQ(animation.loopCount, 0u) << "0 is forever";
  ASSERT_EQ(animation.frames.size(), static_cast<std::size_t>(FRAMES));
  for (int i = 0; i < FRAMES; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    // Adding to 1000001 and dropping the leading 1 pads with zeros: i = 9 gives 1000010, then
    // 000010.
    const std::string number = std::to_string(1000001 + i).substr(1);
    EXPECT_EQ(animation.frames[i].picture.pixels, ReadPng(work / ("f-" + number + ".png")).pixels);
    EXPECT_EQ(animation.frames[i].endMs, 100 * (i + 1));
    EXPECT_TRUE(animation.frames[i].opaque);
  }
  for (int format : animation.bitstreamFormats) {
    EXPECT_EQ(format, 2) << "every frame lossless";
  }
}

// 30 a second cannot be whole milliseconds a frame: the starts are rounded, not the durations,
// so the animation keeps time.
TEST(AnimationOutput, FrameRateSetsTheDurationsWithoutDrift) {
  const auto work = FreshTestDir();
  constexpr int FRAMES = 7;
  const ProcessResult result = RenderAnimation(work, FRAMES, {"--frame-rate", "30"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const DecodedAnimation animation = Decode(work / "a.webp");
  ASSERT_EQ(animation.frames.size(), static_cast<std::size_t>(FRAMES));
  // Frame 2 ends at 66.67 ms, rounded to 67, so the durations go 33, 34, 33. Seven durations
  // rounded to 33 would end at 231 instead of 233.
  const std::vector<int> ends{33, 67, 100, 133, 167, 200, 233};
  for (int i = 0; i < FRAMES; ++i) {
    EXPECT_EQ(animation.frames[i].endMs, ends[i]) << "frame " << i + 1;
  }
}

TEST(AnimationOutput, QualityMakesItLossyAndClose) {
  const auto work = FreshTestDir();
  constexpr int FRAMES = 6;
  const ProcessResult result = RenderAnimation(work, FRAMES, {"--quality", "90"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("wrote a.webp (lossy animated WebP"), std::string::npos) << result.out;
  const DecodedAnimation animation = Decode(work / "a.webp");
  ASSERT_EQ(animation.frames.size(), static_cast<std::size_t>(FRAMES));
  EXPECT_NE(std::find(animation.bitstreamFormats.begin(), animation.bitstreamFormats.end(), 1),
            animation.bitstreamFormats.end())
      << "at least one frame coded lossy";
  // f.png is the picture of the last frame, where errors carried from frame to frame have had the
  // longest time to build up. By the usual 8-bit measure 30 dB is a root mean square error of
  // about 8 levels.
  const RgbImage last = ReadPng(work / "f.png");
  EXPECT_GE(render_test::Psnr(last, animation.frames.back().picture), 30.0);
}

}  // namespace
}  // namespace render
