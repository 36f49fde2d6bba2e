/*
 * Shows one animated picture on one Wayland surface, as a layer surface or a window. The
 * constructor commits without a buffer, and drawing waits until a configure event has given a
 * size. DrawFrame then runs the cycle, which hands its canvas back to Present to be copied into a
 * shared-memory buffer and committed with a frame callback. Until the callback arrives CanDraw
 * says no, which ties the pace to the compositor. Sizes are kept in logical units, and ClientSize
 * turns them into device pixels.
 */
#include "linux/saver/wayland_surface_target.h"

#include <algorithm>
#include <cstring>

#include "linux/saver/corner_text.h"
#include "product/product.h"

namespace saver {
namespace {

constexpr int SCALE_DENOMINATOR = 120;  // the fractional-scale protocol's unit

// Every edge anchored and no size asked: the compositor gives the whole output.
constexpr std::uint32_t ALL_EDGES =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

}  // namespace

WaylandSurfaceTarget::WaylandSurfaceTarget(const WaylandGlobals& globals, const SurfaceSetup& setup)
    : m_shm(globals.shm),
      m_surface(wl_compositor_create_surface(globals.compositor)),
      m_seed(setup.seed),
      m_outputScale(std::max(1, setup.outputScale)),
      m_scaleOf(setup.scaleOf),
      m_scaleContext(setup.scaleContext) {
  static const wl_surface_listener surfaceListener = {
      .enter = &WaylandSurfaceTarget::HandleEnter,
      .leave = [](void*, wl_surface*, wl_output*) {},
  };
  wl_surface_add_listener(m_surface.get(), &surfaceListener, this);
  // Used as a pair or not at all: a fractional scale needs the viewport to map the buffer back to
  // the logical size. Without them the whole-number output scale applies.
  if (globals.viewporter != nullptr && globals.fractionalScale != nullptr) {
    m_viewport.reset(wp_viewporter_get_viewport(globals.viewporter, m_surface.get()));
    m_fractional.reset(wp_fractional_scale_manager_v1_get_fractional_scale(globals.fractionalScale,
                                                                           m_surface.get()));
    static const wp_fractional_scale_v1_listener fractionalListener = {
        .preferred_scale =
            [](void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
              static_cast<WaylandSurfaceTarget*>(data)->m_fractionalScale120 =
                  static_cast<int>(scale);
            },
    };
    wp_fractional_scale_v1_add_listener(m_fractional.get(), &fractionalListener, this);
  }
  if (setup.role == SurfaceRole::Window) {
    MakeWindow(globals);
  } else {
    MakeLayerSurface(globals, setup.role, setup.output);
  }
  // The first commit carries no buffer: it asks the compositor for a configure.
  wl_surface_commit(m_surface.get());
}

// Written out so that the order does not depend on how the members are declared. The objects of
// the role not taken are null, and resetting them does nothing.
WaylandSurfaceTarget::~WaylandSurfaceTarget() {
  // Roles before the surface, as the protocols ask.
  m_frameCallback.reset();
  m_fractional.reset();
  m_viewport.reset();
  m_toplevel.reset();
  m_xdgSurface.reset();
  m_layer.reset();
  m_surface.reset();
}

void WaylandSurfaceTarget::MakeLayerSurface(const WaylandGlobals& globals, SurfaceRole role,
                                            wl_output* output) {
  const bool overlay = role == SurfaceRole::Overlay;
  m_layer.reset(zwlr_layer_shell_v1_get_layer_surface(
      globals.layerShell, m_surface.get(), output,
      overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND,
      overlay ? "quorvel-screensaver" : "quorvel-wallpaper"));
  // A size of 0 is allowed on an axis only when both its edges are anchored, so this and the
  // anchor below belong together and must come before the first commit.
  zwlr_layer_surface_v1_set_size(m_layer.get(), 0, 0);
  zwlr_layer_surface_v1_set_anchor(m_layer.get(), ALL_EDGES);
  // -1: drawn under (or over) panels too, and nothing else moved aside for it.
  zwlr_layer_surface_v1_set_exclusive_zone(m_layer.get(), -1);
  if (overlay) {
    // Without the keyboard focus, the key press meant to end the overlay would go to another
    // client.
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        m_layer.get(), ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  } else {
    // A wallpaper takes no input: clicks reach the desktop beneath, as on a root window.
    const present::RegionOwner nothing(wl_compositor_create_region(globals.compositor));
    // The compositor copies the region, so it may be destroyed at the end of this block. With none
    // set, the whole surface would take input.
    wl_surface_set_input_region(m_surface.get(), nothing.get());
  }
  static const zwlr_layer_surface_v1_listener listener = {
      .configure = &WaylandSurfaceTarget::HandleLayerConfigure,
      .closed =
          [](void* data, zwlr_layer_surface_v1*) {
            static_cast<WaylandSurfaceTarget*>(data)->m_closed = true;
          },
  };
  zwlr_layer_surface_v1_add_listener(m_layer.get(), &listener, this);
}

void WaylandSurfaceTarget::MakeWindow(const WaylandGlobals& globals) {
  // Stands until the compositor names a size: a first configure of 0 x 0 gives the window this
  // one.
  m_pendingWindowSize = product::PICTURE_SIZE;
  m_xdgSurface.reset(xdg_wm_base_get_xdg_surface(globals.wmBase, m_surface.get()));
  m_toplevel.reset(xdg_surface_get_toplevel(m_xdgSurface.get()));
  xdg_toplevel_set_title(m_toplevel.get(), std::string(product::NAME).c_str());
  xdg_toplevel_set_app_id(m_toplevel.get(), "quorvel-saver");
  static const xdg_surface_listener surfaceListener = {
      .configure =
          [](void* data, xdg_surface* surface, std::uint32_t serial) {
            auto& self = *static_cast<WaylandSurfaceTarget*>(data);
            // The toplevel's configure comes first and stores the size; this event closes the
            // group, so the size is applied here. The ack must precede the commit that answers it,
            // and it does, since drawing happens later.
            xdg_surface_ack_configure(surface, serial);
            self.Configured(self.m_pendingWindowSize);
          },
  };
  xdg_surface_add_listener(m_xdgSurface.get(), &surfaceListener, this);
  static const xdg_toplevel_listener toplevelListener = {
      // 0 x 0: the size is ours to choose, so it stays as it is.
      .configure =
          [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
            if (width > 0 && height > 0) {
              static_cast<WaylandSurfaceTarget*>(data)->m_pendingWindowSize = {width, height};
            }
          },
      .close = [](void* data,
                  xdg_toplevel*) { static_cast<WaylandSurfaceTarget*>(data)->m_closed = true; },
      .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
      .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
  };
  xdg_toplevel_add_listener(m_toplevel.get(), &toplevelListener, this);
}

void WaylandSurfaceTarget::HandleLayerConfigure(void* data, zwlr_layer_surface_v1* layer,
                                                std::uint32_t serial, std::uint32_t width,
                                                std::uint32_t height) {
  auto& self = *static_cast<WaylandSurfaceTarget*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  self.Configured({static_cast<int>(width), static_cast<int>(height)});
}

void WaylandSurfaceTarget::Configured(glow::Size logicalSize) {
  if (!logicalSize.IsEmpty()) {
    m_logicalSize = logicalSize;
  }
  m_configured = !m_logicalSize.IsEmpty();
}

void WaylandSurfaceTarget::HandleEnter(void* data, wl_surface*, wl_output* output) {
  auto& self = *static_cast<WaylandSurfaceTarget*>(data);
  // For windows alone, which can move between outputs; a layer surface stays on its own and is
  // told the scale through SetOutputScale.
  if (self.m_toplevel != nullptr && self.m_scaleOf != nullptr) {
    self.m_outputScale = std::max(1, self.m_scaleOf(self.m_scaleContext, output));
  }
}

void WaylandSurfaceTarget::SetOutputScale(int scale) {
  m_outputScale = std::max(1, scale);
}

int WaylandSurfaceTarget::Scale120() const {
  return m_fractionalScale120 > 0 ? m_fractionalScale120 : m_outputScale * SCALE_DENOMINATOR;
}

glow::Size WaylandSurfaceTarget::ClientSize() const {
  if (m_fractionalScale120 > 0) {
    // Rounded half away from zero, as the fractional-scale protocol says.
    const auto scaled = [this](int side) {
      // In 120ths, a scale of 1.25 is 150: a side of 1367 gives (205050 + 60) / 120 = 1709, where
      // the exact value is 1708.75. The product is taken in long long so that it does not overflow
      // int.
      return static_cast<int>(
          (static_cast<long long>(side) * m_fractionalScale120 + SCALE_DENOMINATOR / 2) /
          SCALE_DENOMINATOR);
    };
    return {scaled(m_logicalSize.width), scaled(m_logicalSize.height)};
  }
  return {m_logicalSize.width * m_outputScale, m_logicalSize.height * m_outputScale};
}

bool WaylandSurfaceTarget::CanDraw() const {
  return m_configured && !m_closed && m_frameCallback == nullptr && m_buffers.AnyFree();
}

void WaylandSurfaceTarget::DrawFrame(const std::string& cornerText) {
  const glow::Size size = ClientSize();
  if (!m_cycle.IsInitialised()) {
    if (!m_cycle.Initialise(size, m_seed)) {
      return;
    }
  } else {
    m_cycle.Resize(size);
  }
  m_cornerText = cornerText;
  m_cycle.RunFrame(*this);
}

void WaylandSurfaceTarget::Present(glow::ConstSurfaceView canvas) {
  // A canvas that could not follow a new size waits for one that can, rather than be stretched.
  const glow::Size size = canvas.GetSize();
  if (canvas.IsEmpty() || size != ClientSize()) {
    return;
  }
  present::ShmBuffer* const buffer = m_buffers.Free(m_shm, size);
  // Returning before the commit leaves no callback pending, so the frame is simply tried again at
  // a later due time.
  if (buffer == nullptr) {
    return;
  }
  const glow::SurfaceView pixels = buffer->Pixels();
  const std::size_t rowBytes = static_cast<std::size_t>(size.width) * sizeof(glow::Pixel);
  for (int y = 0; y < size.height; ++y) {
    std::memcpy(pixels.Row(y), canvas.Row(y), rowBytes);
  }
  // Drawn on the copy, so the text stays out of the cycle's own canvas.
  DrawCornerText(pixels, m_cornerText);

  wl_surface* const surface = m_surface.get();
  // With a fractional scale the buffer scale is 1 and the viewport does the mapping: a logical
  // 1280 x 720 at 150/120 has a 1600 x 900 buffer shown at 1280 x 720. Otherwise an output scale
  // of 2 means a buffer twice the logical size each way.
  const int bufferScale = m_fractionalScale120 > 0 ? 1 : m_outputScale;
  if (bufferScale != m_shownBufferScale) {
    wl_surface_set_buffer_scale(surface, bufferScale);
    m_shownBufferScale = bufferScale;
  }
  if (m_fractionalScale120 > 0) {
    wp_viewport_set_destination(m_viewport.get(), m_logicalSize.width, m_logicalSize.height);
  }
  buffer->AttachTo(surface);
  wl_surface_damage_buffer(surface, 0, 0, size.width, size.height);
  static const wl_callback_listener frameListener = {.done =
                                                         &WaylandSurfaceTarget::HandleFrameDone};
  // Must come before the commit, because the callback belongs to the next one. Asked for
  // afterwards, it would wait for a commit that CanDraw is holding back.
  m_frameCallback.reset(wl_surface_frame(surface));
  wl_callback_add_listener(m_frameCallback.get(), &frameListener, this);
  wl_surface_commit(surface);
}

// Lets CanDraw say yes again. A compositor may hold this event back while the surface is hidden,
// and then no frames are drawn for it.
void WaylandSurfaceTarget::HandleFrameDone(void* data, wl_callback*, std::uint32_t) {
  static_cast<WaylandSurfaceTarget*>(data)->m_frameCallback.reset();
}

}  // namespace saver
