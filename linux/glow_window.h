// The main window: titled with the product's name, not resizable, its picture area the
// product's picture size.
// A menu button in the header bar and a right-click in the picture offer Pause (or Play), Full
// Screen and About Quorvel..., in the user's language with their mnemonics; Shift+F10 and the Menu
// key open the same menu from the keyboard, and F10 opens it in full screen, where the header bar
// is gone. Enter, Esc and the close button close the window; F1 opens the manual page; Space pauses
// and plays, and the title says when the animation is paused. F11 and the menu item toggle full
// screen, where the picture fills the monitor, the pointer hides after two idle seconds, and Esc
// leaves full screen. Where the desktop asks for reduced motion (gtk-enable-animations off), the
// window opens paused on a picture rendered ahead.
#pragma once

#include <gtk/gtk.h>

#include "linux/glow_picture.h"
#include "linux/gtk_handle.h"
#include "linux/own_full_screen.h"
#include "linux/pointer_hider.h"

namespace gtk_shell {

class GlowWindow {
 public:
  // Builds and shows the window for `app`. The object lives as long as the window: it is
  // deleted when GTK destroys the window.
  // `allocate` makes the picture's memory; tests replace it to refuse.
  static GlowWindow* Create(GtkApplication* app, gint64 started,
                            PictureMode startMode = PictureMode::Window,
                            glow::AllocateFn allocate = glow::AllocateAligned);

  // The object of a window made by Create, or nullptr for any other widget.
  static GlowWindow* FromWidget(GtkWidget* window);

  GtkWindow* Window() const { return m_window; }
  const GlowPicture& Picture() const { return m_picture; }
  GMenuModel* Menu() const { return m_menu.Get(); }
  GtkWidget* MenuButton() const { return m_menuButton; }
  GtkWidget* ContextMenu() const { return m_contextMenu; }
  bool PointerHidden() const { return m_pointer.Hidden(); }
  // The "A required resource was unavailable." message, while it is shown.
  GtkWidget* ResourceErrorMessage() const { return m_resourceError; }

  // Full screen on or off; the window follows once the window manager has done it. Where no
  // window manager grants full screen (an X server with none, as in a kiosk), the window covers
  // the monitor itself, at once.
  void ToggleFullScreen();
  bool IsFullScreen() const;
  // Esc: leaves full screen, or closes the window.
  void Escape();

  // Space and the menu item: pauses or plays the animation.
  void TogglePause();
  bool IsPaused() const { return m_picture.IsPaused(); }
  // Shift+F10, the Menu key, and F10 in full screen: the picture's menu, at its centre.
  void OpenContextMenu();
  // F10: the header bar's menu, or the picture's in full screen where the header bar is hidden.
  void OpenMenu();

  // How long the pointer may rest over the full-screen picture before it hides.
  static constexpr guint POINTER_IDLE_MS = PointerHider::IDLE_MS;

  GlowWindow(const GlowWindow&) = delete;
  GlowWindow& operator=(const GlowWindow&) = delete;

 private:
  GlowWindow(GtkApplication* app, gint64 started, glow::AllocateFn allocate);
  ~GlowWindow();

  void BuildTitleBar();
  void AddActions();
  void AddShortcuts();
  void AddContextMenu();
  void ShowPauseState();
  void FollowFullScreen();
  void ShowFullScreenState(bool fullScreen);
  void LeaveFullScreen();

  static void OnDestroy(GtkWidget* window, gpointer self);
  static void OnAbout(GSimpleAction* action, GVariant* parameter, gpointer self);
  static gboolean OnAboutTick(GtkWidget* window, GdkFrameClock* clock, gpointer self);
  static void OnFullScreen(GSimpleAction* action, GVariant* parameter, gpointer self);
  static void OnPause(GSimpleAction* action, GVariant* parameter, gpointer self);
  static void OnFullScreenChanged(GObject* window, GParamSpec* property, gpointer self);
  static void OnRealize(GtkWidget* window, gpointer self);
  static void OnResourceErrorGone(gpointer self, GObject* message);
  static void OnPictureClicked(GtkGestureClick* gesture, int presses, double x, double y,
                               gpointer self);

  GtkWindow* m_window;  // owned by GTK's list of toplevels; this object dies with it
  GlowPicture m_picture;
  GObjectRef<GMenuModel> m_menu;
  GtkWidget* m_menuButton = nullptr;
  GtkWidget* m_contextMenu = nullptr;  // a popover parented to the picture
  PointerHider m_pointer;
  GtkWidget* m_resourceError = nullptr;  // weak: cleared when the message goes
  int m_aboutTicks = -1;                 // frames since the About item was chosen; -1 when none was
  static constexpr int ABOUT_AFTER_FRAMES = 3;
  // Full screen made by the window itself, where no window manager grants it.
  OwnFullScreen m_own;
};

}  // namespace gtk_shell
