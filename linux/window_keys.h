// The keys the main window and the About box share: Esc (and, where asked, Enter) closes the
// window, F1 opens the manual page.
#pragma once

#include <gtk/gtk.h>

namespace gtk_shell {

gboolean CloseWindowOnKey(GtkWidget* widget, GVariant* arguments, gpointer data);
gboolean OpenHelpOnKey(GtkWidget* widget, GVariant* arguments, gpointer data);
// The main window's own keys: F11 toggles full screen; Esc leaves it, or closes the window.
gboolean ToggleFullScreenOnKey(GtkWidget* widget, GVariant* arguments, gpointer data);
gboolean EscapeOnKey(GtkWidget* widget, GVariant* arguments, gpointer data);
// Space pauses and plays; Shift+F10 and Menu open the picture's menu; F10 the window's menu.
gboolean TogglePauseOnKey(GtkWidget* widget, GVariant* arguments, gpointer data);
gboolean OpenContextMenuOnKey(GtkWidget* widget, GVariant* arguments, gpointer data);
gboolean OpenMenuOnKey(GtkWidget* widget, GVariant* arguments, gpointer data);

// Binds `keyval` with exactly `modifiers` to `action`.
void AddKey(GtkShortcutController* keys, guint keyval, GtkShortcutFunc action,
            GdkModifierType modifiers = GdkModifierType(0));

}  // namespace gtk_shell
