// The spot painter: one new spot a frame, a disc drawn with a pen and a brush, its colour
// following the quarter of the width it lands in.
#pragma once

#include <optional>

#include "glow/geometry.h"
#include "glow/pixel.h"
#include "glow/random.h"
#include "glow/surface.h"

namespace glow {

inline constexpr int SPOT_PEN_WIDTH = 6;
inline constexpr int SPOT_BLEND_ALPHA = 128;
inline constexpr int SPOT_SHADES = 10;

// The four random numbers a spot is made from, as drawn, in the order they are drawn.
struct SpotDraws {
  int x;
  int y;
  int size;
  int shade;
};

// The outline and the fill of a spot, as pixels.
struct SpotColours {
  Pixel pen;
  Pixel brush;
  friend bool operator==(const SpotColours&, const SpotColours&) = default;
};

struct Spot {
  Point centre;
  int radius;  // half the width of the box
  Rect box;
  SpotColours colours;
  friend bool operator==(const Spot&, const Spot&) = default;
};

// The colours of a spot whose centre lies in quarter `band` (0..3) of the width, for shade draw
// `shade` (0..9): yellow, orange and cyan stops, interpolated in double arithmetic.
SpotColours ChooseSpotColours(int band, int shade);

// The spot that four draws give in an area of `area` (not empty).
Spot ChooseSpot(Size area, const SpotDraws& draws);

// Draws the four numbers in order. Takes none when the area is empty.
std::optional<SpotDraws> DrawSpotNumbers(Size area, CrtRandom& random);

// Drops one spot into the canvas: drawn at full strength on `frameImage` over a copy of the
// canvas, then blended into the canvas at SPOT_BLEND_ALPHA. `area` is the client size the spot is
// placed in. An empty area draws nothing and takes no random number.
std::optional<Spot> DropSpot(SurfaceView canvas, Size area, SurfaceView frameImage,
                             CrtRandom& random);

}  // namespace glow
