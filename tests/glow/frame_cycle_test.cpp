#include <gtest/gtest.h>

#include <vector>

#include "allocation_counter.h"
#include "glow/frame_cycle.h"
#include "glow/glow_pass.h"
#include "test_pictures.h"

namespace glow {
namespace {

using testing::CopyOf;
using testing::MakeSurface;

// A window stand-in: a client size, and a copy of every presented picture.
class RecordingTarget : public DrawingTarget {
 public:
  explicit RecordingTarget(Size clientSize) : m_clientSize(clientSize) {}
  Size ClientSize() const override { return m_clientSize; }
  // A deep copy is needed because the cycle drops its disc into the same canvas after presenting
  // it. An empty canvas is stored as an empty Surface, so each call still adds an entry.
  void Present(ConstSurfaceView canvas) override {
    presented.push_back(canvas.IsEmpty() ? Surface{} : CopyOf(canvas));
    ++presentCount;
  }
  // Changes only the size reported to the next frame; the cycle's canvas keeps its size until the
  // cycle itself is resized.
  void Resize(Size clientSize) { m_clientSize = clientSize; }

  std::vector<Surface> presented;
  // Kept apart from the vector's size, so it goes on counting when a test clears the stored
  // pictures.
  int presentCount = 0;

 private:
  Size m_clientSize;
};

// Presents nothing it keeps, so that running frames allocates only what the cycle allocates.
class DiscardingTarget : public DrawingTarget {
 public:
  Size ClientSize() const override { return {96, 48}; }
  // Storing one integer allocates nothing, yet shows that Present was called and with how wide a
  // canvas.
  void Present(ConstSurfaceView canvas) override { lastWidth = canvas.width; }
  int lastWidth = 0;
};

TEST(FrameCycle, DrawsNothingBeforeInitialisation) {
  FrameCycle cycle;
  RecordingTarget target({40, 30});
  const FrameReport report = cycle.RunFrame(target);
  EXPECT_FALSE(report.ran);
  EXPECT_EQ(target.presentCount, 0);
}

TEST(FrameCycle, FirstFrameIsBlackAndEachSpotIsFirstSeenGlowedOnceInTheNextFrame) {
  const Size area{80, 50};
  const std::uint32_t seed = 77;
  FrameCycle cycle;
  ASSERT_TRUE(cycle.Initialise(area, seed));
  RecordingTarget target(area);

  // The same animation done step by step: glow, what is shown, drop.
  Surface expected = MakeSurface(area);
  Surface frameImage = MakeSurface(area);
  // Has the same seed as the cycle and must be used in the same order, one drop per frame, or
  // every later disc differs.
  CrtRandom random(seed);
  for (int frame = 1; frame <= 25; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    const FrameReport report = cycle.RunFrame(target);
    ASSERT_TRUE(report.ran);
    EXPECT_TRUE(report.glowed);
    // Glow comes first and the comparison follows before the drop, which mirrors the order inside
    // RunFrame. In frame 1 the canvas is still black, and glowing black leaves it black.
    ASSERT_TRUE(ApplyGlow(expected.View(), 0.7, 0.1));
    ASSERT_EQ(target.presented.size(), static_cast<size_t>(frame));
    ASSERT_TRUE(testing::SamePixels(target.presented.back().ConstView(), expected.ConstView()));
    if (frame == 1) {
      EXPECT_TRUE(testing::IsAllBlack(target.presented.back().ConstView()));
    }
    const auto spot = DropSpot(expected.View(), area, frameImage.View(), random);
    ASSERT_TRUE(report.spot.has_value());
    EXPECT_EQ(*report.spot, *spot);
  }
  // Frame 2 shows the first disc, glowed once: light only within a pixel of its box and pen.
  const Spot first = [&] {
    CrtRandom replay(seed);
    return ChooseSpot(area, *DrawSpotNumbers(area, replay));
  }();
  // Grows the box by 5 pixels on each side. Right and bottom are exclusive, hence the >= in the
  // test below.
  const Rect reach = first.box.Inflate(3 + 1 + 1);
  const ConstSurfaceView second = target.presented[1].ConstView();
  EXPECT_NE(second.At(first.centre.x, first.centre.y), PIXEL_BLACK);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      if (x < reach.left || x >= reach.right || y < reach.top || y >= reach.bottom) {
        ASSERT_EQ(second.At(x, y), PIXEL_BLACK) << x << "," << y;
      }
    }
  }
}

TEST(FrameCycle, SameSeedGivesSameAnimation) {
  FrameCycle a;
  FrameCycle b;
  ASSERT_TRUE(a.Initialise({64, 40}, 1234));
  ASSERT_TRUE(b.Initialise({64, 40}, 1234));
  RecordingTarget targetA({64, 40});
  RecordingTarget targetB({64, 40});
  for (int frame = 0; frame < 10; ++frame) {
    a.RunFrame(targetA);
    b.RunFrame(targetB);
  }
  EXPECT_TRUE(testing::SamePixels(a.Canvas(), b.Canvas()));
  // Two black canvases would also be equal, so this makes sure that something was drawn.
  EXPECT_FALSE(testing::IsAllBlack(a.Canvas()));
}

// The reference cycle runs the same animation without the minimized frame, to show which disc
// should come next.
TEST(FrameCycle, ZeroClientAreaGlowsButDropsNothingAndKeepsTheNumbers) {
  const Size area{60, 40};
  FrameCycle cycle;
  FrameCycle reference;
  ASSERT_TRUE(cycle.Initialise(area, 9));
  ASSERT_TRUE(reference.Initialise(area, 9));
  RecordingTarget target(area);
  RecordingTarget referenceTarget(area);
  cycle.RunFrame(target);
  reference.RunFrame(referenceTarget);
  const Surface before = CopyOf(cycle.Canvas());

  target.Resize({0, 0});  // minimized
  const FrameReport minimized = cycle.RunFrame(target);
  EXPECT_TRUE(minimized.ran);
  EXPECT_FALSE(minimized.spot.has_value());
  // Present is called even with no client area, but is handed an empty view.
  EXPECT_TRUE(target.presented.back().View().IsEmpty());
  // The canvas differs from its state before the frame although no disc was dropped, so the glow
  // must have run.
  EXPECT_FALSE(testing::SamePixels(cycle.Canvas(), before.ConstView()));  // glowed

  // Restored, the next disc is the one an uninterrupted animation drops next.
  target.Resize(area);
  const FrameReport restored = cycle.RunFrame(target);
  // This is the reference's second frame but the other cycle's third. Equal discs therefore mean
  // that the minimized frame took no numbers from the generator.
  const FrameReport uninterrupted = reference.RunFrame(referenceTarget);
  ASSERT_TRUE(restored.spot && uninterrupted.spot);
  EXPECT_EQ(*restored.spot, *uninterrupted.spot);
}

void* RefuseAllocation(std::size_t) {
  return nullptr;
}

TEST(FrameCycle, SurfacesThatCannotBeMadeLeaveNothingToDraw) {
  FrameCycle cycle(RefuseAllocation);
  EXPECT_FALSE(cycle.Initialise({50, 50}, 1));
  EXPECT_FALSE(cycle.IsInitialised());
  RecordingTarget target({50, 50});
  EXPECT_FALSE(cycle.RunFrame(target).ran);
  EXPECT_EQ(target.presentCount, 0);

  // Here the allocator is the ordinary one, and the size alone causes the refusal.
  FrameCycle tooLarge;
  EXPECT_FALSE(tooLarge.Initialise({Surface::MAX_SIDE + 1, 10}, 1));
  EXPECT_FALSE(tooLarge.RunFrame(target).ran);
}

// Gives the two surfaces their memory, then refuses everything after.
int g_allocationsAllowed = 0;
// With 2 allowed, the first two calls see 2 and 1 and are served, while the third sees 0 and gets
// null. The counter then runs below zero, so refusal is lasting.
void* AllowFirstAllocations(std::size_t bytes) {
  return g_allocationsAllowed-- > 0 ? AllocateAligned(bytes) : nullptr;
}

TEST(FrameCycle, FailedGlowStillPresentsAndDrops) {
  // Two blocks cover the canvas and the frame image, so Initialise succeeds and the glow is the
  // first to go without.
  g_allocationsAllowed = 2;
  FrameCycle cycle(AllowFirstAllocations);
  ASSERT_TRUE(cycle.Initialise({40, 30}, 3));
  RecordingTarget target({40, 30});
  cycle.RunFrame(target);
  // Taken after the drop, so it holds the first disc. A second frame that cannot glow has to show
  // exactly this.
  const Surface afterFirst = CopyOf(cycle.Canvas());
  const FrameReport report = cycle.RunFrame(target);
  EXPECT_FALSE(report.glowed);
  EXPECT_TRUE(report.spot.has_value());
  EXPECT_EQ(target.presentCount, 2);
  EXPECT_TRUE(testing::SamePixels(target.presented.back().ConstView(), afterFirst.ConstView()));
}

// Refuses the engine's blocks from the `g_firstRefused`-th one asked for on.
int g_firstRefused = 0;
// Counts every request, refused ones included, starting at 0 for the first block.
int g_blocksAsked = 0;
void* RefuseFromTheNthBlockOn(std::size_t bytes) {
  // The comparison uses the number before the increment: with g_firstRefused at 1, block 0 is
  // granted and block 1 and all later ones are refused.
  return g_blocksAsked++ >= g_firstRefused ? nullptr : AllocateAligned(bytes);
}

// Whatever block is the first refused, on the window's canvas and on a large one glowed in
// threaded bands: either the cycle has nothing to draw, or every frame is presented and drops its
// disc, and a frame that could not glow presents the canvas exactly as the last frame left it.
TEST(FrameCycle, EveryRefusedBlockLeavesNothingToDrawOrFramesThatGoOn) {
  for (const Size size : {Size{768, 348}, Size{1920, 1080}}) {
    // Grants the first 1000 blocks, so that this trial run can count how many the cycle asks for.
    g_firstRefused = 1000;
    g_blocksAsked = 0;
    {
      FrameCycle unhindered(RefuseFromTheNthBlockOn);
      ASSERT_TRUE(unhindered.Initialise(size, 11));
      DiscardingTarget target;
      unhindered.RunFrame(target);
    }
    // Covers Initialise and one frame, which gives the range of refusal points tried below.
    const int blocksOfARun = g_blocksAsked;
    ASSERT_GE(blocksOfARun, 3) << "canvas, frame image and the glow's rows";

    int unglowedFrames = 0;
    for (int firstRefused = 0; firstRefused < blocksOfARun; ++firstRefused) {
      SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << ", blocks from "
                                        << firstRefused << " refused");
      g_firstRefused = firstRefused;
      g_blocksAsked = 0;
      FrameCycle cycle(RefuseFromTheNthBlockOn);
      RecordingTarget target(size);
      // Without its canvas or frame image the cycle must stay uninitialised and must not call
      // Present.
      if (!cycle.Initialise(size, 11)) {
        EXPECT_FALSE(cycle.RunFrame(target).ran);
        EXPECT_EQ(target.presentCount, 0);
        continue;
      }
      Surface lastCanvas = CopyOf(cycle.Canvas());
      for (int frame = 1; frame <= 3; ++frame) {
        const FrameReport report = cycle.RunFrame(target);
        EXPECT_TRUE(report.ran);
        EXPECT_TRUE(report.spot.has_value());
        ASSERT_EQ(target.presentCount, frame);
        if (!report.glowed) {
          // Counted so that the test cannot pass without the unglowed path having been taken.
          ++unglowedFrames;
          EXPECT_TRUE(
              testing::SamePixels(target.presented.back().ConstView(), lastCanvas.ConstView()));
        }
        // Copied after the drop, so the next frame is compared with a canvas that includes the
        // newest disc.
        lastCanvas = CopyOf(cycle.Canvas());
        // Keeps at most one stored picture per cycle; presentCount is not affected.
        target.presented.clear();
      }
    }
    EXPECT_GT(unglowedFrames, 0) << "no refusal reached the glow pass";
  }
}

TEST(FrameCycle, RunningFramesAllocatesNothing) {
  FrameCycle cycle;
  ASSERT_TRUE(cycle.Initialise({96, 48}, 5));
  DiscardingTarget target;
  // The first frame may still ask for working memory that later frames use again, so the count is
  // read only after it.
  cycle.RunFrame(target);
  const long before = testing::AllocationsSoFar();
  for (int frame = 0; frame < 200; ++frame) {
    cycle.RunFrame(target);
  }
  EXPECT_EQ(testing::AllocationsSoFar() - before, 0);
  EXPECT_EQ(target.lastWidth, 96);
}

// The counter is global and atomic, so allocations made on worker threads count too.
TEST(FrameCycle, RunningFramesOnALargeThreadedCanvasAllocatesNothing) {
  class LargeTarget : public DrawingTarget {
   public:
    Size ClientSize() const override { return {1920, 1080}; }
    void Present(ConstSurfaceView) override {}
  } target;
  FrameCycle cycle;
  ASSERT_TRUE(cycle.Initialise(target.ClientSize(), 8));
  // A warming-up frame, so that what is set up once on first use is not counted.
  cycle.RunFrame(target);
  const long before = testing::AllocationsSoFar();
  for (int frame = 0; frame < 5; ++frame) {
    cycle.RunFrame(target);
  }
  EXPECT_EQ(testing::AllocationsSoFar() - before, 0);
}

// What a resize must leave: the old picture centred on a canvas of the new size, cropped where
// the new one is smaller and framed in black where it is larger.
Surface CentredOnto(ConstSurfaceView old, Size size) {
  Surface expected = MakeSurface(size);
  // Integer division cuts toward zero. Growing from 40 to 43 gives 3 / 2 = 1, while shrinking from
  // 43 to 40 gives -3 / 2 = -1, so one column is lost on the left and two on the right.
  const int dx = (size.width - old.width) / 2;
  const int dy = (size.height - old.height) / 2;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const int fromX = x - dx;
      const int fromY = y - dy;
      // Pixels with no counterpart in the old picture keep the black of the new surface.
      if (fromX >= 0 && fromX < old.width && fromY >= 0 && fromY < old.height) {
        expected.View().At(x, y) = old.At(fromX, fromY);
      }
    }
  }
  return expected;
}

struct ResizeCase {
  const char* name;
  Size from;
  Size to;
};

TEST(FrameCycleResize, OldPictureIsCentredCroppedOrFramedInBlack) {
  const ResizeCase cases[] = {
      {"growing", {40, 30}, {64, 50}},         {"growing by odd amounts", {40, 30}, {43, 37}},
      {"shrinking", {64, 50}, {40, 30}},       {"shrinking by odd amounts", {43, 37}, {40, 30}},
      {"wider and lower", {40, 30}, {70, 11}}, {"to one pixel", {40, 30}, {1, 1}},
      {"from one pixel", {1, 1}, {9, 7}},      {"full screen and back", {768, 348}, {1920, 1080}},
  };
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    FrameCycle cycle;
    ASSERT_TRUE(cycle.Initialise(c.from, 21));
    // Random pixels replace the black start, so that a picture shifted by a single pixel would
    // show.
    testing::FillRandom(cycle.Canvas(), 5);
    const Surface old = CopyOf(cycle.Canvas());

    ASSERT_TRUE(cycle.Resize(c.to));
    EXPECT_EQ(cycle.CanvasSize(), c.to);
    // Both surfaces have to change size together, since each disc is dropped with the help of the
    // frame image.
    EXPECT_EQ(cycle.FrameImage().GetSize(), c.to);
    const Surface expected = CentredOnto(old.ConstView(), c.to);
    EXPECT_TRUE(testing::SamePixels(cycle.Canvas(), expected.ConstView()));

    // The animation goes on at the new size: the whole canvas is shown and the disc lands in it.
    RecordingTarget target(c.to);
    const FrameReport report = cycle.RunFrame(target);
    EXPECT_TRUE(report.ran && report.glowed);
    ASSERT_EQ(target.presented.size(), 1u);
    EXPECT_EQ(target.presented.back().GetSize(), c.to);
    ASSERT_TRUE(report.spot.has_value());
    EXPECT_LT(report.spot->centre.x, c.to.width);
    EXPECT_LT(report.spot->centre.y, c.to.height);
  }
}

TEST(FrameCycleResize, RefusedSizesKeepTheSurfacesAndThePicture) {
  FrameCycle notStarted;
  // Resize does not stand in for Initialise: without surfaces it fails and creates none.
  EXPECT_FALSE(notStarted.Resize({10, 10}));
  EXPECT_FALSE(notStarted.IsInitialised());

  const Size size{48, 32};
  for (const Size refused :
       {Size{0, 0}, Size{0, 20}, Size{20, 0}, Size{-3, 8}, Size{Surface::MAX_SIDE + 1, 2}}) {
    SCOPED_TRACE(::testing::Message() << refused.width << "x" << refused.height);
    FrameCycle cycle;
    ASSERT_TRUE(cycle.Initialise(size, 4));
    testing::FillRandom(cycle.Canvas(), 8);
    const Surface old = CopyOf(cycle.Canvas());
    const Pixel* const pixels = cycle.Canvas().pixels;
    EXPECT_FALSE(cycle.Resize(refused));
    // Comparing addresses shows that the same memory is still in use, which equal pixels alone
    // would not prove.
    EXPECT_EQ(cycle.Canvas().pixels, pixels);
    EXPECT_TRUE(testing::SamePixels(cycle.Canvas(), old.ConstView()));
    EXPECT_EQ(cycle.FrameImage().GetSize(), size);
  }
}

TEST(FrameCycleResize, SameSizeAgainAllocatesNothing) {
  FrameCycle cycle;
  ASSERT_TRUE(cycle.Initialise({96, 48}, 5));
  const Pixel* const pixels = cycle.Canvas().pixels;
  const long before = testing::AllocationsSoFar();
  // An unchanged size counts as success but must leave the surfaces where they are.
  EXPECT_TRUE(cycle.Resize({96, 48}));
  EXPECT_EQ(testing::AllocationsSoFar() - before, 0);
  EXPECT_EQ(cycle.Canvas().pixels, pixels);
}

// Whichever of the new canvas and the new frame image cannot be had, the old surfaces stay, the
// animation goes on at the old size, and a later resize to the same size can still succeed.
TEST(FrameCycleResize, SurfacesThatCannotBeHadAtTheNewSizeKeepTheOldOnes) {
  const Size oldSize{60, 40};
  const Size newSize{90, 70};
  // With 0 granted the first new surface fails. With 1 granted the second fails after the first
  // was obtained, and the cycle must then give up the new one and not end with a mixed pair.
  for (int blocksGranted = 0; blocksGranted < 2; ++blocksGranted) {
    SCOPED_TRACE(::testing::Message() << blocksGranted << " blocks of the resize granted");
    g_firstRefused = 1000;
    g_blocksAsked = 0;
    FrameCycle cycle(RefuseFromTheNthBlockOn);
    ASSERT_TRUE(cycle.Initialise(oldSize, 6));
    // The target already has the new size while the cycle is still at 60 by 40, as after a window
    // has grown.
    RecordingTarget target(newSize);
    cycle.RunFrame(target);
    const Surface before = CopyOf(cycle.Canvas());

    // Set relative to the blocks asked for so far: after 3 requests with 1 more granted, block 3
    // succeeds and block 4 is the first refused.
    g_firstRefused = g_blocksAsked + blocksGranted;
    EXPECT_FALSE(cycle.Resize(newSize));
    EXPECT_EQ(cycle.CanvasSize(), oldSize);
    EXPECT_EQ(cycle.FrameImage().GetSize(), oldSize);
    EXPECT_TRUE(testing::SamePixels(cycle.Canvas(), before.ConstView()));

    // Still drawn at the old size for a target that has grown.
    const FrameReport report = cycle.RunFrame(target);
    // Refusal is still in force here, so a glow that succeeds must be using memory it already had
    // from the earlier frame.
    EXPECT_TRUE(report.ran && report.glowed);
    EXPECT_EQ(target.presented.back().GetSize(), oldSize);

    // Lifts the refusal, so the same request that failed above can now succeed.
    g_firstRefused = 1000;
    EXPECT_TRUE(cycle.Resize(newSize));
    EXPECT_EQ(cycle.CanvasSize(), newSize);
  }
}

// Frames that follow a resize are exactly what an animation done by hand gives: the same
// generator, never reseeded, drawing for the new area.
TEST(FrameCycleResize, FramesAfterAResizeContinueTheSameRandomSequence) {
  const std::uint32_t seed = 2024;
  // Grows, shrinks, goes down to a single pixel and grows again. The first entry equals the
  // starting size, so its Resize changes nothing.
  const Size sizes[] = {{80, 50}, {120, 90}, {33, 21}, {1, 1}, {70, 40}};
  FrameCycle cycle;
  ASSERT_TRUE(cycle.Initialise(sizes[0], seed));
  Surface expected = MakeSurface(sizes[0]);
  Surface frameImage = MakeSurface(sizes[0]);
  CrtRandom random(seed);
  for (const Size size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    ASSERT_TRUE(cycle.Resize(size));
    if (expected.GetSize() != size) {
      // The new picture is complete before it is assigned, so reading from the old one here is
      // sound. The frame image starts afresh at the new size.
      expected = CentredOnto(expected.ConstView(), size);
      frameImage = MakeSurface(size);
    }
    RecordingTarget target(size);
    for (int frame = 0; frame < 6; ++frame) {
      const FrameReport report = cycle.RunFrame(target);
      ASSERT_TRUE(ApplyGlow(expected.View(), 0.7, 0.1));
      ASSERT_TRUE(testing::SamePixels(target.presented.back().ConstView(), expected.ConstView()));
      // The generator is carried over from size to size; creating a new one here would break the
      // match with the cycle.
      const auto spot = DropSpot(expected.View(), size, frameImage.View(), random);
      ASSERT_TRUE(report.spot.has_value() && spot.has_value());
      EXPECT_EQ(*report.spot, *spot);
    }
  }
  EXPECT_FALSE(testing::IsAllBlack(cycle.Canvas()));
}

TEST(FrameCycleResize, SteadyFramesAfterAResizeAllocateNothing) {
  FrameCycle cycle;
  ASSERT_TRUE(cycle.Initialise({40, 30}, 5));
  ASSERT_TRUE(cycle.Resize({96, 48}));
  DiscardingTarget target;
  // Run after the resize and before the reading, because the new size may call for larger working
  // memory once.
  cycle.RunFrame(target);
  const long before = testing::AllocationsSoFar();
  for (int frame = 0; frame < 50; ++frame) {
    cycle.RunFrame(target);
  }
  EXPECT_EQ(testing::AllocationsSoFar() - before, 0);
}

// One cycle per monitor: two cycles whose frames and resizes interleave on one thread give each
// exactly the animation it gives alone.
TEST(FrameCycleResize, TwoCyclesAtOnceRunAsIfAlone) {
  struct Run {
    std::uint32_t seed;
    Size first;
    Size second;
  };
  // One run grows and the other shrinks, with different seeds, so state shared between the cycles
  // would be likely to upset at least one picture.
  const Run runs[] = {{31, {64, 40}, {100, 60}}, {32, {50, 70}, {20, 20}}};
  // Plays four frames at the first size and four at the second, and returns a copy because the
  // cycle ends with the call.
  auto runAlone = [](const Run& run) {
    FrameCycle cycle;
    EXPECT_TRUE(cycle.Initialise(run.first, run.seed));
    RecordingTarget target(run.first);
    for (int frame = 0; frame < 8; ++frame) {
      if (frame == 4) {
        EXPECT_TRUE(cycle.Resize(run.second));
        target.Resize(run.second);
      }
      cycle.RunFrame(target);
    }
    return CopyOf(cycle.Canvas());
  };

  FrameCycle a;
  FrameCycle b;
  ASSERT_TRUE(a.Initialise(runs[0].first, runs[0].seed));
  ASSERT_TRUE(b.Initialise(runs[1].first, runs[1].seed));
  RecordingTarget targetA(runs[0].first);
  RecordingTarget targetB(runs[1].first);
  for (int frame = 0; frame < 8; ++frame) {
    // Resizes at the same frame as runAlone; at another frame the pictures would differ for
    // reasons unrelated to sharing.
    if (frame == 4) {
      ASSERT_TRUE(a.Resize(runs[0].second));
      targetA.Resize(runs[0].second);
      ASSERT_TRUE(b.Resize(runs[1].second));
      targetB.Resize(runs[1].second);
    }
    a.RunFrame(targetA);
    b.RunFrame(targetB);
  }
  // Compares only the final canvases, but each carries forward the glow and discs of the frames
  // before it.
  EXPECT_TRUE(testing::SamePixels(a.Canvas(), runAlone(runs[0]).ConstView()));
  EXPECT_TRUE(testing::SamePixels(b.Canvas(), runAlone(runs[1]).ConstView()));
}

// Gives meaning to the tests that expect zero: one small surface must raise the count by exactly
// one, so the engine's allocations do reach the counter.
TEST(AllocationCounter, SeesEngineAllocations) {
  const long before = testing::AllocationsSoFar();
  Surface surface = MakeSurface({4, 4});
  EXPECT_EQ(testing::AllocationsSoFar() - before, 1);
}

}  // namespace
}  // namespace glow
