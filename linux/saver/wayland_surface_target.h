// One surface quorvel-saver draws on under Wayland, with its own canvas: a wallpaper on the
// background layer of one output, a screen saver on its overlay layer, or a window of its own.
// The picture is drawn at the device size (the surface's size times its scale, integer through
// the buffer scale or fractional through a viewport), so the screen shows the engine's frame
// pixel for pixel. A frame is drawn only once the compositor has shown the last one (its frame
// callback came back) and a buffer is free: a surface nobody sees is not drawn at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "glow/frame_cycle.h"
#include "linux/present/shm_buffer_pair.h"
#include "linux/present/wayland_handles.h"

namespace saver {

// The compositor's globals a surface is made with; the optional ones may be null.
struct WaylandGlobals {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;                  // for Wallpaper and Overlay
  xdg_wm_base* wmBase = nullptr;                              // for Window
  wp_viewporter* viewporter = nullptr;                        // optional
  wp_fractional_scale_manager_v1* fractionalScale = nullptr;  // optional, with viewporter
};

enum class SurfaceRole { Wallpaper, Overlay, Window };

// What one surface is: its role, and where its scale comes from. A layer surface goes on
// `output` and starts at its scale; a window follows the outputs it enters through `scaleOf`.
struct SurfaceSetup {
  using ScaleOf = int (*)(void* context, wl_output* output);
  SurfaceRole role = SurfaceRole::Window;
  wl_output* output = nullptr;
  int outputScale = 1;
  std::uint32_t seed = 0;
  ScaleOf scaleOf = nullptr;
  void* scaleContext = nullptr;
};

class WaylandSurfaceTarget final : public glow::DrawingTarget {
 public:
  WaylandSurfaceTarget(const WaylandGlobals& globals, const SurfaceSetup& setup);
  ~WaylandSurfaceTarget() override;
  WaylandSurfaceTarget(const WaylandSurfaceTarget&) = delete;
  WaylandSurfaceTarget& operator=(const WaylandSurfaceTarget&) = delete;

  // The device size: the buffer's size in pixels, and so the canvas's.
  glow::Size ClientSize() const override;
  void Present(glow::ConstSurfaceView canvas) override;

  // Configured, the last frame shown, and a buffer free.
  bool CanDraw() const;
  // Follows the surface's size and scale, then glows, shows and drops a disc.
  void DrawFrame(const std::string& cornerText);
  // The compositor closed the layer surface, or asked the window to close.
  bool IsClosed() const { return m_closed; }
  void SetOutputScale(int scale);
  glow::Size LogicalSize() const { return m_logicalSize; }
  int Scale120() const;  // the scale in 120ths, as the fractional-scale protocol gives it

 private:
  void MakeLayerSurface(const WaylandGlobals& globals, SurfaceRole role, wl_output* output);
  void MakeWindow(const WaylandGlobals& globals);
  void Configured(glow::Size logicalSize);

  static void HandleLayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                                   std::uint32_t width, std::uint32_t height);
  static void HandleFrameDone(void* data, wl_callback* callback, std::uint32_t time);
  static void HandleEnter(void* data, wl_surface* surface, wl_output* output);

  wl_shm* m_shm;
  present::SurfaceOwner m_surface;
  present::LayerSurfaceOwner m_layer;
  present::XdgSurfaceOwner m_xdgSurface;
  present::ToplevelOwner m_toplevel;
  present::ViewportOwner m_viewport;
  present::FractionalScaleOwner m_fractional;
  present::CallbackOwner m_frameCallback;
  present::ShmBufferPair m_buffers;

  glow::FrameCycle m_cycle;
  std::uint32_t m_seed;
  bool m_configured = false;
  bool m_closed = false;
  glow::Size m_logicalSize;
  glow::Size m_pendingWindowSize;  // from the toplevel's configure, applied on the surface's
  int m_outputScale = 1;
  int m_fractionalScale120 = 0;  // 0: none offered yet
  int m_shownBufferScale = 1;
  SurfaceSetup::ScaleOf m_scaleOf;
  void* m_scaleContext;
  std::string m_cornerText;
};

}  // namespace saver
