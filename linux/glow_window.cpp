#include "linux/glow_window.h"

#include <string>

#include "glow/random.h"
#include "linux/about_dialog.h"
#include "linux/resource_error.h"
#include "linux/translations.h"
#include "linux/window_keys.h"
#include "linux/x11_display.h"
#include "product/product.h"

namespace gtk_shell {
namespace {

constexpr const char* OBJECT_KEY = "quorvel-glow-window";
constexpr const char* WINDOW_CSS_CLASS = "quorvel-main";

// Without a compositor GTK draws a solid frame inside the window; in full screen the picture
// takes that space too, so that it covers the whole monitor.
void FrameNothingInFullScreen(GtkWidget* window) {
  static GtkCssProvider* const provider = [] {
    GtkCssProvider* const css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        css,
        "window.quorvel-main.fullscreen, window.quorvel-main.own-fullscreen "
        "{ padding: 0; border-width: 0; box-shadow: none; }",
        -1);
    return css;
  }();
  gtk_widget_add_css_class(window, WINDOW_CSS_CLASS);
  gtk_style_context_add_provider_for_display(gtk_widget_get_display(window),
                                             GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

bool AnimationsEnabled(GtkWidget* widget) {
  gboolean enabled = TRUE;
  g_object_get(gtk_widget_get_settings(widget), "gtk-enable-animations", &enabled, nullptr);
  return enabled != FALSE;
}

constexpr int PAUSE_ITEM = 0;  // the menu's first item: Pause or Play

}  // namespace

GlowWindow* GlowWindow::Create(GtkApplication* app, gint64 started, PictureMode startMode,
                               glow::AllocateFn allocate) {
  auto* const self = new GlowWindow(app, started, allocate);
  if (startMode == PictureMode::FullScreen) {
    self->ToggleFullScreen();
  }
  // A desktop that asks for reduced motion gets a still picture until it asks to play.
  if (!AnimationsEnabled(GTK_WIDGET(self->m_window))) {
    self->m_picture.SetPaused(true);
    self->ShowPauseState();
  }
  gtk_window_present(self->m_window);
  // The frame cycle starts once the window is set up, as at the end of OnInitDialog. Without
  // its surfaces the window says so, as the Windows program does, instead of staying blank.
  if (!self->m_picture.Start(glow::SeedFromClock())) {
    self->m_resourceError = ShowResourceErrorMessage(self->m_window);
    g_object_weak_ref(G_OBJECT(self->m_resourceError), &GlowWindow::OnResourceErrorGone, self);
  } else if (self->IsPaused()) {
    self->m_picture.RenderAhead(product::STILL_FRAME);
  }
  return self;
}

GlowWindow* GlowWindow::FromWidget(GtkWidget* window) {
  return static_cast<GlowWindow*>(g_object_get_data(G_OBJECT(window), OBJECT_KEY));
}

GlowWindow::GlowWindow(GtkApplication* app, gint64 started, glow::AllocateFn allocate)
    : m_window(GTK_WINDOW(gtk_application_window_new(app))),
      m_picture(started, allocate),
      m_pointer(m_picture.Widget(), [this] { return IsFullScreen(); }),
      m_own(m_window, m_picture.Widget(),
            [this](bool fullScreen) { ShowFullScreenState(fullScreen); }) {
  gtk_window_set_title(m_window, product::NAME);
  gtk_window_set_resizable(m_window, FALSE);
  gtk_window_set_icon_name(m_window, product::APP_ID);
  FrameNothingInFullScreen(GTK_WIDGET(m_window));
  gtk_window_set_child(m_window, m_picture.Widget());
  gtk_window_set_focus(m_window, m_picture.Widget());

  const auto menu = GObjectRef<GMenu>::Adopt(g_menu_new());
  g_menu_append(menu.Get(), "", "win.pause");  // labelled by ShowPauseState
  const std::string fullScreenLabel = TranslatedMenuLabel(shown::MENU_FULLSCREEN);
  g_menu_append(menu.Get(), fullScreenLabel.c_str(), "win.fullscreen");
  const std::string label = TranslatedMenuLabel(shown::MENU_ABOUT);
  g_menu_append(menu.Get(), label.c_str(), "win.about");
  m_menu = GObjectRef<GMenuModel>::Hold(G_MENU_MODEL(menu.Get()));

  BuildTitleBar();
  AddActions();
  AddShortcuts();
  AddContextMenu();
  m_pointer.Watch();
  ShowPauseState();

  g_object_set_data(G_OBJECT(m_window), OBJECT_KEY, this);
  g_signal_connect(m_window, "destroy", G_CALLBACK(&GlowWindow::OnDestroy), this);
  g_signal_connect(m_window, "notify::fullscreened", G_CALLBACK(&GlowWindow::OnFullScreenChanged),
                   this);
  g_signal_connect(m_window, "realize", G_CALLBACK(&GlowWindow::OnRealize), this);
}

GlowWindow::~GlowWindow() {
  g_signal_handlers_disconnect_by_data(m_window, this);
  if (m_resourceError != nullptr) {
    g_object_weak_unref(G_OBJECT(m_resourceError), &GlowWindow::OnResourceErrorGone, this);
  }
  g_object_set_data(G_OBJECT(m_window), OBJECT_KEY, nullptr);
  if (m_contextMenu != nullptr) {
    gtk_widget_unparent(m_contextMenu);
  }
}

void GlowWindow::BuildTitleBar() {
  GtkWidget* const header = gtk_header_bar_new();
  // The window's icon and a close button, like the Windows caption.
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(header), "icon:close");

  m_menuButton = gtk_menu_button_new();
  gtk_menu_button_set_icon_name(GTK_MENU_BUTTON(m_menuButton), "open-menu-symbolic");
  gtk_menu_button_set_menu_model(GTK_MENU_BUTTON(m_menuButton), m_menu.Get());
  gtk_menu_button_set_primary(GTK_MENU_BUTTON(m_menuButton), TRUE);  // F10 opens it
  gtk_widget_set_focus_on_click(m_menuButton, FALSE);
  // Named by its purpose: a screen reader says this, and the icon says nothing.
  gtk_widget_set_tooltip_text(m_menuButton, Translated(shown::MENU_BUTTON));
  gtk_accessible_update_property(GTK_ACCESSIBLE(m_menuButton), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 Translated(shown::MENU_BUTTON), -1);
  gtk_accessible_update_property(
      GTK_ACCESSIBLE(gtk_menu_button_get_popover(GTK_MENU_BUTTON(m_menuButton))),
      GTK_ACCESSIBLE_PROPERTY_LABEL, Translated(shown::MENU_BUTTON), -1);
  gtk_header_bar_pack_end(GTK_HEADER_BAR(header), m_menuButton);
  gtk_window_set_titlebar(m_window, header);
}

void GlowWindow::AddActions() {
  const auto about = GObjectRef<GSimpleAction>::Adopt(g_simple_action_new("about", nullptr));
  g_signal_connect(about.Get(), "activate", G_CALLBACK(&GlowWindow::OnAbout), this);
  g_action_map_add_action(G_ACTION_MAP(m_window), G_ACTION(about.Get()));
  const auto fullScreen =
      GObjectRef<GSimpleAction>::Adopt(g_simple_action_new("fullscreen", nullptr));
  g_signal_connect(fullScreen.Get(), "activate", G_CALLBACK(&GlowWindow::OnFullScreen), this);
  g_action_map_add_action(G_ACTION_MAP(m_window), G_ACTION(fullScreen.Get()));
  const auto pause = GObjectRef<GSimpleAction>::Adopt(g_simple_action_new("pause", nullptr));
  g_signal_connect(pause.Get(), "activate", G_CALLBACK(&GlowWindow::OnPause), this);
  g_action_map_add_action(G_ACTION_MAP(m_window), G_ACTION(pause.Get()));
}

void GlowWindow::AddShortcuts() {
  GtkEventController* const keys = gtk_shortcut_controller_new();
  GtkShortcutController* const shortcuts = GTK_SHORTCUT_CONTROLLER(keys);
  AddKey(shortcuts, GDK_KEY_Escape, &EscapeOnKey);
  AddKey(shortcuts, GDK_KEY_F11, &ToggleFullScreenOnKey);
  AddKey(shortcuts, GDK_KEY_Return, &CloseWindowOnKey);
  AddKey(shortcuts, GDK_KEY_KP_Enter, &CloseWindowOnKey);
  AddKey(shortcuts, GDK_KEY_F1, &OpenHelpOnKey);
  // Space reaches the window when the picture has the focus; a focused button keeps its own.
  AddKey(shortcuts, GDK_KEY_space, &TogglePauseOnKey);
  gtk_widget_add_controller(GTK_WIDGET(m_window), keys);

  // The menu keys act before any widget, as the header bar's F10 would, and in full screen
  // where the header bar is hidden.
  GtkEventController* const menuKeys = gtk_shortcut_controller_new();
  gtk_event_controller_set_propagation_phase(menuKeys, GTK_PHASE_CAPTURE);
  GtkShortcutController* const menuShortcuts = GTK_SHORTCUT_CONTROLLER(menuKeys);
  AddKey(menuShortcuts, GDK_KEY_F10, &OpenContextMenuOnKey, GDK_SHIFT_MASK);
  AddKey(menuShortcuts, GDK_KEY_Menu, &OpenContextMenuOnKey);
  AddKey(menuShortcuts, GDK_KEY_F10, &OpenMenuOnKey);
  gtk_widget_add_controller(GTK_WIDGET(m_window), menuKeys);
}

void GlowWindow::TogglePause() {
  m_picture.SetPaused(!m_picture.IsPaused());
  ShowPauseState();
}

// The menu item says what it will do; the title says that the animation is paused.
void GlowWindow::ShowPauseState() {
  const bool paused = m_picture.IsPaused();
  GMenu* const menu = G_MENU(m_menu.Get());
  const std::string label = TranslatedMenuLabel(paused ? shown::MENU_PLAY : shown::MENU_PAUSE);
  const auto item = GObjectRef<GMenuItem>::Adopt(g_menu_item_new(label.c_str(), "win.pause"));
  g_menu_item_set_attribute(item.Get(), "accel", "s", "space");
  g_menu_remove(menu, PAUSE_ITEM);
  g_menu_insert_item(menu, PAUSE_ITEM, item.Get());
  const std::string title =
      paused ? std::string(product::NAME) + " - " + Translated(shown::STATE_PAUSED) : product::NAME;
  gtk_window_set_title(m_window, title.c_str());
}

void GlowWindow::OpenContextMenu() {
  GtkWidget* const picture = m_picture.Widget();
  const GdkRectangle at{gtk_widget_get_width(picture) / 2, gtk_widget_get_height(picture) / 2, 1,
                        1};
  gtk_popover_set_pointing_to(GTK_POPOVER(m_contextMenu), &at);
  gtk_popover_popup(GTK_POPOVER(m_contextMenu));
}

void GlowWindow::OpenMenu() {
  if (IsFullScreen() || !gtk_widget_get_mapped(m_menuButton)) {
    OpenContextMenu();
  } else {
    gtk_menu_button_popup(GTK_MENU_BUTTON(m_menuButton));
  }
}

void GlowWindow::AddContextMenu() {
  m_contextMenu = gtk_popover_menu_new_from_model(m_menu.Get());
  gtk_popover_set_has_arrow(GTK_POPOVER(m_contextMenu), FALSE);
  gtk_accessible_update_property(GTK_ACCESSIBLE(m_contextMenu), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 Translated(shown::MENU_BUTTON), -1);
  gtk_widget_set_halign(m_contextMenu, GTK_ALIGN_START);
  gtk_widget_set_parent(m_contextMenu, m_picture.Widget());

  GtkGesture* const click = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), GDK_BUTTON_SECONDARY);
  g_signal_connect(click, "pressed", G_CALLBACK(&GlowWindow::OnPictureClicked), this);
  gtk_widget_add_controller(m_picture.Widget(), GTK_EVENT_CONTROLLER(click));
}

void GlowWindow::ToggleFullScreen() {
  if (IsFullScreen()) {
    LeaveFullScreen();
    return;
  }
  if (!WindowManagerGrantsFullScreen(gtk_widget_get_display(GTK_WIDGET(m_window)))) {
    m_own.Want(true);
    return;
  }
  // Window managers refuse full screen to a window whose size hints fix its size. The picture
  // follows once the window manager has made the window full screen.
  gtk_window_set_resizable(m_window, TRUE);
  gtk_window_fullscreen(m_window);
}

bool GlowWindow::IsFullScreen() const {
  return m_own.Wanted() || gtk_window_is_fullscreen(m_window);
}

void GlowWindow::LeaveFullScreen() {
  if (m_own.Wanted()) {
    m_own.Want(false);
  } else {
    gtk_window_unfullscreen(m_window);
  }
}

void GlowWindow::Escape() {
  if (IsFullScreen()) {
    LeaveFullScreen();
  } else {
    gtk_window_close(m_window);
  }
}

// Follows what the window manager did, whoever asked for it.
void GlowWindow::FollowFullScreen() {
  ShowFullScreenState(gtk_window_is_fullscreen(m_window));
}

void GlowWindow::ShowFullScreenState(bool fullScreen) {
  if (fullScreen) {
    m_picture.SetMode(PictureMode::FullScreen);
    m_pointer.StartWaiting();
    return;
  }
  // Out of full screen, exactly the window of before: fixed size, picture at the client size.
  m_picture.SetMode(PictureMode::Window);
  gtk_window_set_resizable(m_window, FALSE);
  gtk_window_set_default_size(m_window, -1, -1);
  m_pointer.Show();
}

void GlowWindow::OnFullScreen(GSimpleAction*, GVariant*, gpointer self) {
  RunGuarded("full screen", [&] { static_cast<GlowWindow*>(self)->ToggleFullScreen(); });
}

void GlowWindow::OnPause(GSimpleAction*, GVariant*, gpointer self) {
  RunGuarded("pause", [&] { static_cast<GlowWindow*>(self)->TogglePause(); });
}

void GlowWindow::OnFullScreenChanged(GObject*, GParamSpec*, gpointer self) {
  RunGuarded("full screen", [&] { static_cast<GlowWindow*>(self)->FollowFullScreen(); });
}

void GlowWindow::OnRealize(GtkWidget* window, gpointer self) {
  static_cast<GlowWindow*>(self)->m_own.WatchSurface(gtk_native_get_surface(GTK_NATIVE(window)));
}

void GlowWindow::OnResourceErrorGone(gpointer self, GObject*) {
  static_cast<GlowWindow*>(self)->m_resourceError = nullptr;
}

void GlowWindow::OnDestroy(GtkWidget*, gpointer self) {
  delete static_cast<GlowWindow*>(self);
}

void GlowWindow::OnAbout(GSimpleAction*, GVariant*, gpointer self) {
  RunGuarded("about", [&] {
    auto* const window = static_cast<GlowWindow*>(self);
    // The menu that chose the item closes first, and the main window tells assistive
    // technologies where its focus went back (on its next frames) before the About box opens:
    // the last focus a screen reader hears is then the box's button.
    gtk_popover_popdown(GTK_POPOVER(window->m_contextMenu));
    gtk_menu_button_popdown(GTK_MENU_BUTTON(window->m_menuButton));
    if (window->m_aboutTicks >= 0) {
      return;  // already on its way
    }
    window->m_aboutTicks = 0;
    gtk_widget_add_tick_callback(GTK_WIDGET(window->m_window), &GlowWindow::OnAboutTick, self,
                                 nullptr);
  });
}

gboolean GlowWindow::OnAboutTick(GtkWidget* widget, GdkFrameClock*, gpointer self) {
  auto* const window = static_cast<GlowWindow*>(self);
  if (++window->m_aboutTicks < ABOUT_AFTER_FRAMES) {
    return G_SOURCE_CONTINUE;
  }
  window->m_aboutTicks = -1;
  RunGuarded("about", [&] { AboutDialog::Show(GTK_WINDOW(widget)); });
  return G_SOURCE_REMOVE;
}

void GlowWindow::OnPictureClicked(GtkGestureClick*, int, double x, double y, gpointer self) {
  RunGuarded("context menu", [&] {
    GtkPopover* const popover = GTK_POPOVER(static_cast<GlowWindow*>(self)->m_contextMenu);
    const GdkRectangle at{static_cast<int>(x), static_cast<int>(y), 1, 1};
    gtk_popover_set_pointing_to(popover, &at);
    gtk_popover_popup(popover);
  });
}

}  // namespace gtk_shell
