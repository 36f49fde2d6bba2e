// Encodes the rendered frames as a video with FFmpeg's libraries: converted to 4:2:0 YUV with
// the BT.709 matrix in limited range (or kept as RGB for a lossless codec), tagged so, and muxed
// into the stream of an output file as its default track. The encoders' settings are in
// encoder_settings.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "glow/geometry.h"
#include "glow/surface.h"
#include "render/video_formats.h"

namespace render {

// --quality runs from 1 to 100, higher being better; it maps onto the codec's own
// constant-quality scale.
inline constexpr int MIN_QUALITY = 1;
inline constexpr int MAX_QUALITY = 100;
// Chosen by measuring the glow's gradients: see docs/quorvel-render.md, Video.
inline constexpr int DEFAULT_VIDEO_QUALITY = 80;
// Keyframes every this many tenths of a second: players and editors seek to them, and sites ask
// for one every half second to two seconds.
inline constexpr std::uint32_t DEFAULT_KEYFRAME_TENTHS = 20;
inline constexpr std::uint32_t MAX_KEYFRAME_TENTHS = 600;

struct VideoSettings {
  const VideoContainer* container;
  VideoCodec codec;
  glow::Size size;
  std::uint32_t frameRate;      // the video's frames a second
  std::uint32_t animationRate;  // the pictures given a second, each held for its time
  int quality;                  // MIN_QUALITY to MAX_QUALITY
  std::uint32_t keyframeTenths = DEFAULT_KEYFRAME_TENTHS;  // 1 to MAX_KEYFRAME_TENTHS
};

// The codec's constant-quality value (CRF) for `quality`.
int ConstantRateFactor(VideoCodec codec, int quality);

// The size coded: the picture's, or one more column or row where the codec needs even sides.
glow::Size CodedSize(VideoCodec codec, glow::Size size);

class VideoWriter {
 public:
  // Opens the encoder and writes the container's header to `stream`, so that a codec missing
  // from the system or a size it refuses is reported before the first frame. `file` is where the
  // stream's bytes land, read back where the container takes a second pass at the end (an MP4
  // moves its index to the front), or empty for a stream that cannot be gone back in; `name` is
  // only used in messages. Throws RenderError.
  VideoWriter(std::FILE* stream, const std::filesystem::path& file,
              const std::filesystem::path& name, const VideoSettings& settings);
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;
  ~VideoWriter();

  glow::Size EncodedSize() const;
  // Whether the video went out as a stream, without the index written at the end (Matroska's
  // cues), because its file cannot be gone back in.
  bool Streamed() const;

  // Encodes one picture of the settings' size. Throws RenderError.
  void AddFrame(glow::ConstSurfaceView picture);

  // Encodes what the encoder still holds and writes the container's index. Throws RenderError.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace render
