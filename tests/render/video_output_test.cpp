// --video end to end: the files the real executable writes, read back by FFmpeg's own command-line
// tools, not by the code that wrote them: container, codec, size, frame count, rate, duration,
// colour tags, the default track, and the last frame as a player would show it against the PNG of
// that frame; and the layout the web needs, read by a box walk and by mkvtoolnix.
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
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
       "pix_fmt,color_range,color_space,color_primaries,color_transfer:stream_disposition=default",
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

// The last frame as a player shows it.
RgbImage DecodeLastFrame(const std::filesystem::path& video, glow::Size size) {
  std::vector<RgbImage> frames = render_test::DecodeVideoFrames(video, size);
  return frames.empty() ? render_test::BlackImage(size) : std::move(frames.back());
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
  EXPECT_EQ(probed["color_transfer"], "bt709");
  EXPECT_EQ(probed["DISPOSITION:default"], "1");

  const RgbImage expected = ReadPng(work / "last.png");
  const RgbImage decoded = DecodeLastFrame(work / video.file, video.coded);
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

// The top-level boxes of an MP4 file, in order, read by walking their sizes.
std::vector<std::string> TopLevelBoxes(const std::filesystem::path& mp4) {
  const std::string bytes = render_test::ReadBytes(mp4);
  const auto read = [&](std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
      value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
  };
  std::vector<std::string> boxes;
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    std::uint64_t size = read(at, 4);
    boxes.push_back(bytes.substr(at + 4, 4));
    if (size == 1 && at + 16 <= bytes.size()) {
      size = read(at + 8, 8);  // a 64-bit size follows the type
    } else if (size == 0) {
      size = bytes.size() - at;  // the box runs to the end of the file
    }
    if (size < 8) {
      ADD_FAILURE() << "a box of " << size << " bytes at " << at;
      break;
    }
    at += size;
  }
  EXPECT_EQ(at, bytes.size()) << "the boxes end with the file";
  return boxes;
}

// Ready for the web: an MP4 can start playing from its first bytes, and a player picks the one
// track of a Matroska or WebM file by itself. Read by a box walk and by mkvtoolnix, not FFmpeg.
// The muxer reads the file back by its name to move the index: a name that looks like an address
// ("a:" a protocol, "?" a query) is still the file.
TEST(WebReadyVideo, Mp4IndexComesBeforeItsFrames) {
  const auto work = FreshTestDir();
  const std::string video = "odd: name?/v 1.mp4";
  std::filesystem::create_directories(work / "odd: name?");
  const ProcessResult result = RunRenderer(
      {"--size", "64x48", "--seed", "5", "--frames", "30", "--output", "o.png", "--video", video},
      work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> boxes = TopLevelBoxes(work / video);
  const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
  const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
  ASSERT_NE(moov, boxes.end());
  ASSERT_NE(mdat, boxes.end());
  EXPECT_LT(moov, mdat) << "moov before mdat";
  EXPECT_EQ(Probe(work / video)["nb_read_frames"], "30");
}

TEST(WebReadyVideo, MatroskaAndWebmTracksAreTheDefault) {
  const auto work = FreshTestDir();
  for (const std::vector<std::string>& video :
       {std::vector<std::string>{"v.webm"}, {"v.mkv"}, {"v9.mkv", "--video-codec", "vp9"}}) {
    SCOPED_TRACE(video[0]);
    std::vector<std::string> arguments{"--size", "64x48",    "--seed", "5",      "--frames",
                                       "4",      "--output", "o.png",  "--video"};
    arguments.insert(arguments.end(), video.begin(), video.end());
    const ProcessResult result = RunRenderer(arguments, work);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const ProcessResult identified = RunProcess({QUORVEL_MKVMERGE_EXE, "-J", video[0]}, work);
    ASSERT_EQ(identified.exitCode, 0) << identified.out;
    const std::regex defaultTrack("\"default_track\":\\s*(true|false)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(identified.out, match, defaultTrack)) << identified.out;
    EXPECT_EQ(match[1], "true");
  }
}

}  // namespace
}  // namespace render
