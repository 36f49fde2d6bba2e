#include "render/encoder_settings.h"

#include <algorithm>
#include <string>
#include <thread>

namespace render {

namespace {

// What one picture in flight costs an encoder, in bytes a pixel (measured at 1920 x 1080):
// x264 keeps a frame thread's picture with its half-pel planes and analysis (about 12), and a
// look-ahead frame at a quarter of that; libvpx keeps far less.
struct PictureCost {
  std::uint64_t thread;
  std::uint64_t lookAhead;
};
constexpr PictureCost X264_COST{12, 3};
constexpr PictureCost VPX_COST{4, 2};
// The look-ahead x264 and libvpx get: enough for frame-type decisions and the rate control's
// tree on a slow glow, a quarter of x264's default for its preset.
constexpr int LOOK_AHEAD_FRAMES = 10;
// Beyond this many threads neither encoder gains speed at the sizes a clip has; below this many
// a large picture would take too long, so it gets them even past the budget.
constexpr unsigned MAX_THREADS = 16;
constexpr unsigned MIN_THREADS = 4;

PictureCost CostOf(VideoCodec codec) {
  return codec == VideoCodec::H264 ? X264_COST : VPX_COST;
}

// sRGB pixels taken as BT.709 video: the primaries are the same, and SDR players, sites and
// editors expect the BT.709 transfer with them; the matrix says how YUV was made.
void TagColours(VideoCodec codec, AVCodecContext& context) {
  context.color_primaries = AVCOL_PRI_BT709;
  context.color_trc = AVCOL_TRC_BT709;
  if (CodedFormat(codec) == AV_PIX_FMT_YUV420P) {
    context.colorspace = AVCOL_SPC_BT709;
    context.color_range = AVCOL_RANGE_MPEG;
    context.chroma_sample_location = AVCHROMA_LOC_LEFT;
  } else {
    context.colorspace = AVCOL_SPC_RGB;
    context.color_range = AVCOL_RANGE_JPEG;
  }
}

void SetThreads(VideoCodec codec, glow::Size size, AvOptions& options, AVCodecContext& context) {
  const EncoderThreads threads = ThreadsFor(codec, size, std::thread::hardware_concurrency());
  context.thread_count = threads.threads;
  const std::string lookAhead = std::to_string(threads.lookAhead);
  switch (codec) {
    case VideoCodec::H264:
      options.Set("rc-lookahead", lookAhead.c_str());
      break;
    case VideoCodec::Vp9:
      options.Set("lag-in-frames", lookAhead.c_str());
      options.Set("row-mt", "1");
      // Tiles of at least 256 columns, as libvpx allows: log2 of their count.
      options.Set("tile-columns", std::to_string(std::clamp(size.width / 512, 0, 2)).c_str());
      break;
    case VideoCodec::Ffv1:
      // FFV1 threads over slices, which the file keeps: a fixed count makes one run's file
      // the same on every machine.
      options.Set("slices", "16");
      break;
  }
}

}  // namespace

EncoderThreads ThreadsFor(VideoCodec codec, glow::Size size, unsigned cores) {
  const unsigned usable = std::clamp(cores, 1u, MAX_THREADS);
  if (codec == VideoCodec::Ffv1) {
    return {static_cast<int>(usable), 0};
  }
  const PictureCost cost = CostOf(codec);
  const std::uint64_t pixels =
      std::max<std::uint64_t>(1, static_cast<std::uint64_t>(size.width) * size.height);
  const std::uint64_t lookAheadBytes = LOOK_AHEAD_FRAMES * cost.lookAhead * pixels;
  const std::uint64_t left =
      ENCODER_FRAME_BUDGET > lookAheadBytes ? ENCODER_FRAME_BUDGET - lookAheadBytes : 0;
  const std::uint64_t fit = left / (cost.thread * pixels);
  const std::uint64_t fewest = std::min(MIN_THREADS, usable);
  return {static_cast<int>(std::clamp<std::uint64_t>(fit, fewest, usable)), LOOK_AHEAD_FRAMES};
}

int KeyframeDistance(std::uint32_t frameRate, std::uint32_t tenths) {
  return static_cast<int>(std::max<std::uint64_t>(1, (std::uint64_t{tenths} * frameRate + 5) / 10));
}

AVPixelFormat CodedFormat(VideoCodec codec) {
  return codec == VideoCodec::Ffv1 ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
}

void ConfigureEncoder(VideoCodec codec, int crf, std::uint32_t frameRate,
                      std::uint32_t keyframeTenths, AvOptions& options, AVCodecContext& context) {
  context.pix_fmt = CodedFormat(codec);
  context.sample_aspect_ratio = {1, 1};
  TagColours(codec, context);
  SetThreads(codec, {context.width, context.height}, options, context);
  // A keyframe every interval exactly, none in between, and no frame that refers across one.
  const int distance = KeyframeDistance(frameRate, keyframeTenths);
  context.gop_size = distance;
  context.keyint_min = distance;
  context.flags |= AV_CODEC_FLAG_CLOSED_GOP;
  const std::string crfText = std::to_string(crf);
  switch (codec) {
    case VideoCodec::H264:
      options.Set("crf", crfText.c_str());
      // On the glow's soft gradients at this constant quality, "faster" codes frames as well as
      // "medium" did (the worst frame's PSNR within 0.2 dB, files no larger) for two thirds of
      // the work and fewer reference pictures held.
      options.Set("preset", "faster");
      context.max_b_frames = MAX_B_FRAMES;
      options.Set("sc_threshold", "0");
      break;
    case VideoCodec::Vp9:
      options.Set("crf", crfText.c_str());
      // Constant quality in libvpx needs the bit rate left unbounded.
      context.bit_rate = 0;
      options.Set("deadline", "good");
      options.Set("cpu-used", "4");
      break;
    case VideoCodec::Ffv1:
      // Version 3 with a checksum on every slice, as archives and editors keep FFV1; every
      // frame is a keyframe.
      context.level = 3;
      context.gop_size = 1;
      options.Set("slicecrc", "1");
      break;
  }
}

}  // namespace render
