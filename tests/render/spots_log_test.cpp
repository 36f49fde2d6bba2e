#include <gtest/gtest.h>

#include "glow/pixel.h"
#include "render/spots_log.h"

namespace render {
namespace {

// A COLORREF stores blue in its high byte; the log spells colours the web's way round.
TEST(SpotsLog, ColoursAreWrittenRedFirstFromColorRef) {
  EXPECT_EQ(FormatColour(glow::MakeColorRef(0x12, 0x34, 0x56)), "#123456");
  EXPECT_EQ(FormatColour(0x00FF0000u), "#0000FF");
  EXPECT_EQ(FormatColour(0x000000FFu), "#FF0000");
  EXPECT_EQ(FormatColour(glow::MakeColorRef(0xAB, 0x0C, 0xF0)), "#AB0CF0");
}

TEST(SpotsLog, LineHoldsFrameCentreRadiusAndBothColours) {
  const glow::Spot spot{{17, 4},
                        9,
                        {8, -5, 26, 13},
                        {glow::MakeColorRef(255, 64, 0), glow::MakeColorRef(204, 51, 0)}};
  EXPECT_EQ(FormatSpotLine(12, spot),
            R"({"frame": 12, "x": 17, "y": 4, "radius": 9, "pen": "#FF4000", "brush": "#CC3300"})");
}

}  // namespace
}  // namespace render
