/*
 * Builds the byte strings that frame an animated WebP and cuts a still WebP down to the chunks a
 * frame needs. The builders append fields to a string in file order, so the order of the calls is
 * the layout. No state is kept between calls: the animation header goes out first, each frame's
 * header goes straight before the bytes ImageChunks returns, and RiffSize gives the four bytes
 * that replace the zero size.
 */
#include "render/webp_chunks.h"

#include <string_view>

namespace render::webp_chunks {

namespace {

constexpr std::size_t CHUNK_HEADER_BYTES = 8;
constexpr std::size_t RIFF_HEADER_BYTES = 12;  // "RIFF", size, "WEBP"
constexpr std::uint32_t VP8X_PAYLOAD_BYTES = 10;
constexpr std::uint32_t ANIM_PAYLOAD_BYTES = 6;
constexpr std::uint32_t ANMF_HEADER_BYTES = 16;
constexpr std::uint8_t VP8X_ANIMATION_FLAG = 0x02;
constexpr std::uint8_t ANMF_DO_NOT_BLEND = 0x02;  // disposal bit 0 left clear: none

// Bits above `width` bytes are dropped without notice, so a 3-byte field holds at most 0xFFFFFF.
void AppendLittleEndian(std::string& bytes, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

void AppendChunkHeader(std::string& bytes, std::string_view tag, std::uint64_t payloadBytes) {
  bytes += tag;
  AppendLittleEndian(bytes, payloadBytes, 4);
}

std::uint32_t ReadLittleEndian32(const std::uint8_t* bytes) {
  // The top byte is widened first: as a promoted int, 0x80 or more shifted by 24 would not fit.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
  return bytes.size() >= at + tag.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, tag.size()) == tag;
}

}  // namespace

std::string AnimationHeader(glow::Size canvas, std::uint32_t backgroundArgb,
                            std::uint16_t loopCount) {
  std::string bytes;
  AppendChunkHeader(bytes, "RIFF", 0);
  bytes += "WEBP";
  AppendChunkHeader(bytes, "VP8X", VP8X_PAYLOAD_BYTES);
  AppendLittleEndian(bytes, VP8X_ANIMATION_FLAG, 4);  // the flags byte, then 3 reserved
  // Sides are stored less one, so they must be at least 1: 640 becomes 639, the bytes 7F 02 00.
  AppendLittleEndian(bytes, static_cast<std::uint64_t>(canvas.width - 1), 3);
  AppendLittleEndian(bytes, static_cast<std::uint64_t>(canvas.height - 1), 3);
  AppendChunkHeader(bytes, "ANIM", ANIM_PAYLOAD_BYTES);
  AppendLittleEndian(bytes, backgroundArgb, 4);  // lies as B, G, R, A
  AppendLittleEndian(bytes, loopCount, 2);
  return bytes;
}

std::string FullFrameHeader(glow::Size canvas, int durationMs, std::size_t imageBytes) {
  std::string bytes;
  // The size covers the frame's 16 fixed bytes too: 100 image bytes give 116.
  AppendChunkHeader(bytes, "ANMF", ANMF_HEADER_BYTES + imageBytes);
  AppendLittleEndian(bytes, 0, 3);  // x / 2
  AppendLittleEndian(bytes, 0, 3);  // y / 2
  AppendLittleEndian(bytes, static_cast<std::uint64_t>(canvas.width - 1), 3);
  AppendLittleEndian(bytes, static_cast<std::uint64_t>(canvas.height - 1), 3);
  AppendLittleEndian(bytes, static_cast<std::uint64_t>(durationMs), 3);
  bytes += static_cast<char>(ANMF_DO_NOT_BLEND);
  return bytes;
}

std::span<const std::uint8_t> ImageChunks(std::span<const std::uint8_t> still) {
  if (!HasTag(still, 0, "RIFF") || !HasTag(still, 8, "WEBP")) {
    return {};
  }
  std::size_t at = RIFF_HEADER_BYTES;
  // A still with alpha or metadata starts with VP8X; its image chunks follow it.
  if (HasTag(still, at, "VP8X") && still.size() >= at + CHUNK_HEADER_BYTES) {
    const std::uint32_t payload = ReadLittleEndian32(still.data() + at + 4);
    // RIFF pads an odd payload to an even length: 10 bytes move `at` from 12 to 30, 11 would move
    // it to 32.
    at += CHUNK_HEADER_BYTES + payload + (payload & 1);
  }
  // The payload size came from the file, so `at` may lie past the end, where subspan would be
  // undefined.
  if (at >= still.size() ||
      !(HasTag(still, at, "ALPH") || HasTag(still, at, "VP8 ") || HasTag(still, at, "VP8L"))) {
    return {};
  }
  // A view into `still`, good only as long as those bytes live.
  return still.subspan(at);
}

std::array<std::uint8_t, 4> RiffSize(std::uint64_t fileBytes) {
  // Needs at least 8 bytes, or the subtraction wraps. A 1000-byte file stores 992, as E0 03 00 00.
  const std::uint64_t size = fileBytes - 8;
  return {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
          static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
}

}  // namespace render::webp_chunks
