// The GTK program's way past GTK's renderer on Wayland, alone, for the whole-program table: a
// full-screen window whose drawing area is covered by the Wayland picture outlet, given the
// frame cycle's canvas at the area's device size every frame period. GTK draws the area only
// when the outlet is placed. "N frames drawn" lines go to stderr as the program's debug lines
// do; they count the frames run, which the outlet shows when the compositor has taken the last.
#include <gtk/gtk.h>

#include <cstdio>
#include <memory>

#include "glow/frame_cycle.h"
#include "linux/picture_outlet.h"
#include "linux/wayland_picture_outlet.h"
#include "product/product.h"

namespace {

struct App {
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  std::unique_ptr<gtk_shell::PictureOutlet> outlet;
  glow::FrameCycle cycle;
  unsigned long frames = 0;
};

void OnResize(GtkDrawingArea*, int width, int height, gpointer data) {
  App& app = *static_cast<App*>(data);
  if (app.outlet == nullptr) {
    app.outlet = gtk_shell::MakeWaylandPictureOutlet(app.area);
    if (app.outlet == nullptr) {
      std::fprintf(stderr, "gtk-wayland-outlet: no Wayland picture outlet here\n");
      std::exit(2);
    }
  }
  // Full screen and undecorated: the area starts at the surface's top left.
  app.outlet->Place({{0, 0}, {width, height}, gtk_widget_get_scale_factor(app.area)});
}

gboolean OnTick(gpointer data) {
  App& app = *static_cast<App*>(data);
  if (app.outlet == nullptr || !app.outlet->IsShown()) {
    return G_SOURCE_CONTINUE;
  }
  const glow::Size size = app.outlet->ClientSize();
  if (!app.cycle.IsInitialised()) {
    app.cycle.Initialise(size, 1);
  }
  app.cycle.Resize(size);
  app.cycle.RunFrame(*app.outlet);
  if (++app.frames % 5 == 0) {
    std::fprintf(stderr, "%lu frames drawn\n", app.frames);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
  gtk_init();
  App app;
  app.window = gtk_window_new();
  gtk_window_set_decorated(GTK_WINDOW(app.window), FALSE);
  app.area = gtk_drawing_area_new();
  gtk_drawing_area_set_draw_func(
      GTK_DRAWING_AREA(app.area),
      [](GtkDrawingArea*, cairo_t* cr, int, int, gpointer) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
      },
      nullptr, nullptr);
  g_signal_connect(app.area, "resize", G_CALLBACK(&OnResize), &app);
  gtk_window_set_child(GTK_WINDOW(app.window), app.area);
  gtk_window_fullscreen(GTK_WINDOW(app.window));
  gtk_window_present(GTK_WINDOW(app.window));
  g_timeout_add(product::FRAME_PERIOD_MS, OnTick, &app);
  for (;;) {
    g_main_context_iteration(nullptr, TRUE);
  }
}
