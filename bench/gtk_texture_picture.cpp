// Another way GTK 4 shows a picture that changes every frame, for the whole-program table: a
// GtkPicture in a full-screen window given a new GdkMemoryTexture of the canvas each frame (a
// texture cannot change once made, so each frame copies the canvas into new bytes). The frame
// cycle is the program's; "N frames drawn" lines go to stderr as the program's debug lines do.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

#include "glow/frame_cycle.h"
#include "product/product.h"

namespace {

class TextureTarget final : public glow::DrawingTarget {
 public:
  TextureTarget(GtkPicture* picture, glow::Size size) : m_picture(picture), m_size(size) {}
  glow::Size ClientSize() const override { return m_size; }
  void Present(glow::ConstSurfaceView canvas) override {
    const gsize rowBytes = static_cast<gsize>(canvas.width) * sizeof(glow::Pixel);
    // 0x00RRGGBB words are B, G, R, X in memory; GTK 4.8 has no format that ignores the X byte,
    // so the copy makes every pixel opaque B, G, R, A.
    auto* const copy = static_cast<glow::Pixel*>(g_malloc(rowBytes * canvas.height));
    for (int y = 0; y < canvas.height; ++y) {
      const glow::Pixel* row = canvas.Row(y);
      glow::Pixel* out = copy + static_cast<std::size_t>(canvas.width) * y;
      for (int x = 0; x < canvas.width; ++x) {
        out[x] = row[x] | 0xFF000000u;
      }
    }
    GBytes* const owned = g_bytes_new_take(copy, rowBytes * canvas.height);
    GdkTexture* const texture = gdk_memory_texture_new(
        canvas.width, canvas.height, GDK_MEMORY_B8G8R8A8_PREMULTIPLIED, owned, rowBytes);
    g_bytes_unref(owned);
    gtk_picture_set_paintable(m_picture, GDK_PAINTABLE(texture));
    g_object_unref(texture);
  }

 private:
  GtkPicture* m_picture;
  glow::Size m_size;
};

struct App {
  GtkWidget* window = nullptr;
  GtkPicture* picture = nullptr;
  glow::FrameCycle cycle;
  unsigned long frames = 0;
};

gboolean OnTick(gpointer data) {
  App& app = *static_cast<App*>(data);
  const int width = gtk_widget_get_width(app.window);
  const int height = gtk_widget_get_height(app.window);
  if (width <= 0 || height <= 0) {
    return G_SOURCE_CONTINUE;
  }
  const glow::Size size{width, height};
  if (!app.cycle.IsInitialised()) {
    app.cycle.Initialise(size, 1);
  }
  app.cycle.Resize(size);
  TextureTarget target(app.picture, size);
  app.cycle.RunFrame(target);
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
  app.picture = GTK_PICTURE(gtk_picture_new());
  gtk_picture_set_can_shrink(app.picture, TRUE);
  gtk_window_set_child(GTK_WINDOW(app.window), GTK_WIDGET(app.picture));
  gtk_window_fullscreen(GTK_WINDOW(app.window));
  gtk_window_present(GTK_WINDOW(app.window));
  g_timeout_add(product::FRAME_PERIOD_MS, OnTick, &app);
  for (;;) {
    g_main_context_iteration(nullptr, TRUE);
  }
}
