/*
 * Builds the name of a numbered frame file from the output's name, in the same folder: "out.PNG"
 * and frame 7 give "out-000007.png".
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
  // A name that is nothing but ".png" counts as a stem, so it never becomes empty.
  if (name.size() <= extension.size()) {
    return false;
  }
  return std::equal(
      extension.begin(), extension.end(), name.end() - extension.size(),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::filesystem::path FrameFilePath(const std::filesystem::path& output, std::uint32_t frame) {
  std::string stem = output.filename().string();
  if (HasPngExtension(stem)) {
    stem.resize(stem.size() - 4);
  }
  std::string number = std::to_string(frame);
  // Longer numbers keep all their digits: 1000000 stays as it is, and the unsigned subtraction
  // below cannot wrap.
  if (number.size() < FRAME_NUMBER_DIGITS) {
    number.insert(0, FRAME_NUMBER_DIGITS - number.size(), '0');
  }
  std::filesystem::path path = output;
  path.replace_filename(stem + "-" + number + ".png");
  return path;
}

}  // namespace render
