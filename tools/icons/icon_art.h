// The application icon's artwork, a glowing disc on a dark rounded square, drawn at any size,
// and its reductions to the 16- and 256-colour palettes of the .ico images.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace icons {

struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A square picture, rows top-down, straight (not premultiplied) alpha.
struct RgbaImage {
  int size = 0;
  std::vector<Rgba> pixels;
  const Rgba& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

// The artwork at `size` × `size` pixels, each pixel averaged from 4 × 4 samples.
RgbaImage DrawIconArt(int size);

struct Palette {
  std::vector<Rgba> colours;  // opaque entries
};

// The 16 colours of the standard VGA palette, in the usual order.
Palette Vga16Palette();
// 256 colours: a 6 × 6 × 6 cube, then a 40-step ramp through the artwork's warm tones.
Palette Warm256Palette();

// A paletted picture: one index per pixel, and a transparency mask (true: transparent).
struct IndexedImage {
  int size = 0;
  std::vector<std::uint8_t> indices;
  std::vector<bool> transparent;
};

// Pixels at least half opaque take the nearest palette colour of their colour laid over black;
// the rest become transparent.
IndexedImage Reduce(const RgbaImage& picture, const Palette& palette);

}  // namespace icons
