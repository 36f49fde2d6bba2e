// --video end to end: the files the real executable writes, read back by FFmpeg's own command-line
// tools, not by the code that wrote them: container, codec, size, frame count, rate, duration,
// colour tags, and the last frame as a player would show it against the PNG of that frame.
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/png_io.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

using render_test::FreshTestDir;
using render_test::ProcessResult;
using render_test::RunProcess;
using render_test::RunRenderer;

constexpr int FRAMES = 12;
constexpr double MIN_PSNR_DB = 40.0;

// Every hue across the width over a dark-to-bright ramp down the height: a wrong matrix, range
// or channel order shows at once against it. The hues change smoothly, as the glow's colours do,
// because 4:2:0 shares one colour between four pixels and a hard colour edge loses more than the
// codec does.
RgbImage TestCard(glow::Size size) {
  RgbImage card = render_test::BlackImage(size);
  const double pi = std::acos(-1.0);
  for (int y = 0; y < size.height; ++y) {
    const double level = 255.0 * y / std::max(1, size.height - 1);
    for (int x = 0; x < size.width; ++x) {
      const double angle = 2 * pi * x / size.width;
      const auto channel = [&](double phase) {
        return static_cast<int>(std::lround(level * (0.5 + 0.5 * std::cos(angle - phase))));
      };
      render_test::PixelAt(card, x, y) =
          glow::PackRgb(channel(0), channel(2 * pi / 3), channel(4 * pi / 3));
    }
  }
  return card;
}

// key=value lines from ffprobe for the format and the first video stream, frames counted by
// decoding them.
std::map<std::string, std::string> Probe(const std::filesystem::path& video) {
  const ProcessResult result = RunProcess(
      {QUORVEL_FFPROBE_EXE, "-v", "error", "-count_frames", "-select_streams", "v:0",
       "-show_entries",
       "format=format_name,duration:stream=codec_name,width,height,r_frame_rate,nb_read_frames,"
       "pix_fmt,color_range,color_space,color_primaries,color_transfer",
       "-of", "default=noprint_wrappers=1", video.string()},
      video.parent_path());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::map<std::string, std::string> fields;
  for (const std::string& line : render_test::Lines(result.out)) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) {
      fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return fields;
}

// The last frame decoded by ffmpeg into RGB, converted with the colour tags the file carries and
// with the chroma interpolated between samples, as players do; ffmpeg's default conversion
// repeats each chroma sample over its four pixels, which no player shows.
RgbImage DecodeLastFrame(const std::filesystem::path& video) {
  const std::filesystem::path picture = video.parent_path() / "decoded-last.png";
  const ProcessResult result = RunProcess(
      {QUORVEL_FFMPEG_EXE, "-v", "error", "-y", "-i", video.string(), "-update", "1", "-sws_flags",
       "bicubic+full_chroma_int+accurate_rnd", "-pix_fmt", "rgb24", picture.string()},
      video.parent_path());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return ReadPng(picture);
}

struct VideoCase {
  const char* name;
  const char* file;
  std::vector<std::string> extra;
  glow::Size size;
  const char* codec;
  const char* format;  // a name in ffprobe's format_name list
  int frameRate;
  glow::Size coded;  // what the file holds
};

void PrintTo(const VideoCase& video, std::ostream* stream) {
  *stream << video.name;
}

class VideoOutput : public testing::TestWithParam<VideoCase> {};

TEST_P(VideoOutput, ReadsBackAsWrittenAndTheLastFrameMatchesThePng) {
  const VideoCase& video = GetParam();
  const auto work = FreshTestDir();
  render_test::SavePng(work / "card.png", TestCard(video.size));
  std::vector<std::string> arguments{
      "--input",  "card.png", "--seed",  "5",       "--frames", std::to_string(FRAMES),
      "--output", "last.png", "--video", video.file};
  arguments.insert(arguments.end(), video.extra.begin(), video.extra.end());
  const ProcessResult result = RunRenderer(arguments, work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("wrote " + std::string(video.file) + " ("), std::string::npos)
      << result.out;

  std::map<std::string, std::string> probed = Probe(work / video.file);
  EXPECT_NE(probed["format_name"].find(video.format), std::string::npos) << probed["format_name"];
  EXPECT_EQ(probed["codec_name"], video.codec);
  EXPECT_EQ(probed["width"], std::to_string(video.coded.width));
  EXPECT_EQ(probed["height"], std::to_string(video.coded.height));
  EXPECT_EQ(probed["pix_fmt"], "yuv420p");
  EXPECT_EQ(probed["nb_read_frames"], std::to_string(FRAMES));
  EXPECT_EQ(probed["r_frame_rate"], std::to_string(video.frameRate) + "/1");
  ASSERT_FALSE(probed["duration"].empty());
  EXPECT_NEAR(std::stod(probed["duration"]), double(FRAMES) / video.frameRate,
              0.5 / video.frameRate);
  EXPECT_EQ(probed["color_range"], "tv");
  EXPECT_EQ(probed["color_space"], "bt709");
  EXPECT_EQ(probed["color_primaries"], "bt709");
  EXPECT_EQ(probed["color_transfer"], "iec61966-2-1");

  const RgbImage expected = ReadPng(work / "last.png");
  const RgbImage decoded = DecodeLastFrame(work / video.file);
  ASSERT_EQ(decoded.size, video.coded);
  const double psnr = render_test::Psnr(expected, decoded);
  RecordProperty("psnr_db", std::to_string(psnr));
  EXPECT_GE(psnr, MIN_PSNR_DB);
  // A padded side repeats the picture's edge rather than adding a dark or grey border.
  for (int y = 0; y < video.coded.height; ++y) {
    for (int x = video.size.width; x < video.coded.width; ++x) {
      const glow::Pixel edge =
          render_test::PixelAt(expected, video.size.width - 1, std::min(y, video.size.height - 1));
      const glow::Pixel pad = render_test::PixelAt(decoded, x, y);
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(glow::ChannelOf(pad, channel), glow::ChannelOf(edge, channel), 24)
            << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, VideoOutput,
    testing::Values(
        VideoCase{"Mp4IsH264", "v.mp4", {}, {64, 48}, "h264", "mp4", 10, {64, 48}},
        VideoCase{"WebmIsVp9AtAFasterRate",
                  "v.webm",
                  {"--frame-rate", "25"},
                  {64, 48},
                  "vp9",
                  "webm",
                  25,
                  {64, 48}},
        VideoCase{"WebmAtTheHighestRate",
                  "fast.webm",
                  {"--frame-rate", "120"},
                  {64, 48},
                  "vp9",
                  "webm",
                  120,
                  {64, 48}},
        VideoCase{"MkvDefaultsToH264", "v.MKV", {}, {64, 48}, "h264", "matroska", 10, {64, 48}},
        VideoCase{"MkvHoldsVp9",
                  "v.mkv",
                  {"--video-codec", "vp9", "--quality", "90"},
                  {64, 48},
                  "vp9",
                  "matroska",
                  10,
                  {64, 48}},
        // H.264 in 4:2:0 codes whole chroma samples only: the odd sides grow by one.
        VideoCase{
            "OddSizeInH264IsPaddedByItsEdge", "odd.mp4", {}, {63, 47}, "h264", "mp4", 10, {64, 48}},
        VideoCase{"OddSizeInVp9IsKept", "odd.webm", {}, {63, 47}, "vp9", "webm", 10, {63, 47}}),
    [](const testing::TestParamInfo<VideoCase>& param) { return param.param.name; });

}  // namespace
}  // namespace render
