// The one place that defines how a pixel, and so a colour, is laid out in memory.
#pragma once

#include <cstdint>

namespace glow {

// A pixel is a 32-bit word 0x00RRGGBB. The top byte (X) is always kept at zero.
using Pixel = std::uint32_t;

inline constexpr Pixel PIXEL_RGB_MASK = 0x00FFFFFFu;
inline constexpr Pixel PIXEL_BLACK = 0;

constexpr Pixel PackRgb(int red, int green, int blue) {
  return (static_cast<Pixel>(red & 0xFF) << 16) | (static_cast<Pixel>(green & 0xFF) << 8) |
         static_cast<Pixel>(blue & 0xFF);
}
constexpr int RedOf(Pixel pixel) {
  return static_cast<int>((pixel >> 16) & 0xFF);
}
constexpr int GreenOf(Pixel pixel) {
  return static_cast<int>((pixel >> 8) & 0xFF);
}
constexpr int BlueOf(Pixel pixel) {
  return static_cast<int>(pixel & 0xFF);
}

// Channel 0 is blue, 1 green, 2 red: the order of the bytes in memory on a little-endian machine.
constexpr int ChannelOf(Pixel pixel, int channel) {
  return static_cast<int>((pixel >> (8 * channel)) & 0xFF);
}

}  // namespace glow
