// In-process tests of the main window's pause and its reduced-motion start: what the menu and
// the title say, that a paused picture runs no frame, and that pausing leaves the frames a seed
// draws as they were.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "linux/glow_window.h"
#include "product/product.h"
#include "tests/linux/gtk_test_support.h"

namespace gtk_shell {
namespace {

using test::SpinFor;
using test::SpinUntil;

// Reads item 0, so the pause item must stay first in the menu. The "s" format hands back an
// allocated string, which is why the text is copied before g_free. A missing label leaves the
// pointer null and yields an empty string, which then fails the comparison.
std::string PauseItemLabel(const GlowWindow& window) {
  char* label = nullptr;
  g_menu_model_get_item_attribute(window.Menu(), 0, G_MENU_ATTRIBUTE_LABEL, "s", &label);
  std::string text = label != nullptr ? label : "";
  g_free(label);
  return text;
}

// Takes exactly `width` pixels from each row, so two canvases can be compared with == and anything
// stored past the row's end stays out.
std::vector<glow::Pixel> Pixels(glow::SurfaceView canvas) {
  std::vector<glow::Pixel> pixels;
  for (int y = 0; y < canvas.height; ++y) {
    pixels.insert(pixels.end(), canvas.Row(y), canvas.Row(y) + canvas.width);
  }
  return pixels;
}

// The brightest channel of the canvas, and how many of its pixels are not black.
struct Brightness {
  int brightest = 0;
  int lit = 0;
};
Brightness BrightnessOf(glow::SurfaceView canvas) {
  Brightness result;
  for (const glow::Pixel pixel : Pixels(canvas)) {
    // The pixel's value is its largest channel, and bits above the low 24 are ignored: 0x204010
    // holds 32, 64 and 16 and so counts as 64.
    const int channel =
        std::max({int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)});
    result.brightest = std::max(result.brightest, channel);
    result.lit += channel > 0 ? 1 : 0;
  }
  return result;
}

// A main window opened under the desktop's animation setting `animations`.
class MotionTest : public ::testing::Test {
 protected:
  void Open(bool animations) {
    // Set before the window is created, so that it starts under this setting.
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", animations, nullptr);
    m_window = GlowWindow::Create(test::TestApplication(), g_get_monotonic_time());
    m_widget = GTK_WIDGET(m_window->Window());
    // GObject sets m_widget to null when the widget is finalised. TearDown relies on this, both to
    // avoid destroying it twice and to know when it is gone.
    g_object_add_weak_pointer(G_OBJECT(m_widget), reinterpret_cast<gpointer*>(&m_widget));
    ASSERT_TRUE(SpinUntil([&] { return gtk_widget_get_mapped(m_widget); }));
  }
  void TearDown() override {
    if (m_widget != nullptr) {
      gtk_window_destroy(GTK_WINDOW(m_widget));
    }
    // Destruction may finish only after pending events have run, so the loop is spun until the
    // weak pointer clears. The animation setting is shared by the whole process and is put back
    // last for the next test.
    SpinUntil([&] { return m_widget == nullptr; });
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", TRUE, nullptr);
  }
  std::uint64_t Frames() const { return m_window->Picture().FramesDrawn(); }
  // No frame while paused, however often the picture is drawn again.
  void ExpectNoFrameWhileDrawnAgain() {
    const std::uint64_t before = Frames();
    for (int i = 0; i < 5; ++i) {
      gtk_widget_queue_draw(m_window->Picture().Widget());
      // Five waits of two frame periods give a running picture ample time to advance, so an
      // unchanged count means something.
      SpinFor(product::FRAME_PERIOD_MS * 2);
    }
    EXPECT_EQ(Frames(), before) << "a paused picture ran frames";
  }

  // Not deleted by the fixture; teardown only destroys the widget.
  GlowWindow* m_window = nullptr;
  GtkWidget* m_widget = nullptr;
};

TEST_F(MotionTest, MenuItemAndTitleSayWhatTheNextPressWillDo) {
  Open(true);
  // Waits for a first frame, so the playing state is real before its labels are checked.
  ASSERT_TRUE(SpinUntil([&] { return Frames() >= 1; }));
  const struct {
    bool paused;
    const char* label;
    const char* title;
  } states[] = {
      {false, "暂停(_P)", "Quorvel"},
      {true, "播放(_P)", "Quorvel - 已暂停"},
      {false, "暂停(_P)", "Quorvel"},
  };
  // Each row is checked before the action toggles the state for the next one. The third row
  // repeats the first to show that resuming restores both texts, and the last toggle leaves the
  // window paused.
  for (const auto& state : states) {
    SCOPED_TRACE(state.label);
    EXPECT_EQ(m_window->IsPaused(), state.paused);
    EXPECT_EQ(PauseItemLabel(*m_window), state.label);
    EXPECT_STREQ(gtk_window_get_title(m_window->Window()), state.title);
    if (state.paused) {
      ExpectNoFrameWhileDrawnAgain();
    } else {
      const std::uint64_t before = Frames();
      EXPECT_TRUE(SpinUntil([&] { return Frames() >= before + 2; })) << "not playing";
    }
    gtk_widget_activate_action(m_widget, "win.pause", nullptr);  // as the item and Space do
  }
  EXPECT_EQ(g_menu_model_get_n_items(m_window->Menu()), 3);
}

TEST_F(MotionTest, ReducedMotionStartsPausedOnAStillRenderedAheadUntilPlayed) {
  Open(false);
  EXPECT_TRUE(m_window->IsPaused());
  EXPECT_STREQ(gtk_window_get_title(m_window->Window()), "Quorvel - 已暂停");
  EXPECT_EQ(PauseItemLabel(*m_window), "播放(_P)");
  // The window is paused, yet its count already stands at the still, so these frames were rendered
  // ahead and not played.
  EXPECT_EQ(Frames(), std::uint64_t{product::STILL_FRAME});
  const Brightness still = BrightnessOf(m_window->Picture().Cycle().Canvas());
  EXPECT_GE(still.brightest, 64) << "the still is dark";
  // A quarter of the 768 by 348 canvas, or 66816 pixels, must be lit.
  EXPECT_GE(still.lit, 768 * 348 / 4) << "the still is mostly black";
  ExpectNoFrameWhileDrawnAgain();

  gtk_widget_activate_action(m_widget, "win.pause", nullptr);
  EXPECT_FALSE(m_window->IsPaused());
  // Three frames beyond the still can come only from playing.
  EXPECT_TRUE(SpinUntil([&] { return Frames() >= product::STILL_FRAME + 3; }));
}

// The same seed draws the same frames whether or not the animation was paused on the way.
TEST(PauseTest, PausingLeavesTheFramesOfASeedAsTheyWere) {
  // One picture plays, pauses and resumes in a window; the other is rendered in one go to the same
  // frame count. Equal canvases then show that waiting and redrawing while paused neither used
  // random numbers nor changed the picture.
  constexpr std::uint32_t SEED = 7;
  GlowPicture paused(g_get_monotonic_time());
  GtkWidget* window = gtk_window_new();
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  gtk_window_set_child(GTK_WINDOW(window), paused.Widget());
  gtk_window_present(GTK_WINDOW(window));
  ASSERT_TRUE(paused.Start(SEED));
  ASSERT_TRUE(SpinUntil([&] { return paused.FramesDrawn() >= 3; }));
  paused.SetPaused(true);
  const std::uint64_t atPause = paused.FramesDrawn();
  for (int i = 0; i < 5; ++i) {
    gtk_widget_queue_draw(paused.Widget());
    SpinFor(product::FRAME_PERIOD_MS * 2);
  }
  EXPECT_EQ(paused.FramesDrawn(), atPause);
  paused.SetPaused(false);
  ASSERT_TRUE(SpinUntil([&] { return paused.FramesDrawn() >= atPause + 4; }));
  // Paused again to hold the count and canvas still while the second picture catches up.
  paused.SetPaused(true);

  GlowPicture straight(g_get_monotonic_time());
  // Paused before Start so that the clock adds no frames and RenderAhead alone sets the count.
  straight.SetPaused(true);
  ASSERT_TRUE(straight.Start(SEED));
  straight.RenderAhead(static_cast<int>(paused.FramesDrawn()));
  EXPECT_EQ(straight.FramesDrawn(), paused.FramesDrawn());
  EXPECT_EQ(Pixels(straight.Cycle().Canvas()), Pixels(paused.Cycle().Canvas()));

  gtk_window_destroy(GTK_WINDOW(window));
  // The weak pointer clears `window` once it is finalised, so the wait ends while both pictures
  // are still alive.
  SpinUntil([&] { return window == nullptr; });
}

}  // namespace
}  // namespace gtk_shell
