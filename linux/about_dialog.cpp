#include "linux/about_dialog.h"

#include "linux/translations.h"
#include "linux/window_keys.h"
#include "product/product.h"

namespace gtk_shell {
namespace {

void OnOkClicked(GtkButton*, gpointer window) {
  gtk_window_close(GTK_WINDOW(window));
}

// The focus moves to the OK button once the box is on screen: a focus set before that reaches no
// screen reader, which would then announce nothing.
void FocusWhenMapped(GtkWidget* window, gpointer ok) {
  gtk_widget_grab_focus(GTK_WIDGET(ok));
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&FocusWhenMapped), ok);
}

GtkWidget* MakeLabel(const char* text) {
  GtkWidget* const label = gtk_label_new(text);  // plain text: no mnemonic, no markup
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  return label;
}

}  // namespace

GtkWidget* AboutDialog::Show(GtkWindow* owner) {
  // A dialog to assistive technologies, announced with its title.
  GtkWidget* const window = GTK_WIDGET(
      g_object_new(GTK_TYPE_WINDOW, "accessible-role", GTK_ACCESSIBLE_ROLE_DIALOG, nullptr));
  GtkWindow* const about = GTK_WINDOW(window);
  gtk_window_set_title(about, Translated(shown::ABOUT_TITLE));
  gtk_window_set_modal(about, TRUE);
  gtk_window_set_transient_for(about, owner);
  gtk_window_set_destroy_with_parent(about, TRUE);
  gtk_window_set_resizable(about, FALSE);
  gtk_window_set_icon_name(about, product::APP_ID);

  // A caption with only a close button, like the Windows box.
  GtkWidget* const header = gtk_header_bar_new();
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(header), ":close");
  gtk_window_set_titlebar(about, header);

  GtkWidget* const icon = gtk_image_new_from_icon_name(product::APP_ID);
  gtk_image_set_pixel_size(GTK_IMAGE(icon), 32);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);

  GtkWidget* const lines = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_box_append(GTK_BOX(lines), MakeLabel(Translated(shown::ABOUT_VERSION)));
  gtk_box_append(GTK_BOX(lines), MakeLabel(Translated(shown::ABOUT_NOTICE)));
  gtk_widget_set_hexpand(lines, TRUE);

  GtkWidget* const ok = gtk_button_new_with_label(Translated(shown::ABOUT_OK));
  gtk_widget_set_valign(ok, GTK_ALIGN_START);
  gtk_widget_set_size_request(ok, 80, -1);
  g_signal_connect(ok, "clicked", G_CALLBACK(OnOkClicked), window);

  GtkWidget* const content = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
  gtk_widget_set_margin_top(content, 16);
  gtk_widget_set_margin_bottom(content, 20);
  gtk_widget_set_margin_start(content, 18);
  gtk_widget_set_margin_end(content, 12);
  gtk_box_append(GTK_BOX(content), icon);
  gtk_box_append(GTK_BOX(content), lines);
  gtk_box_append(GTK_BOX(content), ok);
  gtk_window_set_child(about, content);

  // The OK button is the default button and has the focus, so Enter presses it.
  gtk_window_set_default_widget(about, ok);
  g_signal_connect_after(window, "map", G_CALLBACK(FocusWhenMapped), ok);

  GtkEventController* const keys = gtk_shortcut_controller_new();
  AddKey(GTK_SHORTCUT_CONTROLLER(keys), GDK_KEY_Escape, &CloseWindowOnKey);
  AddKey(GTK_SHORTCUT_CONTROLLER(keys), GDK_KEY_F1, &OpenHelpOnKey);
  gtk_widget_add_controller(window, keys);

  gtk_window_present(about);
  return window;
}

}  // namespace gtk_shell
