// In-process tests of the real main window, About box and help message, run under Xvfb: they
// build the same objects the program builds and inspect their widgets and frame counts.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "linux/about_dialog.h"
#include "linux/glow_window.h"
#include "linux/gtk_mnemonic.h"
#include "linux/help.h"
#include "linux/translations.h"
#include "product/product.h"
#include "tests/linux/catalog_reader.h"
#include "tests/linux/gtk_test_support.h"

namespace gtk_shell {
namespace {

using test::FindAll;
using test::FindWindowTitled;
using test::LabelTexts;
using test::SpinFor;
using test::SpinUntil;

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The About box, found by its title in the language the process speaks.
GtkWindow* FindAbout() {
  return FindWindowTitled(Translated(shown::ABOUT_TITLE));
}

// The labels of the menu's items, in order.
std::vector<std::string> MenuLabels(GMenuModel* menu) {
  std::vector<std::string> labels;
  for (int index = 0; index < g_menu_model_get_n_items(menu); ++index) {
    char* label = nullptr;
    if (g_menu_model_get_item_attribute(menu, index, G_MENU_ATTRIBUTE_LABEL, "s", &label)) {
      labels.emplace_back(label);
      g_free(label);
    }
  }
  return labels;
}

// Opens the main window, waits until it has drawn its first frame and closes it at the end.
class GlowWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window = GlowWindow::Create(test::TestApplication(), g_get_monotonic_time());
    m_widget = GTK_WIDGET(m_window->Window());
    g_object_add_weak_pointer(G_OBJECT(m_widget), reinterpret_cast<gpointer*>(&m_widget));
    ASSERT_TRUE(SpinUntil([&] { return m_window->Picture().FramesDrawn() >= 1; }))
        << "the window drew no frame";
  }
  void TearDown() override {
    for (GtkWindow* other = FindAbout(); other != nullptr; other = FindAbout()) {
      gtk_window_destroy(other);
    }
    if (m_widget != nullptr) {
      gtk_window_destroy(GTK_WINDOW(m_widget));
    }
    SpinUntil([&] { return m_widget == nullptr; });
  }

  std::uint64_t Frames() const { return m_window->Picture().FramesDrawn(); }

  // Opens the About box through the menu's action, as choosing the menu item does.
  GtkWindow* OpenAbout() {
    gtk_widget_activate_action(m_widget, "win.about", nullptr);
    GtkWindow* about = nullptr;
    SpinUntil([&] { return (about = FindAbout()) != nullptr; });
    return about;
  }

  GlowWindow* m_window = nullptr;
  GtkWidget* m_widget = nullptr;  // cleared when GTK destroys the window
};

TEST_F(GlowWindowTest, IsTitledQuorvelAndNotResizable) {
  EXPECT_STREQ(gtk_window_get_title(m_window->Window()), "Quorvel");
  EXPECT_FALSE(gtk_window_get_resizable(m_window->Window()));
  EXPECT_STREQ(gtk_window_get_icon_name(m_window->Window()), product::APP_ID);
  EXPECT_TRUE(gtk_widget_get_mapped(m_widget));
}

// The icons are compiled into the program, so they are found even with no icon theme installed
// (the test runs with whatever XDG_DATA_DIRS it is given).
TEST_F(GlowWindowTest, ProgramIconIsFoundInsideTheProgram) {
  GtkIconTheme* const theme = gtk_icon_theme_get_for_display(gtk_widget_get_display(m_widget));
  ASSERT_TRUE(gtk_icon_theme_has_icon(theme, product::APP_ID));
  for (const int size : {16, 32, 48, 256}) {
    GtkIconPaintable* const icon = gtk_icon_theme_lookup_icon(
        theme, product::APP_ID, nullptr, size, 1, GTK_TEXT_DIR_NONE, GtkIconLookupFlags(0));
    GFile* const file = gtk_icon_paintable_get_file(icon);
    ASSERT_NE(file, nullptr);
    char* const uri = g_file_get_uri(file);
    EXPECT_TRUE(g_str_has_prefix(uri, "resource:///org/quorvel/Quorvel/icons/")) << uri;
    EXPECT_EQ(gdk_paintable_get_intrinsic_width(GDK_PAINTABLE(icon)), size);
    g_free(uri);
    g_object_unref(file);
    g_object_unref(icon);
  }
}

TEST_F(GlowWindowTest, PictureHasTheMainWindowClientSize) {
  GtkWidget* const picture = m_window->Picture().Widget();
  EXPECT_EQ(gtk_widget_get_width(picture), 768);
  EXPECT_EQ(gtk_widget_get_height(picture), 348);
  const glow::SurfaceView canvas = m_window->Picture().Cycle().Canvas();
  EXPECT_EQ(canvas.width, 768);
  EXPECT_EQ(canvas.height, 348);
}

TEST_F(GlowWindowTest, CanvasChangesBetweenFrames) {
  const glow::SurfaceView canvas = m_window->Picture().Cycle().Canvas();
  auto snapshot = [&] {
    std::vector<glow::Pixel> pixels;
    for (int y = 0; y < canvas.height; ++y) {
      pixels.insert(pixels.end(), canvas.Row(y), canvas.Row(y) + canvas.width);
    }
    return pixels;
  };
  const std::uint64_t before = Frames();
  const std::vector<glow::Pixel> first = snapshot();
  ASSERT_TRUE(SpinUntil([&] { return Frames() >= before + 3; }));
  EXPECT_NE(snapshot(), first);
}

TEST_F(GlowWindowTest, TicksBeforeADrawCollapseIntoOneFrame) {
  GtkWidget* const picture = m_window->Picture().Widget();
  // Let the frame clock settle, then ask for many redraws before the loop can draw once.
  ASSERT_TRUE(SpinUntil([&] { return !gtk_widget_get_mapped(picture) || Frames() >= 2; }));
  const std::uint64_t before = Frames();
  for (int i = 0; i < 5; ++i) {
    gtk_widget_queue_draw(picture);
  }
  ASSERT_TRUE(SpinUntil([&] { return Frames() > before; }));
  EXPECT_EQ(Frames(), before + 1);
}

// The 100 ms timer, not the display's refresh, paces the frames: over two seconds the window
// draws no more than the ticks that fit in them (a loaded machine may draw fewer).
TEST_F(GlowWindowTest, FramesFollowTheHundredMillisecondTimer) {
  const std::uint64_t before = Frames();
  SpinFor(2000);
  const std::uint64_t drawn = Frames() - before;
  EXPECT_GE(drawn, 2u) << "the animation does not go on";
  EXPECT_LE(drawn, 2000u / product::FRAME_PERIOD_MS + 2u)
      << "frames are drawn more often than the timer asks";
}

TEST_F(GlowWindowTest, MenuHoldsPauseAndFullScreenBesideTheAboutItemWithTheirMnemonics) {
  GMenuModel* const menu = m_window->Menu();
  ASSERT_EQ(g_menu_model_get_n_items(menu), 3);
  const struct {
    const char* label;
    const char* action;
  } items[] = {{"暂停(_P)", "win.pause"},
               {"全屏(_F)", "win.fullscreen"},
               {"关于 Quorvel(_A)...", "win.about"}};
  for (int index = 0; index < 3; ++index) {
    char* label = nullptr;
    char* action = nullptr;
    ASSERT_TRUE(g_menu_model_get_item_attribute(menu, index, G_MENU_ATTRIBUTE_LABEL, "s", &label));
    ASSERT_TRUE(
        g_menu_model_get_item_attribute(menu, index, G_MENU_ATTRIBUTE_ACTION, "s", &action));
    EXPECT_STREQ(label, items[index].label);
    EXPECT_STREQ(action, items[index].action);
    g_free(label);
    g_free(action);
  }

  // The header bar's menu button and the picture's right-click menu offer the same menu.
  EXPECT_EQ(gtk_menu_button_get_menu_model(GTK_MENU_BUTTON(m_window->MenuButton())), menu);
  EXPECT_EQ(gtk_popover_menu_get_menu_model(GTK_POPOVER_MENU(m_window->ContextMenu())), menu);
  EXPECT_EQ(gtk_widget_get_ancestor(m_window->MenuButton(), GTK_TYPE_HEADER_BAR),
            gtk_window_get_titlebar(m_window->Window()));
  EXPECT_EQ(gtk_widget_get_parent(m_window->ContextMenu()), m_window->Picture().Widget());
}

TEST_F(GlowWindowTest, AboutShowsItsTitleIconTextsAndDefaultButton) {
  GtkWindow* const about = OpenAbout();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(gtk_window_get_modal(about));
  EXPECT_EQ(gtk_window_get_transient_for(about), m_window->Window());
  EXPECT_FALSE(gtk_window_get_resizable(about));

  const std::vector<std::string> texts = LabelTexts(GTK_WIDGET(about));
  EXPECT_TRUE(Contains(texts, "关于 Quorvel"));  // the title, in the header bar
  EXPECT_TRUE(Contains(texts, "Quorvel Version 1.0"));
  EXPECT_TRUE(Contains(texts, product::text::ABOUT_NOTICE));
  EXPECT_TRUE(Contains(texts, "确定"));

  const std::vector<GtkWidget*> images = FindAll(gtk_window_get_child(about), GTK_TYPE_IMAGE);
  ASSERT_FALSE(images.empty());
  EXPECT_STREQ(gtk_image_get_icon_name(GTK_IMAGE(images.front())), product::APP_ID);

  GtkWidget* const button = gtk_window_get_default_widget(about);
  ASSERT_NE(button, nullptr);
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(button)), "确定");
  // The focus lands on it once the box is on screen, where a screen reader hears it.
  EXPECT_TRUE(SpinUntil([&] { return gtk_window_get_focus(about) == button; }));
}

TEST_F(GlowWindowTest, AboutButtonClosesItAndTheAnimationGoesOn) {
  GtkWindow* const about = OpenAbout();
  ASSERT_NE(about, nullptr);
  const std::uint64_t whileOpen = Frames();
  ASSERT_TRUE(SpinUntil([&] { return Frames() >= whileOpen + 3; }))
      << "the animation stopped behind the About box";

  gtk_widget_activate(gtk_window_get_default_widget(about));
  ASSERT_TRUE(SpinUntil([] { return FindAbout() == nullptr; }));
  const std::uint64_t afterClose = Frames();
  EXPECT_TRUE(SpinUntil([&] { return Frames() >= afterClose + 2; }));
  EXPECT_TRUE(gtk_widget_get_visible(m_widget));
}

TEST_F(GlowWindowTest, AboutCloseRequestClosesIt) {
  GtkWindow* const about = OpenAbout();
  ASSERT_NE(about, nullptr);
  gtk_window_close(about);  // what the close button does
  EXPECT_TRUE(SpinUntil([] { return FindAbout() == nullptr; }));
}

TEST_F(GlowWindowTest, AboutOpenedTwiceShowsTheSameContent) {
  GtkWindow* about = OpenAbout();
  ASSERT_NE(about, nullptr);
  const std::vector<std::string> first = LabelTexts(GTK_WIDGET(about));
  gtk_window_close(about);
  ASSERT_TRUE(SpinUntil([] { return FindAbout() == nullptr; }));
  about = OpenAbout();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(LabelTexts(GTK_WIDGET(about)), first);
}

TEST_F(GlowWindowTest, CloseRequestDestroysTheWindow) {
  gtk_window_close(m_window->Window());  // what Enter, Esc and the close button do
  EXPECT_TRUE(SpinUntil([&] { return m_widget == nullptr; }));
}

TEST_F(GlowWindowTest, HelpFailureShowsTheMessage) {
  GtkWidget* const message = ShowHelpFailedMessage(m_window->Window());
  ASSERT_TRUE(SpinUntil([&] { return gtk_widget_get_mapped(message); }));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(message)), "Quorvel");
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(message)));
  EXPECT_TRUE(Contains(LabelTexts(message), "Failed to launch help."));
  gtk_window_destroy(GTK_WINDOW(message));
}

// Run with no help viewer installed (the test sets an empty XDG_DATA_DIRS): F1's request fails
// and the message appears.
TEST_F(GlowWindowTest, HelpWithoutViewerShowsTheMessage) {
  if (g_getenv("QUORVEL_TEST_NO_HELP_VIEWER") == nullptr) {
    GTEST_SKIP() << "needs an environment without help viewers";
  }
  ShowHelp(m_window->Window());
  GtkWindow* message = nullptr;
  ASSERT_TRUE(SpinUntil([&] {
    return (message = test::FindWindowShowing(product::text::HELP_FAILED)) != nullptr;
  })) << "no message after a failed help request";
  EXPECT_EQ(gtk_window_get_transient_for(message), m_window->Window());
  gtk_window_destroy(message);
}

// The process's locale for one test; the one before comes back after.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : m_before(std::setlocale(LC_ALL, nullptr)) {
    m_set = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, m_before.c_str()); }
  bool Set() const { return m_set; }

 private:
  std::string m_before;
  bool m_set = false;
};

// What the window and its About box say in one language.
struct Speech {
  std::vector<std::string> menu;  // the menu's items, as GTK takes them (mnemonic "_")
  std::string menuButton;         // the menu button's tooltip
  std::string pausedTitle;
  std::string aboutTitle;
  std::vector<std::string> aboutLines;  // the version, the notice
  std::string ok;
};

// What the product's catalog of `code` says, read from the catalog itself.
Speech SpeechOfCatalog(const char* code) {
  const test::Catalog catalog = test::Catalog::OfLanguage(code);
  const auto say = [&](ShownText text) { return catalog.Translation(text); };
  return {{GtkMnemonicFromWindows(say(shown::MENU_PAUSE)),
           GtkMnemonicFromWindows(say(shown::MENU_FULLSCREEN)),
           GtkMnemonicFromWindows(say(shown::MENU_ABOUT))},
          say(shown::MENU_BUTTON),
          "Quorvel - " + say(shown::STATE_PAUSED),
          say(shown::ABOUT_TITLE),
          {say(shown::ABOUT_VERSION), say(shown::ABOUT_NOTICE)},
          say(shown::ABOUT_OK)};
}

const Speech CHINESE = {{"暂停(_P)", "全屏(_F)", "关于 Quorvel(_A)..."},
                        "主菜单",
                        "Quorvel - 已暂停",
                        "关于 Quorvel",
                        {"Quorvel Version 1.0", product::text::ABOUT_NOTICE},
                        "确定"};
const Speech ENGLISH = {{"_Pause", "_Full Screen", "_About Quorvel..."},
                        "Main Menu",
                        "Quorvel - Paused",
                        "About Quorvel",
                        {"Quorvel Version 1.0", product::source_text::ABOUT_NOTICE.source},
                        "OK"};

// The window and the About box in Chinese, in German, and in English where the locale's
// language has no catalog or the locale is C.
TEST(LanguageTest, WindowAndAboutBoxSpeakTheLocalesLanguage) {
  const std::pair<const char*, Speech> cases[] = {
      {"zh_CN.UTF-8", CHINESE},
      {"de_DE.UTF-8", SpeechOfCatalog("de")},
      {test::NO_CATALOG_LOCALE, ENGLISH},
      {"C.UTF-8", ENGLISH},
  };
  ASSERT_FALSE(test::HasCatalogForLanguageOf(test::NO_CATALOG_LOCALE)) << test::NO_CATALOG_LOCALE;
  // German differs from English where the test looks.
  ASSERT_NE(cases[1].second.aboutTitle, ENGLISH.aboutTitle);
  ASSERT_NE(cases[1].second.menu, ENGLISH.menu);
  for (const auto& [locale, speech] : cases) {
    SCOPED_TRACE(locale);
    const ScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.Set()) << "no locale " << locale << " on this machine";
    GlowWindow* const window = GlowWindow::Create(test::TestApplication(), g_get_monotonic_time());
    GtkWidget* widget = GTK_WIDGET(window->Window());
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));

    EXPECT_EQ(MenuLabels(window->Menu()), speech.menu);
    EXPECT_STREQ(gtk_widget_get_tooltip_text(window->MenuButton()), speech.menuButton.c_str());
    EXPECT_STREQ(gtk_window_get_title(window->Window()), "Quorvel");
    window->TogglePause();
    EXPECT_STREQ(gtk_window_get_title(window->Window()), speech.pausedTitle.c_str());
    window->TogglePause();

    gtk_widget_activate_action(widget, "win.about", nullptr);
    GtkWindow* about = nullptr;
    ASSERT_TRUE(SpinUntil([&] { return (about = FindWindowTitled(speech.aboutTitle.c_str())); }))
        << "no About box titled " << speech.aboutTitle;
    const std::vector<std::string> texts = LabelTexts(gtk_window_get_child(about));
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 2), speech.aboutLines);
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(gtk_window_get_default_widget(about))),
                 speech.ok.c_str());
    gtk_window_destroy(about);
    gtk_window_destroy(window->Window());
    SpinUntil([&] { return widget == nullptr; });
  }
}

void* RefuseAllocation(std::size_t) {
  return nullptr;
}

// Surfaces that cannot be made at start: the window says so, as the Windows program does,
// instead of staying blank, and draws no frame.
TEST(GlowWindowStartTest, SurfacesThatCannotBeMadeShowTheResourceMessage) {
  GlowWindow* const window = GlowWindow::Create(test::TestApplication(), g_get_monotonic_time(),
                                                PictureMode::Window, RefuseAllocation);
  GtkWidget* widget = GTK_WIDGET(window->Window());
  g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
  GtkWindow* message = nullptr;
  ASSERT_TRUE(SpinUntil([&] {
    return (message = test::FindWindowShowing("A required resource was unavailable.")) != nullptr;
  })) << "no message";
  EXPECT_EQ(GTK_WIDGET(message), window->ResourceErrorMessage());
  EXPECT_EQ(gtk_window_get_transient_for(message), window->Window());
  EXPECT_TRUE(gtk_window_get_modal(message));
  EXPECT_STREQ(gtk_window_get_title(message), "Quorvel");
  SpinFor(300);
  EXPECT_EQ(window->Picture().FramesDrawn(), 0u);
  gtk_window_destroy(message);
  ASSERT_TRUE(SpinUntil([&] { return window->ResourceErrorMessage() == nullptr; }));
  gtk_window_destroy(window->Window());
  SpinUntil([&] { return widget == nullptr; });
}

// Full screen needs a window manager to grant it: these run with openbox (with-window-manager).
class FullScreenTest : public GlowWindowTest {
 protected:
  bool IsFullScreen() const { return gtk_window_is_fullscreen(m_window->Window()); }
  GdkRectangle Monitor() const {
    GdkMonitor* const monitor = gdk_display_get_monitor_at_surface(
        gtk_widget_get_display(m_widget), gtk_native_get_surface(GTK_NATIVE(m_widget)));
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    return area;
  }
  glow::Size CanvasSize() const { return m_window->Picture().Cycle().CanvasSize(); }
  bool CanvasFillsTheMonitor() const {
    const int scale = gtk_widget_get_scale_factor(m_window->Picture().Widget());
    const GdkRectangle monitor = Monitor();
    return CanvasSize() == glow::Size{monitor.width * scale, monitor.height * scale};
  }
  void PressKey(guint keyval) {
    // What the window's shortcut controller does for the key.
    if (keyval == GDK_KEY_F11) {
      gtk_widget_activate_action(m_widget, "win.fullscreen", nullptr);
    } else {
      m_window->Escape();
    }
  }
};

TEST_F(FullScreenTest, FillsTheMonitorWithALivePictureInDevicePixelsAndComesBackAsBefore) {
  ASSERT_FALSE(IsFullScreen());
  gtk_widget_activate_action(m_widget, "win.fullscreen", nullptr);
  ASSERT_TRUE(SpinUntil([&] { return IsFullScreen(); })) << "the window manager refused";
  ASSERT_TRUE(SpinUntil([&] { return CanvasFillsTheMonitor(); }))
      << CanvasSize().width << "x" << CanvasSize().height;
  GtkWidget* const picture = m_window->Picture().Widget();
  if (const char* const scale = g_getenv("GDK_SCALE")) {  // the run on a scaled display
    ASSERT_EQ(gtk_widget_get_scale_factor(picture), std::atoi(scale));
  }
  EXPECT_EQ(gtk_widget_get_width(picture), Monitor().width);
  EXPECT_EQ(gtk_widget_get_height(picture), Monitor().height);
  const std::uint64_t before = Frames();
  EXPECT_TRUE(SpinUntil([&] { return Frames() >= before + 3; })) << "no frames in full screen";

  m_window->Escape();
  ASSERT_TRUE(SpinUntil([&] { return !IsFullScreen(); }));
  ASSERT_TRUE(SpinUntil([&] { return CanvasSize() == glow::Size{768, 348}; }));
  EXPECT_TRUE(SpinUntil([&] { return gtk_widget_get_width(picture) == 768; }));
  EXPECT_EQ(gtk_widget_get_height(picture), 348);
  EXPECT_FALSE(gtk_window_get_resizable(m_window->Window()));
  EXPECT_TRUE(gtk_widget_get_visible(m_widget)) << "the first Esc closed the window";

  m_window->Escape();  // the second Esc closes, as before
  EXPECT_TRUE(SpinUntil([&] { return m_widget == nullptr; }));
}

TEST_F(FullScreenTest, PointerHidesAfterTwoIdleSecondsAndComesBackWhenMoved) {
  gtk_widget_activate_action(m_widget, "win.fullscreen", nullptr);
  ASSERT_TRUE(SpinUntil([&] { return IsFullScreen(); }));
  EXPECT_FALSE(m_window->PointerHidden());
  SpinFor(GlowWindow::POINTER_IDLE_MS / 2);
  EXPECT_FALSE(m_window->PointerHidden()) << "hidden before two seconds";
  ASSERT_TRUE(SpinUntil([&] { return m_window->PointerHidden(); }, 5000));
  GdkCursor* const cursor = gtk_widget_get_cursor(m_window->Picture().Widget());
  ASSERT_NE(cursor, nullptr);
  EXPECT_STREQ(gdk_cursor_get_name(cursor), "none");

  // Motion as the motion controller reports it.
  GtkEventController* motion = nullptr;
  GListModel* const controllers = gtk_widget_observe_controllers(m_window->Picture().Widget());
  for (guint index = 0; index < g_list_model_get_n_items(controllers); ++index) {
    auto* const controller =
        static_cast<GtkEventController*>(g_list_model_get_item(controllers, index));
    if (GTK_IS_EVENT_CONTROLLER_MOTION(controller)) {
      motion = controller;
    }
    g_object_unref(controller);
  }
  g_object_unref(controllers);
  ASSERT_NE(motion, nullptr);
  g_signal_emit_by_name(motion, "motion", 10.0, 20.0);
  EXPECT_FALSE(m_window->PointerHidden());
  EXPECT_EQ(gtk_widget_get_cursor(m_window->Picture().Widget()), nullptr);
  ASSERT_TRUE(SpinUntil([&] { return m_window->PointerHidden(); }, 5000)) << "not hidden again";

  // Out of full screen the pointer is back and stays.
  m_window->Escape();
  ASSERT_TRUE(SpinUntil([&] { return !IsFullScreen(); }));
  EXPECT_FALSE(m_window->PointerHidden());
  SpinFor(GlowWindow::POINTER_IDLE_MS + 500);
  EXPECT_FALSE(m_window->PointerHidden());
}

TEST_F(FullScreenTest, AboutStillWorksInFullScreen) {
  gtk_widget_activate_action(m_widget, "win.fullscreen", nullptr);
  ASSERT_TRUE(SpinUntil([&] { return IsFullScreen(); }));
  GtkWindow* const about = OpenAbout();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(SpinUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(about)); }));
  EXPECT_EQ(gtk_window_get_transient_for(about), m_window->Window());
  const std::uint64_t whileOpen = Frames();
  EXPECT_TRUE(SpinUntil([&] { return Frames() >= whileOpen + 3; }))
      << "the animation stopped behind the About box";
  gtk_widget_activate(gtk_window_get_default_widget(about));
  EXPECT_TRUE(SpinUntil([] { return FindAbout() == nullptr; }));
  EXPECT_TRUE(IsFullScreen());
}

TEST(FullScreenStartTest, FullScreenOptionStartsInFullScreen) {
  GlowWindow* const window =
      GlowWindow::Create(test::TestApplication(), g_get_monotonic_time(), PictureMode::FullScreen);
  GtkWidget* widget = GTK_WIDGET(window->Window());
  g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
  ASSERT_TRUE(SpinUntil([&] { return gtk_window_is_fullscreen(window->Window()); }));
  ASSERT_TRUE(SpinUntil([&] { return window->Picture().Mode() == PictureMode::FullScreen; }));
  EXPECT_TRUE(SpinUntil([&] {
    return window->Picture().Cycle().CanvasSize().width > 768 &&
           window->Picture().FramesDrawn() > 2;
  }));
  gtk_window_destroy(window->Window());
  SpinUntil([&] { return widget == nullptr; });
}

}  // namespace
}  // namespace gtk_shell

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Whatever the environment, the tests read the window in Chinese, from the build's catalogs,
  // found beside the program as the program finds them; the language tests choose their own.
  g_setenv("LC_ALL", "zh_CN.UTF-8", TRUE);
  g_unsetenv("LANGUAGE");
  gtk_shell::UseTranslations(gtk_shell::LocaleDirectoryBeside(QUORVEL_PROGRAM));
  if (!gtk_init_check()) {
    std::fprintf(stderr, "gtk_window_tests: no display (run under xvfb-run-test)\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
