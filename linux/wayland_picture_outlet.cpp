#include "linux/wayland_picture_outlet.h"

#include <gdk/wayland/gdkwayland.h>

#include <algorithm>
#include <cstring>

#include "linux/focus_ring.h"
#include "linux/gtk_handle.h"
#include "linux/present/shm_buffer.h"
#include "linux/present/shm_buffer_pair.h"
#include "linux/present/wayland_handles.h"

namespace gtk_shell {
namespace {

constexpr std::uint32_t COMPOSITOR_VERSION = 4;  // wl_surface.damage_buffer
// How soon a picture shown again, which found no buffer free, tries again: the compositor frees
// the older buffer as soon as it has taken the newer one.
constexpr guint SHOW_AGAIN_RETRY_MS = 10;

void CopyPixels(glow::ConstSurfaceView from, glow::SurfaceView to) {
  const std::size_t rowBytes = static_cast<std::size_t>(from.width) * sizeof(glow::Pixel);
  for (int y = 0; y < from.height; ++y) {
    std::memcpy(to.Row(y), from.Row(y), rowBytes);
  }
}

class WaylandPictureOutlet final : public PictureOutlet {
 public:
  WaylandPictureOutlet(GtkWidget* area, wl_display* display, wl_surface* parent);
  ~WaylandPictureOutlet() override;
  WaylandPictureOutlet(const WaylandPictureOutlet&) = delete;
  WaylandPictureOutlet& operator=(const WaylandPictureOutlet&) = delete;

  // Binds the globals and makes the subsurface; false when the compositor lacks one of them.
  bool Connect();

  glow::Size ClientSize() const override { return m_place.DeviceSize(); }
  void Present(glow::ConstSurfaceView canvas) override;
  bool Place(const OutletPlace& place) override;
  void Hide() override;
  bool IsShown() const override { return m_shown; }
  void SetFocusRing(bool shown) override { m_ring.SetShown(shown); }
  void ShowLastAgain() override;
  bool ReadyForFrame() override;

 private:
  static void HandleGlobal(void* data, wl_registry* registry, std::uint32_t name,
                           const char* interface, std::uint32_t version);
  void DispatchPending();
  present::ShmBuffer* FreeBuffer(glow::Size size) {
    return m_buffers.Free(m_shm.get(), size, &m_last);
  }
  // Commits `buffer` at the place's scale, with a frame callback for the next frame.
  void Show(present::ShmBuffer& buffer);

  GtkWidget* m_area;      // GTK's; drawn again when the parent must commit
  wl_display* m_display;  // GTK's connection
  wl_surface* m_parent;   // GTK's toplevel surface
  bool m_broken = false;  // the connection failed: nothing more is sent
  // Declared before every object made on it, so that it goes last.
  present::EventQueueOwner m_queue;
  present::DisplayWrapperOwner m_wrapper;
  present::RegistryOwner m_registry;
  present::CompositorOwner m_compositor;
  present::SubcompositorOwner m_subcompositor;
  present::ShmOwner m_shm;
  present::SurfaceOwner m_surface;
  present::SubsurfaceOwner m_subsurface;
  present::CallbackOwner m_frameCallback;
  present::ShmBufferPair m_buffers;

  OutletPlace m_place;
  bool m_shown = false;
  bool m_positioned = false;
  int m_bufferScale = 1;
  FocusRingOverlay m_ring;  // over each picture shown, keeping what it covers of the last
  present::ShmBuffer* m_last = nullptr;  // the last frame shown, kept while it is not written
  SourceId m_showAgainRetry;
};

WaylandPictureOutlet::WaylandPictureOutlet(GtkWidget* area, wl_display* display, wl_surface* parent)
    : m_area(area),
      m_display(display),
      m_parent(parent),
      m_queue(wl_display_create_queue(display)),
      m_wrapper(static_cast<wl_display*>(wl_proxy_create_wrapper(display))) {
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(m_wrapper.get()), m_queue.get());
}

WaylandPictureOutlet::~WaylandPictureOutlet() {
  m_showAgainRetry.Reset();
  // The subsurface's role before the surface, then the buffers it may still show.
  m_frameCallback.reset();
  m_subsurface.reset();
  m_surface.reset();
  m_last = nullptr;
  m_buffers.Clear();
  if (!m_broken) {
    wl_display_flush(m_display);
  }
}

void WaylandPictureOutlet::HandleGlobal(void* data, wl_registry* registry, std::uint32_t name,
                                        const char* interface, std::uint32_t version) {
  auto& self = *static_cast<WaylandPictureOutlet*>(data);
  const auto bind = [&](const wl_interface& kind, std::uint32_t highest) {
    return wl_registry_bind(registry, name, &kind, std::min(version, highest));
  };
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= COMPOSITOR_VERSION) {
    self.m_compositor.reset(
        static_cast<wl_compositor*>(bind(wl_compositor_interface, COMPOSITOR_VERSION)));
  } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
    self.m_subcompositor.reset(static_cast<wl_subcompositor*>(bind(wl_subcompositor_interface, 1)));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    self.m_shm.reset(static_cast<wl_shm*>(bind(wl_shm_interface, 1)));
  }
}

bool WaylandPictureOutlet::Connect() {
  if (m_queue == nullptr || m_wrapper == nullptr) {
    return false;
  }
  m_registry.reset(wl_display_get_registry(m_wrapper.get()));
  static const wl_registry_listener listener = {
      .global = &WaylandPictureOutlet::HandleGlobal,
      .global_remove = [](void*, wl_registry*, std::uint32_t) {},
  };
  wl_registry_add_listener(m_registry.get(), &listener, this);
  // Once, when the outlet is made: the globals are known after one round trip of our queue.
  if (wl_display_roundtrip_queue(m_display, m_queue.get()) < 0) {
    m_broken = true;
    return false;
  }
  if (m_compositor == nullptr || m_subcompositor == nullptr || m_shm == nullptr) {
    return false;
  }
  m_surface.reset(wl_compositor_create_surface(m_compositor.get()));
  m_subsurface.reset(
      wl_subcompositor_get_subsurface(m_subcompositor.get(), m_surface.get(), m_parent));
  // Desynchronized: a frame is shown when it is committed, without waiting for GTK's commit.
  wl_subsurface_set_desync(m_subsurface.get());
  const present::RegionOwner nothing(wl_compositor_create_region(m_compositor.get()));
  wl_surface_set_input_region(m_surface.get(), nothing.get());
  wl_surface_commit(m_surface.get());
  return true;
}

void WaylandPictureOutlet::DispatchPending() {
  if (!m_broken && wl_display_dispatch_queue_pending(m_display, m_queue.get()) < 0) {
    // GTK sees the same failure on its own queue and ends the program.
    m_broken = true;
  }
}

bool WaylandPictureOutlet::Place(const OutletPlace& place) {
  DispatchPending();
  if (m_broken || place.size.IsEmpty() || place.scale < 1) {
    Hide();
    return false;
  }
  const bool moved = !m_positioned || place.origin != m_place.origin;
  if (place.size != m_place.size) {
    // Every pixel is opaque: a compositor may leave out what lies beneath (GTK's drawing of the
    // area). Taken with the next frame committed.
    const present::RegionOwner opaque(wl_compositor_create_region(m_compositor.get()));
    wl_region_add(opaque.get(), 0, 0, place.size.width, place.size.height);
    wl_surface_set_opaque_region(m_surface.get(), opaque.get());
  }
  const bool wasShown = m_shown;
  m_place = place;
  m_shown = true;
  if (moved) {
    wl_subsurface_set_position(m_subsurface.get(), place.origin.x, place.origin.y);
    m_positioned = true;
    // The position (and, the first time, the subsurface itself) takes effect on the parent's
    // next commit, and GTK commits its surface only after it has drawn something.
    gtk_widget_queue_draw(m_area);
  }
  if (!wasShown) {
    ShowLastAgain();
  }
  return true;
}

void WaylandPictureOutlet::Hide() {
  m_showAgainRetry.Reset();
  if (!m_shown) {
    return;
  }
  m_shown = false;
  m_frameCallback.reset();
  if (!m_broken) {
    // Without a buffer the subsurface is unmapped. Sway 1.7 repaints nothing where it was until
    // something beneath changes: GTK draws the area again, and its drawing is seen.
    wl_surface_attach(m_surface.get(), nullptr, 0, 0);
    wl_surface_commit(m_surface.get());
    wl_display_flush(m_display);
    gtk_widget_queue_draw(m_area);
  }
}

bool WaylandPictureOutlet::ReadyForFrame() {
  DispatchPending();
  // Not shown, the frames are GTK's, and GTK paces them.
  return m_broken || !m_shown || (m_frameCallback == nullptr && m_buffers.AnyFree());
}

void WaylandPictureOutlet::Present(glow::ConstSurfaceView canvas) {
  DispatchPending();
  // A canvas that has not followed a new size yet waits for one that has, rather than be
  // stretched; a frame before the last one is on the screen is not shown.
  if (m_broken || !m_shown || canvas.IsEmpty() || canvas.GetSize() != m_place.DeviceSize() ||
      m_frameCallback != nullptr) {
    return;
  }
  present::ShmBuffer* const buffer = FreeBuffer(canvas.GetSize());
  if (buffer == nullptr) {
    return;
  }
  m_showAgainRetry.Reset();
  CopyPixels(canvas, buffer->Pixels());
  m_ring.SetScale(m_place.scale);
  m_ring.DrawOver(buffer->Pixels());
  Show(*buffer);
}

void WaylandPictureOutlet::ShowLastAgain() {
  m_showAgainRetry.Reset();
  DispatchPending();
  if (m_broken || !m_shown || m_last == nullptr || m_last->GetSize() != m_place.DeviceSize()) {
    return;
  }
  present::ShmBuffer* const last = m_last;
  present::ShmBuffer* const buffer = last->IsBusy() ? FreeBuffer(last->GetSize()) : last;
  if (buffer == nullptr) {
    m_showAgainRetry = SourceId(g_timeout_add(
        SHOW_AGAIN_RETRY_MS,
        [](gpointer self) {
          auto& outlet = *static_cast<WaylandPictureOutlet*>(self);
          // The source ends here; ShowLastAgain may make another.
          static_cast<void>(outlet.m_showAgainRetry.Release());
          RunGuarded("picture shown again", [&] { outlet.ShowLastAgain(); });
          return G_SOURCE_REMOVE;
        },
        this));
    return;
  }
  if (buffer != last) {
    CopyPixels(last->Pixels(), buffer->Pixels());
  }
  // The ring of the last frame, if it had one, gives back what it covered; then it is drawn as
  // now set.
  m_ring.SetScale(m_place.scale);
  m_ring.DrawAgain(buffer->Pixels());
  Show(*buffer);
}

void WaylandPictureOutlet::Show(present::ShmBuffer& buffer) {
  const glow::SurfaceView pixels = buffer.Pixels();
  wl_surface* const surface = m_surface.get();
  if (m_place.scale != m_bufferScale) {
    wl_surface_set_buffer_scale(surface, m_place.scale);
    m_bufferScale = m_place.scale;
  }
  buffer.AttachTo(surface);
  wl_surface_damage_buffer(surface, 0, 0, pixels.width, pixels.height);
  static const wl_callback_listener frameListener = {
      .done =
          [](void* data, wl_callback*, std::uint32_t) {
            static_cast<WaylandPictureOutlet*>(data)->m_frameCallback.reset();
          },
  };
  m_frameCallback.reset(wl_surface_frame(surface));
  wl_callback_add_listener(m_frameCallback.get(), &frameListener, this);
  wl_surface_commit(surface);
  m_last = &buffer;
  // GTK flushes only when it has sent something itself.
  wl_display_flush(m_display);
}

}  // namespace

std::unique_ptr<PictureOutlet> MakeWaylandPictureOutlet(GtkWidget* area) {
  GdkDisplay* const display = gtk_widget_get_display(area);
  if (!GDK_IS_WAYLAND_DISPLAY(display)) {
    return nullptr;
  }
  GtkNative* const native = gtk_widget_get_native(area);
  GdkSurface* const toplevel = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  if (toplevel == nullptr || !GDK_IS_WAYLAND_SURFACE(toplevel)) {
    return nullptr;
  }
  wl_surface* const parent = gdk_wayland_surface_get_wl_surface(toplevel);
  if (parent == nullptr) {
    return nullptr;
  }
  auto outlet = std::make_unique<WaylandPictureOutlet>(
      area, gdk_wayland_display_get_wl_display(display), parent);
  if (!outlet->Connect()) {
    return nullptr;
  }
  return outlet;
}

}  // namespace gtk_shell
