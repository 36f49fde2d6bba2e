/*
 * Computes the icon from formulas instead of a stored picture, then reduces it to palettes.
 * DrawIconArt averages points of SampleScene, which works in unit coordinates, so one scene serves
 * every size. Reduce maps the result to the nearest entries of a palette and keeps transparency in
 * a separate mask. Both palettes begin with black, the index Reduce gives to transparent pixels.
 */
#include "icons/icon_art.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace icons {

namespace {

struct Colour {
  double red;
  double green;
  double blue;
};

Colour Mix(const Colour& from, const Colour& to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {from.red + (to.red - from.red) * t, from.green + (to.green - from.green) * t,
          from.blue + (to.blue - from.blue) * t};
}

// The scene in unit coordinates (0..1, y downwards): colour and coverage at one point.
struct Sample {
  Colour colour;
  double alpha;
};

constexpr Colour BACKGROUND{14, 12, 24};
constexpr Colour GLOW{255, 150, 30};
constexpr Colour CORE{255, 252, 215};
constexpr Colour BODY{255, 214, 50};
constexpr Colour RIM{255, 140, 10};
constexpr double DISC_RADIUS = 0.25;
constexpr double GLOW_REACH = 0.11;  // distance over which the glow falls by 1/e
constexpr double SQUARE_INSET = 0.02;
constexpr double CORNER_RADIUS = 0.2;

// Signed distance to the rounded square that is the icon's canvas (negative inside).
double RoundedSquareDistance(double x, double y) {
  // The half side is 0.48 and the straight part reaches 0.28 from the centre. At (0.98, 0.5) dx is
  // 0.2 and the result 0, on the edge; at (0.98, 0.98) the root is about 0.283, so the point lies
  // 0.083 outside the rounded corner.
  const double half = 0.5 - SQUARE_INSET;
  const double inner = half - CORNER_RADIUS;
  const double dx = std::max(std::abs(x - 0.5) - inner, 0.0);
  const double dy = std::max(std::abs(y - 0.5) - inner, 0.0);
  return std::sqrt(dx * dx + dy * dy) - CORNER_RADIUS;
}

Sample SampleScene(double x, double y) {
  if (RoundedSquareDistance(x, y) > 0.0) {
    return {{0, 0, 0}, 0.0};
  }
  const double d = std::hypot(x - 0.5, y - 0.5);
  Colour colour;
  if (d <= DISC_RADIUS) {
    // The disc: a white-hot centre, a yellow body and an orange rim, as the spot painter's pen
    // and brush give a fresh disc.
    const double t = d / DISC_RADIUS;
    // Both branches give BODY at t = 0.75, so no seam shows there. Halfway out, d = 0.125, t is
    // 0.5 and the colour is two thirds of the way from CORE to BODY.
    colour = t < 0.75 ? Mix(CORE, BODY, t / 0.75) : Mix(BODY, RIM, (t - 0.75) / 0.25);
  } else {
    // The glow: the disc's light spreading into the dark canvas and fading.
    const double strength = std::exp(-(d - DISC_RADIUS) / GLOW_REACH);
    // Strength is 1 at the disc's edge and about 0.37 at d = 0.36, one GLOW_REACH further out.
    colour = Mix(BACKGROUND, GLOW, strength);
  }
  return {colour, 1.0};
}

std::uint8_t ToByte(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The largest result is 9 × 255² = 585225, well within an int.
int SquaredDistance(const Rgba& a, const Rgba& b) {
  const int dr = a.red - b.red;
  const int dg = a.green - b.green;
  const int db = a.blue - b.blue;
  // Weighted towards green, as the eye is.
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

RgbaImage DrawIconArt(int size) {
  constexpr int SAMPLES = 4;
  RgbaImage picture{size, std::vector<Rgba>(static_cast<std::size_t>(size * size))};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double red = 0;
      double green = 0;
      double blue = 0;
      double alpha = 0;
      for (int sy = 0; sy < SAMPLES; ++sy) {
        for (int sx = 0; sx < SAMPLES; ++sx) {
          // Samples sit at the centres of a 4 × 4 grid inside the pixel, at offsets 0.125, 0.375,
          // 0.625 and 0.875.
          const double u = (x + (sx + 0.5) / SAMPLES) / size;
          const double v = (y + (sy + 0.5) / SAMPLES) / size;
          const Sample sample = SampleScene(u, v);
          // Weighting by alpha keeps the black of points outside the square from darkening the
          // edge.
          red += sample.colour.red * sample.alpha;
          green += sample.colour.green * sample.alpha;
          blue += sample.colour.blue * sample.alpha;
          alpha += sample.alpha;
        }
      }
      Rgba& pixel = picture.pixels[static_cast<std::size_t>(y * size + x)];
      // Dividing by the summed alpha averages the covered samples alone. With 4 of 16 covered, the
      // colour is that of those four and alpha is 63.75, rounded to 64. A pixel with no coverage
      // stays at its default, transparent black.
      if (alpha > 0) {
        pixel = {ToByte(red / alpha), ToByte(green / alpha), ToByte(blue / alpha),
                 ToByte(255.0 * alpha / (SAMPLES * SAMPLES))};
      }
    }
  }
  return picture;
}

Palette Vga16Palette() {
  return {{{0, 0, 0, 255},
           {128, 0, 0, 255},
           {0, 128, 0, 255},
           {128, 128, 0, 255},
           {0, 0, 128, 255},
           {128, 0, 128, 255},
           {0, 128, 128, 255},
           {192, 192, 192, 255},
           {128, 128, 128, 255},
           {255, 0, 0, 255},
           {0, 255, 0, 255},
           {255, 255, 0, 255},
           {0, 0, 255, 255},
           {255, 0, 255, 255},
           {0, 255, 255, 255},
           {255, 255, 255, 255}}};
}

Palette Warm256Palette() {
  Palette palette;
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        // Steps of 51 run from 0 to 255, and a colour's index is 36r + 6g + b, filling 0 to 215.
        palette.colours.push_back({static_cast<std::uint8_t>(r * 51),
                                   static_cast<std::uint8_t>(g * 51),
                                   static_cast<std::uint8_t>(b * 51), 255});
      }
    }
  }
  // Dark canvas to glow, glow to body, body to white-hot core: 40 steps.
  const Colour stops[] = {BACKGROUND, GLOW, BODY, CORE};
  // Each segment includes its first stop and leaves out its last, which the next one supplies;
  // CORE is added at the end. That is 3 × 13 + 1 = 40 entries, with GLOW at 229, BODY at 242 and
  // CORE at 255, so the indices just fit a byte.
  constexpr int STEPS_PER_SEGMENT = 13;
  for (int segment = 0; segment < 3; ++segment) {
    for (int step = 0; step < STEPS_PER_SEGMENT; ++step) {
      const Colour c =
          Mix(stops[segment], stops[segment + 1], static_cast<double>(step) / STEPS_PER_SEGMENT);
      palette.colours.push_back({ToByte(c.red), ToByte(c.green), ToByte(c.blue), 255});
    }
  }
  palette.colours.push_back({ToByte(CORE.red), ToByte(CORE.green), ToByte(CORE.blue), 255});
  return palette;
}

IndexedImage Reduce(const RgbaImage& picture, const Palette& palette) {
  IndexedImage reduced{picture.size, {}, {}};
  reduced.indices.reserve(picture.pixels.size());
  reduced.transparent.reserve(picture.pixels.size());
  for (const Rgba& pixel : picture.pixels) {
    // Eight of 16 samples give 127.5, which ToByte rounds to 128, so a half-covered pixel counts
    // as opaque.
    if (pixel.alpha < 128) {
      reduced.indices.push_back(0);
      reduced.transparent.push_back(true);
      continue;
    }
    // Laying over black scales the colour by alpha: red 200 at alpha 128 becomes 100.
    const Rgba over{static_cast<std::uint8_t>(pixel.red * pixel.alpha / 255),
                    static_cast<std::uint8_t>(pixel.green * pixel.alpha / 255),
                    static_cast<std::uint8_t>(pixel.blue * pixel.alpha / 255), 255};
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette.colours.size(); ++i) {
      const int distance = SquaredDistance(over, palette.colours[i]);
      // The strict comparison makes the lowest index win a tie, as when a ramp colour repeats one
      // of the cube.
      if (distance < bestDistance) {
        best = static_cast<int>(i);
        bestDistance = distance;
      }
    }
    reduced.indices.push_back(static_cast<std::uint8_t>(best));
    reduced.transparent.push_back(false);
  }
  return reduced;
}

}  // namespace icons
