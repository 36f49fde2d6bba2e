/*
 * Holds the glow's vector kernels to the scalar one: the same seeded random picture is glowed by
 * both and a single differing pixel fails the test. The glow works in place, so a run gets its own
 * copy of the picture, and the scalar kernel in one band gives the reference.
 * ExpectEveryKernelMatchesScalar wraps that comparison for single-band runs, while the band tests
 * repeat it with the rows split and with a scratch carried from pass to pass. The rest checks how
 * kernels are listed and chosen, which weights they take themselves, how blend rows round, and how
 * many bands a canvas gets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "glow/drawing.h"
#include "glow/glow_kernels.h"
#include "glow/glow_pass.h"
#include "glow/glow_row.h"
#include "glow/glow_weights.h"
#include "glow/usable_cores.h"
#include "test_pictures.h"

namespace glow {
namespace {

using testing::CopyOf;
using testing::FillRandom;
using testing::MakeSurface;

TEST(GlowKernels, ScalarComesFirstAndTheVariableChoosesAmongSupportedOnes) {
  const auto kernels = SupportedGlowKernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_STREQ(kernels.front().name, "scalar");
  EXPECT_STREQ(ChooseGlowKernel("scalar").name, "scalar");
  // The order of the list is part of the contract: scalar at the front, the default at the back. A
  // null name and an unknown one both end at the back, so a mistyped name changes nothing and
  // raises no error.
  EXPECT_STREQ(ChooseGlowKernel(nullptr).name, kernels.back().name);
  EXPECT_STREQ(ChooseGlowKernel("no-such-kernel").name, kernels.back().name);
  for (const GlowKernelInfo& kernel : kernels) {
    EXPECT_STREQ(ChooseGlowKernel(kernel.name).name, kernel.name);
  }
  // The loops here cover just the kernels this processor supports, so this log line tells which
  // ones a pass speaks for.
  std::printf("kernels this processor runs:");
  for (const GlowKernelInfo& kernel : kernels) {
    std::printf(" %s", kernel.name);
  }
  std::printf("; active: %s\n", ActiveGlowKernel().name);
}

#if defined(__x86_64__)
TEST(GlowKernels, TheAvx512NamesRunTheirPermuteSweepsExactlyWhereTheProcessorHasVbmi) {
  __builtin_cpu_init();
  const bool vbmi = __builtin_cpu_supports("avx512vbmi");
  int found = 0;
  for (const GlowKernelInfo& kernel : SupportedGlowKernels()) {
    const std::string name = kernel.name;
    if (name == "avx512" || name == "avx512-vnni") {
      ++found;
      EXPECT_EQ(kernel.sweep != nullptr, vbmi) << name;
      // Weights past the pairs still go to the float kernel.
      ASSERT_NE(kernel.fallback, nullptr) << name;
      // The fallback has to be a row kernel itself. If it still carried a sweep, weights too large
      // for the pairs could end up in the permute sweep again.
      EXPECT_EQ(kernel.fallback->sweep, nullptr) << name;
    } else {
      EXPECT_EQ(kernel.sweep, nullptr) << name;
    }
  }
  // Either name is enough, so this tests for more than zero and not for a count. The && also turns
  // the builtin's int results into the bool that the left side is.
  EXPECT_EQ(found > 0, __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"));
}

TEST(GlowKernels, Avx2MultipliesWithAvxVnniExactlyWhereTheProcessorHasIt) {
  __builtin_cpu_init();
  for (const GlowKernelInfo& kernel : SupportedGlowKernels()) {
    if (std::string(kernel.name) == "avx2") {
      // The builtin returns an int whose nonzero value need not be 1, so it is compared with 0
      // before it meets a bool.
      EXPECT_EQ(kernel.row == GlowRowPairsAvx2Vnni, __builtin_cpu_supports("avxvnni") != 0);
      EXPECT_EQ(kernel.widen, WidenRowPairsAvx2);
      return;
    }
  }
  // Reached only when no kernel called avx2 is listed, which is right only on a processor that
  // lacks AVX2 or FMA.
  EXPECT_FALSE(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));
}
#endif

// Every kernel this processor runs and the forms their names stand for on processors with less,
// which run here too: for each that writes in sweeps, its row form (no VBMI), and for AVX2 with
// AVX-VNNI, the plain AVX2 row.
const std::vector<GlowKernelInfo>& KernelsUnderTest() {
  static const std::vector<GlowKernelInfo> kernels = [] {
    // The name field is a bare pointer into these strings. A deque leaves its elements in place as
    // it grows, where a vector would move them and leave earlier pointers dangling; static keeps
    // them alive after the lambda returns.
    static std::deque<std::string> otherFormNames;
    // begin() and end() come from two separate calls, which works only while both refer to the
    // same storage. The loop below walks the supported list and not this copy, because push_back
    // may reallocate the copy under a running loop.
    std::vector<GlowKernelInfo> all(SupportedGlowKernels().begin(), SupportedGlowKernels().end());
    for (const GlowKernelInfo& kernel : SupportedGlowKernels()) {
      if (kernel.sweep != nullptr) {
        // Only the sweep pointer and the name change; the row function, fallback and other fields
        // stay those of the named kernel.
        GlowKernelInfo rowForm = kernel;
        rowForm.sweep = nullptr;
        rowForm.name = otherFormNames.emplace_back(std::string(kernel.name) + " rows").c_str();
        all.push_back(rowForm);
      }
#if defined(__x86_64__)
      if (kernel.row == GlowRowPairsAvx2Vnni) {
        GlowKernelInfo plain = kernel;
        plain.row = GlowRowPairsAvx2;
        plain.name =
            otherFormNames.emplace_back(std::string(kernel.name) + " without VNNI").c_str();
        all.push_back(plain);
      }
#endif
    }
    return all;
  }();
  return kernels;
}

// Glows the same picture with every kernel and with the scalar one; any pixel that differs fails.
void ExpectEveryKernelMatchesScalar(SurfaceView original, double centerAlpha, double edgeAlpha) {
  // The caller's picture is only copied, never glowed, so a test may pass it again with other
  // strengths. An ASSERT in here leaves this helper alone: the calling test goes on with its next
  // size.
  Surface expected = CopyOf(original);
  GlowScratch scalarScratch;
  ASSERT_TRUE(
      ApplyGlowWith(ScalarGlowKernel(), 1, expected.View(), centerAlpha, edgeAlpha, scalarScratch));
  for (const GlowKernelInfo& kernel : KernelsUnderTest()) {
    Surface actual = CopyOf(original);
    GlowScratch scratch;
    ASSERT_TRUE(ApplyGlowWith(kernel, 1, actual.View(), centerAlpha, edgeAlpha, scratch));
    ASSERT_TRUE(testing::SamePixels(actual.ConstView(), expected.ConstView()))
        << kernel.name << " on " << original.width << "x" << original.height;
  }
}

TEST(GlowKernels, EveryKernelMatchesScalarBitForBitAcrossSizes) {
  std::uint32_t seed = 500;
  // Widths around each vector length (4, 8 and 16 pixels plus the two edge pixels).
  for (int width = 1; width <= 40; ++width) {
    // One row is top and bottom edge at once, two rows have no interior row, and three is the
    // first height with one.
    for (const int height : {1, 2, 3, 5}) {
      Surface picture = MakeSurface({width, height});
      FillRandom(picture.View(), seed++);
      ExpectEveryKernelMatchesScalar(picture.View(), 0.7, 0.1);
    }
  }
  // Between the two edge columns these widths leave 255, 766, 999 and 61 pixels. None is a
  // multiple of 4, so a long row ends in a remainder at vector lengths 4, 8 and 16 alike.
  for (const Size size : {Size{257, 9}, Size{768, 7}, Size{1001, 4}, Size{63, 65}}) {
    Surface picture = MakeSurface(size);
    FillRandom(picture.View(), seed++);
    ExpectEveryKernelMatchesScalar(picture.View(), 0.7, 0.1);
  }
}

TEST(GlowKernels, EveryKernelMatchesScalarOnPaddedStridesAndOtherOpacities) {
  Surface big = MakeSurface({300, 40});
  FillRandom(big.View(), 77);
  // Views whose stride is far wider than their rows, starting at odd columns.
  for (const Rect& area : {Rect{3, 1, 260, 30}, Rect{1, 5, 34, 39}, Rect{17, 0, 18, 40}}) {
    // The temporary copy lives until the end of the full expression, so its view stays valid
    // throughout the call.
    ExpectEveryKernelMatchesScalar(CopyOf(big.View().Sub(area)).View(), 0.7, 0.1);
    Surface withPadding = CopyOf(big.View());
    SurfaceView view = withPadding.View().Sub(area);
    Surface expected = CopyOf(view);
    GlowScratch scalarScratch;
    ASSERT_TRUE(ApplyGlowWith(ScalarGlowKernel(), 1, expected.View(), 0.7, 0.1, scalarScratch));
    for (const GlowKernelInfo& kernel : KernelsUnderTest()) {
      // Starts from the whole picture again, since the previous kernel has glowed its copy in
      // place.
      Surface again = CopyOf(big.View());
      GlowScratch scratch;
      ASSERT_TRUE(ApplyGlowWith(kernel, 1, again.View().Sub(area), 0.7, 0.1, scratch));
      ASSERT_TRUE(testing::SamePixels(again.View().Sub(area), expected.ConstView())) << kernel.name;
    }
  }
  struct Opacities {
    double centerAlpha;
    double edgeAlpha;
  };
  // The last pair gives the centre the full weight 2^16 and the largest sums the lanes hold.
  for (const Opacities o :
       {Opacities{0.5, 0.05}, Opacities{1.0, 0.1}, Opacities{0.0, 0.09}, Opacities{1.0, 0.0}}) {
    Surface picture = MakeSurface({45, 6});
    FillRandom(picture.View(), 99);
    ExpectEveryKernelMatchesScalar(picture.View(), o.centerAlpha, o.edgeAlpha);
  }
}

std::uint32_t LargestWeight(const GlowWeightSet& set) {
  std::uint32_t largest = 0;
  for (const std::uint32_t weight : set.weights) {
    largest = std::max(largest, weight);
  }
  return largest;
}

TEST(GlowKernels, StrengthsThatPushWeightsToTwoToTheFifteenAndBeyondStayExact) {
  struct Case {
    double centerAlpha;
    double edgeAlpha;
    std::uint32_t largestInteriorWeight;  // pins that the case sits where it is meant to
  };
  const Case cases[] = {
      {0.0, 0.4974, 32764},  // just below 2^15: the pairs kernels take it
      {0.0, 0.4992, 32768},  // exactly 2^15: one past what a signed half holds
      {0.0, 0.5004, 32897}, {0.0, 0.9, 58854}, {1.0, 0.0, 65536},  // the plain centre copy alone
  };
  std::uint32_t seed = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "centre " << c.centerAlpha << " edge " << c.edgeAlpha);
    const GlowWeightTable weights = GlowWeightTableFor(c.centerAlpha, c.edgeAlpha);
    // A signed 16-bit half ends at 32767, so 32764 fits and 32768 does not.
    const bool fits = c.largestInteriorWeight < (1u << 15);
    EXPECT_EQ(LargestWeight(weights.byEdges[0]), c.largestInteriorWeight);
    EXPECT_EQ(weights.byEdges[0].fitsPairedWeights, fits);
    for (const GlowKernelInfo& kernel : SupportedGlowKernels()) {
      const GlowKernelInfo& used = KernelForWeights(kernel, weights);
      // Compares addresses, so KernelForWeights must return a reference to the very kernel it was
      // given and not to a copy. With 32768, a kernel that has a fallback must be swapped for
      // another; one without must come back itself.
      EXPECT_EQ(&used == &kernel, fits || kernel.fallback == nullptr) << kernel.name;
    }
    for (const Size size : {Size{45, 6}, Size{70, 1}, Size{33, 2}}) {
      Surface picture = MakeSurface(size);
      FillRandom(picture.View(), seed++);
      ExpectEveryKernelMatchesScalar(picture.View(), c.centerAlpha, c.edgeAlpha);
      // White drives the sums highest. In the last case one product is 255 * 65536 = 16711680,
      // just under 2^24 = 16777216, up to which a float holds integers exactly.
      testing::Fill(picture.View(), PackRgb(255, 255, 255));
      ExpectEveryKernelMatchesScalar(picture.View(), c.centerAlpha, c.edgeAlpha);
    }
  }
}

TEST(GlowKernels, TheProgramsStrengthsRunInteriorTopAndBottomRowsOnPairs) {
  // Rows of one pixel's height and the edge columns have larger weights, some past 2^15; the
  // pairs kernels leave them to the scalar form.
  const GlowWeightTable weights = GlowWeightTableFor(0.7, 0.1);
  EXPECT_EQ(LargestWeight(weights.byEdges[0]), 9434u);
  EXPECT_TRUE(weights.byEdges[0].fitsPairedWeights);
  EXPECT_TRUE(weights.byEdges[GLOW_EDGE_TOP].fitsPairedWeights);
  EXPECT_TRUE(weights.byEdges[GLOW_EDGE_BOTTOM].fitsPairedWeights);
  // A picture one row high uses the set indexed by both flags together, a separate entry from the
  // top and bottom ones.
  EXPECT_FALSE(weights.byEdges[GLOW_EDGE_TOP | GLOW_EDGE_BOTTOM].fitsPairedWeights);
}

TEST(GlowKernels, SaturatedPicturesMatchScalar) {
  // All-white pictures give the largest sums the float lanes must hold exactly.
  for (const Size size : {Size{37, 5}, Size{64, 3}}) {
    Surface picture = MakeSurface(size);
    testing::Fill(picture.View(), PackRgb(255, 255, 255));
    ExpectEveryKernelMatchesScalar(picture.View(), 0.7, 0.1);
    ExpectEveryKernelMatchesScalar(picture.View(), 0.999, 0.1);
  }
}

}  // namespace
}  // namespace glow

namespace glow {
namespace {

TEST(GlowBands, AnySplitOfRowsGivesTheOneThreadResult) {
  std::uint32_t seed = 900;
  for (const Size size : {Size{33, 1}, Size{33, 2}, Size{70, 7}, Size{129, 64}}) {
    Surface picture = MakeSurface(size);
    FillRandom(picture.View(), seed++);
    Surface expected = CopyOf(picture.View());
    GlowScratch oneThread;
    ASSERT_TRUE(ApplyGlowWith(ScalarGlowKernel(), 1, expected.View(), 0.7, 0.1, oneThread));
    for (const GlowKernelInfo& kernel : KernelsUnderTest()) {
      // Sixteen bands on one or two rows asks for more bands than there are rows. A band that read
      // its neighbour's rows after they were glowed would show up as a difference at the seam.
      for (const int bands : {2, 3, 4, 5, 16}) {
        Surface actual = CopyOf(picture.View());
        GlowScratch scratch;
        ASSERT_TRUE(ApplyGlowWith(kernel, bands, actual.View(), 0.7, 0.1, scratch));
        ASSERT_TRUE(testing::SamePixels(actual.ConstView(), expected.ConstView()))
            << kernel.name << " in " << bands << " bands on " << size.width << "x" << size.height;
      }
    }
  }
}

TEST(GlowBands, EverySweepShapeAndBandSplitGivesTheScalarResult) {
  // Widths around one and two 16-pixel blocks, odd and even heights (a band of odd height ends
  // with a one-row sweep), every number of bands up to one per row pair and past it.
  std::uint32_t seed = 3000;
  for (const int width : {1, 2, 3, 15, 16, 17, 18, 31, 32, 33, 34, 47, 49}) {
    for (int height = 1; height <= 9; ++height) {
      Surface picture = MakeSurface({width, height});
      FillRandom(picture.View(), seed++);
      Surface expected = CopyOf(picture.View());
      GlowScratch oneThread;
      ASSERT_TRUE(ApplyGlowWith(ScalarGlowKernel(), 1, expected.View(), 0.7, 0.1, oneThread));
      for (const GlowKernelInfo& kernel : KernelsUnderTest()) {
        // Nine rows make five pairs, counting the last lone row, so six bands is one more than the
        // tallest picture can fill. Widths 18 and 34 leave exactly 16 and 32 pixels between the
        // edge columns.
        for (int bands = 1; bands <= 6; ++bands) {
          Surface actual = CopyOf(picture.View());
          GlowScratch scratch;
          ASSERT_TRUE(ApplyGlowWith(kernel, bands, actual.View(), 0.7, 0.1, scratch));
          ASSERT_TRUE(testing::SamePixels(actual.ConstView(), expected.ConstView()))
              << kernel.name << " in " << bands << " bands on " << width << "x" << height;
        }
      }
    }
  }
}

TEST(GlowBands, SuccessivePassesOnOneScratchStayExactAsTheCanvasChanges) {
  // The scratch keeps saved rows from the pass before, and grows between sizes; nothing of an
  // earlier pass may leak into a later one. Sub-views start at unaligned columns.
  Surface big = MakeSurface({300, 41});
  FillRandom(big.View(), 4242);
  const Rect areas[] = {{0, 0, 300, 41}, {5, 3, 37, 17}, {1, 0, 290, 41}, {13, 2, 16, 2}};
  for (const GlowKernelInfo& kernel : KernelsUnderTest()) {
    Surface expected = CopyOf(big.View());
    Surface actual = CopyOf(big.View());
    GlowScratch scalarScratch;
    // Both scratches are declared outside the pass loops on purpose: a fresh one per pass would
    // hide stale rows.
    GlowScratch scratch;
    int pass = 0;
    for (int turn = 0; turn < 3; ++turn) {
      for (const Rect& area : areas) {
        // Four areas against a cycle of three band counts shifts the pairing each turn: the first
        // area gets 1, 2 and then 3 bands, so after three turns each area has run with all three.
        const int bands = 1 + pass % 3;
        ASSERT_TRUE(ApplyGlowWith(ScalarGlowKernel(), 1, expected.View().Sub(area), 0.7, 0.1,
                                  scalarScratch));
        ASSERT_TRUE(ApplyGlowWith(kernel, bands, actual.View().Sub(area), 0.7, 0.1, scratch));
        // Compares the whole canvas and not just the area, so a write outside the sub-view fails
        // too. Both canvases carry their glow forward from pass to pass.
        ASSERT_TRUE(testing::SamePixels(actual.ConstView(), expected.ConstView()))
            << kernel.name << ", pass " << pass << " in " << bands << " bands";
        ++pass;
      }
    }
  }
}

// The disc's blend rows: every alpha, widths around each vector length, and an unused byte that
// is not zero in the input (the scalar blend clears it; so must the vector ones).
TEST(BlendRows, EveryKernelMatchesScalarBitForBit) {
  std::mt19937 generator(77);
  for (const GlowKernelInfo& kernel : SupportedGlowKernels()) {
    for (int alpha = 0; alpha <= 255; ++alpha) {
      // Ties the width to the alpha to avoid a second loop: alpha 0 gives 1, 69 gives 70, 70 gives
      // 1 again and 255 gives 46.
      const int width = 1 + alpha % 70;
      std::vector<Pixel> from(width);
      std::vector<Pixel> to(width);
      for (int x = 0; x < width; ++x) {
        from[x] = static_cast<Pixel>(generator());
        to[x] = static_cast<Pixel>(generator());
      }
      // Even alphas get a source with a zero top byte, odd ones a random top byte; the target's
      // stays random in both.
      if (alpha % 2 == 0) {
        for (Pixel& pixel : from) {
          pixel &= PIXEL_RGB_MASK;
        }
      }
      std::vector<Pixel> expected = to;
      BlendRowScalar(expected.data(), from.data(), width, alpha);
      kernel.blend(to.data(), from.data(), width, alpha);
      ASSERT_EQ(to, expected) << kernel.name << ", alpha " << alpha << ", width " << width;
    }
  }
}

TEST(BlendRows, ExtremeChannelsRoundAsTheFormulaSays) {
  // Every pair of channel values at the disc's alpha, against the formula itself.
  std::vector<Pixel> from(256 * 256);
  std::vector<Pixel> to(256 * 256);
  for (int s = 0; s < 256; ++s) {
    for (int d = 0; d < 256; ++d) {
      // The mirrored values keep the three channels different while each still meets all 65536
      // pairs: (s, d), (255 - s, d) and (s, 255 - d).
      from[s * 256 + d] = PackRgb(s, 255 - s, s);
      to[s * 256 + d] = PackRgb(d, d, 255 - d);
    }
  }
  for (const GlowKernelInfo& kernel : SupportedGlowKernels()) {
    for (const int alpha : {1, 128, 254}) {
      std::vector<Pixel> out = to;
      kernel.blend(out.data(), from.data(), static_cast<int>(out.size()), alpha);
      for (std::size_t i = 0; i < out.size(); ++i) {
        for (int channel = 0; channel < 3; ++channel) {
          // Adding 127 before dividing rounds to the nearest value. At alpha 1 over a zero target,
          // a source of 127 gives 254 / 255 = 0 and 128 gives 255 / 255 = 1.
          const int expected = (ChannelOf(from[i], channel) * alpha +
                                ChannelOf(to[i], channel) * (255 - alpha) + 127) /
                               255;
          ASSERT_EQ(ChannelOf(out[i], channel), expected)
              << kernel.name << ", alpha " << alpha << ", pixel " << i;
        }
      }
    }
  }
}

TEST(BlendRows, BoxBlendWithEachKernelGivesTheScalarPicture) {
  Surface source = MakeSurface({97, 61});
  Surface original = MakeSurface({83, 70});
  FillRandom(source.View(), 8);
  FillRandom(original.View(), 9);
  const Rect area{3, 2, 95, 60};
  Surface expected = CopyOf(original.View());
  BlendConstantAlphaWith(ScalarGlowKernel(), expected.View(), {-4, 5}, source.ConstView(), area,
                         128);
  for (const GlowKernelInfo& kernel : SupportedGlowKernels()) {
    Surface actual = CopyOf(original.View());
    BlendConstantAlphaWith(kernel, actual.View(), {-4, 5}, source.ConstView(), area, 128);
    EXPECT_TRUE(testing::SamePixels(actual.ConstView(), expected.ConstView())) << kernel.name;
  }
}

TEST(GlowBands, OneBandBelowTheBreakEvenCanvasThenOnePerHalfOfItUpToTheCores) {
  GlowKernelInfo kernel = ScalarGlowKernel();
  // Sets a round threshold on a copy, so the table below does not depend on any kernel's tuned
  // figure.
  kernel.twoBandPixels = 1000 * 1000;
  struct Case {
    Size size;
    int cores;
    int bands;
  };
  // One band is due per 500000 pixels: 1499000 gives 2 and 1500000 gives 3. 4000x4000 would give
  // 32 but stops at the 8 cores, or at 16 bands when there are 64. 100000x100000 is 10^10 pixels,
  // so the product must not be taken in 32 bits.
  const Case cases[] = {
      {{999, 1000}, 8, 1},    {{1000, 1000}, 8, 2},     {{1000, 1000}, 1, 1},
      {{1000, 1499}, 8, 2},   {{1000, 1500}, 8, 3},     {{4000, 4000}, 8, 8},
      {{4000, 4000}, 64, 16}, {{100000, 100000}, 3, 3}, {{1, 1}, 8, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlowBandsFor(c.size, kernel, c.cores), c.bands)
        << c.size.width << "x" << c.size.height << " on " << c.cores << " cores";
  }
}

TEST(GlowBands, TheFastestKernelKeepsTheDefaultWindowOnOneThreadAndSplitsLaterThanScalar) {
  const GlowKernelInfo& fastest = SupportedGlowKernels().back();
  // 768x348 is 267264 pixels and 3840x2160 is 8294400. A retuned twoBandPixels must lie above the
  // first for the fastest kernel and no higher than the second for all of them.
  EXPECT_EQ(GlowBandsFor({768, 348}, fastest, 64), 1) << fastest.name;
  EXPECT_GE(fastest.twoBandPixels, ScalarGlowKernel().twoBandPixels);
  for (const GlowKernelInfo& kernel : SupportedGlowKernels()) {
    EXPECT_GT(GlowBandsFor({3840, 2160}, kernel, 64), 1) << kernel.name;
  }
}

TEST(GlowBands, AutomaticBandsGiveTheOneThreadResult) {
  EXPECT_EQ(AutomaticGlowBands({1920, 1080}),
            GlowBandsFor({1920, 1080}, ActiveGlowKernel(), UsableCores()));
  Surface picture = MakeSurface({1920, 1080});
  FillRandom(picture.View(), 4);
  // The reference must be copied before ApplyGlow runs, which glows the picture itself. With one
  // usable core the automatic count is 1, so both sides then run in a single band.
  Surface expected = CopyOf(picture.View());
  GlowScratch oneThread;
  ASSERT_TRUE(ApplyGlowWith(ActiveGlowKernel(), 1, expected.View(), 0.7, 0.1, oneThread));
  ASSERT_TRUE(ApplyGlow(picture.View(), 0.7, 0.1));
  EXPECT_TRUE(testing::SamePixels(picture.ConstView(), expected.ConstView()));
}

}  // namespace
}  // namespace glow
