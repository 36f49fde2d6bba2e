/*
 * Lets a test drive GTK without running the application's own loop: callbacks, timers and drawing
 * proceed only while SpinUntil iterates the default main context. The window finders look once at
 * GTK's list of toplevels and do not wait, so a test expecting a window calls them from a
 * SpinUntil condition. Widgets and windows come back as borrowed pointers, valid only while GTK
 * keeps them alive.
 */
#include "tests/linux/gtk_test_support.h"

#include "product/product.h"

namespace gtk_shell::test {

GtkApplication* TestApplication() {
  static GtkApplication* const app = [] {
    // Non-unique, so test processes running at once do not become remotes of one another under the
    // same ID.
    GtkApplication* made = gtk_application_new(product::APP_ID, G_APPLICATION_NON_UNIQUE);
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(made), nullptr, &error)) {
      g_error("cannot register the test application: %s", error->message);
    }
    // Keep the application alive with no window, as the tests open and close many.
    g_application_hold(G_APPLICATION(made));
    return made;
  }();
  return app;
}

bool SpinUntil(const std::function<bool()>& done, int timeoutMs) {
  // The monotonic clock counts microseconds: 10000 ms becomes 10,000,000. Widening first keeps the
  // product from overflowing int.
  const gint64 deadline = g_get_monotonic_time() + gint64{timeoutMs} * 1000;
  // A timer wakes the blocking iteration, so the deadline is checked even when nothing happens.
  const guint wake = g_timeout_add(
      5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && g_get_monotonic_time() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(wake);
  // Asked again after the loop, so `done` must bear repeated calls.
  return done();
}

void SpinFor(int ms) {
  const gint64 until = g_get_monotonic_time() + gint64{ms} * 1000;
  // The extra second leaves the condition, not the timeout, to end the wait.
  SpinUntil([until] { return g_get_monotonic_time() >= until; }, ms + 1000);
}

GtkWindow* FindWindowTitled(const char* title) {
  GListModel* const toplevels = gtk_window_get_toplevels();
  const guint count = g_list_model_get_n_items(toplevels);
  for (guint i = 0; i < count; ++i) {
    auto* const window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
    g_object_unref(window);  // the list keeps it alive
    const char* const windowTitle = gtk_window_get_title(window);
    // g_strcmp0 calls two nulls equal, hence the separate null check.
    if (windowTitle != nullptr && g_strcmp0(windowTitle, title) == 0 &&
        gtk_widget_get_visible(GTK_WIDGET(window))) {
      return window;
    }
  }
  return nullptr;
}

GtkWindow* FindWindowShowing(const char* text) {
  GListModel* const toplevels = gtk_window_get_toplevels();
  const guint count = g_list_model_get_n_items(toplevels);
  for (guint i = 0; i < count; ++i) {
    auto* const window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
    g_object_unref(window);
    if (!gtk_widget_get_visible(GTK_WIDGET(window))) {
      continue;
    }
    for (const std::string& label : LabelTexts(GTK_WIDGET(window))) {
      if (label == text) {
        return window;
      }
    }
  }
  return nullptr;
}

std::vector<GtkWidget*> FindAll(GtkWidget* root, GType type) {
  std::vector<GtkWidget*> found;
  if (G_TYPE_CHECK_INSTANCE_TYPE(root, type)) {
    // Added before its children, which gives tree order; subclasses of `type` match too.
    found.push_back(root);
  }
  for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    const std::vector<GtkWidget*> below = FindAll(child, type);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

std::vector<std::string> LabelTexts(GtkWidget* root) {
  std::vector<std::string> texts;
  for (GtkWidget* label : FindAll(root, GTK_TYPE_LABEL)) {
    texts.emplace_back(gtk_label_get_text(GTK_LABEL(label)));
  }
  return texts;
}

}  // namespace gtk_shell::test
