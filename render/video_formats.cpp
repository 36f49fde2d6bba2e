/*
 * Answers which containers and codecs exist and which go together, from two constant tables that
 * the option checks and their messages read. The references and pointers handed out point into
 * those tables, so they stay valid and need no owner. A new format is a new row, and the lists
 * shown to the user follow it.
 */
#include "render/video_formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace render {

namespace {

constexpr std::array H264_ONLY{VideoCodec::H264};
constexpr std::array VP9_ONLY{VideoCodec::Vp9};
constexpr std::array MATROSKA_CODECS{VideoCodec::H264, VideoCodec::Vp9, VideoCodec::Ffv1};

// An MP4's index goes before its frames ("fast start"), so that playback can begin with the
// first bytes, before the whole file has arrived.
constexpr std::array CONTAINERS{
    VideoContainer{".mp4", "mp4", "movflags=+faststart", "MP4", VideoCodec::H264, H264_ONLY},
    VideoContainer{".webm", "webm", "", "WebM", VideoCodec::Vp9, VP9_ONLY},
    VideoContainer{".mkv", "matroska", "", "Matroska", VideoCodec::H264, MATROSKA_CODECS},
};

// libx264 codes 4:2:0 in whole chroma samples only; libvpx codes odd sides as they are, and
// FFV1 codes the RGB pixels themselves, losslessly, for editors.
constexpr std::array CODECS{
    VideoCodecInfo{VideoCodec::H264, "h264", "H.264", "libx264", 51, true},
    VideoCodecInfo{VideoCodec::Vp9, "vp9", "VP9", "libvpx-vp9", 63, false},
    VideoCodecInfo{VideoCodec::Ffv1, "ffv1", "FFV1", "ffv1", 0, false},
};

std::string LowerCase(std::string text) {
  // The character is taken as unsigned because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

// The search result is used without a test for the end, so each VideoCodec value must have a row
// in CODECS.
const VideoCodecInfo& InfoOf(VideoCodec codec) {
  return *std::find_if(CODECS.begin(), CODECS.end(),
                       [codec](const VideoCodecInfo& info) { return info.codec == codec; });
}

// A largest CRF of 0 is what marks a codec as lossless: FFV1 has 0, H.264 51 and VP9 63.
bool IsLossless(VideoCodec codec) {
  return InfoOf(codec).maxCrf == 0;
}

std::optional<VideoCodec> FindVideoCodec(std::string_view name) {
  const auto found = std::find_if(CODECS.begin(), CODECS.end(),
                                  [name](const VideoCodecInfo& info) { return info.name == name; });
  return found == CODECS.end() ? std::nullopt : std::optional(found->codec);
}

const VideoContainer* FindVideoContainer(const std::filesystem::path& path) {
  // Lowered first, so "CLIP.MP4" finds ".mp4"; a name without an extension gives an empty text,
  // which matches no row.
  const std::string extension = LowerCase(path.extension().string());
  const auto found = std::find_if(
      CONTAINERS.begin(), CONTAINERS.end(),
      [&](const VideoContainer& container) { return container.extension == extension; });
  return found == CONTAINERS.end() ? nullptr : &*found;
}

bool Holds(const VideoContainer& container, VideoCodec codec) {
  return std::find(container.codecs.begin(), container.codecs.end(), codec) !=
         container.codecs.end();
}

// Keeps the table's order: ".mp4, .webm, .mkv".
std::string VideoExtensionList() {
  std::string list;
  for (const VideoContainer& container : CONTAINERS) {
    list += (list.empty() ? "" : ", ") + std::string(container.extension);
  }
  return list;
}

std::string VideoCodecList() {
  std::string list;
  for (const VideoCodecInfo& info : CODECS) {
    list += (list.empty() ? "" : ", ") + std::string(info.name);
  }
  return list;
}

}  // namespace render
