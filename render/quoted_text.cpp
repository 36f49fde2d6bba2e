/*
 * Puts text in single quotes and escapes control bytes after "\x", so that a newline cannot split
 * a message; bytes from 0x80 up, as in UTF-8, pass unchanged.
 */
#include "render/quoted_text.h"

#include "render/hex_digits.h"

namespace render {

namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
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

}  // namespace render
