// The About box: a modal window over the main window with the program's icon, its name and
// version, the notice line and a default OK button, in the user's language. Enter, Esc, the close
// button and the button close it; the animation behind it goes on.
#pragma once

#include <gtk/gtk.h>

namespace gtk_shell {

class AboutDialog {
 public:
  // Opens a new About box over `owner` and returns its window. Nothing is remembered between
  // openings: each one is built afresh and destroyed when it closes.
  static GtkWidget* Show(GtkWindow* owner);
};

}  // namespace gtk_shell
