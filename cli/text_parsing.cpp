/*
 * Turns command-line text into numbers and sizes, and sizes back into text. ParseSize hands each
 * side to ParseUnsigned32, so both sides obey the same digit rules, and failure is an empty
 * optional rather than an exception.
 */
#include "cli/text_parsing.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace cli {

namespace {

bool IsDigit(char c, int base) {
  if (c >= '0' && c <= '9') {
    return c - '0' < base;
  }
  // Setting bit 0x20 maps 'A' (0x41) to 'a' (0x61), so one range check covers both cases.
  const char lower = static_cast<char>(c | 0x20);
  return base == 16 && lower >= 'a' && lower <= 'f';
}

}  // namespace

std::optional<std::uint32_t> ParseUnsigned32(std::string_view text, int base) {
  // from_chars alone would accept a prefix; every character must be a digit.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [base](char c) { return IsDigit(c, base); })) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  // The text is all digits by now, so what is left to fail is a value beyond 32 bits, such as
  // 4294967296.
  if (error != std::errc{} || stop != end) {
    return std::nullopt;
  }
  return value;
}

std::optional<glow::Size> ParseSize(std::string_view text) {
  // Splits at the first 'x'; in "1x2x3" the height becomes "2x3", which is refused because 'x' is
  // not a digit.
  const std::size_t separator = text.find('x');
  if (separator == std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<std::uint32_t> width = ParseUnsigned32(text.substr(0, separator));
  const std::optional<std::uint32_t> height = ParseUnsigned32(text.substr(separator + 1));
  constexpr std::uint32_t largest = std::numeric_limits<int>::max();
  if (!width || !height || *width > largest || *height > largest) {
    return std::nullopt;
  }
  return glow::Size{static_cast<int>(*width), static_cast<int>(*height)};
}

std::string SizeText(glow::Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace cli
