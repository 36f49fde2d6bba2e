// How each encoder is set up for clips that video sites, editors and players take as they are:
// keyframes at a fixed interval in seconds with closed GOPs, at most two B-frames, BT.709 tags
// throughout, square pixels, and threads and look-ahead sized to the picture so that the memory
// the encoder holds stays bounded however many cores the machine has.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixfmt.h>
}

#include <cstdint>

#include "glow/geometry.h"
#include "render/av_owners.h"
#include "render/video_formats.h"

namespace render {

// Editors and hardware decoders cope with two B-frames in a row; more save little on a glow.
inline constexpr int MAX_B_FRAMES = 2;
// What the encoder may hold of pictures in flight (its frame threads and look-ahead), in bytes.
inline constexpr std::uint64_t ENCODER_FRAME_BUDGET = 160ull << 20;

struct EncoderThreads {
  int threads;    // frames (H.264) or tiles and rows (VP9) encoded at once
  int lookAhead;  // frames the rate control and frame-type decision look ahead
};

// Threads and look-ahead for `codec` at `size` on a machine of `cores`: as many threads as fit
// the budget beside the look-ahead, never more than the cores.
EncoderThreads ThreadsFor(VideoCodec codec, glow::Size size, unsigned cores);

// The frames between two keyframes `tenths` of a second apart at `frameRate`: the nearest whole
// number, at least one.
int KeyframeDistance(std::uint32_t frameRate, std::uint32_t tenths);

// The pixels the codec is given: 4:2:0 YUV, or RGB as it is for a lossless intermediate.
AVPixelFormat CodedFormat(VideoCodec codec);

// Sets `context` and the encoder's private `options` for `codec` at constant `crf` and
// `frameRate`, keyframes `keyframeTenths` of a second apart, with the threads and look-ahead
// for its size; tags its colours.
void ConfigureEncoder(VideoCodec codec, int crf, std::uint32_t frameRate,
                      std::uint32_t keyframeTenths, AvOptions& options, AVCodecContext& context);

}  // namespace render
