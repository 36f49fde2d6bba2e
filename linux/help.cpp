#include "linux/help.h"

#include "linux/gtk_handle.h"
#include "linux/texts.h"

namespace linux {
namespace {

void OnHelpShown(GObject* source, GAsyncResult* result, gpointer) {
  RunGuarded("help", [&] {
    GtkWindow* const parent = GTK_WINDOW(source);
    GError* error = nullptr;
    if (gtk_show_uri_full_finish(parent, result, &error)) {
      return;
    }
    g_message("cannot open %s: %s", HELP_URI, error != nullptr ? error->message : "?");
    g_clear_error(&error);
    // The parent may have been closed while the desktop looked for a viewer.
    ShowHelpFailedMessage(gtk_widget_get_visible(GTK_WIDGET(parent)) ? parent : nullptr);
  });
}

void OnMessageResponse(GtkDialog* dialog, int, gpointer) {
  gtk_window_destroy(GTK_WINDOW(dialog));
}

}  // namespace

void ShowHelp(GtkWindow* parent) {
  // The task keeps `parent` alive until the callback has run.
  gtk_show_uri_full(parent, HELP_URI, GDK_CURRENT_TIME, nullptr, &OnHelpShown, nullptr);
}

GtkWidget* ShowHelpFailedMessage(GtkWindow* parent) {
  // GtkMessageDialog is the GTK 4.8 message box; later GTK versions deprecate it.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* const message = gtk_message_dialog_new(
      parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s", HELP_FAILED_TEXT);
  gtk_window_set_title(GTK_WINDOW(message), APP_NAME);
  g_signal_connect(message, "response", G_CALLBACK(OnMessageResponse), nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_window_present(GTK_WINDOW(message));
  return message;
}

}  // namespace linux
