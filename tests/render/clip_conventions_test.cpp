// Clips as video sites, editors and players take them, checked with the world's tools rather
// than ours: ffprobe for the rates, duration, keyframe positions, B-frames, closed GOPs, colour
// tags and the MP4's fast-start order; mkvinfo (mkvtoolnix) and mediainfo, which share no code
// with FFmpeg, agreeing with it; ffmpeg and GStreamer each decoding every frame; the frames held
// at the video's rate being the animation's, exactly, in a lossless file; and the encoder's
// memory bounded at 1920 x 1080.
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/text_parsing.h"
#include "render/output_names.h"
#include "render/png_io.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

using render_test::FreshTestDir;
using render_test::Lines;
using render_test::ProcessResult;
using render_test::RunProcess;
using render_test::RunRenderer;
namespace fs = std::filesystem;

constexpr int ANIMATION_FRAMES = 45;  // 4.5 s at the window's 10 frames a second
constexpr int ANIMATION_RATE = 10;
constexpr glow::Size SIZE{160, 96};

std::string Tool(const std::vector<std::string>& argv, const fs::path& work) {
  const ProcessResult result = RunProcess(argv, work);
  EXPECT_EQ(result.exitCode, 0) << argv[0] << ": " << result.err;
  return result.out;
}

std::map<std::string, std::string> StreamFields(const fs::path& video) {
  const std::string out =
      Tool({QUORVEL_FFPROBE_EXE, "-v", "error", "-count_frames", "-select_streams", "v:0",
            "-show_entries",
            "format=duration:stream=codec_name,r_frame_rate,avg_frame_rate,nb_read_frames,pix_fmt,"
            "sample_aspect_ratio,color_range,color_space,color_primaries,color_transfer",
            "-of", "default=noprint_wrappers=1", video.string()},
           video.parent_path());
  std::map<std::string, std::string> fields;
  for (const std::string& line : Lines(out)) {
    if (const std::size_t equals = line.find('='); equals != std::string::npos) {
      fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return fields;
}

struct Packet {
  double pts;
  bool key;
};

// The packets in the order they are decoded.
std::vector<Packet> Packets(const fs::path& video) {
  std::vector<Packet> packets;
  for (const std::string& line :
       Lines(Tool({QUORVEL_FFPROBE_EXE, "-v", "error", "-select_streams", "v:0", "-show_entries",
                   "packet=pts_time,flags", "-of", "csv=p=0", video.string()},
                  video.parent_path()))) {
    const std::size_t comma = line.find(',');
    if (comma != std::string::npos) {
      packets.push_back({std::stod(line.substr(0, comma)), line[comma + 1] == 'K'});
    }
  }
  return packets;
}

// The picture types in the order they are shown.
std::string FrameTypes(const fs::path& video) {
  std::string types;
  for (const std::string& line :
       Lines(Tool({QUORVEL_FFPROBE_EXE, "-v", "error", "-select_streams", "v:0", "-show_entries",
                   "frame=pict_type", "-of", "csv=p=0", video.string()},
                  video.parent_path()))) {
    if (!line.empty()) {
      types += line[0];
    }
  }
  return types;
}

// "30.000|75|BT.709|..." as mediainfo reads the video track.
std::vector<std::string> MediaInfo(const fs::path& video) {
  const std::string out =
      Tool({QUORVEL_MEDIAINFO_EXE,
            "--Inform=Video;%FrameRate%|%FrameCount%|%colour_primaries%|%transfer_characteristics%|"
            "%matrix_coefficients%|%colour_range%|%PixelAspectRatio%|%Duration%",
            video.string()},
           video.parent_path());
  std::vector<std::string> fields;
  std::istringstream in(Lines(out).at(0));
  for (std::string field; std::getline(in, field, '|');) {
    fields.push_back(field);
  }
  return fields;
}

// The frames GStreamer's own demuxers and decoders hand to a sink.
int GstreamerFrames(const fs::path& video) {
  const std::string out =
      Tool({QUORVEL_GST_LAUNCH_EXE, "-v", "filesrc", "location=" + video.string(), "!", "decodebin",
            "!", "fakesink", "silent=false", "sync=false"},
           video.parent_path());
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  int frames = 0;
  for (const std::string& line : Lines(out)) {
    frames += line.find("last-message = chain") != std::string::npos ? 1 : 0;
  }
  return frames;
}

struct ClipCase {
  const char* name;
  const char* file;
  std::vector<std::string> extra;
  int rate;
  const char* codec;
  bool lossless;  // FFV1: RGB, every frame a keyframe
  double keyframeSeconds = 2.0;
};

void PrintTo(const ClipCase& clip, std::ostream* stream) {
  *stream << clip.name;
}

class Clip : public testing::TestWithParam<ClipCase> {};

TEST_P(Clip, ReadsAsSitesAndEditorsExpectWithEveryTool) {
  const ClipCase& clip = GetParam();
  const auto work = FreshTestDir();
  std::vector<std::string> arguments{"--size",        cli::SizeText(SIZE),
                                     "--seed",        "7",
                                     "--frames",      std::to_string(ANIMATION_FRAMES),
                                     "--every-frame", "--output",
                                     "f.png",         "--video",
                                     clip.file};
  arguments.insert(arguments.end(), clip.extra.begin(), clip.extra.end());
  const ProcessResult result = RunRenderer(arguments, work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const fs::path video = work / clip.file;
  const int expectedFrames = (ANIMATION_FRAMES * clip.rate + ANIMATION_RATE - 1) / ANIMATION_RATE;
  const double seconds = double(ANIMATION_FRAMES) / ANIMATION_RATE;

  // The asked rate, constant, and the animation's length.
  std::map<std::string, std::string> fields = StreamFields(video);
  EXPECT_EQ(fields["codec_name"], clip.codec);
  EXPECT_EQ(fields["r_frame_rate"], std::to_string(clip.rate) + "/1");
  EXPECT_EQ(fields["avg_frame_rate"], std::to_string(clip.rate) + "/1");
  EXPECT_EQ(fields["nb_read_frames"], std::to_string(expectedFrames));
  ASSERT_FALSE(fields["duration"].empty());
  EXPECT_NEAR(std::stod(fields["duration"]), seconds, 1.0 / clip.rate + 1e-6);
  // BT.709 throughout, square pixels.
  EXPECT_EQ(fields["color_primaries"], "bt709");
  EXPECT_EQ(fields["color_transfer"], "bt709");
  EXPECT_EQ(fields["color_space"], clip.lossless ? "gbr" : "bt709");
  EXPECT_EQ(fields["color_range"], clip.lossless ? "pc" : "tv");
  EXPECT_EQ(fields["pix_fmt"], clip.lossless ? "bgr0" : "yuv420p");
  // Square pixels: said by H.264 itself; a Matroska track without a display size is shown at
  // its pixel size (checked with mkvinfo below).
  if (fields["sample_aspect_ratio"] != "N/A" || video.extension() == ".mp4") {
    EXPECT_EQ(fields["sample_aspect_ratio"], "1:1");
  }

  // Keyframes at the interval exactly (2 s unless asked), and no frame decoded after one is shown
  // before it (a closed GOP); every frame of the lossless intermediate is a keyframe.
  const std::vector<Packet> packets = Packets(video);
  ASSERT_EQ(packets.size(), std::size_t(expectedFrames));
  std::vector<double> keyframes;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (!packets[i].key) {
      continue;
    }
    keyframes.push_back(packets[i].pts);
    for (std::size_t later = i + 1; later < packets.size(); ++later) {
      EXPECT_GE(packets[later].pts, packets[i].pts) << "packet " << later << " is shown before "
                                                    << "the keyframe at " << packets[i].pts;
    }
  }
  if (clip.lossless) {
    EXPECT_EQ(keyframes.size(), packets.size());
  } else {
    std::vector<double> expected;
    for (double at = 0; at < seconds - 1e-9; at += clip.keyframeSeconds) {
      expected.push_back(at);
    }
    ASSERT_EQ(keyframes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(keyframes[i], expected[i], 1e-6) << "keyframe " << i;
    }
  }
  // At most two B-frames in a row.
  const std::string types = FrameTypes(video);
  EXPECT_EQ(types.size(), std::size_t(expectedFrames));
  EXPECT_EQ(types.find("BBB"), std::string::npos) << types;

  // Two more decoders read every frame without an error.
  const ProcessResult decoded = RunProcess(
      {QUORVEL_FFMPEG_EXE, "-v", "error", "-xerror", "-i", video.string(), "-f", "null", "-"},
      work);
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  EXPECT_EQ(decoded.err, "");
  EXPECT_EQ(GstreamerFrames(video), expectedFrames);

  // mediainfo agrees; and mkvinfo, for Matroska and WebM.
  const std::vector<std::string> info = MediaInfo(video);
  ASSERT_EQ(info.size(), 8u);
  EXPECT_EQ(info[0], std::to_string(clip.rate) + ".000");
  EXPECT_EQ(info[1], std::to_string(expectedFrames));
  EXPECT_EQ(info[2], "BT.709");
  EXPECT_EQ(info[3], "BT.709");
  EXPECT_EQ(info[4], clip.lossless ? "Identity" : "BT.709");
  EXPECT_EQ(info[5], clip.lossless ? "Full" : "Limited");
  EXPECT_EQ(info[6], "1.000");
  EXPECT_NEAR(std::stod(info[7]), 1000 * seconds, 1000.0 / clip.rate + 1e-3);
  if (video.extension() != ".mp4") {
    const std::string tracks = Tool({QUORVEL_MKVINFO_EXE, video.string()}, work);
    char rate[64];
    std::snprintf(rate, sizeof rate, "(%d.000 frames/fields per second", clip.rate);
    EXPECT_NE(tracks.find(rate), std::string::npos) << tracks;
    const std::regex display("Display (width|height): ([0-9]+)\n");
    for (std::sregex_iterator it(tracks.begin(), tracks.end(), display), end; it != end; ++it) {
      EXPECT_EQ(std::stoi((*it)[2]), (*it)[1] == "width" ? SIZE.width : SIZE.height);
    }
    EXPECT_NE(tracks.find("Color primaries: 1\n"), std::string::npos) << tracks;
    EXPECT_NE(tracks.find("Color transfer: 1\n"), std::string::npos) << tracks;
    EXPECT_NE(tracks.find(clip.lossless ? "Color matrix coefficients: 0\n"
                                        : "Color matrix coefficients: 1\n"),
              std::string::npos)
        << tracks;
    EXPECT_NE(tracks.find(clip.lossless ? "Color range: 2\n" : "Color range: 1\n"),
              std::string::npos)
        << tracks;
  }

  // Output frame k shows the animation frame on screen at k / rate seconds: in the lossless
  // file, exactly that frame's PNG.
  if (clip.lossless) {
    const std::vector<RgbImage> frames = render_test::DecodeVideoFrames(video, SIZE);
    ASSERT_EQ(frames.size(), std::size_t(expectedFrames));
    for (int k = 0; k < expectedFrames; ++k) {
      const std::uint32_t shown = static_cast<std::uint32_t>(k * ANIMATION_RATE / clip.rate + 1);
      EXPECT_EQ(frames[k].pixels, ReadPng(FrameFilePath(work / "f.png", shown)).pixels)
          << "output frame " << k << " is not animation frame " << shown;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, Clip,
    testing::Values(
        ClipCase{"Mp4AtTheAnimationsOwnRate", "v.mp4", {}, 10, "h264", false},
        ClipCase{"Mp4At30", "v.mp4", {"--video-rate", "30"}, 30, "h264", false},
        ClipCase{"Mp4At60", "v.mp4", {"--video-rate", "60"}, 60, "h264", false},
        ClipCase{"WebmAt24", "v.webm", {"--video-rate", "24"}, 24, "vp9", false},
        ClipCase{"MkvAt25", "v.mkv", {"--video-rate", "25"}, 25, "h264", false},
        ClipCase{"Mp4At30WithKeyframesHalfASecondApart",
                 "v.mp4",
                 {"--video-rate", "30", "--keyframe-interval", "0.5"},
                 30,
                 "h264",
                 false,
                 0.5},
        ClipCase{"WebmAt24WithKeyframesASecondApart",
                 "v.webm",
                 {"--video-rate", "24", "--keyframe-interval", "1"},
                 24,
                 "vp9",
                 false,
                 1.0},
        ClipCase{"MkvVp9At50",
                 "v.mkv",
                 {"--video-codec", "vp9", "--video-rate", "50"},
                 50,
                 "vp9",
                 false},
        ClipCase{
            "Ffv1At24", "e.mkv", {"--video-codec", "ffv1", "--video-rate", "24"}, 24, "ffv1", true},
        ClipCase{"Ffv1At30",
                 "e.mkv",
                 {"--video-codec", "ffv1", "--video-rate", "30"},
                 30,
                 "ffv1",
                 true}),
    [](const testing::TestParamInfo<ClipCase>& param) { return param.param.name; });

// ffprobe's own reading of the boxes: the index (moov) before the frames (mdat).
TEST(ClipLayout, Mp4IsFastStartAsFfprobeReadsIt) {
  const auto work = FreshTestDir();
  ASSERT_EQ(RunRenderer({"--size", "64x48", "--seed", "5", "--frames", "30", "--video-rate", "30",
                         "--video", "v.mp4"},
                        work)
                .exitCode,
            0);
  const ProcessResult trace =
      RunProcess({QUORVEL_FFPROBE_EXE, "-v", "trace", (work / "v.mp4").string()}, work);
  ASSERT_EQ(trace.exitCode, 0);
  const std::regex box("type:'(moov|mdat)' parent:'root'");
  std::vector<std::string> order;
  for (std::sregex_iterator it(trace.err.begin(), trace.err.end(), box), end; it != end; ++it) {
    order.push_back((*it)[1]);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"moov", "mdat"}));
}

// The encoder's threads and look-ahead are sized to the picture: at 1920 x 1080 the whole
// renderer stays near 300 MB resident whatever the machine's core count (it was 1 GB on 15
// cores). The figures of a long run are in docs/benchmarks.md.
TEST(ClipMemory, H264At1080pStaysNear300Megabytes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine are no part of the renderer's";
#endif
  const auto work = FreshTestDir();
  const ProcessResult result = RunRenderer(
      {"--size", "1920x1080", "--seed", "7", "--frames", "40", "--video", "v.mp4"}, work);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  RecordProperty("max_resident_kib", std::to_string(result.maxResidentKib));
  EXPECT_LE(result.maxResidentKib, 320 * 1024);
}

}  // namespace
}  // namespace render
