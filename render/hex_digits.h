// Bytes written as upper-case hexadecimal, the one way the renderer spells them in its messages
// and logs.
#pragma once

#include <string>

namespace render {

// Appends the low eight bits of `byte` as two upper-case hexadecimal digits.
inline void AppendHexByte(std::string& text, unsigned byte) {
  static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
  text += HEX_DIGITS[(byte >> 4) & 0xF];
  text += HEX_DIGITS[byte & 0xF];
}

}  // namespace render
