/*
 * Wraps the GTK application's life: the constructor connects activation, Run enters the main loop,
 * and OnActivate builds the window with the stored start time and mode.
 */
#include "linux/glow_app.h"

#include "linux/glow_window.h"
#include "product/product.h"

namespace gtk_shell {

GlowApp::GlowApp(gint64 started, PictureMode startMode)
    : m_app(GObjectRef<GtkApplication>::Adopt(
          gtk_application_new(product::APP_ID, G_APPLICATION_NON_UNIQUE))),
      m_started(started),
      m_startMode(startMode) {
  // The handler keeps a bare pointer to this object, which must therefore stay in place until Run
  // returns.
  g_signal_connect(m_app.Get(), "activate", G_CALLBACK(&GlowApp::OnActivate), this);
}

int GlowApp::Run(const char* programName) {
  // main has read the command line already: only the program's name goes on.
  char* argv[] = {const_cast<char*>(programName), nullptr};
  return g_application_run(G_APPLICATION(m_app.Get()), 1, argv);
}

void GlowApp::OnActivate(GApplication* app, gpointer self) {
  RunGuarded("activate", [&] {
    const auto* const application = static_cast<GlowApp*>(self);
    // The result is dropped because the window object deletes itself on its destroy signal.
    GlowWindow::Create(GTK_APPLICATION(app), application->m_started, application->m_startMode);
  });
}

}  // namespace gtk_shell
