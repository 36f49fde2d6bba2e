// A GTK window that shows a known picture through the Wayland picture outlet, for
// tests/linux/wayland_outlet_test.sh, which drives it by lines on standard input and compares
// the compositor's screenshot with the picture. The picture area sits at a margin inside an
// undecorated window; where GTK draws the area itself it is pure green. A 100 ms timer presents
// the picture again and again, as the program's frame timer would.
//
// Commands: "show SEED" (a new picture of seeded noise), "hide", "place" (lays the outlet over the
// area, made the first time), "fullscreen", "pause" and "play" (the timer's frames), "ring on"
// and "ring off" (the keyboard focus ring, over the last frame shown again at once).
// It prints "laid out" once GTK has given the area its first size, "placed X Y W H" (the area in
// device pixels of the window's surface) whenever it lays the outlet, and "clicked" when a click
// reaches GTK's area; the picture it expects the screen to show there it writes as raw RGB to
// EXPECTED_FILE, before it says "placed" or "expect".
//
// usage: outlet-test-window EXPECTED_FILE
#include <gtk/gtk.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "linux/gtk_handle.h"
#include "linux/wayland_picture_outlet.h"

namespace {

using gtk_shell::OutletPlace;
using gtk_shell::PictureOutlet;

constexpr int MARGIN_LEFT = 30;
constexpr int MARGIN_TOP = 20;
constexpr guint TICK_MS = 100;
// The ring as the program's picture area draws it: two logical pixels, GTK's accent blue.
constexpr int RING_WIDTH = 2;
constexpr std::uint32_t RING_COLOUR = 0x3584e4;

struct TestWindow {
  std::string expectedFile;
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  std::unique_ptr<PictureOutlet> outlet;
  OutletPlace place;
  std::uint32_t seed = 1;
  bool ring = false;
  bool paused = false;  // no frames from the timer: the picture changes only when shown again
  std::vector<glow::Pixel> picture;
  std::string line;
  GMainLoop* loop = nullptr;
};

void Say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

// Noise from a linear congruential generator: any shift, scale or filter changes it.
void MakePicture(TestWindow& test) {
  const glow::Size size = test.place.DeviceSize();
  test.picture.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  std::uint32_t state = test.seed;
  for (glow::Pixel& pixel : test.picture) {
    state = state * 1103515245u + 12345u;
    pixel = (state >> 8) & 0x00FFFFFFu;
  }
}

// What the screen should show: the picture, and the ring over its edge when it is on.
void WriteExpected(const TestWindow& test) {
  const glow::Size size = test.place.DeviceSize();
  const int ring = RING_WIDTH * test.place.scale;
  std::vector<unsigned char> rgb;
  rgb.reserve(test.picture.size() * 3);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const bool onRing = x < ring || y < ring || x >= size.width - ring || y >= size.height - ring;
      const std::uint32_t pixel = test.ring && onRing
                                      ? RING_COLOUR
                                      : test.picture[static_cast<std::size_t>(y) * size.width + x];
      rgb.push_back(static_cast<unsigned char>(pixel >> 16));
      rgb.push_back(static_cast<unsigned char>(pixel >> 8));
      rgb.push_back(static_cast<unsigned char>(pixel));
    }
  }
  FILE* const file = std::fopen(test.expectedFile.c_str(), "wb");
  if (file == nullptr || std::fwrite(rgb.data(), 1, rgb.size(), file) != rgb.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "outlet-test-window: cannot write %s\n", test.expectedFile.c_str());
    std::exit(1);
  }
}

void Present(TestWindow& test) {
  if (test.outlet == nullptr || test.picture.empty()) {
    return;
  }
  const glow::Size size = test.place.DeviceSize();
  test.outlet->Present({test.picture.data(), size.width, size.height, size.width});
}

// The area's place in its toplevel's surface, as the program computes it.
OutletPlace PlaceOf(GtkWidget* area) {
  GtkNative* const native = gtk_widget_get_native(area);
  graphene_point_t origin;
  const graphene_point_t zero = GRAPHENE_POINT_INIT(0, 0);
  if (!gtk_widget_compute_point(area, GTK_WIDGET(native), &zero, &origin)) {
    origin = zero;
  }
  double surfaceX = 0;
  double surfaceY = 0;
  gtk_native_get_surface_transform(native, &surfaceX, &surfaceY);
  return {{static_cast<int>(origin.x + surfaceX), static_cast<int>(origin.y + surfaceY)},
          {gtk_widget_get_width(area), gtk_widget_get_height(area)},
          gtk_widget_get_scale_factor(area)};
}

void Place(TestWindow& test) {
  if (test.outlet == nullptr) {
    test.outlet = gtk_shell::MakeWaylandPictureOutlet(test.area);
    if (test.outlet == nullptr) {
      Say("no outlet");
      std::exit(1);
    }
  }
  const OutletPlace place = PlaceOf(test.area);
  if (!test.outlet->Place(place)) {
    Say("not placed");
    return;
  }
  if (place.DeviceSize() != test.place.DeviceSize() || test.picture.empty()) {
    test.place = place;
    MakePicture(test);
  }
  test.place = place;
  WriteExpected(test);
  const glow::Size size = place.DeviceSize();
  std::printf("placed %d %d %d %d\n", place.origin.x * place.scale, place.origin.y * place.scale,
              size.width, size.height);
  std::fflush(stdout);
  Present(test);
}

void Command(TestWindow& test, const std::string& command) {
  if (command.rfind("show ", 0) == 0) {
    test.seed = static_cast<std::uint32_t>(std::stoul(command.substr(5)));
    MakePicture(test);
    WriteExpected(test);
    Say("expect");
  } else if (command == "pause" || command == "play") {
    test.paused = command == "pause";
    Say(command.c_str());
  } else if (command == "hide") {
    test.outlet->Hide();
    Say(test.outlet->IsShown() ? "still shown" : "hidden");
  } else if (command == "place") {
    Place(test);
  } else if (command == "fullscreen") {
    gtk_widget_set_margin_start(test.area, 0);
    gtk_widget_set_margin_top(test.area, 0);
    gtk_window_fullscreen(GTK_WINDOW(test.window));
  } else if (command == "ring on" || command == "ring off") {
    test.ring = command == "ring on";
    test.outlet->SetFocusRing(test.ring);
    WriteExpected(test);
    test.outlet->ShowLastAgain();
    Say("expect");
  } else {
    std::fprintf(stderr, "outlet-test-window: unknown command '%s'\n", command.c_str());
    std::exit(2);
  }
}

gboolean OnInput(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& test = *static_cast<TestWindow*>(data);
  gchar* text = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &text, &length, nullptr, nullptr);
  const gtk_shell::GlibString line(text);
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
    // The watch goes with main's owner of it.
    g_main_loop_quit(test.loop);
    return G_SOURCE_CONTINUE;
  }
  if (status == G_IO_STATUS_NORMAL && line.Get() != nullptr) {
    std::string command(line.Get());
    while (!command.empty() && (command.back() == '\n' || command.back() == '\r')) {
      command.pop_back();
    }
    gtk_shell::RunGuarded("command", [&] { Command(test, command); });
  }
  return G_SOURCE_CONTINUE;
}

void DrawGreen(GtkDrawingArea*, cairo_t* cr, int, int, gpointer) {
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_paint(cr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: outlet-test-window EXPECTED_FILE\n");
    return 2;
  }
  g_set_prgname("outlet-test-window");
  gtk_init();
  TestWindow test;
  test.expectedFile = argv[1];
  test.loop = g_main_loop_new(nullptr, FALSE);
  test.window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(test.window), "outlet-test-window");
  gtk_window_set_decorated(GTK_WINDOW(test.window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(test.window), 300, 200);
  test.area = gtk_drawing_area_new();
  gtk_widget_set_margin_start(test.area, MARGIN_LEFT);
  gtk_widget_set_margin_top(test.area, MARGIN_TOP);
  gtk_widget_set_hexpand(test.area, TRUE);
  gtk_widget_set_vexpand(test.area, TRUE);
  gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(test.area), &DrawGreen, nullptr, nullptr);
  gtk_window_set_child(GTK_WINDOW(test.window), test.area);

  GtkGesture* const click = gtk_gesture_click_new();
  g_signal_connect(click, "pressed",
                   G_CALLBACK(+[](GtkGestureClick*, int, double, double) { Say("clicked"); }),
                   nullptr);
  gtk_widget_add_controller(test.area, GTK_EVENT_CONTROLLER(click));
  // Once shown, laid again whenever the area gets a new size: made bigger, or full screen. The
  // first place comes from a command, outside GTK's frame, as a frame timer's would.
  g_signal_connect(test.area, "resize", G_CALLBACK(+[](GtkDrawingArea*, int, int, gpointer data) {
                     auto& shown = *static_cast<TestWindow*>(data);
                     if (shown.outlet == nullptr) {
                       Say("laid out");
                     } else if (shown.outlet->IsShown()) {
                       gtk_shell::RunGuarded("resize", [&] { Place(shown); });
                     }
                   }),
                   &test);
  const gtk_shell::SourceId tick(g_timeout_add(
      TICK_MS,
      [](gpointer data) -> gboolean {
        auto& shown = *static_cast<TestWindow*>(data);
        if (!shown.paused) {
          Present(shown);
        }
        return G_SOURCE_CONTINUE;
      },
      &test));
  GIOChannel* const input = g_io_channel_unix_new(0);
  const gtk_shell::SourceId watch(
      g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), &OnInput, &test));
  g_io_channel_unref(input);

  gtk_window_present(GTK_WINDOW(test.window));
  g_main_loop_run(test.loop);
  test.outlet.reset();
  gtk_window_destroy(GTK_WINDOW(test.window));
  g_main_loop_unref(test.loop);
  return 0;
}
