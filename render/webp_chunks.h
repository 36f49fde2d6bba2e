// The bytes of an animated WebP file (a RIFF container), laid out so that it can be written a
// frame at a time: a header whose RIFF size is filled in at the end, then one ANMF chunk a frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "glow/geometry.h"

namespace render::webp_chunks {

// Where the RIFF size (the file's length less the 8 bytes before it) lies in the header.
inline constexpr std::size_t RIFF_SIZE_OFFSET = 4;
// The RIFF size is 32 bits; libwebp's readers take at most this much after the first 8 bytes.
inline constexpr std::uint64_t MAX_FILE_BYTES = 8 + 0xFFFFFFF6ULL;

// RIFF, WEBP, VP8X (animated, no alpha) and ANIM (background 0xAARRGGBB, loop count; 0 loops
// forever). The RIFF size is left 0 until RiffSize fills it in.
std::string AnimationHeader(glow::Size canvas, std::uint32_t backgroundArgb,
                            std::uint16_t loopCount);

// The ANMF chunk's header for a frame covering the whole canvas that replaces the frame before
// it (no blending, no disposal), followed by `imageBytes` of image chunks.
std::string FullFrameHeader(glow::Size canvas, int durationMs, std::size_t imageBytes);

// The image chunks (ALPH, VP8 or VP8L) of a still WebP file as libwebp's encoder writes it:
// what an ANMF chunk holds after its header. Empty when `still` is not such a file.
std::span<const std::uint8_t> ImageChunks(std::span<const std::uint8_t> still);

// The RIFF size field for a file of `fileBytes`, little-endian.
std::array<std::uint8_t, 4> RiffSize(std::uint64_t fileBytes);

}  // namespace render::webp_chunks
