// The message shown when the picture's surfaces cannot be made at start, as the Windows program
// shows it: "A required resource was unavailable." with a stop icon, over the main window.
#pragma once

#include <gtk/gtk.h>

namespace gtk_shell {

// Modal over `parent`, captioned with the program's name, an error icon and an OK button that
// closes it. Returns the message's window.
GtkWidget* ShowResourceErrorMessage(GtkWindow* parent);

}  // namespace gtk_shell
