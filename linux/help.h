// F1: the program's manual page in the desktop's help viewer, or a message where there is none.
#pragma once

#include <gtk/gtk.h>

namespace gtk_shell {

// Asks the desktop to open product::HELP_URI; when it cannot, shows "Failed to launch help."
// (translated) over `parent`. Returns at once; the outcome arrives from the main loop.
void ShowHelp(GtkWindow* parent);

// The message shown when no help viewer could be opened: modal over `parent`, captioned with
// the program's name, a warning icon and an OK button. Returns the message's window.
GtkWidget* ShowHelpFailedMessage(GtkWindow* parent);

}  // namespace gtk_shell
