#include "render/quoted_text.h"

namespace render {

namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

}  // namespace

std::string QuotedText(std::string_view text) {
  static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
  std::string quoted = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte)) {
      quoted += "\\x";
      quoted += HEX_DIGITS[byte >> 4];
      quoted += HEX_DIGITS[byte & 0x0F];
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

}  // namespace render
