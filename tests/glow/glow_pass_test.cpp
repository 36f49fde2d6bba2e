/*
 * These tests run the glow pass over small pictures and compare the result with a second
 * computation or with a property the glow must have. Pictures start black or filled from a fixed
 * seed, the pass changes them in place, and a copy taken beforehand serves as the reference.
 * Accuracy tests hand that copy to the exact nine-blend computation and allow one step of
 * difference per channel, for each supported kernel. Other tests check the tap and centre tables
 * that both computations draw on, and then fading, clipping, strided views, failed allocation and
 * two threads working at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>
#include <thread>

#include "glow/glow_kernels.h"
#include "glow/glow_pass.h"
#include "glow/glow_taps.h"
#include "glow/glow_weights.h"
#include "nine_blend_oracle.h"
#include "test_pictures.h"

namespace glow {
namespace {

using testing::CopyOf;
using testing::ExactNineBlendGlow;
using testing::ExactPixel;
using testing::Fill;
using testing::FillRandom;
using testing::MakeSurface;

constexpr double CENTER = 0.7;
constexpr double EDGE = 0.1;

// Later taps cover earlier ones, so the alphas fall along the chain to even out what each
// neighbour finally contributes. The last tap keeps its full share, trunc(255 · 0.1) = 25. The
// first starts at 205/255 = 0.804 and is scaled by (255 − alpha)/255 of the seven after it, which
// leaves about 0.144. Both the computed table and g_glowTaps must match, in order as well as in
// value.
TEST(GlowTaps, AlphaChainForEdgeAlphaOneTenthIsTheProgramsTable) {
  const GlowTaps taps = GlowTapsFor(EDGE);
  const int expected[GLOW_TAP_COUNT] = {205, 113, 78, 60, 36, 31, 28, 25};
  const int dx[GLOW_TAP_COUNT] = {1, 0, -1, 0, 1, 1, -1, -1};
  const int dy[GLOW_TAP_COUNT] = {0, 1, 0, -1, 1, -1, 1, -1};
  for (int i = 0; i < GLOW_TAP_COUNT; ++i) {
    EXPECT_EQ(taps[i].alpha, expected[i]) << "tap " << i;
    EXPECT_EQ(taps[i].dx, dx[i]) << "tap " << i;
    EXPECT_EQ(taps[i].dy, dy[i]) << "tap " << i;
    EXPECT_EQ(g_glowTaps[i].alpha, expected[i]) << "tap " << i;
    EXPECT_EQ(g_glowTaps[i].dx, dx[i]) << "tap " << i;
    EXPECT_EQ(g_glowTaps[i].dy, dy[i]) << "tap " << i;
  }
}

TEST(GlowTaps, OtherStrengthsGiveTheirOwnChainOverTheSameOffsets) {
  const GlowTaps weaker = GlowTapsFor(0.05);
  EXPECT_EQ(weaker[GLOW_TAP_COUNT - 1].alpha, 12);  // trunc(255 · 0.05)
  for (int i = 0; i < GLOW_TAP_COUNT; ++i) {
    EXPECT_LT(weaker[i].alpha, g_glowTaps[i].alpha) << "tap " << i;
    EXPECT_EQ(weaker[i].dx, g_glowTaps[i].dx) << "tap " << i;
    EXPECT_EQ(weaker[i].dy, g_glowTaps[i].dy) << "tap " << i;
  }
  // Asking for EDGE again after another strength must still give the first chain, so no strength
  // may leak from one call into the next.
  EXPECT_EQ(GlowTapsFor(EDGE)[0].alpha, 205);
}

// Converting a double that does not fit the integer type is undefined behaviour in C++, so the
// helper has to clamp before it casts and treat NaN separately. Fractions are dropped toward zero
// on both sides, hence −25 and not −26.
TEST(GlowTaps, TruncationSaturatesInsteadOfOverflowing) {
  EXPECT_EQ(TruncateToInt32(25.9), 25);
  EXPECT_EQ(TruncateToInt32(-25.9), -25);
  EXPECT_EQ(TruncateToInt32(1e300), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(TruncateToInt32(-1e300), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
}

// The opacity becomes trunc(255 · centerAlpha), and the mode follows from that number. 0.999 gives
// 254 and still blends, while 1.0 and above become a plain copy. 2.5 / 255 gives 2, the smallest
// blend in the table; 1.9 / 255 truncates to 1 and already counts as no centre copy, as do
// negative values and NaN.
TEST(GlowWeights, CentreCopyThresholds) {
  struct Case {
    double centerAlpha;
    CentreCopy mode;
    int alpha;
  };
  const Case cases[] = {
      {0.7, CentreCopy::Blend, 178},       {1.0, CentreCopy::Copy, 255},
      {3.0, CentreCopy::Copy, 255},        {0.999, CentreCopy::Blend, 254},
      {2.5 / 255, CentreCopy::Blend, 2},   {1.9 / 255, CentreCopy::None, 0},
      {0.0, CentreCopy::None, 0},          {-0.5, CentreCopy::None, 0},
      {std::nan(""), CentreCopy::None, 0},
  };
  for (const Case& c : cases) {
    const CentreLayer layer = CentreLayerFor(c.centerAlpha);
    EXPECT_EQ(layer.mode, c.mode) << c.centerAlpha;
    if (c.mode != CentreCopy::None) {
      EXPECT_EQ(layer.alpha, c.alpha) << c.centerAlpha;
    }
  }
}

// The largest |fused − exact| over every channel; fails each channel more than one step off.
double LargestDeviation(ConstSurfaceView original, ConstSurfaceView fused,
                        const std::vector<ExactPixel>& exact) {
  double largest = 0.0;
  int failures = 0;
  for (int y = 0; y < original.height; ++y) {
    for (int x = 0; x < original.width; ++x) {
      const Pixel actual = fused.At(x, y);
      // The exact pixels are packed row by row with the picture's width as the row length,
      // whatever stride the surface views have.
      const ExactPixel& expected = exact[static_cast<size_t>(y) * original.width + x];
      for (int channel = 0; channel < 3; ++channel) {
        const int value = ChannelOf(actual, channel);
        // DeviationOf is signed, so the magnitude is taken here. It is a rounded double and only
        // feeds the reported maximum; the verdict below uses integer arithmetic.
        largest = std::max(largest, std::abs(expected.channels[channel].DeviationOf(value)));
        // The counter moves only when a channel is out of range, and only the first five are
        // reported, so a broken kernel does not flood the log.
        if (!expected.channels[channel].IsWithin(value, 1) && failures++ < 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << channel << " of "
                        << original.width << "x" << original.height << ": fused " << value
                        << ", exact " << expected.channels[channel].ToDouble();
        }
      }
    }
  }
  return largest;
}

// Runs the fused pass with every kernel and the exact nine-blend sequence on the same picture
// and checks that every channel of every pixel is within one step; returns the largest
// deviation seen.
double ExpectFusedWithinOneOfExact(ConstSurfaceView original, double centerAlpha,
                                   double edgeAlpha) {
  // The exact result does not depend on the kernel, so it is computed once and shared by all of
  // them.
  const std::vector<ExactPixel> exact = ExactNineBlendGlow(original, centerAlpha, edgeAlpha);
  double largest = 0.0;
  for (const GlowKernelInfo& kernel : SupportedGlowKernels()) {
    SCOPED_TRACE(kernel.name);
    // The pass overwrites its canvas, so each kernel needs a fresh copy; otherwise the second
    // kernel would glow the output of the first.
    Surface fused = CopyOf(original);
    GlowScratch scratch;
    EXPECT_TRUE(ApplyGlowWith(kernel, 1, fused.View(), centerAlpha, edgeAlpha, scratch));
    largest = std::max(largest, LargestDeviation(original, fused.ConstView(), exact));
  }
  return largest;
}

TEST(GlowPass, FusedPassStaysWithinOneOfExactNineBlendsAtEverySize) {
  // Canvases one pixel wide or high lose every tap that shifts across them, and at 1x1 all eight
  // taps miss, leaving only the centre copy. Widths such as 17, 31 and 101 leave a remainder for
  // any kernel that handles pixels in groups of a power of two.
  const Size sizes[] = {{1, 1},  {1, 7},   {9, 1},  {2, 2},  {3, 3},  {5, 4},
                        {17, 3}, {31, 29}, {64, 2}, {2, 33}, {101, 6}};
  double largest = 0.0;
  std::uint32_t seed = 1;
  for (const Size size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    for (int picture = 0; picture < 3; ++picture) {
      Surface original = MakeSurface(size);
      // The seed runs on across sizes, so the 33 pictures use seeds 1 to 33 and a failure can be
      // repeated from its size and position in the loop.
      FillRandom(original.View(), seed++);
      largest = std::max(largest, ExpectFusedWithinOneOfExact(original.ConstView(), CENTER, EDGE));
    }
  }
  std::printf("largest |fused - exact| over all sizes: %.6f\n", largest);
}

TEST(GlowPass, FusedPassStaysWithinOneOfExactForOtherOpacities) {
  struct Case {
    double centerAlpha;
    double edgeAlpha;
  };
  // The centre opacities reach all three modes: 1.0 copies, 0.0 lays nothing, and 0.5, 0.3 and 2.5
  // / 255 blend with alpha 127, 76 and 2.
  const Case cases[] = {{1.0, EDGE},       {0.0, EDGE}, {0.5, 0.05},
                        {2.5 / 255, 0.08}, {1.0, 0.0},  {0.3, 0.1039}};
  std::uint32_t seed = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "centre " << c.centerAlpha << " edge " << c.edgeAlpha);
    Surface original = MakeSurface({13, 11});
    FillRandom(original.View(), seed++);
    ExpectFusedWithinOneOfExact(original.ConstView(), c.centerAlpha, c.edgeAlpha);
  }
}

TEST(GlowPass, BlackCanvasStaysBlack) {
  Surface canvas = MakeSurface({12, 7});
  ASSERT_TRUE(ApplyGlow(canvas.View(), CENTER, EDGE));
  EXPECT_TRUE(testing::IsAllBlack(canvas.ConstView()));
}

// A single white pixel shows the weight of each tap directly, because every other source is black.
// Tap 0 moves the copy one column right, so its share lands on (4, 3): 255 · 0.144 = 36.7,
// expected as 36 give or take 1. The centre keeps only 0.025, since all eight taps are laid over
// it and their sources there are black.
TEST(GlowPass, BrightPixelSpreadsIntoThreeByThreePatch) {
  Surface canvas = MakeSurface({7, 7});
  canvas.View().At(3, 3) = PackRgb(255, 255, 255);
  ASSERT_TRUE(ApplyGlow(canvas.View(), CENTER, EDGE));
  struct Expectation {
    int x;
    int y;
    double weight;
  };
  // Taps 0 to 3 reach the straight neighbours, 4 to 7 the diagonal ones.
  const Expectation patch[] = {
      {3, 3, 0.025}, {4, 3, 0.144}, {3, 4, 0.142}, {2, 3, 0.142}, {3, 2, 0.143},
      {4, 4, 0.100}, {4, 2, 0.098}, {2, 4, 0.099}, {2, 2, 0.098},
  };
  for (const Expectation& e : patch) {
    const int expected = static_cast<int>(255 * e.weight);
    EXPECT_NEAR(RedOf(canvas.View().At(e.x, e.y)), expected, 1) << e.x << "," << e.y;
    // A grey result must stay grey. The shift keeps everything from red upward, so this also fails
    // if the unused top byte is not zero.
    EXPECT_EQ(canvas.View().At(e.x, e.y) & 0xFF, canvas.View().At(e.x, e.y) >> 16);
  }
  int lit = 0;
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 7; ++x) {
      lit += canvas.View().At(x, y) != PIXEL_BLACK;
    }
  }
  // One pass reaches exactly one pixel in each direction, so the source and its eight neighbours
  // are lit and nothing else is.
  EXPECT_EQ(lit, 9);
}

// With equal neighbours the result is the value times the sum of all nine weights. What is missing
// from 1 is the share of the black start that shows through: 77/255 after the centre copy, then
// scaled by the eight taps to about 0.011. So 200 ends near 197.8.
TEST(GlowPass, UniformInteriorKeepsAboutNinetyNinePercent) {
  Surface canvas = MakeSurface({9, 9});
  Fill(canvas.View(), PackRgb(200, 100, 250));
  ASSERT_TRUE(ApplyGlow(canvas.View(), CENTER, EDGE));
  const Pixel centre = canvas.View().At(4, 4);
  EXPECT_NEAR(RedOf(centre), 200 * 0.989, 1.0);
  EXPECT_NEAR(GreenOf(centre), 100 * 0.989, 1.0);
  EXPECT_NEAR(BlueOf(centre), 250 * 0.989, 1.0);
  EXPECT_LT(RedOf(centre), 200);
}

TEST(GlowPass, BorderColumnSkipsTapsShiftedAway) {
  // Column 0 has no left neighbour, so taps 0, 4 and 5 neither add to it nor scale it: with a
  // uniform picture it keeps a different share than the interior.
  Surface canvas = MakeSurface({6, 6});
  Fill(canvas.View(), PackRgb(255, 255, 255));
  const Surface original = CopyOf(canvas.ConstView());
  ASSERT_TRUE(ApplyGlow(canvas.View(), CENTER, EDGE));
  const auto exact = ExactNineBlendGlow(original.ConstView(), CENTER, EDGE);
  const int leftEdge = RedOf(canvas.View().At(0, 3));
  const int interior = RedOf(canvas.View().At(3, 3));
  const int corner = RedOf(canvas.View().At(0, 0));
  // The index is row 3, column 0 of a picture six pixels wide, and channel 2 is red.
  EXPECT_TRUE(exact[3 * 6 + 0].channels[2].IsWithin(leftEdge, 1));
  EXPECT_TRUE(exact[0].channels[2].IsWithin(corner, 1));
  EXPECT_NE(leftEdge, interior);
  // The corner also lacks a row above, so it loses taps 1 and 6 as well and receives only 2, 3 and
  // 7.
  EXPECT_NE(corner, leftEdge);
}

TEST(GlowPass, LeftAlonePictureFadesToBlackWithoutStalling) {
  Surface canvas = MakeSurface({23, 17});
  FillRandom(canvas.View(), 7);
  Fill(canvas.View().Sub({5, 5, 15, 12}), PackRgb(255, 255, 255));
  int passes = 0;
  // The cap of 1000 passes ends the loop if the picture stalls, so a stall shows as a failed check
  // below and not as a hang.
  while (!testing::IsAllBlack(canvas.ConstView()) && passes < 1000) {
    ASSERT_TRUE(ApplyGlow(canvas.View(), CENTER, EDGE));
    ++passes;
  }
  EXPECT_TRUE(testing::IsAllBlack(canvas.ConstView()));
  // Every pass takes at least one step off the brightest channel.
  EXPECT_LE(passes, 255);
  EXPECT_GT(passes, 50);
}

TEST(GlowPass, EveryBrightnessDarkensOnEveryPassAndEdge) {
  // A uniform picture is the brightest neighbourhood a pixel can have, so if each of these
  // darkens, no picture can stall at a grey floor.
  for (const Size size : {Size{3, 3}, Size{1, 1}, Size{1, 3}, Size{3, 1}}) {
    for (int value = 1; value <= 255; ++value) {
      Surface canvas = MakeSurface(size);
      Fill(canvas.View(), PackRgb(value, value, value));
      ASSERT_TRUE(ApplyGlow(canvas.View(), CENTER, EDGE));
      for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
          // The comparison is strict, so even value 1 must drop to 0 in a single pass; rounding it
          // back up to 1 would leave a picture that never goes black.
          ASSERT_LT(RedOf(canvas.View().At(x, y)), value)
              << size.width << "x" << size.height << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(GlowPass, PlainCentreCopyWithoutTapsKeepsThePicture) {
  Surface canvas = MakeSurface({8, 5});
  FillRandom(canvas.View(), 11);
  const Surface original = CopyOf(canvas.ConstView());
  ASSERT_TRUE(ApplyGlow(canvas.View(), 1.0, 0.0));
  // Here the match is exact, without the one-step tolerance: an opaque centre copy replaces the
  // black start and taps of zero strength must not alter it.
  EXPECT_TRUE(testing::SamePixels(canvas.ConstView(), original.ConstView()));
}

TEST(GlowPass, WithoutCentreCopyAPixelLeavesNothingAtItsPlace) {
  Surface canvas = MakeSurface({5, 5});
  canvas.View().At(2, 2) = PackRgb(255, 255, 255);
  // An opacity of 1 / 255 falls under the threshold for a centre copy. The lit pixel then receives
  // only taps from its black neighbours, while its own light still moves outward.
  ASSERT_TRUE(ApplyGlow(canvas.View(), 1.0 / 255, EDGE));
  EXPECT_EQ(canvas.View().At(2, 2), PIXEL_BLACK);
  EXPECT_NE(canvas.View().At(3, 2), PIXEL_BLACK);
}

TEST(GlowPass, StridedViewGlowsLikeAStandaloneCanvasAndLeavesTheRestAlone) {
  Surface big = MakeSurface({40, 20});
  FillRandom(big.View(), 21);
  const Surface before = CopyOf(big.ConstView());
  // The inner view is 23 by 13 pixels inside rows of 40, with random pixels all around it. If the
  // pass read across the view's border, those pixels would bleed in and the result would differ
  // from the standalone copy.
  const Rect inner{7, 3, 30, 16};
  Surface standalone = CopyOf(big.View().Sub(inner));
  ASSERT_TRUE(ApplyGlow(standalone.View(), CENTER, EDGE));
  ASSERT_TRUE(ApplyGlow(big.View().Sub(inner), CENTER, EDGE));
  EXPECT_TRUE(testing::SamePixels(big.ConstView().Sub(inner), standalone.ConstView()));
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Right and bottom are exclusive, so column 30 and row 16 already belong to the part that
      // must stay unchanged.
      const bool inside = x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom;
      if (!inside) {
        ASSERT_EQ(big.View().At(x, y), before.View().At(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(GlowPass, KeepsTheUnusedByteOfEveryPixelZero) {
  Surface canvas = MakeSurface({19, 6});
  FillRandom(canvas.View(), 5);
  ASSERT_TRUE(ApplyGlow(canvas.View(), CENTER, EDGE));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 19; ++x) {
      // Pixels are compared as whole words elsewhere, so a stray bit above red would make two
      // equal colours differ.
      ASSERT_EQ(canvas.View().At(x, y) & ~PIXEL_RGB_MASK, 0u);
    }
  }
}

// Stands in for the allocator of GlowScratch and turns down every request, which forces the
// out-of-memory path.
void* RefuseAllocation(std::size_t) {
  return nullptr;
}

TEST(GlowPass, FailedWorkingMemoryLeavesCanvasUntouched) {
  Surface canvas = MakeSurface({10, 10});
  FillRandom(canvas.View(), 3);
  const Surface original = CopyOf(canvas.ConstView());
  GlowScratch scratch(RefuseAllocation);
  // The canvas is changed in place and cannot be restored afterwards, so the pass has to obtain
  // its memory before it writes the first pixel.
  EXPECT_FALSE(ApplyGlow(canvas.View(), CENTER, EDGE, scratch));
  EXPECT_TRUE(testing::SamePixels(canvas.ConstView(), original.ConstView()));
}

// The expected pictures are made one after the other on this thread, then the same passes run on
// two threads at once. The strengths differ, so tap or weight tables shared between calls without
// protection could show up as wrong pixels.
TEST(GlowPass, TwoCanvasesGlowingAtOnceWithDifferentStrengthsGiveWhatEachGivesAlone) {
  struct Canvas {
    Size size;
    double centerAlpha;
    double edgeAlpha;
  };
  const Canvas canvases[2] = {{{61, 37}, CENTER, EDGE}, {{45, 52}, 1.0, 0.05}};
  constexpr int PASSES = 60;  // short of fading either picture to black
  Surface expected[2];
  Surface actual[2];
  for (int i = 0; i < 2; ++i) {
    expected[i] = MakeSurface(canvases[i].size);
    FillRandom(expected[i].View(), 40 + i);
    actual[i] = CopyOf(expected[i].ConstView());
    for (int pass = 0; pass < PASSES; ++pass) {
      ASSERT_TRUE(ApplyGlow(expected[i].View(), canvases[i].centerAlpha, canvases[i].edgeAlpha));
    }
  }
  // Many short passes each, so that the two threads' passes interleave.
  bool succeeded[2] = {true, true};
  std::thread threads[2];
  for (int i = 0; i < 2; ++i) {
    try {
      // The index is captured by value because the loop changes it while the thread runs.
      // Everything else is captured by reference, so both threads must be joined before this test
      // returns.
      threads[i] = std::thread([&, i] {
        GlowScratch scratch;
        for (int pass = 0; pass < PASSES; ++pass) {
          // The &= keeps an early failure from being hidden by later successes. Each thread writes
          // only its own element, and the flags are read after the join.
          succeeded[i] &=
              ApplyGlow(actual[i].View(), canvases[i].centerAlpha, canvases[i].edgeAlpha, scratch);
        }
      });
    } catch (const std::system_error&) {
      // Destroying a std::thread that is still joinable terminates the program, so a thread that
      // did start is joined before the test is skipped.
      for (std::thread& started : threads) {
        if (started.joinable()) {
          started.join();
        }
      }
      GTEST_SKIP() << "no threads can be started here (WebAssembly without threads)";
    }
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(succeeded[i]) << "canvas " << i;
    EXPECT_TRUE(testing::SamePixels(actual[i].ConstView(), expected[i].ConstView()))
        << "canvas " << i;
  }
}

}  // namespace
}  // namespace glow
