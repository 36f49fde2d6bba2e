// The floor every Linux program is measured against: an override-redirect window over the whole
// screen and one precomputed picture put on it through XCB and MIT-SHM every frame period, with
// a round trip after each put as quorvel-saver makes. Nothing is drawn between puts.
//
// usage: xcb-floor SECONDS   (prints the frames it put when it ends)
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "glow/random.h"
#include "product/product.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "xcb-floor: no X display\n");
    return 2;
  }
  const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const int width = screen.width_in_pixels;
  const int height = screen.height_in_pixels;
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  const int segment = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment < 0) {
    std::fprintf(stderr, "xcb-floor: no shared memory\n");
    return 2;
  }
  auto* const pixels = static_cast<std::uint32_t*>(shmat(segment, nullptr, 0));
  shmctl(segment, IPC_RMID, nullptr);
  glow::CrtRandom random(1);
  for (std::size_t i = 0; i < bytes / 4; ++i) {
    pixels[i] = (static_cast<std::uint32_t>(random.Next()) << 9 ^
                 static_cast<std::uint32_t>(random.Next())) &
                0x00FFFFFFu;
  }
  const xcb_shm_seg_t shm = xcb_generate_id(connection);
  xcb_shm_attach(connection, shm, static_cast<std::uint32_t>(segment), 0);
  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t values[] = {screen.black_pixel, 1};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen.root, 0, 0,
                    static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(connection, window);
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  xcb_create_gc(connection, gc, window, 0, nullptr);
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(product::FRAME_PERIOD_MS);
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  long frames = 0;
  for (auto next = Clock::now(); next < end; next += period) {
    std::this_thread::sleep_until(next);
    xcb_shm_put_image(connection, window, gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, 0, screen.root_depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, shm, 0);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (++frames % 5 == 0) {
      std::fprintf(stderr, "%ld frames drawn\n", frames);  // counted as quorvel's are
    }
  }
  std::printf("%ld frames\n", frames);
  xcb_disconnect(connection);
  shmdt(pixels);
  return 0;
}
