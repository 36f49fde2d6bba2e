/*
 * Plays the server side of Wayland inside a test, so that a client can be run and its drawing
 * inspected without a real compositor. Each global's bind function creates a resource whose user
 * data leads back to the compositor or the output, and surfaces, layer surfaces and viewports all
 * lead to one shared FakeSurface. Requests store pending state there, and Commit applies it,
 * configures the layer surface, copies the pixels and answers frame callbacks. Nothing moves by
 * itself: requests are handled and events sent when the test calls Dispatch.
 */
#include "fake_compositor.h"

#include <wayland-server-protocol.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "fractional-scale-v1-server-protocol.h"
#include "viewporter-server-protocol.h"
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-server-protocol.h"
#undef namespace

namespace saver_test {
namespace {

// Valid only for resources bound from the compositor, layer shell, viewporter and fractional scale
// manager globals, whose user data is the FakeCompositor. The cast is unchecked.
FakeCompositor& CompositorOf(wl_resource* resource) {
  return *static_cast<FakeCompositor*>(wl_resource_get_user_data(resource));
}
// Works for wl_surface, layer surface and viewport resources alike, since each is given the
// FakeSurface as its user data. The cast is unchecked, so a resource of another kind must not be
// passed.
FakeSurface& SurfaceOf(wl_resource* resource) {
  return *static_cast<FakeSurface*>(wl_resource_get_user_data(resource));
}
// Destroying the resource also runs the destructor callback it was registered with, which is where
// the surface, layer surface and output bookkeeping is undone.
void DestroyResource(wl_client*, wl_resource* resource) {
  wl_resource_destroy(resource);
}

const struct wl_region_interface REGION = {
    .destroy = DestroyResource,
    .add = [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
    .subtract = [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t,
                   std::int32_t) {},
};

// The layer surface's settings are accepted and dropped, so a test cannot see the anchor, margin
// or keyboard mode. The serial in ack_configure is not compared with the one sent. Every request
// still needs a function, because libwayland calls straight through this table.
const struct zwlr_layer_surface_v1_interface LAYER_SURFACE = {
    .set_size = [](wl_client*, wl_resource*, std::uint32_t, std::uint32_t) {},
    .set_anchor = [](wl_client*, wl_resource*, std::uint32_t) {},
    .set_exclusive_zone = [](wl_client*, wl_resource*, std::int32_t) {},
    .set_margin = [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t,
                     std::int32_t) {},
    .set_keyboard_interactivity = [](wl_client*, wl_resource*, std::uint32_t) {},
    .get_popup = [](wl_client*, wl_resource*, wl_resource*) {},
    .ack_configure = [](wl_client*, wl_resource*, std::uint32_t) {},
    .destroy = DestroyResource,
    .set_layer = [](wl_client*, wl_resource*, std::uint32_t) {},
};

}  // namespace

// The scale is counted in 120ths, as the fractional scale protocol does, so 180 means 1.5. Zero or
// less means that the client is offered no fractional scaling.
FakeCompositor::FakeCompositor(const std::string& socketName, int fractionalScale120)
    : m_display(wl_display_create()), m_fractionalScale120(fractionalScale120) {
  if (m_display == nullptr || wl_display_add_socket(m_display, socketName.c_str()) != 0 ||
      wl_display_init_shm(m_display) != 0) {
    throw std::runtime_error("cannot start the fake compositor on " + socketName);
  }
  wl_global_create(m_display, &wl_compositor_interface, 4, this, BindCompositor);
  wl_global_create(m_display, &zwlr_layer_shell_v1_interface, 4, this, BindLayerShell);
  // The two globals come together: a client that learns a fractional scale needs a viewport to map
  // its buffer onto the logical size.
  if (fractionalScale120 > 0) {
    wl_global_create(m_display, &wp_viewporter_interface, 1, this, BindViewporter);
    wl_global_create(m_display, &wp_fractional_scale_manager_v1_interface, 1, this,
                     BindFractionalScale);
  }
}

FakeCompositor::~FakeCompositor() {
  // Clients go first, because wl_display_destroy does not end them. Their resources' destructors
  // still reach into m_surfaces and the outputs, which are alive until this body has finished.
  wl_display_destroy_clients(m_display);
  wl_display_destroy(m_display);
}

// The size is in logical units; BindOutput multiplies it by the scale for the mode it announces.
// The returned reference stays good when more outputs are added, since each one has its own heap
// allocation.
FakeOutput& FakeCompositor::AddOutput(glow::Size size, int scale) {
  auto output = std::make_unique<FakeOutput>();
  output->size = size;
  output->scale = scale;
  output->global = wl_global_create(m_display, &wl_output_interface, 4, output.get(), BindOutput);
  m_outputs.push_back(std::move(output));
  return *m_outputs.back();
}

// Only the global is withdrawn. The FakeOutput stays in m_outputs, so surfaces that point to it
// and resources already bound to it remain valid.
void FakeCompositor::RemoveOutput(FakeOutput& output) {
  wl_global_remove(output.global);
}

// The surface must still have its layer surface. It is only told that it is closed, and stays in
// m_surfaces until the client destroys it.
void FakeCompositor::Close(FakeSurface& surface) {
  zwlr_layer_surface_v1_send_closed(surface.layerSurface);
}

// One round of the event loop, waiting at most the given time. The first flush sends what the test
// queued beforehand, such as a close, so that the client can react to it; the last sends the
// replies made while handling requests.
void FakeCompositor::Dispatch(int milliseconds) {
  wl_display_flush_clients(m_display);
  wl_event_loop_dispatch(wl_display_get_event_loop(m_display), milliseconds);
  wl_display_flush_clients(m_display);
}

// The display and its socket stay, so a client can connect again. The surfaces are freed on the
// way, so pointers got from SurfaceOn must not be used afterwards.
void FakeCompositor::DropClients() {
  wl_display_destroy_clients(m_display);
}

// Surfaces whose layer surface is gone are passed over, even if they were once on this output.
// Null means that the client has none there at present, so a test can poll this between calls to
// Dispatch.
FakeSurface* FakeCompositor::SurfaceOn(const FakeOutput& output) const {
  for (const auto& surface : m_surfaces) {
    if (surface->output == &output && surface->layerSurface != nullptr) {
      return surface.get();
    }
  }
  return nullptr;
}

void FakeCompositor::BindCompositor(wl_client* client, void* data, std::uint32_t version,
                                    std::uint32_t id) {
  static const struct wl_compositor_interface implementation = {
      .create_surface = CreateSurface,
      .create_region =
          [](wl_client* regionClient, wl_resource* compositor, std::uint32_t regionId) {
            wl_resource* region = wl_resource_create(regionClient, &wl_region_interface,
                                                     wl_resource_get_version(compositor), regionId);
            wl_resource_set_implementation(region, &REGION, nullptr, nullptr);
          },
  };
  wl_resource* resource =
      wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(resource, &implementation, data, nullptr);
}

// The FakeSurface is owned by the compositor's m_surfaces, while the resource holds a bare pointer
// to it. Its life ends with the resource, whether the client destroys that or disconnects.
void FakeCompositor::CreateSurface(wl_client* client, wl_resource* compositor, std::uint32_t id) {
  static const struct wl_surface_interface implementation = {
      .destroy = DestroyResource,
      .attach = [](wl_client*, wl_resource* surface, wl_resource* buffer, std::int32_t,
                   std::int32_t) { SurfaceOf(surface).pendingBuffer = buffer; },
      .damage = [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t,
                   std::int32_t) {},
      .frame =
          [](wl_client* frameClient, wl_resource* surface, std::uint32_t callbackId) {
            wl_resource* callback =
                wl_resource_create(frameClient, &wl_callback_interface, 1, callbackId);
            // A wl_callback has no requests, so it needs no implementation. It waits in the
            // surface's list until the next commit.
            wl_resource_set_implementation(callback, nullptr, nullptr, nullptr);
            SurfaceOf(surface).pendingCallbacks.push_back(callback);
          },
      .set_opaque_region = [](wl_client*, wl_resource*, wl_resource*) {},
      .set_input_region = [](wl_client*, wl_resource*, wl_resource*) {},
      .commit = Commit,
      .set_buffer_transform = [](wl_client*, wl_resource*, std::int32_t) {},
      .set_buffer_scale = [](wl_client*, wl_resource* surface,
                             std::int32_t scale) { SurfaceOf(surface).pendingBufferScale = scale; },
      .damage_buffer = [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t,
                          std::int32_t) {},
      .offset = [](wl_client*, wl_resource*, std::int32_t, std::int32_t) {},
  };
  FakeCompositor& self = CompositorOf(compositor);
  auto surface = std::make_unique<FakeSurface>();
  surface->resource =
      wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
  surface->compositor = &self;
  wl_resource_set_implementation(
      surface->resource, &implementation, surface.get(), [](wl_resource* gone) {
        FakeSurface* const forgotten = &SurfaceOf(gone);
        // The layer surface may outlive its surface, for example when a disconnecting client's
        // resources are torn down. Clearing its user data keeps its own destructor from writing to
        // the freed FakeSurface.
        if (forgotten->layerSurface != nullptr) {
          wl_resource_set_user_data(forgotten->layerSurface, nullptr);
        }
        auto& surfaces = forgotten->compositor->m_surfaces;
        // This frees the FakeSurface, so it has to come last; the compositor's list was looked up
        // before it for the same reason.
        surfaces.remove_if([forgotten](const auto& known) { return known.get() == forgotten; });
      });
  self.m_surfaces.push_back(std::move(surface));
}

// Makes pending state current in one step, as Wayland's double buffering asks. Scale and viewport
// are taken over even when no buffer is attached, so a commit without one changes them and leaves
// the last pixels in place.
void FakeCompositor::Commit(wl_client*, wl_resource* resource) {
  FakeSurface& surface = SurfaceOf(resource);
  surface.bufferScale = surface.pendingBufferScale;
  surface.viewportDestination = surface.pendingViewportDestination;
  // The first commit after the layer surface is made gets its configure event, with the output's
  // logical size, and the flag keeps later commits from sending another. A surface made without an
  // output gets none.
  if (surface.layerSurface != nullptr && !surface.configured && surface.output != nullptr) {
    surface.configured = true;
    zwlr_layer_surface_v1_send_configure(surface.layerSurface, 1,
                                         static_cast<std::uint32_t>(surface.output->size.width),
                                         static_cast<std::uint32_t>(surface.output->size.height));
  }
  if (surface.pendingBuffer != nullptr) {
    // Null for a buffer that is not shared memory. Such a buffer is released below, but neither
    // copied nor counted in commits.
    wl_shm_buffer* const buffer = wl_shm_buffer_get(surface.pendingBuffer);
    if (buffer != nullptr) {
      const int width = wl_shm_buffer_get_width(buffer);
      const int height = wl_shm_buffer_get_height(buffer);
      const int stride = wl_shm_buffer_get_stride(buffer);
      surface.bufferSize = {width, height};
      surface.pixels.resize(static_cast<std::size_t>(width) * height);
      // Between begin and end libwayland guards the read, so a client that has shrunk its pool
      // gets an error instead of crashing the test process.
      wl_shm_buffer_begin_access(buffer);
      const auto* const data = static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(buffer));
      for (int y = 0; y < height; ++y) {
        // Copied row by row because the stride is in bytes and may include padding, while pixels
        // is packed. With four-byte pixels, a width of 3 and a stride of 16, row 2 is read from
        // byte 32 and written from pixel 6, 12 bytes long.
        std::memcpy(&surface.pixels[static_cast<std::size_t>(y) * width], data + y * stride,
                    static_cast<std::size_t>(width) * sizeof(glow::Pixel));
      }
      wl_shm_buffer_end_access(buffer);
      ++surface.commits;
    }
    // The pixels are already copied, so the client can have its buffer back at once. Forgetting it
    // stops a later commit without an attach from copying it and counting it again.
    wl_buffer_send_release(surface.pendingBuffer);
    surface.pendingBuffer = nullptr;
  }
  // Frames are answered during the commit, not at a refresh rate, so a client that draws on each
  // callback goes as fast as Dispatch is called. The time given is always 0, so it cannot drive an
  // animation.
  for (wl_resource* callback : surface.pendingCallbacks) {
    wl_callback_send_done(callback, 0);
    wl_resource_destroy(callback);
  }
  // The callbacks were destroyed in the loop, so their pointers must not survive to the next
  // commit.
  surface.pendingCallbacks.clear();
}

void FakeCompositor::BindLayerShell(wl_client* client, void* data, std::uint32_t version,
                                    std::uint32_t id) {
  static const struct zwlr_layer_shell_v1_interface implementation = {
      .get_layer_surface = GetLayerSurface,
      .destroy = DestroyResource,
  };
  wl_resource* resource =
      wl_resource_create(client, &zwlr_layer_shell_v1_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(resource, &implementation, data, nullptr);
}

// The layer and the name space are ignored. A null output means the client leaves the choice to
// the compositor; none is chosen here, so SurfaceOn will not find such a surface.
void FakeCompositor::GetLayerSurface(wl_client* client, wl_resource* shell, std::uint32_t id,
                                     wl_resource* surfaceResource, wl_resource* outputResource,
                                     std::uint32_t, const char*) {
  FakeSurface& surface = SurfaceOf(surfaceResource);
  surface.output = outputResource != nullptr
                       ? static_cast<FakeOutput*>(wl_resource_get_user_data(outputResource))
                       : nullptr;
  surface.layerSurface = wl_resource_create(client, &zwlr_layer_surface_v1_interface,
                                            wl_resource_get_version(shell), id);
  wl_resource_set_implementation(surface.layerSurface, &LAYER_SURFACE, &surface,
                                 [](wl_resource* layer) {
                                   // Null when the surface went first and cleared it; then there
                                   // is no FakeSurface left to update. Otherwise the surface lives
                                   // on without its role.
                                   if (wl_resource_get_user_data(layer) != nullptr) {
                                     SurfaceOf(layer).layerSurface = nullptr;
                                   }
                                 });
}

void FakeCompositor::BindViewporter(wl_client* client, void* data, std::uint32_t version,
                                    std::uint32_t id) {
  static const struct wp_viewport_interface viewport = {
      .destroy = DestroyResource,
      .set_source = [](wl_client*, wl_resource*, wl_fixed_t, wl_fixed_t, wl_fixed_t, wl_fixed_t) {},
      .set_destination =
          [](wl_client*, wl_resource* resource, std::int32_t width, std::int32_t height) {
            SurfaceOf(resource).pendingViewportDestination = {width, height};
          },
  };
  static const struct wp_viewporter_interface implementation = {
      .destroy = DestroyResource,
      .get_viewport =
          [](wl_client* viewportClient, wl_resource*, std::uint32_t viewportId,
             wl_resource* surface) {
            wl_resource* resource =
                wl_resource_create(viewportClient, &wp_viewport_interface, 1, viewportId);
            // The viewport carries the FakeSurface rather than the compositor, which lets
            // set_destination find it through SurfaceOf. The new size waits there as pending until
            // the surface commits.
            wl_resource_set_implementation(resource, &viewport, &SurfaceOf(surface), nullptr);
          },
  };
  wl_resource* resource =
      wl_resource_create(client, &wp_viewporter_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(resource, &implementation, data, nullptr);
}

void FakeCompositor::BindFractionalScale(wl_client* client, void* data, std::uint32_t version,
                                         std::uint32_t id) {
  static const struct wp_fractional_scale_v1_interface scale = {.destroy = DestroyResource};
  static const struct wp_fractional_scale_manager_v1_interface implementation = {
      .destroy = DestroyResource,
      .get_fractional_scale =
          [](wl_client* scaleClient, wl_resource* manager, std::uint32_t scaleId, wl_resource*) {
            wl_resource* resource =
                wl_resource_create(scaleClient, &wp_fractional_scale_v1_interface, 1, scaleId);
            wl_resource_set_implementation(resource, &scale, nullptr, nullptr);
            // Sent as soon as the object is made, and the same for every surface, whichever output
            // it is on. A value of 150 tells the client to draw at 1.25.
            wp_fractional_scale_v1_send_preferred_scale(
                resource, static_cast<std::uint32_t>(CompositorOf(manager).m_fractionalScale120));
          },
  };
  wl_resource* resource = wl_resource_create(client, &wp_fractional_scale_manager_v1_interface,
                                             static_cast<int>(version), id);
  wl_resource_set_implementation(resource, &implementation, data, nullptr);
}

void FakeCompositor::BindOutput(wl_client* client, void* data, std::uint32_t version,
                                std::uint32_t id) {
  static const struct wl_output_interface implementation = {.release = DestroyResource};
  auto& output = *static_cast<FakeOutput*>(data);
  wl_resource* resource =
      wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
  // A client may bind an output more than once, so bound holds one entry for each live resource.
  // The destructor takes its entry out, leaving no dangling pointer in the list.
  wl_resource_set_implementation(resource, &implementation, &output, [](wl_resource* gone) {
    auto& bound = static_cast<FakeOutput*>(wl_resource_get_user_data(gone))->bound;
    bound.erase(std::remove(bound.begin(), bound.end(), gone), bound.end());
  });
  output.bound.push_back(resource);
  // The mode is in device pixels, while configure events use the logical size: an output of 800 by
  // 600 at scale 2 announces 1600 by 1200 but configures its surface to 800 by 600.
  const glow::Size device{output.size.width * output.scale, output.size.height * output.scale};
  wl_output_send_geometry(resource, 0, 0, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "Quorvel", "test",
                          WL_OUTPUT_TRANSFORM_NORMAL);
  wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, device.width, device.height, 60000);
  wl_output_send_scale(resource, output.scale);
  wl_output_send_name(resource, "FAKE");
  wl_output_send_description(resource, "a fake output");
  // Has to come last: it tells the client that the properties sent above belong together and can
  // now be applied.
  wl_output_send_done(resource);
}

}  // namespace saver_test
