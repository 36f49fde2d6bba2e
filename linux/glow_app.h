// The application object: a GtkApplication that is never unique, so every start is an
// independent instance whether or not a session bus is there. Its activation builds the one
// main window; the program ends when that window closes.
#pragma once

#include <gtk/gtk.h>

#include "linux/glow_picture.h"
#include "linux/gtk_handle.h"

namespace gtk_shell {

class GlowApp {
 public:
  GlowApp(gint64 started, PictureMode startMode);

  // Runs the application until its window closes; returns the process's exit status.
  int Run(const char* programName);

 private:
  static void OnActivate(GApplication* app, gpointer self);

  GObjectRef<GtkApplication> m_app;
  gint64 m_started;
  PictureMode m_startMode;
};

}  // namespace gtk_shell
