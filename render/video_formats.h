// Which containers and codecs --video writes: the container follows the file name's extension,
// and each container takes the codecs listed for it.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace render {

enum class VideoCodec { H264, Vp9, Ffv1 };

struct VideoContainer {
  std::string_view extension;  // lower case, with its dot
  std::string_view muxer;      // libavformat's name for it
  // The muxer's options as "key=value", ":" between two; empty for none.
  std::string_view muxerOptions;
  std::string_view title;  // for messages and --help
  VideoCodec defaultCodec;
  std::span<const VideoCodec> codecs;  // every codec it may hold, the default among them
};

struct VideoCodecInfo {
  VideoCodec codec;
  std::string_view name;     // as given to --video-codec
  std::string_view title;    // for messages
  std::string_view encoder;  // libavcodec's encoder
  // The encoder's constant-quality scale: 0 is the best, maxCrf the worst; 0 for a codec that
  // is always lossless.
  int maxCrf;
  // Whether 4:2:0 needs even sides; a codec that does not codes odd sides as they are.
  bool needsEvenSides;
};

const VideoCodecInfo& InfoOf(VideoCodec codec);
// A codec without a quality scale: every frame decodes to its picture exactly.
bool IsLossless(VideoCodec codec);
std::optional<VideoCodec> FindVideoCodec(std::string_view name);

// The container for `path` by its extension (any case); none for an extension not in the table.
const VideoContainer* FindVideoContainer(const std::filesystem::path& path);

bool Holds(const VideoContainer& container, VideoCodec codec);

// ".mp4, .webm, .mkv" and "h264, vp9", from the tables, for messages.
std::string VideoExtensionList();
std::string VideoCodecList();

}  // namespace render
