/*
 * These tests follow a coloured spot from random numbers to pixels. Four draws are turned into a
 * centre, radius, band and shade; band and shade choose the pen and brush colours; and the spot is
 * drawn and blended into the canvas. Where randomness is involved, a second generator with the
 * same seed replays the draws, which shows both the values used and how many were taken. The
 * colour and geometry rules are checked from tables with worked results.
 */
#include <gtest/gtest.h>

#include "glow/drawing.h"
#include "glow/spot.h"
#include "test_pictures.h"

namespace glow {
namespace {

using testing::CopyOf;
using testing::FillRandom;
using testing::MakeSurface;

// Colours are listed as red, green, blue. In every row the brush is the pen times 0.8 with the
// fraction dropped, for example 83 to 66 and 216 to 172.
struct ColourRow {
  int band;
  int shade;
  int pen[3];
  int brush[3];
};

// Every colour the rule yields. The cyan-to-orange rows for shades 2, 4, 6 and 8 differ from
// exact-fraction arithmetic and so pin down the double computation.
const ColourRow COLOUR_TABLE[] = {
    {0, 0, {255, 255, 0}, {204, 204, 0}},     {1, 0, {255, 64, 0}, {204, 51, 0}},
    {1, 1, {255, 83, 0}, {204, 66, 0}},       {1, 2, {255, 102, 0}, {204, 81, 0}},
    {1, 3, {255, 121, 0}, {204, 96, 0}},      {1, 4, {255, 140, 0}, {204, 112, 0}},
    {1, 5, {255, 159, 0}, {204, 127, 0}},     {1, 6, {255, 178, 0}, {204, 142, 0}},
    {1, 7, {255, 197, 0}, {204, 157, 0}},     {1, 8, {255, 216, 0}, {204, 172, 0}},
    {1, 9, {255, 235, 0}, {204, 188, 0}},     {2, 0, {0, 255, 255}, {0, 204, 204}},
    {2, 1, {25, 235, 229}, {20, 188, 183}},   {2, 2, {50, 216, 204}, {40, 172, 163}},
    {2, 3, {76, 197, 178}, {60, 157, 142}},   {2, 4, {101, 178, 153}, {80, 142, 122}},
    {2, 5, {127, 159, 127}, {101, 127, 101}}, {2, 6, {153, 140, 101}, {122, 112, 80}},
    {2, 7, {178, 121, 76}, {142, 96, 60}},    {2, 8, {204, 102, 50}, {163, 81, 40}},
    {2, 9, {229, 83, 25}, {183, 66, 20}},     {3, 0, {0, 255, 255}, {0, 204, 204}},
};

TEST(SpotColours, EveryBandAndShadeGivesItsTableColour) {
  for (const ColourRow& row : COLOUR_TABLE) {
    const SpotColours colours = ChooseSpotColours(row.band, row.shade);
    EXPECT_EQ(colours.pen, PackRgb(row.pen[0], row.pen[1], row.pen[2]))
        << "band " << row.band << " shade " << row.shade;
    EXPECT_EQ(colours.brush, PackRgb(row.brush[0], row.brush[1], row.brush[2]))
        << "band " << row.band << " shade " << row.shade;
  }
}

// The table lists bands 0 and 3 at shade 0 only; this test extends those two rows to the remaining
// shades.
TEST(SpotColours, OuterQuartersIgnoreTheShade) {
  for (int shade = 0; shade < SPOT_SHADES; ++shade) {
    EXPECT_EQ(ChooseSpotColours(0, shade), ChooseSpotColours(0, 0)) << shade;
    EXPECT_EQ(ChooseSpotColours(3, shade), ChooseSpotColours(3, 0)) << shade;
  }
}

TEST(ChooseSpot, DrawsGiveCentreRadiusAndBox) {
  struct Case {
    Size area;
    SpotDraws draws;
    Point centre;
    int radius;
    int band;
    int shade;
  };
  // Each draw is reduced by a remainder before use: for the 100 by 50 area, y = 60 mod 50 = 10.
  // The radius averages q and W / 10, so a width of 768 gives 38 to 76. All divisions drop the
  // fraction, which is why areas narrower than ten pixels end with radius 0, a spot whose box is a
  // single point.
  const Case cases[] = {
      // x = 1000 mod 768, q = 500 / 10 = 50, W / 10 = 76: (50 + 76) / 2 = 63.
      {{768, 348}, {1000, 20000, 500, 27}, {232, 164}, 63, 1, 7},
      {{768, 348}, {0, 0, 0, 0}, {0, 0}, 38, 0, 0},
      {{768, 348}, {767, 347, 767, 9}, {767, 347}, 76, 3, 9},
      // q = 32767 mod 768 = 511: (51 + 76) / 2.
      {{768, 348}, {384, 1, 32767, 10}, {384, 1}, 63, 2, 0},
      {{100, 50}, {74, 60, 99, 3}, {74, 10}, (9 + 10) / 2, 2, 3},
      {{7, 3}, {5, 5, 5, 5}, {5, 2}, 0, 2, 5},
      {{1, 1}, {32767, 32767, 32767, 32767}, {0, 0}, 0, 0, 7},
  };
  for (const Case& c : cases) {
    const Spot spot = ChooseSpot(c.area, c.draws);
    SCOPED_TRACE(::testing::Message() << "draws " << c.draws.x << "," << c.draws.y);
    EXPECT_EQ(spot.centre, c.centre);
    EXPECT_EQ(spot.radius, c.radius);
    // The box is not clipped: a centre at (0, 0) with radius 38 starts at −38, and clipping is
    // left to the drawing.
    EXPECT_EQ(spot.box, (Rect{c.centre.x - c.radius, c.centre.y - c.radius, c.centre.x + c.radius,
                              c.centre.y + c.radius}));
    EXPECT_EQ(spot.colours, ChooseSpotColours(c.band, c.shade));
  }
}

TEST(ChooseSpot, LeftQuarterIsAlwaysYellowAndRightQuarterAlwaysCyan) {
  const Size area{768, 348};
  for (int x = 0; x < area.width; ++x) {
    for (int shade = 0; shade < SPOT_SHADES; ++shade) {
      const Spot spot = ChooseSpot(area, {x, 5, 100, shade});
      // For a width of 768 the quarters change at 192 and 576. The columns between them depend on
      // the shade and are not checked here.
      if (x < area.width / 4) {
        ASSERT_EQ(spot.colours.pen, PackRgb(255, 255, 0)) << x;
      } else if (x >= 3 * area.width / 4) {
        ASSERT_EQ(spot.colours.pen, PackRgb(0, 255, 255)) << x;
      }
    }
  }
}

TEST(DrawSpotNumbers, TakesExactlyFourNumbersInOrderAndNoneForAnEmptyArea) {
  CrtRandom random(42);
  CrtRandom reference(42);
  const auto draws = DrawSpotNumbers({768, 348}, random);
  ASSERT_TRUE(draws.has_value());
  EXPECT_EQ(draws->x, reference.Next());
  EXPECT_EQ(draws->y, reference.Next());
  EXPECT_EQ(draws->size, reference.Next());
  EXPECT_EQ(draws->shade, reference.Next());
  // If the fifth number also agrees, exactly four were consumed; one draw more or less would put
  // the two generators out of step.
  EXPECT_EQ(random.Next(), reference.Next());

  for (const Size empty : {Size{0, 348}, Size{768, 0}, Size{0, 0}}) {
    EXPECT_FALSE(DrawSpotNumbers(empty, random).has_value());
  }
  // The three refused calls must not have advanced the generator, otherwise an empty area would
  // change all spots that follow.
  EXPECT_EQ(random.Next(), reference.Next());
}

TEST(DropSpot, DrawsTheSpotAtFullStrengthThenBlendsItAtHalf) {
  const Size area{96, 48};
  Surface canvas = MakeSurface(area);
  FillRandom(canvas.View(), 9);
  Surface frameImage = MakeSurface(area);
  const Surface before = CopyOf(canvas.ConstView());

  CrtRandom random(2024);
  CrtRandom same(2024);
  const auto spot = DropSpot(canvas.View(), area, frameImage.View(), random);
  ASSERT_TRUE(spot.has_value());
  // The second generator has the same seed and has not been used, so it yields the four numbers
  // that DropSpot took.
  EXPECT_EQ(*spot, ChooseSpot(area, *DrawSpotNumbers(area, same)));

  // The spot as drawn on its own over the old canvas, blended at 128, is what the canvas shows.
  Surface drawn = CopyOf(before.ConstView());
  DrawEllipse(drawn.View(), spot->box, {spot->colours.pen, SPOT_PEN_WIDTH, spot->colours.brush});
  int changed = 0;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      // Outside the ellipse the drawn picture equals the old one, so this one formula gives the
      // expected value for every pixel of the area.
      const Pixel expected =
          BlendPixel(drawn.View().At(x, y), before.View().At(x, y), SPOT_BLEND_ALPHA);
      ASSERT_EQ(canvas.View().At(x, y), expected) << x << "," << y;
      changed += canvas.View().At(x, y) != before.View().At(x, y);
    }
  }
  // Guards against a spot that leaves hardly a trace, in which case the comparison above would
  // prove little.
  EXPECT_GT(changed, 20);
}

TEST(DropSpot, SpotAtTheEdgeIsClippedAndStillBlended) {
  const Size area{200, 120};
  Surface canvas = MakeSurface(area);
  Surface frameImage = MakeSurface(area);
  // A seed whose first draws put the centre in the bottom-left corner of the area.
  std::optional<std::uint32_t> seed;
  // Seeds are tried in order until one lands in the corner. Each candidate gets its own generator,
  // so the seed found here reproduces the same spot in DropSpot.
  for (std::uint32_t candidate = 0; candidate < 200000 && !seed; ++candidate) {
    CrtRandom probe(candidate);
    const Spot spot = ChooseSpot(area, *DrawSpotNumbers(area, probe));
    if (spot.centre.x <= 2 && spot.centre.y >= area.height - 3) {
      seed = candidate;
    }
  }
  ASSERT_TRUE(seed.has_value());
  CrtRandom random(*seed);
  const auto spot = DropSpot(canvas.View(), area, frameImage.View(), random);
  ASSERT_TRUE(spot.has_value());
  // With a width of 200 the radius is at least 20 / 2 = 10. A centre at x ≤ 2 and y ≥ 117
  // therefore gives a box from −8 or less down to 127 or more, past both edges.
  ASSERT_LT(spot->box.left, 0);
  ASSERT_GT(spot->box.bottom, area.height);
  const Pixel centre = canvas.View().At(spot->centre.x, spot->centre.y);
  // The canvas was black, so the middle of the spot must be the brush colour mixed with black.
  EXPECT_EQ(centre, BlendPixel(spot->colours.brush, PIXEL_BLACK, 128));
}

TEST(DropSpot, EmptyAreaDrawsNothingAndTakesNoNumber) {
  Surface canvas = MakeSurface({10, 10});
  Surface frameImage = MakeSurface({10, 10});
  CrtRandom random(5);
  // Only the area is empty here, while both surfaces have pixels, so the refusal has to come from
  // the area.
  EXPECT_FALSE(DropSpot(canvas.View(), {0, 0}, frameImage.View(), random).has_value());
  EXPECT_TRUE(testing::IsAllBlack(canvas.ConstView()));
  CrtRandom reference(5);
  EXPECT_EQ(random.Next(), reference.Next());
}

}  // namespace
}  // namespace glow
