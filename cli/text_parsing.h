// Strict parsing of the numbers and sizes given on the command line: anything that is not
// exactly what it should be is refused rather than guessed at; and sizes written back in the
// same form. Every program with a command line uses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "glow/geometry.h"

namespace cli {

// Digits of `base` only, 10 or 16 (hexadecimal in either case; no sign, no spaces, no "0x"), and
// the value fits in 32 bits.
std::optional<std::uint32_t> ParseUnsigned32(std::string_view text, int base = 10);

// "WxH" with both sides decimal digits that fit in an int. Zero sides are returned as they are:
// whether a size is allowed is for glow::IsSizeAllowed to say.
std::optional<glow::Size> ParseSize(std::string_view text);

// `size` as "WxH", the form ParseSize reads: how every message writes a size.
std::string SizeText(glow::Size size);

}  // namespace cli
