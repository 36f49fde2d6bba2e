// The render loop in-process: which picture is frame i, and how allocation failures surface.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "glow/drawing.h"
#include "glow/frame_cycle.h"
#include "glow/glow_pass.h"
#include "glow/surface.h"
#include "render/renderer.h"
#include "tests/render/test_support.h"

namespace render {
namespace {

// Copies line by line through Row, so two pictures compare by their visible pixels however their
// rows lie in memory, and the copy outlives the surface it came from.
std::vector<glow::Pixel> Pixels(glow::ConstSurfaceView view) {
  std::vector<glow::Pixel> pixels;
  for (int y = 0; y < view.height; ++y) {
    pixels.insert(pixels.end(), view.Row(y), view.Row(y) + view.width);
  }
  return pixels;
}

bool IsBlack(glow::ConstSurfaceView view) {
  for (glow::Pixel pixel : Pixels(view)) {
    if (pixel != glow::PIXEL_BLACK) {
      return false;
    }
  }
  return true;
}

// A spot is reported with the frame that drops it but is first seen in the next picture: picture 1
// is still black, and picture 2 shows the spot of frame 1 but not yet its own.
TEST(Renderer, FrameOneOfABlackStartIsBlackAndItsSpotShowsInFrameTwoOnly) {
  Renderer renderer;
  ASSERT_TRUE(renderer.Initialise({96, 48}, 2024));
  const RenderedFrame first = renderer.RenderFrame(glow::SpotMode::Drop);
  EXPECT_EQ(first.number, 1u);
  EXPECT_TRUE(IsBlack(first.picture));
  ASSERT_TRUE(first.dropped.has_value());
  const glow::Spot spot = *first.dropped;

  const RenderedFrame second = renderer.RenderFrame(glow::SpotMode::Drop);
  EXPECT_EQ(second.number, 2u);
  EXPECT_NE(second.picture.At(spot.centre.x, spot.centre.y), glow::PIXEL_BLACK);
  // The disc reaches its box widened by half the pen, and the glow spreads it one pixel further.
  const glow::Rect reach = spot.box.Inflate(glow::SPOT_PEN_WIDTH / 2 + 2);
  for (int y = 0; y < second.picture.height; ++y) {
    for (int x = 0; x < second.picture.width; ++x) {
      // Right and bottom are exclusive. The reach may stick out of the canvas and needs no
      // clipping, as the loops visit canvas pixels only.
      const bool inside = x >= reach.left && x < reach.right && y >= reach.top && y < reach.bottom;
      if (!inside) {
        // ASSERT ends the test at the first stray pixel instead of listing up to 96 x 48 = 4608 of
        // them.
        ASSERT_EQ(second.picture.At(x, y), glow::PIXEL_BLACK) << x << "," << y;
      }
    }
  }
}

TEST(Renderer, NoSpotsDrawsNoSpotAndBlackStaysBlack) {
  Renderer renderer;
  ASSERT_TRUE(renderer.Initialise({31, 17}, 5));
  for (int i = 0; i < 10; ++i) {
    const RenderedFrame frame = renderer.RenderFrame(glow::SpotMode::None);
    EXPECT_FALSE(frame.dropped.has_value());
    EXPECT_TRUE(IsBlack(frame.picture));
  }
}

// Frame 1 of a loaded picture is that picture glowed exactly once.
TEST(Renderer, LoadedPictureIsGlowedOnceBeforeFrameOneIsShown) {
  // One bright pixel lies inside and two sit in opposite corners, (0,0) and (11,8) of 12x9, so the
  // glow at the borders counts too.
  render::RgbImage start = render_test::BlackImage({12, 9});
  render_test::PixelAt(start, 5, 4) = glow::PackRgb(255, 255, 255);
  render_test::PixelAt(start, 0, 0) = glow::PackRgb(200, 10, 90);
  render_test::PixelAt(start, 11, 8) = glow::PackRgb(3, 250, 7);

  glow::Surface expected;
  ASSERT_TRUE(expected.Create(start.size));
  glow::CopyRect(expected.View(), {0, 0}, start.View(), start.View().Bounds());
  // The same pass with the same weights makes the expected picture, so the test checks how often
  // the renderer applies it, not its arithmetic.
  ASSERT_TRUE(glow::ApplyGlow(expected.View(), glow::FrameCycle::CENTER_ALPHA,
                              glow::FrameCycle::EDGE_ALPHA));

  Renderer renderer;
  ASSERT_TRUE(renderer.Initialise(start.size, 1));
  renderer.LoadPicture(start.View());
  const RenderedFrame first = renderer.RenderFrame(glow::SpotMode::None);
  EXPECT_EQ(Pixels(first.picture), Pixels(expected.ConstView()));
  // Without this, a glow that changes nothing would pass the comparison above.
  EXPECT_NE(Pixels(first.picture), start.pixels);
}

TEST(Renderer, SameSeedGivesTheSameFramesAndAnotherSeedOtherFrames) {
  const auto render = [](std::uint32_t seed) {
    Renderer renderer;
    // EXPECT, because gtest's ASSERT needs a function that returns void.
    EXPECT_TRUE(renderer.Initialise({40, 30}, seed));
    std::vector<glow::Pixel> last;
    for (int i = 0; i < 8; ++i) {
      last = Pixels(renderer.RenderFrame(glow::SpotMode::Drop).picture);
    }
    return last;
  };
  EXPECT_EQ(render(31337), render(31337));
  EXPECT_NE(render(31337), render(31338));
}

// Allocation functions that fail for the canvas-sized surfaces, or for the glow pass's two rows.
constexpr std::size_t SMALL_BLOCK = 4096;
// At four bytes a pixel, a 64x64 surface takes 16384 bytes and is refused, while a row of 64
// pixels takes 256 and is served.
void* FailLargeBlocks(std::size_t bytes) {
  return bytes > SMALL_BLOCK ? nullptr : glow::AllocateAligned(bytes);
}
void* FailSmallBlocks(std::size_t bytes) {
  return bytes <= SMALL_BLOCK ? nullptr : glow::AllocateAligned(bytes);
}

TEST(Renderer, CanvasThatCannotBeAllocatedFailsInitialise) {
  Renderer renderer(FailLargeBlocks);
  EXPECT_FALSE(renderer.Initialise({64, 64}, 1));
}

// Initialise has to succeed here, as its surfaces are above the limit; the refused rows show up
// later, as a frame whose glowed is false.
TEST(Renderer, GlowPassWithoutMemoryIsReportedNotHidden) {
  Renderer renderer(FailSmallBlocks);
  ASSERT_TRUE(renderer.Initialise({64, 64}, 1));
  EXPECT_FALSE(renderer.RenderFrame(glow::SpotMode::Drop).glowed);
}

}  // namespace
}  // namespace render
