/*
 * Shows the resource failure through ShowMessage, whose window it passes back to the caller.
 */
#include "linux/resource_error.h"

#include "linux/message_box.h"
#include "product/product.h"

namespace gtk_shell {

GtkWidget* ShowResourceErrorMessage(GtkWindow* parent) {
  return ShowMessage(parent, GTK_MESSAGE_ERROR, product::text::RESOURCE_UNAVAILABLE);
}

}  // namespace gtk_shell
