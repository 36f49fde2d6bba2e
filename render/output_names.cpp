/*
 * Makes the names of numbered frame files and reads the number back from such a name. Both
 * directions share StemOf and the digit count, so a change to the pattern must be made in both.
 */
#include "render/output_names.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace render {

namespace {

constexpr int FRAME_NUMBER_DIGITS = 6;

bool HasPngExtension(const std::string& name) {
  constexpr std::string_view extension = ".png";
  // A name that is just ".png" would leave an empty stem, so it counts as having no extension.
  if (name.size() <= extension.size()) {
    return false;
  }
  return std::equal(
      extension.begin(), extension.end(), name.end() - extension.size(),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::string StemOf(const std::filesystem::path& output) {
  std::string stem = output.filename().string();
  if (HasPngExtension(stem)) {
    stem.resize(stem.size() - 4);
  }
  return stem;
}

}  // namespace

std::filesystem::path FrameFilePath(const std::filesystem::path& output, std::uint32_t frame) {
  const std::string stem = StemOf(output);
  std::string number = std::to_string(frame);
  // Frame 42 becomes "000042"; a number of seven digits is written whole, and FrameNumberOf does
  // not recognise it.
  if (number.size() < FRAME_NUMBER_DIGITS) {
    number.insert(0, FRAME_NUMBER_DIGITS - number.size(), '0');
  }
  std::filesystem::path path = output;
  path.replace_filename(stem + "-" + number + ".png");
  return path;
}

std::optional<std::uint32_t> FrameNumberOf(const std::filesystem::path& output,
                                           std::string_view fileName) {
  const std::string prefix = StemOf(output) + "-";
  constexpr std::string_view suffix = ".png";
  // The exact length leaves room for six digits and nothing else, so the number stays below
  // 1000000 and cannot overflow. Zero is returned like any other number; callers check the range.
  if (fileName.size() != prefix.size() + FRAME_NUMBER_DIGITS + suffix.size() ||
      !fileName.starts_with(prefix) || !fileName.ends_with(suffix)) {
    return std::nullopt;
  }
  std::uint32_t number = 0;
  for (char c : fileName.substr(prefix.size(), FRAME_NUMBER_DIGITS)) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
      return std::nullopt;
    }
    number = number * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return number;
}

}  // namespace render
