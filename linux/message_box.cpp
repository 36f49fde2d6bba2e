/*
 * Builds a message box, presents it and returns at once without waiting for an answer; a later
 * response, handled from the main loop, destroys it.
 */
#include "linux/message_box.h"

#include "product/product.h"

namespace gtk_shell {
namespace {

// Whatever the response, the window is destroyed here, since a GTK 4 dialog does not close itself
// when answered.
void OnMessageResponse(GtkDialog* dialog, int, gpointer) {
  gtk_window_destroy(GTK_WINDOW(dialog));
}

}  // namespace

GtkWidget* ShowMessage(GtkWindow* parent, GtkMessageType type, const char* text) {
  // GtkMessageDialog is the GTK 4.8 message box; later GTK versions deprecate it.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* const message = gtk_message_dialog_new(
      parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
      GTK_BUTTONS_OK, "%s", text);
  gtk_window_set_title(GTK_WINDOW(message), product::NAME);
  g_signal_connect(message, "response", G_CALLBACK(OnMessageResponse), nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_window_present(GTK_WINDOW(message));
  return message;
}

}  // namespace gtk_shell
