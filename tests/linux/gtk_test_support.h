// Helpers for the in-process GTK tests: one registered application per process, and running
// the main loop until something has happened.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace gtk_shell::test {

// The test process's GtkApplication, registered (its startup has run) but not running.
GtkApplication* TestApplication();

// Runs the main loop until `done` holds or `timeoutMs` has passed; returns `done()`.
bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Runs the main loop for `ms` milliseconds.
void SpinFor(int ms);

// The visible toplevel whose title is `title`, or nullptr.
GtkWindow* FindWindowTitled(const char* title);
// The visible toplevel with a label that reads `text`, or nullptr.
GtkWindow* FindWindowShowing(const char* text);
// Every widget under `root` (itself included) of `type`, in tree order.
std::vector<GtkWidget*> FindAll(GtkWidget* root, GType type);
// The texts of every GtkLabel under `root`, in tree order.
std::vector<std::string> LabelTexts(GtkWidget* root);

}  // namespace gtk_shell::test
