// Move-only owners of Wayland client objects: each destroys its object with the request the
// protocol gives for it (a destructor request, or the proxy's plain destroy).
#pragma once

#include <memory>

#include "linux/present/wayland_protocols.h"

namespace present {

// One DestroyObject for each kind of object. Each is an inline function of this namespace
// rather than a template argument, because the generated functions it calls are static.
inline void DestroyObject(wl_display* object) {
  wl_display_disconnect(object);
}
inline void DestroyObject(wl_registry* object) {
  wl_registry_destroy(object);
}
inline void DestroyObject(wl_compositor* object) {
  wl_compositor_destroy(object);
}
inline void DestroyObject(wl_subcompositor* object) {
  wl_subcompositor_destroy(object);
}
inline void DestroyObject(wl_subsurface* object) {
  wl_subsurface_destroy(object);
}
inline void DestroyObject(wl_shm* object) {
  wl_shm_destroy(object);
}
inline void DestroyObject(wl_surface* object) {
  wl_surface_destroy(object);
}
inline void DestroyObject(wl_region* object) {
  wl_region_destroy(object);
}
inline void DestroyObject(wl_callback* object) {
  wl_callback_destroy(object);
}
inline void DestroyObject(wl_buffer* object) {
  wl_buffer_destroy(object);
}
inline void DestroyObject(wl_shm_pool* object) {
  wl_shm_pool_destroy(object);
}
inline void DestroyObject(zwlr_layer_surface_v1* object) {
  zwlr_layer_surface_v1_destroy(object);
}
inline void DestroyObject(xdg_wm_base* object) {
  xdg_wm_base_destroy(object);
}
inline void DestroyObject(xdg_surface* object) {
  xdg_surface_destroy(object);
}
inline void DestroyObject(xdg_toplevel* object) {
  xdg_toplevel_destroy(object);
}
inline void DestroyObject(wp_viewporter* object) {
  wp_viewporter_destroy(object);
}
inline void DestroyObject(wp_viewport* object) {
  wp_viewport_destroy(object);
}
inline void DestroyObject(wp_fractional_scale_manager_v1* object) {
  wp_fractional_scale_manager_v1_destroy(object);
}
inline void DestroyObject(wp_fractional_scale_v1* object) {
  wp_fractional_scale_v1_destroy(object);
}

// wl_output, wl_seat, wl_pointer and wl_keyboard have a release request from a certain version
// on, and the layer shell a destroy request; an older one can only be forgotten.
inline void DestroyObject(wl_output* object) {
  if (wl_output_get_version(object) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(object);
  } else {
    wl_output_destroy(object);
  }
}
inline void DestroyObject(wl_seat* object) {
  if (wl_seat_get_version(object) >= WL_SEAT_RELEASE_SINCE_VERSION) {
    wl_seat_release(object);
  } else {
    wl_seat_destroy(object);
  }
}
inline void DestroyObject(wl_pointer* object) {
  if (wl_pointer_get_version(object) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(object);
  } else {
    wl_pointer_destroy(object);
  }
}
inline void DestroyObject(wl_keyboard* object) {
  if (wl_keyboard_get_version(object) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(object);
  } else {
    wl_keyboard_destroy(object);
  }
}
inline void DestroyObject(zwlr_layer_shell_v1* object) {
  if (zwlr_layer_shell_v1_get_version(object) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
    zwlr_layer_shell_v1_destroy(object);
  } else {
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(object));
  }
}

template <typename T>
struct WaylandDestroyer {
  void operator()(T* object) const noexcept {
    if (object != nullptr) {
      DestroyObject(object);
    }
  }
};

template <typename T>
using WaylandOwned = std::unique_ptr<T, WaylandDestroyer<T>>;

using WaylandDisplay = WaylandOwned<wl_display>;
using RegistryOwner = WaylandOwned<wl_registry>;
using CompositorOwner = WaylandOwned<wl_compositor>;
using SubcompositorOwner = WaylandOwned<wl_subcompositor>;
using SubsurfaceOwner = WaylandOwned<wl_subsurface>;
using ShmOwner = WaylandOwned<wl_shm>;
using SurfaceOwner = WaylandOwned<wl_surface>;
using RegionOwner = WaylandOwned<wl_region>;
using CallbackOwner = WaylandOwned<wl_callback>;
using BufferOwner = WaylandOwned<wl_buffer>;
using PoolOwner = WaylandOwned<wl_shm_pool>;
using LayerSurfaceOwner = WaylandOwned<zwlr_layer_surface_v1>;
using WmBaseOwner = WaylandOwned<xdg_wm_base>;
using XdgSurfaceOwner = WaylandOwned<xdg_surface>;
using ToplevelOwner = WaylandOwned<xdg_toplevel>;
using ViewporterOwner = WaylandOwned<wp_viewporter>;
using ViewportOwner = WaylandOwned<wp_viewport>;
using FractionalScaleManagerOwner = WaylandOwned<wp_fractional_scale_manager_v1>;
using FractionalScaleOwner = WaylandOwned<wp_fractional_scale_v1>;
using OutputOwner = WaylandOwned<wl_output>;
using SeatOwner = WaylandOwned<wl_seat>;
using PointerOwner = WaylandOwned<wl_pointer>;
using KeyboardOwner = WaylandOwned<wl_keyboard>;
using LayerShellOwner = WaylandOwned<zwlr_layer_shell_v1>;

// An event queue of a client's own on a connection it shares (a toolkit's), and the display
// wrapper whose new objects go to that queue. The queue outlives every object made on it.
struct EventQueueDestroyer {
  void operator()(wl_event_queue* queue) const noexcept { wl_event_queue_destroy(queue); }
};
using EventQueueOwner = std::unique_ptr<wl_event_queue, EventQueueDestroyer>;

struct DisplayWrapperDestroyer {
  void operator()(wl_display* wrapper) const noexcept { wl_proxy_wrapper_destroy(wrapper); }
};
using DisplayWrapperOwner = std::unique_ptr<wl_display, DisplayWrapperDestroyer>;

}  // namespace present
