// The focus ring: the same pixels whether cairo draws it over GTK's picture or the outlet draws
// it over its own copy, and a picture shown again without it gets back exactly what it covered.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "glow/drawing.h"
#include "glow/random.h"
#include "glow/surface.h"
#include "linux/focus_ring.h"
#include "linux/gtk_handle.h"

namespace gtk_shell {
namespace {

// A picture of random pixels, so that anything the ring fails to put back shows.
glow::Surface RandomPicture(glow::Size size, std::uint32_t seed) {
  glow::Surface picture;
  EXPECT_TRUE(picture.Create(size));
  glow::CrtRandom random(seed);
  const glow::SurfaceView view = picture.View();
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      view.At(x, y) = static_cast<glow::Pixel>(random.Next()) << 9 ^ random.Next();
      // The top byte holds no colour, so it is cleared and cannot make two equal pictures differ.
      view.At(x, y) &= 0x00FFFFFF;
    }
  }
  return picture;
}

// The pixels row by row without the stride's padding, so that pixel (x, y) lies at y * width + x.
// The top byte is masked because cairo leaves it unused in RGB24.
std::vector<glow::Pixel> Pixels(glow::ConstSurfaceView view) {
  std::vector<glow::Pixel> pixels;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      pixels.push_back(view.At(x, y) & 0x00FFFFFF);
    }
  }
  return pixels;
}

// A picture's size in logical pixels and how many device pixels each of them takes per side.
struct RingCase {
  glow::Size logical;
  int scale;
};
// The small sizes leave the ring no interior: with two logical pixels on each side, a 3 x 3
// picture is covered whole and its opposite sides overlap. 9 x 7 still leaves 5 x 3 pixels free.
constexpr RingCase RING_CASES[] = {
    {{768, 348}, 1}, {{768, 348}, 2}, {{9, 7}, 1}, {{3, 3}, 1},
    {{3, 2}, 2},     {{1, 1}, 1},     {{5, 1}, 2},
};

glow::Size DeviceSize(const RingCase& ring) {
  return {ring.logical.width * ring.scale, ring.logical.height * ring.scale};
}

TEST(FocusRing, CairoAndTheOutletDrawTheSameRing) {
  for (const RingCase& ring : RING_CASES) {
    const glow::Size size = DeviceSize(ring);
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " at " << ring.scale);
    const glow::Surface picture = RandomPicture(size, 7);

    CairoSurfaceRef image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
    // Cairo gives the stride in bytes while the view counts pixels of four bytes, and cairo may
    // pad its rows, so the width cannot stand in for it.
    const glow::SurfaceView drawn{
        reinterpret_cast<glow::Pixel*>(cairo_image_surface_get_data(image.Get())), size.width,
        size.height, cairo_image_surface_get_stride(image.Get()) / 4};
    glow::CopyRect(drawn, {0, 0}, picture.ConstView(), glow::Rect::FromSize(size));
    // The pixels were written behind cairo's back, so it has to be told before it draws on them.
    cairo_surface_mark_dirty(image.Get());
    // With the device scale set, the ring is drawn in logical coordinates and still lands on
    // device pixels.
    cairo_surface_set_device_scale(image.Get(), ring.scale, ring.scale);
    cairo_t* const cr = cairo_create(image.Get());
    DrawFocusRing(cr, ring.logical);
    cairo_destroy(cr);
    // Finishes cairo's pending drawing before the memory is read directly.
    cairo_surface_flush(image.Get());

    // The same seed gives the same picture again, so both ways of drawing start from equal pixels.
    glow::Surface overlaid = RandomPicture(size, 7);
    FocusRingOverlay overlay;
    overlay.SetScale(ring.scale);
    overlay.SetShown(true);
    overlay.DrawOver(overlaid.View());
    EXPECT_EQ(Pixels(overlaid.ConstView()), Pixels(drawn));
    // Without this, the comparison above would also pass if neither way drew anything.
    EXPECT_NE(Pixels(overlaid.ConstView()), Pixels(picture.ConstView()));
  }
}

TEST(FocusRing, RingIsTwoLogicalPixelsInsideTheEdgesInTheRingColour) {
  const glow::Size size{40, 30};
  glow::Surface picture = RandomPicture(size, 3);
  const std::vector<glow::Pixel> before = Pixels(picture.ConstView());
  FocusRingOverlay overlay;
  overlay.SetScale(2);
  overlay.SetShown(true);
  overlay.DrawOver(picture.View());
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      // Two logical pixels at scale 2 are four device pixels: in this 40 x 30 picture the ring
      // takes columns 0 to 3 and 36 to 39, and rows 0 to 3 and 26 to 29.
      const bool onRing = x < 4 || y < 4 || x >= size.width - 4 || y >= size.height - 4;
      ASSERT_EQ(picture.View().At(x, y) & 0x00FFFFFF,
                onRing ? FOCUS_RING_COLOUR : before[y * size.width + x])
          << x << "," << y;
    }
  }
}

TEST(FocusRing, PictureShownAgainGetsBackWhatTheRingCoveredAndTheRingAsNowSet) {
  for (const RingCase& ring : RING_CASES) {
    const glow::Size size = DeviceSize(ring);
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " at " << ring.scale);
    glow::Surface picture = RandomPicture(size, 11);
    const std::vector<glow::Pixel> canvas = Pixels(picture.ConstView());
    FocusRingOverlay overlay;
    overlay.SetScale(ring.scale);

    overlay.DrawOver(picture.View());  // hidden: nothing drawn
    EXPECT_EQ(Pixels(picture.ConstView()), canvas);
    overlay.SetShown(true);
    // The same picture is passed on from here, so each step starts from what the last one left in
    // it.
    overlay.DrawAgain(picture.View());
    const std::vector<glow::Pixel> withRing = Pixels(picture.ConstView());
    EXPECT_NE(withRing, canvas);
    // The ring's own pixels must not be taken for covered ones here, or hiding it below would
    // bring back the ring instead of the canvas.
    overlay.DrawAgain(picture.View());  // shown again with the ring still set
    EXPECT_EQ(Pixels(picture.ConstView()), withRing);
    overlay.SetShown(false);
    overlay.DrawAgain(picture.View());
    EXPECT_EQ(Pixels(picture.ConstView()), canvas);
    // With the ring already gone, a further call has nothing left to put back.
    overlay.DrawAgain(picture.View());
    EXPECT_EQ(Pixels(picture.ConstView()), canvas);
  }
}

// A fresh copy of the canvas holds no ring: nothing of the last picture is put back over it.
TEST(FocusRing, FreshCopyIsNotMendedWithTheLastPicturesPixels) {
  const glow::Size size{16, 12};
  glow::Surface picture = RandomPicture(size, 5);
  FocusRingOverlay overlay;
  overlay.SetShown(true);
  overlay.DrawOver(picture.View());
  // Another seed, so that pixels kept from the first picture would show up in this one.
  picture = RandomPicture(size, 6);  // the next frame's copy
  const std::vector<glow::Pixel> next = Pixels(picture.ConstView());
  // Hidden before the draw, so any change to the picture could only come from pixels put back.
  overlay.SetShown(false);
  overlay.DrawOver(picture.View());
  EXPECT_EQ(Pixels(picture.ConstView()), next);
}

}  // namespace
}  // namespace gtk_shell
