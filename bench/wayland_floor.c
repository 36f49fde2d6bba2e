/* The Wayland floor of the whole-program table: a full-screen xdg toplevel given one precomputed
 * picture in a wl_shm buffer, attached and committed again every frame period with the whole
 * surface damaged, as a client that changes every pixel every frame would. Nothing is drawn
 * between commits. C, as wayland-scanner's code is.
 *
 * usage: wayland-floor SECONDS WxH   (the output's size, for a compositor whose first configure
 *        leaves the size to the client; writes "N frames drawn" every fifth frame on stderr) */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

/* Shared by the listener callbacks, which get its address as their data, and main, which reads it
   between dispatches. Width and height are set as a pair, and a width of 0 means no size has been
   settled yet. */
struct Floor {
  struct wl_compositor* compositor;
  struct wl_shm* shm;
  struct xdg_wm_base* wmBase;
  int width;
  int height;
  int configured;
};

/* Runs once for each global the registry announces, and main's first round trip delivers those
   calls. An interface that never turns up leaves its pointer null, which main tests afterwards. */
static void OnGlobal(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version) {
  struct Floor* floor = data;
  (void)version;
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    /* Version 4 is the first whose surfaces have wl_surface_damage_buffer, which the frame loop
       calls. */
    floor->compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    floor->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
    floor->wmBase = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
  }
}

static void OnGlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener REGISTRY = {OnGlobal, OnGlobalRemove};

static void OnPing(void* data, struct xdg_wm_base* base, uint32_t serial) {
  (void)data;
  /* The pong has to carry the ping's own serial; a client that doesn't answer may be treated as
     unresponsive. */
  xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener WM_BASE = {OnPing};

static void OnSurfaceConfigure(void* data, struct xdg_surface* surface, uint32_t serial) {
  struct Floor* floor = data;
  /* xdg-shell wants a configure acknowledged before the commit that answers it. The toplevel's
     configure arrives ahead of this one, so any size it offered is already in the struct when the
     flag ends main's wait. */
  xdg_surface_ack_configure(surface, serial);
  floor->configured = 1;
}

static const struct xdg_surface_listener XDG_SURFACE = {OnSurfaceConfigure};

static void OnToplevelConfigure(void* data, struct xdg_toplevel* toplevel, int32_t width,
                                int32_t height, struct wl_array* states) {
  struct Floor* floor = data;
  (void)toplevel;
  (void)states;
  /* A zero side means the client may choose, so the earlier size stays, or 0 if there was none. */
  if (width > 0 && height > 0) {
    floor->width = width;
    floor->height = height;
  }
}

/* A close request is ignored: the run ends when its time is up. */
static void OnToplevelClose(void* data, struct xdg_toplevel* toplevel) {
  (void)data;
  (void)toplevel;
}

/* The shell is bound at version 1, which sends just these two toplevel events, so members that
   newer headers add can stay null. */
static const struct xdg_toplevel_listener TOPLEVEL = {.configure = OnToplevelConfigure,
                                                      .close = OnToplevelClose};

/* Monotonic seconds, so a change of the wall clock can't stretch or shorten the run. */
static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  /* Text that isn't a number reads as 0, and the loop then ends before its first frame. */
  const double seconds = argc > 1 ? atof(argv[1]) : 10.0;
  struct Floor floor = {0};
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "wayland-floor: no Wayland display\n");
    return 2;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &REGISTRY, &floor);
  /* The globals are announced before this round trip's reply, so the callbacks have run by the
     time it returns. */
  wl_display_roundtrip(display);
  if (floor.compositor == NULL || floor.shm == NULL || floor.wmBase == NULL) {
    fprintf(stderr, "wayland-floor: the compositor lacks wl_shm or xdg_wm_base\n");
    return 2;
  }
  xdg_wm_base_add_listener(floor.wmBase, &WM_BASE, NULL);
  struct wl_surface* surface = wl_compositor_create_surface(floor.compositor);
  struct xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(floor.wmBase, surface);
  xdg_surface_add_listener(xdgSurface, &XDG_SURFACE, &floor);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
  xdg_toplevel_add_listener(toplevel, &TOPLEVEL, &floor);
  xdg_toplevel_set_fullscreen(toplevel, NULL);
  /* This first commit carries no buffer on purpose: it asks for the initial configure, and
     attaching a buffer before that is acknowledged is a protocol error. */
  wl_surface_commit(surface);
  while (!floor.configured) {
    if (wl_display_dispatch(display) < 0) {
      return 2;
    }
  }
  /* The argument is read only when the compositor left the size open: after a configure of 0x0,
     "10 1920x1080" gives 1920x1080, while a configured 2560x1440 wins over it. */
  if (floor.width == 0 && (argc < 3 || sscanf(argv[2], "%dx%d", &floor.width, &floor.height) != 2 ||
                           floor.width <= 0 || floor.height <= 0)) {
    fprintf(stderr, "wayland-floor: the compositor gave no size and none was given\n");
    return 2;
  }
  /* Four bytes a pixel: 1920x1080 has a stride of 7680 and takes 8294400 bytes. */
  const int stride = floor.width * 4;
  const size_t bytes = (size_t)stride * (size_t)floor.height;
  const int memory = memfd_create("wayland-floor", 0);
  /* A new memfd is empty, so it must be grown before its pages are touched or a pool is made from
     it. */
  if (memory < 0 || ftruncate(memory, (off_t)bytes) != 0) {
    fprintf(stderr, "wayland-floor: no shared memory\n");
    return 2;
  }
  uint32_t* pixels = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  uint32_t state = 1;
  for (size_t i = 0; i < bytes / 4; ++i) {
    /* A linear congruential step that wraps modulo 2^32, so every run shows the same noise. From
       state 1 the first pixel is 0x0029E2C0; the mask clears the byte XRGB8888 ignores. */
    state = state * 214013u + 2531011u;
    pixels[i] = state & 0x00FFFFFFu;
  }
  struct wl_shm_pool* pool = wl_shm_create_pool(floor.shm, memory, (int32_t)bytes);
  /* The picture isn't written again after this, so one buffer can be attached every frame without
     waiting for its release. */
  struct wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, floor.width, floor.height, stride, WL_SHM_FORMAT_XRGB8888);
  const double period = 0.1;
  const double end = Now() + seconds;
  long frames = 0;
  /* Deadlines advance by a fixed period rather than from the end of the last frame, so a late
     frame skips its sleep and the schedule doesn't drift. */
  for (double next = Now(); next < end; next += period) {
    const double wait = next - Now();
    if (wait > 0) {
      usleep((useconds_t)(wait * 1e6));
    }
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, floor.width, floor.height);
    wl_surface_commit(surface);
    /* Sends the commit, waits until the compositor has handled it, and dispatches pings and
       configures that arrived meanwhile. */
    wl_display_roundtrip(display);
    if (++frames % 5 == 0) {
      fprintf(stderr, "%ld frames drawn\n", frames);
    }
  }
  wl_display_disconnect(display);
  return 0;
}
