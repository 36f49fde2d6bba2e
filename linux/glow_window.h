// The main window: titled "Quorvel", not resizable, its picture area the Windows client size.
// A menu button in the header bar and a right-click in the picture offer "关于 Quorvel(_A)...";
// Enter, Esc and the close button close the window; F1 opens the manual page.
#pragma once

#include <gtk/gtk.h>

#include "linux/glow_picture.h"
#include "linux/gtk_handle.h"

namespace linux {

class CGlowWindow {
 public:
  // Builds and shows the window for `app`. The object lives as long as the window: it is
  // deleted when GTK destroys the window.
  static CGlowWindow* Create(GtkApplication* app, gint64 started);

  // The object of a window made by Create, or nullptr for any other widget.
  static CGlowWindow* FromWidget(GtkWidget* window);

  GtkWindow* Window() const { return m_window; }
  const CGlowPicture& Picture() const { return m_picture; }
  GMenuModel* Menu() const { return m_menu.Get(); }
  GtkWidget* MenuButton() const { return m_menuButton; }
  GtkWidget* ContextMenu() const { return m_contextMenu; }

  CGlowWindow(const CGlowWindow&) = delete;
  CGlowWindow& operator=(const CGlowWindow&) = delete;

 private:
  CGlowWindow(GtkApplication* app, gint64 started);
  ~CGlowWindow();

  void BuildTitleBar();
  void AddActions();
  void AddShortcuts();
  void AddContextMenu();

  static void OnDestroy(GtkWidget* window, gpointer self);
  static void OnAbout(GSimpleAction* action, GVariant* parameter, gpointer self);
  static void OnPictureClicked(GtkGestureClick* gesture, int presses, double x, double y,
                               gpointer self);

  GtkWindow* m_window;  // owned by GTK's list of toplevels; this object dies with it
  CGlowPicture m_picture;
  GObjectRef<GMenuModel> m_menu;
  GtkWidget* m_menuButton = nullptr;
  GtkWidget* m_contextMenu = nullptr;  // a popover parented to the picture
};

}  // namespace linux
