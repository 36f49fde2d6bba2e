#include <gtest/gtest.h>

#include "glow/pixel.h"
#include "render/spots_log.h"

namespace render {
namespace {

// The log spells colours the web's way round, red first, straight from the pixel.
TEST(SpotsLog, ColoursAreWrittenRedFirst) {
  EXPECT_EQ(FormatColour(glow::PackRgb(0x12, 0x34, 0x56)), "#123456");
  EXPECT_EQ(FormatColour(0x00FF0000u), "#FF0000");
  EXPECT_EQ(FormatColour(0x000000FFu), "#0000FF");
  EXPECT_EQ(FormatColour(glow::PackRgb(0xAB, 0x0C, 0xF0)), "#AB0CF0");
}

TEST(SpotsLog, LineHoldsFrameCentreRadiusAndBothColours) {
  const glow::Spot spot{
      {17, 4}, 9, {8, -5, 26, 13}, {glow::PackRgb(255, 64, 0), glow::PackRgb(204, 51, 0)}};
  EXPECT_EQ(FormatSpotLine(12, spot),
            R"({"frame": 12, "x": 17, "y": 4, "radius": 9, "pen": "#FF4000", "brush": "#CC3300"})");
}

}  // namespace
}  // namespace render
