/*
 * Checks surfaces, views, pixel packing and the drawing operations on small pictures whose right
 * result can be worked out independently. Transfers are compared with a slow pixel-by-pixel
 * reference that tests every coordinate against both surfaces, over one shared table of clipping
 * cases. Blending is pinned by worked values for a single pixel, and the rectangle blend is then
 * measured against that single-pixel function. Ellipses are probed at chosen points, by symmetry,
 * and by comparing a clipped drawing with the same drawing on a larger surface.
 */
#include <gtest/gtest.h>

#include "glow/drawing.h"
#include "test_pictures.h"

namespace glow {
namespace {

using testing::CopyOf;
using testing::Fill;
using testing::FillRandom;
using testing::MakeSurface;

// An allocator that fails every request, to reach the out-of-memory path of Create without using
// up memory.
void* RefuseAllocation(std::size_t) {
  return nullptr;
}

TEST(Surface, FreshSurfaceIsBlackWithAlignedPaddedRows) {
  // Widths 15 and 17 lie on either side of 16, so rows without padding would be likely to start
  // off the alignment.
  for (const Size size : {Size{1, 1}, Size{15, 2}, Size{17, 3}, Size{768, 348}}) {
    Surface surface;
    ASSERT_TRUE(surface.Create(size));
    const SurfaceView view = surface.View();
    EXPECT_EQ(view.GetSize(), size);
    EXPECT_GE(view.stride, size.width);
    // The last row's address depends on both the start of the block and the stride, so with more
    // than one row this also catches an unpadded stride.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(view.Row(view.height - 1)) % PIXEL_ALIGNMENT, 0u);
    EXPECT_TRUE(testing::IsAllBlack(view));
  }
}

TEST(Surface, RefusesEmptyOversizedAndUnallocatableSizes) {
  // Zero, negative and too long sides, and finally 40000 by 40000, which is 1.6 billion pixels.
  const Size refused[] = {{0, 5}, {5, 0}, {-3, 4}, {Surface::MAX_SIDE + 1, 1}, {40000, 40000}};
  for (const Size size : refused) {
    Surface surface;
    EXPECT_FALSE(surface.Create(size)) << size.width << "x" << size.height;
    EXPECT_FALSE(surface.IsCreated());
  }
  Surface surface;
  // The size is acceptable here, so only the failed allocation can make Create return false.
  EXPECT_FALSE(surface.Create({8, 8}, RefuseAllocation));
  EXPECT_FALSE(surface.IsCreated());
  EXPECT_TRUE(surface.View().IsEmpty());
}

TEST(Surface, MovingHandsOverThePixels) {
  Surface first = MakeSurface({4, 4});
  first.View().At(1, 1) = 0x123456;
  Surface second = std::move(first);
  // The moved-from surface must let go of its pixels, or two objects would own the same memory.
  EXPECT_FALSE(first.IsCreated());
  EXPECT_TRUE(first.View().IsEmpty());
  EXPECT_EQ(second.View().At(1, 1), 0x123456u);
}

TEST(SurfaceView, SubRectangleIsClippedViewIntoSameMemory) {
  Surface surface = MakeSurface({10, 6});
  // The rectangle is left, top, right, bottom with the last two exclusive. Clipped to 10 by 6 it
  // becomes {7, 4, 10, 6}, which is 3 wide and 2 high.
  const SurfaceView sub = surface.View().Sub({7, 4, 20, 20});
  EXPECT_EQ(sub.GetSize(), (Size{3, 2}));
  sub.At(0, 0) = 0xABCDEF;
  EXPECT_EQ(surface.View().At(7, 4), 0xABCDEFu);
  // Starts at x 12, beyond the width of 10, so nothing is left after clipping.
  EXPECT_TRUE(surface.View().Sub({12, 0, 15, 3}).IsEmpty());
}

TEST(Pixel, RedIsTheHighByteAndBlueTheLowAndTheTopByteStaysZero) {
  EXPECT_EQ(PackRgb(0x12, 0x34, 0x56), 0x00123456u);
  // Each channel keeps its low eight bits and is not clamped: 0x1FF gives 0xFF, -1 gives 0xFF and
  // 0x100 gives 0.
  EXPECT_EQ(PackRgb(0x1FF, -1, 0x100), 0x00FFFF00u);
  EXPECT_EQ(RedOf(PackRgb(1, 2, 3)), 1);
  EXPECT_EQ(GreenOf(PackRgb(1, 2, 3)), 2);
  EXPECT_EQ(BlueOf(PackRgb(1, 2, 3)), 3);
  // Channels are numbered from the low byte up, so 0 is blue and 2 is red.
  EXPECT_EQ(ChannelOf(0x00123456u, 0), 0x56);
  EXPECT_EQ(ChannelOf(0x00123456u, 2), 0x12);
}

// One transfer: the left top corner of sourceArea lands on destinationOrigin. Either may lie
// outside its surface.
struct TransferCase {
  const char* name;
  Point destinationOrigin;
  Rect sourceArea;
};

// Expected result of a clipped transfer, pixel by pixel, for a given per-pixel operation.
template <typename Operation>
Surface ExpectedTransfer(ConstSurfaceView destination, ConstSurfaceView source,
                         const TransferCase& c, Operation operation) {
  // Starting from a copy makes every pixel the transfer does not reach expected to stay as it was.
  Surface expected = CopyOf(destination);
  for (int y = c.sourceArea.top; y < c.sourceArea.bottom; ++y) {
    for (int x = c.sourceArea.left; x < c.sourceArea.right; ++x) {
      // In the case "past every side" the area starts at (-1, -1) and goes to (-3, -2), so source
      // pixel (2, 1) lands on (-3 + 2 + 1, -2 + 1 + 1) = (0, 0).
      const int toX = c.destinationOrigin.x + x - c.sourceArea.left;
      const int toY = c.destinationOrigin.y + y - c.sourceArea.top;
      const bool inSource = x >= 0 && y >= 0 && x < source.width && y < source.height;
      const bool inDestination =
          toX >= 0 && toY >= 0 && toX < destination.width && toY < destination.height;
      if (inSource && inDestination) {
        Pixel& target = expected.View().At(toX, toY);
        target = operation(source.At(x, y), target);
      }
    }
  }
  return expected;
}

// Used with a source of 9 by 7 and a destination of 8 by 6, so even the unshifted whole picture
// loses a column and a row. "inner part elsewhere" is 4 wide from x 5, of which columns 5 to 7
// fit.
const TransferCase TRANSFER_CASES[] = {
    {"whole", {0, 0}, {0, 0, 9, 7}},
    {"shifted right and down", {1, 1}, {0, 0, 9, 7}},
    {"shifted left and up", {-1, -1}, {0, 0, 9, 7}},
    {"past every side", {-3, -2}, {-1, -1, 20, 20}},
    {"inner part elsewhere", {5, 0}, {2, 3, 6, 7}},
    {"entirely outside", {30, 30}, {0, 0, 9, 7}},
    {"empty area", {0, 0}, {4, 4, 4, 9}},
};

TEST(Drawing, CopyRectClipsToBothSurfaces) {
  for (const TransferCase& c : TRANSFER_CASES) {
    SCOPED_TRACE(c.name);
    Surface destination = MakeSurface({8, 6});
    Surface source = MakeSurface({9, 7});
    FillRandom(destination.View(), 1);
    FillRandom(source.View(), 2);
    // Must be worked out before CopyRect runs, because it reads the destination's untouched
    // pixels.
    const Surface expected = ExpectedTransfer(destination.ConstView(), source.ConstView(), c,
                                              [](Pixel from, Pixel) { return from; });
    CopyRect(destination.View(), c.destinationOrigin, source.ConstView(), c.sourceArea);
    EXPECT_TRUE(testing::SamePixels(destination.ConstView(), expected.ConstView()));
  }
}

TEST(Drawing, BlendConstantAlphaClipsAndLeavesTheRestAlone) {
  for (const TransferCase& c : TRANSFER_CASES) {
    SCOPED_TRACE(c.name);
    Surface destination = MakeSurface({8, 6});
    Surface source = MakeSurface({9, 7});
    FillRandom(destination.View(), 3);
    FillRandom(source.View(), 4);
    // The reference blends with BlendPixel itself, so this test covers placement and clipping; the
    // values of the formula are pinned in the next test.
    const Surface expected =
        ExpectedTransfer(destination.ConstView(), source.ConstView(), c,
                         [](Pixel from, Pixel to) { return BlendPixel(from, to, 77); });
    BlendConstantAlpha(destination.View(), c.destinationOrigin, source.ConstView(), c.sourceArea,
                       77);
    EXPECT_TRUE(testing::SamePixels(destination.ConstView(), expected.ConstView()));
  }
}

TEST(Drawing, BlendPixelRoundsTheConstantAlphaFormula) {
  struct Case {
    Pixel source;
    Pixel destination;
    int alpha;
    Pixel expected;
  };
  // In the last case alpha 51 is a fifth of 255, so red is 10 / 5 + 200 * 4 / 5 = 162, green 4 +
  // 80 = 84 and blue 6 + 0 = 6.
  const Case cases[] = {
      {PackRgb(255, 0, 100), PackRgb(0, 255, 100), 128, PackRgb(128, 127, 100)},
      {PackRgb(255, 255, 255), PackRgb(0, 0, 0), 0, PackRgb(0, 0, 0)},
      {PackRgb(255, 255, 255), PackRgb(0, 0, 0), 255, PackRgb(255, 255, 255)},
      {PackRgb(10, 20, 30), PackRgb(200, 100, 0), 51, PackRgb(162, 84, 6)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendPixel(c.source, c.destination, c.alpha), c.expected)
        << std::hex << c.source << " over " << c.destination << " at " << std::dec << c.alpha;
  }
}

// The two weights add up to 255, so equal inputs must come back unchanged. Rounding each product
// down on its own could lose one and make still areas darken.
TEST(Drawing, BlendOfEqualPixelsChangesNothingAtAnyAlpha) {
  for (int alpha = 0; alpha <= 255; ++alpha) {
    for (int value = 0; value <= 255; value += 5) {
      const Pixel pixel = PackRgb(value, 255 - value, value / 2);
      ASSERT_EQ(BlendPixel(pixel, pixel, alpha), pixel) << value << " at " << alpha;
    }
  }
}

TEST(Drawing, EllipseHasPenRingAroundBrushInterior) {
  Surface surface = MakeSurface({60, 60});
  const Pixel pen = PackRgb(255, 0, 0);
  const Pixel brush = PackRgb(0, 0, 255);
  // The box spans 10 to 50, so the circle has its centre at 30 and radius 20. A pen of 6 covers
  // distances 17 to 23 from the centre.
  DrawEllipse(surface.View(), {10, 10, 50, 50}, {pen, 6, brush});
  const SurfaceView v = surface.View();
  EXPECT_EQ(v.At(30, 30), brush);  // centre
  EXPECT_EQ(v.At(30, 10), pen);    // on the outline, top
  EXPECT_EQ(v.At(49, 30), pen);    // on the outline, right
  EXPECT_EQ(v.At(8, 30), pen);     // pen straddles the outline: 3 pixels outside it
  EXPECT_EQ(v.At(13, 30), brush);  // and 3 inside
  EXPECT_EQ(v.At(5, 30), PIXEL_BLACK);
  EXPECT_EQ(v.At(12, 12), PIXEL_BLACK);  // the box's corner lies outside a circle
  // Symmetric about the box's centre.
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      // Pixel x covers x to x + 1, so the mirror image of column 10 about 30 is column 49, hence
      // 59 - x.
      ASSERT_EQ(v.At(x, y), v.At(59 - x, 59 - y)) << x << "," << y;
      ASSERT_EQ(v.At(x, y), v.At(y, x)) << x << "," << y;
    }
  }
}

TEST(Drawing, EllipseIsClippedAtEveryEdge) {
  const Rect boxes[] = {
      {-20, -20, 20, 20}, {30, 25, 70, 60}, {-5, 10, 45, 30}, {-100, -100, 200, 200}};
  for (const Rect& box : boxes) {
    Surface big = MakeSurface({140, 140});
    Surface small = MakeSurface({40, 40});
    const EllipseStyle style{PackRgb(255, 255, 0), 6, PackRgb(204, 204, 0)};
    // Shifted by 50, the first three boxes fit on the big surface with their pens, so they are
    // drawn there unclipped. The last box overruns even that one, and the compared part lies
    // wholly in its interior.
    DrawEllipse(big.View(), box.Offset(50, 50), style);
    DrawEllipse(small.View(), box, style);
    EXPECT_TRUE(testing::SamePixels(small.ConstView(), big.ConstView().Sub({50, 50, 90, 90})))
        << box.left << "," << box.top;
  }
}

TEST(Drawing, EmptyBoxDrawsNothingAndInvertedBoxIsNormalised) {
  Surface surface = MakeSurface({20, 20});
  // The box has no width, and then not even the pen of 6 may leave a mark. The surface therefore
  // stays black and can be used again below.
  DrawEllipse(surface.View(), {10, 10, 10, 15}, {PackRgb(1, 2, 3), 6, PackRgb(4, 5, 6)});
  EXPECT_TRUE(testing::IsAllBlack(surface.ConstView()));
  Surface inverted = MakeSurface({20, 20});
  DrawEllipse(surface.View(), {2, 3, 18, 17}, {PackRgb(9, 9, 9), 2, PackRgb(7, 7, 7)});
  DrawEllipse(inverted.View(), {18, 17, 2, 3}, {PackRgb(9, 9, 9), 2, PackRgb(7, 7, 7)});
  EXPECT_TRUE(testing::SamePixels(surface.ConstView(), inverted.ConstView()));
}

}  // namespace
}  // namespace glow
