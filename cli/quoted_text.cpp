#include "cli/quoted_text.h"

namespace cli {

namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// Two upper-case digits, as the renderer writes bytes in its messages and logs.
void AppendHexByte(std::string& text, unsigned char byte) {
  static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
  text += HEX_DIGITS[byte >> 4];
  text += HEX_DIGITS[byte & 0xF];
}

}  // namespace

std::string QuotedText(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte)) {
      quoted += "\\x";
      AppendHexByte(quoted, byte);
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

}  // namespace cli
