#include "render/spots_log.h"

namespace render {

namespace {

void AppendHexByte(std::string& text, int value) {
  constexpr char DIGITS[] = "0123456789ABCDEF";
  text += DIGITS[(value >> 4) & 0xF];
  text += DIGITS[value & 0xF];
}

}  // namespace

std::string FormatColour(glow::ColorRef colour) {
  std::string text = "#";
  AppendHexByte(text, glow::RedOfColorRef(colour));
  AppendHexByte(text, glow::GreenOfColorRef(colour));
  AppendHexByte(text, glow::BlueOfColorRef(colour));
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
