// In-process tests of how the picture reaches the screen: through the outlet (a child window put
// with MIT-SHM, or with plain image requests where the server lacks it) and through GTK's own
// drawing
// (QUORVEL_PICTURE_OUTLET=gtk). Each reads the screen back from the X server's root window and
// compares it with the engine's own frame, pixel for pixel.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "glow/drawing.h"
#include "glow/frame_cycle.h"
#include "glow/glow_pass.h"
#include "linux/focus_ring.h"
#include "linux/glow_window.h"
#include "linux/present/x_handles.h"
#include "product/product.h"
#include "tests/linux/gtk_test_support.h"

// Last: Xlib's macros (None, Bool) would clash with the headers above.
#include <gdk/x11/gdkx.h>

namespace gtk_shell {
namespace {

using test::SpinUntil;

enum class Way { Outlet, Gtk };
constexpr Way WAYS[] = {Way::Outlet, Way::Gtk};
const char* NameOf(Way way) {
  return way == Way::Outlet ? "outlet" : "QUORVEL_PICTURE_OUTLET=gtk";
}

// The test's own connection to the server, to read the screen and put windows over it.
class Screen {
 public:
  Screen() : m_connection(xcb_connect(nullptr, nullptr)) {
    m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection.Get())).data;
  }
  xcb_connection_t* Get() const { return m_connection.Get(); }
  xcb_window_t Root() const { return m_screen->root; }

  bool OffersSharedMemory() const {
    const xcb_query_extension_reply_t* const shm = xcb_get_extension_data(Get(), &xcb_shm_id);
    return shm != nullptr && shm->present != 0;
  }

  // What the root window shows in `area`, as 0x00RRGGBB words.
  std::vector<glow::Pixel> Pixels(const glow::Rect& area) const {
    const present::XReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        Get(),
        xcb_get_image(Get(), XCB_IMAGE_FORMAT_Z_PIXMAP, Root(),
                      static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(area.top),
                      static_cast<std::uint16_t>(area.Width()),
                      static_cast<std::uint16_t>(area.Height()), ~0u),
        nullptr));
    std::vector<glow::Pixel> pixels;
    if (image == nullptr) {
      return pixels;
    }
    const auto* const words = reinterpret_cast<const glow::Pixel*>(xcb_get_image_data(image.get()));
    pixels.assign(words, words + static_cast<std::size_t>(area.Width()) * area.Height());
    for (glow::Pixel& pixel : pixels) {
      pixel &= 0x00FFFFFF;
    }
    return pixels;
  }

  // A plain white window of another client over `area`, shown until the owner goes.
  present::OwnedWindow Cover(const glow::Rect& area) const {
    const xcb_window_t window = xcb_generate_id(Get());
    const std::uint32_t values[] = {m_screen->white_pixel, 1};
    xcb_create_window(Get(), XCB_COPY_FROM_PARENT, window, Root(),
                      static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(area.top),
                      static_cast<std::uint16_t>(area.Width()),
                      static_cast<std::uint16_t>(area.Height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(Get(), window);
    xcb_flush(Get());
    return present::OwnedWindow(Get(), window);
  }

  // The mapped children of `window` larger than a pixel (GDK keeps one of its own, 1 x 1), in
  // root coordinates.
  std::vector<glow::Rect> ShownChildren(xcb_window_t window) const {
    std::vector<glow::Rect> children;
    const present::XReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(Get(), xcb_query_tree(Get(), window), nullptr));
    if (tree == nullptr) {
      return children;
    }
    const xcb_window_t* const ids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      const present::XReply<xcb_get_window_attributes_reply_t> attributes(
          xcb_get_window_attributes_reply(Get(), xcb_get_window_attributes(Get(), ids[i]),
                                          nullptr));
      const present::XReply<xcb_get_geometry_reply_t> geometry(
          xcb_get_geometry_reply(Get(), xcb_get_geometry(Get(), ids[i]), nullptr));
      const present::XReply<xcb_translate_coordinates_reply_t> onRoot(
          xcb_translate_coordinates_reply(
              Get(), xcb_translate_coordinates(Get(), ids[i], Root(), 0, 0), nullptr));
      if (attributes != nullptr && geometry != nullptr && onRoot != nullptr &&
          attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
          geometry->width * geometry->height > 1) {
        children.push_back({onRoot->dst_x, onRoot->dst_y, onRoot->dst_x + geometry->width,
                            onRoot->dst_y + geometry->height});
      }
    }
    return children;
  }

  glow::Point OnRoot(xcb_window_t window, glow::Point point) const {
    const present::XReply<xcb_translate_coordinates_reply_t> onRoot(xcb_translate_coordinates_reply(
        Get(),
        xcb_translate_coordinates(Get(), window, Root(), static_cast<std::int16_t>(point.x),
                                  static_cast<std::int16_t>(point.y)),
        nullptr));
    return onRoot != nullptr ? glow::Point{onRoot->dst_x, onRoot->dst_y} : glow::Point{};
  }

 private:
  present::XConnection m_connection;
  const xcb_screen_t* m_screen = nullptr;
};

xcb_window_t XWindowOf(GtkWidget* widget) {
  return static_cast<xcb_window_t>(
      gdk_x11_surface_get_xid(gtk_native_get_surface(gtk_widget_get_native(widget))));
}

// Where the picture area lies on the screen, in device pixels.
glow::Rect AreaOnScreen(const Screen& screen, GtkWidget* area) {
  GtkNative* const native = gtk_widget_get_native(area);
  const graphene_point_t zero = GRAPHENE_POINT_INIT(0, 0);
  graphene_point_t inNative;
  EXPECT_TRUE(gtk_widget_compute_point(area, GTK_WIDGET(native), &zero, &inNative));
  double x = 0;
  double y = 0;
  gtk_native_get_surface_transform(native, &x, &y);
  const int scale = gtk_widget_get_scale_factor(area);
  const glow::Point origin =
      screen.OnRoot(XWindowOf(area), {static_cast<int>(std::lround((inNative.x + x) * scale)),
                                      static_cast<int>(std::lround((inNative.y + y) * scale))});
  return {origin.x, origin.y, origin.x + gtk_widget_get_width(area) * scale,
          origin.y + gtk_widget_get_height(area) * scale};
}

// Keeps what the frame cycle presents.
class CaptureTarget final : public glow::DrawingTarget {
 public:
  explicit CaptureTarget(glow::Size size) : m_size(size) {}
  glow::Size ClientSize() const override { return m_size; }
  void Present(glow::ConstSurfaceView canvas) override {
    m_shown.clear();
    for (int y = 0; y < canvas.height; ++y) {
      m_shown.insert(m_shown.end(), canvas.Row(y), canvas.Row(y) + canvas.width);
    }
  }
  const std::vector<glow::Pixel>& Shown() const { return m_shown; }

 private:
  glow::Size m_size;
  std::vector<glow::Pixel> m_shown;
};

// The engine's frame `frames` of `seed` at the picture's size, as the program presents it.
std::vector<glow::Pixel> EnginesFrame(std::uint32_t seed, std::uint64_t frames) {
  glow::FrameCycle cycle;
  EXPECT_TRUE(cycle.Initialise(product::PICTURE_SIZE, seed));
  CaptureTarget target(product::PICTURE_SIZE);
  for (std::uint64_t frame = 0; frame < frames; ++frame) {
    cycle.RunFrame(target);
  }
  return target.Shown();
}

// How many pixels differ, and where the first is.
std::string Differences(const std::vector<glow::Pixel>& shown,
                        const std::vector<glow::Pixel>& expected, int width) {
  if (shown.size() != expected.size()) {
    return std::to_string(shown.size()) + " pixels read, " + std::to_string(expected.size()) +
           " expected";
  }
  std::size_t count = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != expected[i] && count++ == 0) {
      first = i;
    }
  }
  char line[160];
  std::snprintf(line, sizeof line, "%zu pixels differ; the first at (%zu, %zu): %06X, not %06X",
                count, first % width, first / width, count ? shown[first] : 0,
                count ? expected[first] : 0);
  return line;
}

// A bare picture in a window of its own (no focus ring: nobody activates it without a window
// manager), made the way `way` asks.
class PictureOnScreen {
 public:
  explicit PictureOnScreen(Way way) {
    g_setenv("QUORVEL_PICTURE_OUTLET", way == Way::Gtk ? "gtk" : "auto", TRUE);
    m_picture.emplace(g_get_monotonic_time());
    m_window = gtk_window_new();
    g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
    gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
    gtk_window_set_child(GTK_WINDOW(m_window), m_picture->Widget());
    gtk_window_present(GTK_WINDOW(m_window));
  }
  ~PictureOnScreen() {
    if (m_window != nullptr) {
      gtk_window_destroy(GTK_WINDOW(m_window));
    }
    SpinUntil([&] { return m_window == nullptr; });
    m_picture.reset();
    g_unsetenv("QUORVEL_PICTURE_OUTLET");
  }
  GlowPicture& Picture() { return *m_picture; }

 private:
  std::optional<GlowPicture> m_picture;
  GtkWidget* m_window = nullptr;
};

// The outlet is made wherever the screen shows the canvas's pixels, Xvfb's among them.
bool OutletExpected(Way way) {
  return way == Way::Outlet;
}

constexpr std::uint32_t SEED = 20270103;
constexpr int AHEAD = 40;

TEST(PictureOnScreenTest, ScreenShowsTheEnginesFramesOfTheSeedPixelForPixel) {
  const Screen screen;
  // The runs on a server without MIT-SHM (tests/linux/CMakeLists.txt) make sure it has none.
  if (g_getenv("QUORVEL_TEST_WITHOUT_MIT_SHM") != nullptr) {
    ASSERT_FALSE(screen.OffersSharedMemory());
  }
  for (const Way way : WAYS) {
    SCOPED_TRACE(NameOf(way));
    PictureOnScreen shown(way);
    GlowPicture& picture = shown.Picture();
    picture.SetPaused(true);
    ASSERT_TRUE(picture.Start(SEED));
    picture.RenderAhead(AHEAD);
    ASSERT_TRUE(SpinUntil([&] { return gtk_widget_get_width(picture.Widget()) > 0; }));
    EXPECT_TRUE(SpinUntil([&] { return picture.ShownThroughOutlet() == OutletExpected(way); }));
    const glow::Rect area = AreaOnScreen(screen, picture.Widget());
    ASSERT_EQ(area.GetSize(), product::PICTURE_SIZE);

    // Paused on a picture rendered ahead, then live frames, paused again.
    std::vector<glow::Pixel> expected = EnginesFrame(SEED, AHEAD);
    EXPECT_TRUE(SpinUntil([&] { return screen.Pixels(area) == expected; }, 5000))
        << "rendered ahead: " << Differences(screen.Pixels(area), expected, area.Width());
    picture.SetPaused(false);
    ASSERT_TRUE(SpinUntil([&] { return picture.FramesDrawn() >= AHEAD + 6; }));
    picture.SetPaused(true);
    EXPECT_EQ(picture.ShownThroughOutlet(), OutletExpected(way));
    expected = EnginesFrame(SEED, picture.FramesDrawn());
    EXPECT_TRUE(SpinUntil([&] { return screen.Pixels(area) == expected; }, 5000))
        << "after " << picture.FramesDrawn()
        << " frames: " << Differences(screen.Pixels(area), expected, area.Width());
  }
}

TEST(PictureOnScreenTest, PausedPictureSurvivesAWindowPutOverAndTakenAway) {
  const Screen screen;
  for (const Way way : WAYS) {
    SCOPED_TRACE(NameOf(way));
    PictureOnScreen shown(way);
    GlowPicture& picture = shown.Picture();
    picture.SetPaused(true);
    ASSERT_TRUE(picture.Start(SEED));
    picture.RenderAhead(AHEAD);
    ASSERT_TRUE(SpinUntil([&] {
      return gtk_widget_get_width(picture.Widget()) > 0 &&
             picture.ShownThroughOutlet() == OutletExpected(way);
    }));
    const glow::Rect area = AreaOnScreen(screen, picture.Widget());
    const std::vector<glow::Pixel> expected = EnginesFrame(SEED, AHEAD);
    ASSERT_TRUE(SpinUntil([&] { return screen.Pixels(area) == expected; }, 5000));

    // Over the middle of the picture and one of its edges.
    const glow::Rect over{area.left + 100, area.top + 50, area.right + 20, area.bottom - 50};
    const std::vector<glow::Pixel> white(static_cast<std::size_t>(over.Width()) * over.Height(),
                                         0x00FFFFFF);
    {
      const present::OwnedWindow cover = screen.Cover(over);
      ASSERT_TRUE(SpinUntil([&] { return screen.Pixels(over) == white; }, 5000));
      test::SpinFor(200);
    }
    xcb_flush(screen.Get());
    EXPECT_TRUE(SpinUntil([&] { return screen.Pixels(area) == expected; }, 5000))
        << Differences(screen.Pixels(area), expected, area.Width());
    EXPECT_EQ(picture.FramesDrawn(), std::uint64_t{AHEAD}) << "a paused picture ran frames";
  }
}

// The fixed window's canvas is the product's size in device pixels: on a display scaled by two
// (GDK_SCALE=2, tests/linux/CMakeLists.txt) it is not the area's size there, and GTK draws it.
TEST(PictureOnScreenTest, OutletShowsTheFixedWindowOnlyWhereALogicalPixelIsADevicePixel) {
  const Screen screen;
  PictureOnScreen shown(Way::Outlet);
  GlowPicture& picture = shown.Picture();
  ASSERT_TRUE(picture.Start(SEED));
  ASSERT_TRUE(SpinUntil([&] { return picture.FramesDrawn() >= 3; }));
  const int scale = gtk_widget_get_scale_factor(picture.Widget());
  EXPECT_EQ(picture.ShownThroughOutlet(), scale == 1) << "scale " << scale;
  EXPECT_EQ(
      AreaOnScreen(screen, picture.Widget()).GetSize(),
      (glow::Size{product::PICTURE_SIZE.width * scale, product::PICTURE_SIZE.height * scale}));
}

// The real window's menu, opened over the picture, shows over it, and the picture is whole again
// once it closes.
TEST(PictureOnScreenTest, MenuOpenedOverThePictureShowsOverIt) {
  const Screen screen;
  for (const Way way : WAYS) {
    SCOPED_TRACE(NameOf(way));
    g_setenv("QUORVEL_PICTURE_OUTLET", way == Way::Gtk ? "gtk" : "auto", TRUE);
    GlowWindow* const window = GlowWindow::Create(test::TestApplication(), g_get_monotonic_time());
    GtkWidget* widget = GTK_WIDGET(window->Window());
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
    const GlowPicture& picture = window->Picture();
    ASSERT_TRUE(SpinUntil([&] { return picture.FramesDrawn() >= 3; }));
    window->TogglePause();
    ASSERT_TRUE(SpinUntil([&] { return picture.ShownThroughOutlet() == OutletExpected(way); }));
    const glow::Rect area = AreaOnScreen(screen, picture.Widget());
    test::SpinFor(300);
    const std::vector<glow::Pixel> still = screen.Pixels(area);

    window->OpenContextMenu();
    GtkWidget* const menu = window->ContextMenu();
    ASSERT_TRUE(SpinUntil([&] { return gtk_widget_get_mapped(menu); }));
    test::SpinFor(300);
    GdkSurface* const surface = gtk_native_get_surface(GTK_NATIVE(menu));
    const int scale = gdk_surface_get_scale_factor(surface);
    const glow::Point menuOrigin = screen.OnRoot(XWindowOf(menu), {0, 0});
    const glow::Rect menuArea = glow::Rect{menuOrigin.x, menuOrigin.y,
                                           menuOrigin.x + gdk_surface_get_width(surface) * scale,
                                           menuOrigin.y + gdk_surface_get_height(surface) * scale}
                                    .Intersect(area);
    ASSERT_FALSE(menuArea.IsEmpty()) << "the menu does not lie over the picture";
    // Where the menu lies, the screen shows something else than the picture: at least its items'
    // plain background over most of its box (its shadow lets the picture through at the edges).
    const std::vector<glow::Pixel> withMenu = screen.Pixels(area);
    std::size_t covered = 0;
    for (int y = menuArea.top; y < menuArea.bottom; ++y) {
      for (int x = menuArea.left; x < menuArea.right; ++x) {
        const std::size_t i =
            static_cast<std::size_t>(y - area.top) * area.Width() + (x - area.left);
        covered += withMenu[i] != still[i] ? 1 : 0;
      }
    }
    const std::size_t menuPixels = static_cast<std::size_t>(menuArea.Width()) * menuArea.Height();
    EXPECT_GE(covered * 2, menuPixels)
        << covered << " of the menu's " << menuPixels << " pixels differ from the picture";

    gtk_popover_popdown(GTK_POPOVER(menu));
    EXPECT_TRUE(SpinUntil([&] { return screen.Pixels(area) == still; }, 5000))
        << "after the menu: " << Differences(screen.Pixels(area), still, area.Width());
    gtk_window_destroy(window->Window());
    SpinUntil([&] { return widget == nullptr; });
    g_unsetenv("QUORVEL_PICTURE_OUTLET");
  }
}

// Full screen (granted by openbox): the outlet covers the whole monitor, and the screen shows the
// frame the engine makes of the canvas, with the focus ring when the picture shows focus.
TEST(FullScreenOutletTest, ChildCoversTheWholeMonitorAndShowsTheFramePixelForPixel) {
  const Screen screen;
  for (const Way way : WAYS) {
    SCOPED_TRACE(NameOf(way));
    g_setenv("QUORVEL_PICTURE_OUTLET", way == Way::Gtk ? "gtk" : "auto", TRUE);
    GlowWindow* const window = GlowWindow::Create(test::TestApplication(), g_get_monotonic_time(),
                                                  PictureMode::FullScreen);
    GtkWidget* widget = GTK_WIDGET(window->Window());
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
    const GlowPicture& picture = window->Picture();
    GdkMonitor* monitor = nullptr;
    GdkRectangle bounds{};
    ASSERT_TRUE(SpinUntil([&] {
      monitor = gdk_display_get_monitor_at_surface(gtk_widget_get_display(widget),
                                                   gtk_native_get_surface(GTK_NATIVE(widget)));
      gdk_monitor_get_geometry(monitor, &bounds);
      return gtk_window_is_fullscreen(window->Window()) &&
             picture.Cycle().CanvasSize() ==
                 glow::Size{bounds.width * gtk_widget_get_scale_factor(picture.Widget()),
                            bounds.height * gtk_widget_get_scale_factor(picture.Widget())} &&
             picture.ShownThroughOutlet() == OutletExpected(way) && picture.FramesDrawn() >= 3;
    })) << "not full screen";
    // In device pixels: on a display scaled by two (GDK_SCALE=2) the monitor has twice as many.
    const int scale = gtk_widget_get_scale_factor(picture.Widget());
    const glow::Rect whole{bounds.x * scale, bounds.y * scale, (bounds.x + bounds.width) * scale,
                           (bounds.y + bounds.height) * scale};
    if (OutletExpected(way)) {
      const std::vector<glow::Rect> children = screen.ShownChildren(XWindowOf(widget));
      ASSERT_EQ(children.size(), 1u);
      EXPECT_EQ(children[0], whole);
    }

    // The next frame is the glow of the canvas as it is now, shown before its disc.
    window->TogglePause();
    const std::uint64_t before = picture.FramesDrawn();
    const glow::SurfaceView canvas = picture.Cycle().Canvas();
    glow::Surface next;
    ASSERT_TRUE(next.Create(canvas.GetSize()));
    glow::CopyRect(next.View(), {0, 0}, canvas, canvas.Bounds());
    ASSERT_TRUE(
        glow::ApplyGlow(next.View(), glow::FrameCycle::CENTER_ALPHA, glow::FrameCycle::EDGE_ALPHA));
    window->TogglePause();
    ASSERT_TRUE(SpinUntil([&] { return picture.FramesDrawn() > before; }));
    window->TogglePause();
    ASSERT_EQ(picture.FramesDrawn(), before + 1);
    test::SpinFor(200);
    if (gtk_widget_has_visible_focus(picture.Widget())) {
      FocusRingOverlay ring;
      ring.SetScale(scale);
      ring.SetShown(true);
      ring.DrawOver(next.View());
    }
    std::vector<glow::Pixel> expected;
    for (int y = 0; y < next.View().height; ++y) {
      expected.insert(expected.end(), next.View().Row(y), next.View().Row(y) + next.View().width);
    }
    EXPECT_TRUE(SpinUntil([&] { return screen.Pixels(whole) == expected; }, 5000))
        << Differences(screen.Pixels(whole), expected, whole.Width());

    gtk_window_destroy(window->Window());
    SpinUntil([&] { return widget == nullptr; });
    g_unsetenv("QUORVEL_PICTURE_OUTLET");
  }
}

}  // namespace
}  // namespace gtk_shell
