/*
 * Shortcut callbacks for GTK, and the helper that binds them to keys. A callback's result tells
 * GTK whether the key was used: TRUE ends its handling, FALSE lets it go on. Callbacks that need a
 * GlowWindow look it up from the widget and call its method inside RunGuarded, under the key's
 * name.
 */
#include "linux/window_keys.h"

#include "linux/glow_window.h"
#include "linux/gtk_handle.h"
#include "linux/help.h"

namespace gtk_shell {

gboolean CloseWindowOnKey(GtkWidget* widget, GVariant*, gpointer) {
  gtk_window_close(GTK_WINDOW(widget));
  return TRUE;
}

gboolean OpenHelpOnKey(GtkWidget* widget, GVariant*, gpointer) {
  ShowHelp(GTK_WINDOW(widget));
  return TRUE;
}

// Counts the key as used even when the widget is no GlowWindow, unlike the keys that go through
// OnMainWindow.
gboolean ToggleFullScreenOnKey(GtkWidget* widget, GVariant*, gpointer) {
  RunGuarded("F11", [&] {
    if (GlowWindow* const window = GlowWindow::FromWidget(widget)) {
      window->ToggleFullScreen();
    }
  });
  return TRUE;
}

gboolean EscapeOnKey(GtkWidget* widget, GVariant*, gpointer) {
  RunGuarded("Esc", [&] {
    if (GlowWindow* const window = GlowWindow::FromWidget(widget)) {
      window->Escape();
    } else {
      // Without a GlowWindow there is no full screen to leave, so Esc simply closes the window.
      gtk_window_close(GTK_WINDOW(widget));
    }
  });
  return TRUE;
}

namespace {

// The main window's keys that only it has; another window lets them pass.
template <typename F>
gboolean OnMainWindow(GtkWidget* widget, const char* where, F&& body) {
  GlowWindow* const window = GlowWindow::FromWidget(widget);
  if (window == nullptr) {
    return FALSE;
  }
  RunGuarded(where, [&] { body(*window); });
  return TRUE;
}

}  // namespace

gboolean TogglePauseOnKey(GtkWidget* widget, GVariant*, gpointer) {
  return OnMainWindow(widget, "Space", [](GlowWindow& window) { window.TogglePause(); });
}

gboolean OpenContextMenuOnKey(GtkWidget* widget, GVariant*, gpointer) {
  return OnMainWindow(widget, "menu key", [](GlowWindow& window) { window.OpenContextMenu(); });
}

gboolean OpenMenuOnKey(GtkWidget* widget, GVariant*, gpointer) {
  return OnMainWindow(widget, "F10", [](GlowWindow& window) { window.OpenMenu(); });
}

void AddKey(GtkShortcutController* keys, guint keyval, GtkShortcutFunc action,
            GdkModifierType modifiers) {
  // Each call takes over what it is given: the shortcut its trigger and action, the controller the
  // shortcut. Nothing is left to release here.
  gtk_shortcut_controller_add_shortcut(
      keys, gtk_shortcut_new(gtk_keyval_trigger_new(keyval, modifiers),
                             gtk_callback_action_new(action, nullptr, nullptr)));
}

}  // namespace gtk_shell
