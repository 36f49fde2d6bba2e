// quorvel: the glow in a native GTK 4 window.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "cli/standard_streams.h"
#include "linux/command_line.h"
#include "linux/frame_memory.h"
#include "linux/glow_app.h"
#include "linux/gtk_handle.h"
#include "linux/software_rendering.h"
#include "linux/translations.h"
#include "linux/x11_display.h"
#include "product/product.h"

namespace {

// Says why no window can be shown, naming what the environment offered.
void ReportNoDisplay() {
  const char* const x11 = std::getenv("DISPLAY");
  const char* const wayland = std::getenv("WAYLAND_DISPLAY");
  const bool none = (x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0');
  if (none) {
    std::fprintf(stderr,
                 "%s: no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so there is "
                 "nowhere to show the window\n",
                 gtk_shell::PROGRAM_NAME.data());
  } else {
    std::fprintf(stderr, "%s: cannot open the display (DISPLAY=%s, WAYLAND_DISPLAY=%s)\n",
                 gtk_shell::PROGRAM_NAME.data(), x11 != nullptr ? x11 : "",
                 wayland != nullptr ? wayland : "");
  }
}

// GTK's accessibility needs the session bus; without one it is switched off here, with one line
// that says why, instead of GTK's warning. GApplication reuses the same connection.
gtk_shell::GObjectRef<GDBusConnection> ConnectSessionBus() {
  GError* error = nullptr;
  GDBusConnection* const bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "%s: no session bus (%s); running without accessibility\n",
                 gtk_shell::PROGRAM_NAME.data(),
                 error != nullptr ? error->message : "unknown reason");
    g_clear_error(&error);
    g_setenv("GTK_A11Y", "none", FALSE);
  }
  return gtk_shell::GObjectRef<GDBusConnection>::Adopt(bus);
}

}  // namespace

int main(int argc, char** argv) {
  const gint64 started = g_get_monotonic_time();
  if (!cli::OpenClosedStandardStreams()) {
    return EXIT_FAILURE;
  }
  // Read before any display is opened, so that --help and --version answer anywhere.
  gtk_shell::ProgramCommand command;
  try {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    command = gtk_shell::ParseCommandLine(arguments);
  } catch (const cli::UsageError& error) {
    std::fprintf(stderr, "%s\n", cli::RefusalLine(gtk_shell::PROGRAM_NAME, error.what()).c_str());
    return 2;
  }
  if (command.action == cli::Answer::ShowHelp) {
    return cli::WriteStandardOutput(gtk_shell::PROGRAM_NAME, gtk_shell::UsageText()) ? EXIT_SUCCESS
                                                                                     : EXIT_FAILURE;
  }
  if (command.action == cli::Answer::ShowVersion) {
    return cli::WriteStandardOutput(gtk_shell::PROGRAM_NAME, gtk_shell::VersionText())
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
  }

  // The window speaks the user's language; what the command line answered above stays English.
  gtk_shell::UseTranslations(gtk_shell::ProgramLocaleDirectory());
  g_set_application_name(product::NAME);
  const bool software = gtk_shell::PreferSoftwareRendererWithoutGpu();
  gtk_shell::KeepFrameBuffersForReuse();
  if (!gtk_init_check()) {
    ReportNoDisplay();
    return EXIT_FAILURE;
  }
  if (software) {
    g_debug("no GPU render node: drawing with GTK's software renderer");
  }
  gtk_shell::ReportLostDisplay(gdk_display_get_default());
  const gtk_shell::GObjectRef<GDBusConnection> bus = ConnectSessionBus();
  gtk_window_set_default_icon_name(product::APP_ID);
  gtk_shell::GlowApp app(started, command.startMode);
  return app.Run(argc > 0 ? argv[0] : gtk_shell::PROGRAM_NAME.data());
}
