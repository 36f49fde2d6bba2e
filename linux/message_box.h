// The program's message box: modal over its parent, captioned with the program's name, one OK
// button that closes it.
#pragma once

#include <gtk/gtk.h>

namespace gtk_shell {

// Shows `text` with the icon `type` gives; `parent` may be null. Returns the message's window.
GtkWidget* ShowMessage(GtkWindow* parent, GtkMessageType type, const char* text);

}  // namespace gtk_shell
