// The icon files: a Windows .ico holding every image of the icon group, and PNGs for other
// desktops.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "icons/icon_art.h"

namespace icons {

enum class ColourDepth { Colours16, Colours256, TrueColour };

struct IcoImage {
  int size;
  ColourDepth depth;
};

// The nine images of icon group 128: 48, 32 and 16 pixels at true colour, 256 and 16 colours.
std::span<const IcoImage> StandardIcoImages();

// The bytes of an .ico file with the given images of the artwork.
std::vector<std::uint8_t> MakeIco(std::span<const IcoImage> images);

// The bytes of an 8-bit RGBA PNG of `picture`; the same picture always gives the same bytes.
std::vector<std::uint8_t> MakePng(const RgbaImage& picture);

// Writes `bytes` to `path`, creating its folder; throws std::runtime_error on failure.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace icons
