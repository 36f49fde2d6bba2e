/*
 * Drops one random disc into the canvas. DropSpot draws four numbers, ChooseSpot turns them into
 * centre, radius, box and colours, and the disc is then painted on the frame image and blended
 * back into the canvas. The numbers come from the caller's generator in a fixed order, so the same
 * seed and area repeat the same spots.
 */
#include "glow/spot.h"

#include "glow/drawing.h"
#include "glow/glow_taps.h"

namespace glow {

namespace {

// Shade positions: 0 is yellow, 1 orange, 2 cyan.
constexpr double SHADE_STEP = 0.1;
constexpr double SHADE_MAX = 2.0;
constexpr double BRUSH_DIMMING = 0.8;

int Truncate(double value) {
  return TruncateToInt32(value);
}

}  // namespace

// Slides from yellow at 0 through orange at 1 to cyan at 2, each shade step moving a tenth back
// towards yellow. Band 2 with shade 5 gives 1.5: pen 127, 159, 127 and, from those truncated
// values, brush 101, 127, 101.
SpotColours ChooseSpotColours(int band, int shade) {
  double h = band - shade * SHADE_STEP;
  // The clamps make band 0 yellow for shades 0 to 9, and band 3 cyan, since 3 − 0.9 still exceeds
  // 2.
  if (h < 0.0) {
    h = 0.0;
  } else if (h > SHADE_MAX) {
    h = SHADE_MAX;
  }
  int red = 0;
  int green = 0;
  int blue = 0;
  if (h < 1.0) {
    const double w = 1.0 - h;
    red = Truncate(255.0 * h + 255.0 * w);
    green = Truncate(64.0 * h + 255.0 * w);
  } else {
    const double u = 2.0 - h;
    const double v = h - 1.0;
    red = Truncate(255.0 * u);
    green = Truncate(64.0 * u + 255.0 * v);
    blue = Truncate(255.0 * v);
  }
  return {PackRgb(red, green, blue),
          PackRgb(Truncate(red * BRUSH_DIMMING), Truncate(green * BRUSH_DIMMING),
                  Truncate(blue * BRUSH_DIMMING))};
}

Spot ChooseSpot(Size area, const SpotDraws& draws) {
  const int x = draws.x % area.width;
  const int y = draws.y % area.height;
  const int q = draws.size % area.width;
  const int k = draws.shade % SPOT_SHADES;
  // x is below the width, so this stays within 0 to 3: x 500 of 800 gives 2.
  const int band = 4 * x / area.width;
  // In a width of 800, q runs from 0 to 799 and the radius from 40 to 79.
  const int radius = (q / 10 + area.width / 10) / 2;
  return {
      {x, y}, radius, {x - radius, y - radius, x + radius, y + radius}, ChooseSpotColours(band, k)};
}

std::optional<SpotDraws> DrawSpotNumbers(Size area, CrtRandom& random) {
  if (area.IsEmpty()) {
    return std::nullopt;
  }
  SpotDraws draws{};
  draws.x = random.Next();
  draws.y = random.Next();
  draws.size = random.Next();
  draws.shade = random.Next();
  return draws;
}

std::optional<Spot> DropSpot(SurfaceView canvas, Size area, SurfaceView frameImage,
                             CrtRandom& random) {
  const std::optional<SpotDraws> draws = DrawSpotNumbers(area, random);
  if (!draws) {
    return std::nullopt;
  }
  const Spot spot = ChooseSpot(area, *draws);

  // Outside the disc the frame image equals the canvas and the blend leaves the canvas exactly
  // as it was, so only the disc's box (widened by the pen that straddles its outline) is copied,
  // drawn and blended.
  const Rect touched = spot.box.Inflate(SPOT_PEN_WIDTH / 2 + 1)
                           .Intersect(Rect::FromSize(area))
                           .Intersect(canvas.Bounds())
                           .Intersect(frameImage.Bounds());
  if (touched.IsEmpty()) {
    return spot;
  }
  const Point origin{touched.left, touched.top};
  // Replaces what the frame image held in this box; left there, it would be blended into the
  // canvas around the disc.
  CopyRect(frameImage, origin, canvas, touched);
  const EllipseStyle style{spot.colours.pen, SPOT_PEN_WIDTH, spot.colours.brush};
  DrawEllipse(frameImage, spot.box, style);
  BlendConstantAlpha(canvas, origin, frameImage, touched, SPOT_BLEND_ALPHA);
  return spot;
}

}  // namespace glow
