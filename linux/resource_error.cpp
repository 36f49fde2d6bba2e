#include "linux/resource_error.h"

#include "linux/message_box.h"
#include "linux/texts.h"

namespace gtk_shell {

GtkWidget* ShowResourceErrorMessage(GtkWindow* parent) {
  return ShowMessage(parent, GTK_MESSAGE_ERROR, RESOURCE_ERROR_TEXT);
}

}  // namespace gtk_shell
