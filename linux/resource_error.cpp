/*
 * Hands the translated resource text to ShowMessage as an error and returns its window.
 */
#include "linux/resource_error.h"

#include "linux/message_box.h"
#include "linux/translations.h"

namespace gtk_shell {

GtkWidget* ShowResourceErrorMessage(GtkWindow* parent) {
  return ShowMessage(parent, GTK_MESSAGE_ERROR, Translated(shown::RESOURCE_UNAVAILABLE));
}

}  // namespace gtk_shell
