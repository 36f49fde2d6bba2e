/*
 * Builds the log's text from numbers and hex digits alone, so nothing in a line ever needs JSON
 * escaping.
 */
#include "render/spots_log.h"

#include "render/hex_digits.h"

namespace render {

// Two digits a channel, red first: 0x00102030 gives "#102030". The unused top byte is left out.
std::string FormatColour(glow::Pixel colour) {
  std::string text = "#";
  AppendHexByte(text, glow::RedOf(colour));
  AppendHexByte(text, glow::GreenOf(colour));
  AppendHexByte(text, glow::BlueOf(colour));
  return text;
}

std::string FormatSpotLine(std::uint32_t frame, const glow::Spot& spot) {
  return "{\"frame\": " + std::to_string(frame) + ", \"x\": " + std::to_string(spot.centre.x) +
         ", \"y\": " + std::to_string(spot.centre.y) +
         ", \"radius\": " + std::to_string(spot.radius) + ", \"pen\": \"" +
         FormatColour(spot.colours.pen) + "\", \"brush\": \"" + FormatColour(spot.colours.brush) +
         "\"}";
}

}  // namespace render
