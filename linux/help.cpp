#include "linux/help.h"

#include "linux/gtk_handle.h"
#include "linux/message_box.h"
#include "linux/translations.h"
#include "product/product.h"

namespace gtk_shell {
namespace {

void OnHelpShown(GObject* source, GAsyncResult* result, gpointer) {
  RunGuarded("help", [&] {
    GtkWindow* const parent = GTK_WINDOW(source);
    GError* error = nullptr;
    if (gtk_show_uri_full_finish(parent, result, &error)) {
      return;
    }
    g_message("cannot open %s: %s", product::HELP_URI, error != nullptr ? error->message : "?");
    g_clear_error(&error);
    // The parent may have been closed while the desktop looked for a viewer.
    ShowHelpFailedMessage(gtk_widget_get_visible(GTK_WIDGET(parent)) ? parent : nullptr);
  });
}

}  // namespace

void ShowHelp(GtkWindow* parent) {
  // The task keeps `parent` alive until the callback has run.
  gtk_show_uri_full(parent, product::HELP_URI, GDK_CURRENT_TIME, nullptr, &OnHelpShown, nullptr);
}

GtkWidget* ShowHelpFailedMessage(GtkWindow* parent) {
  return ShowMessage(parent, GTK_MESSAGE_WARNING, Translated(shown::HELP_FAILED));
}

}  // namespace gtk_shell
