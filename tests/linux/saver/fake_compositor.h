// A small Wayland compositor inside the test process, for what a real one cannot show from
// outside: the pixels of every buffer the saver commits, the scale it asks for, and what it
// destroys when an output goes away. It offers wl_compositor, wl_shm, the layer shell and
// outputs; it configures every layer surface at its output's size, releases every buffer and
// answers every frame callback at once. It runs on the test's thread, one Dispatch at a time.
#pragma once

#include <wayland-server.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "glow/geometry.h"
#include "glow/surface.h"

namespace saver_test {

struct FakeOutput {
  wl_global* global = nullptr;
  glow::Size size;  // in logical pixels
  int scale = 1;
  std::vector<wl_resource*> bound;  // the clients' wl_output objects
};

class FakeCompositor;

struct FakeSurface {
  FakeCompositor* compositor = nullptr;
  wl_resource* resource = nullptr;
  wl_resource* layerSurface = nullptr;
  FakeOutput* output = nullptr;
  bool configured = false;
  int bufferScale = 1;
  int pendingBufferScale = 1;
  glow::Size viewportDestination;  // none: {0, 0}
  glow::Size pendingViewportDestination;
  wl_resource* pendingBuffer = nullptr;
  std::vector<wl_resource*> pendingCallbacks;
  // What the last commit showed, and how many commits showed a buffer.
  int commits = 0;
  glow::Size bufferSize;
  std::vector<glow::Pixel> pixels;
};

class FakeCompositor {
 public:
  // Listens on `socketName` in XDG_RUNTIME_DIR. With `fractionalScale120` it offers viewports
  // and fractional scale too, and prefers that scale (in 120ths) for every surface.
  explicit FakeCompositor(const std::string& socketName, int fractionalScale120 = 0);
  ~FakeCompositor();
  FakeCompositor(const FakeCompositor&) = delete;
  FakeCompositor& operator=(const FakeCompositor&) = delete;

  FakeOutput& AddOutput(glow::Size size, int scale);
  // Withdraws the output's global, as when a monitor is unplugged.
  void RemoveOutput(FakeOutput& output);
  // Tells the client that its layer surface is closed.
  void Close(FakeSurface& surface);
  // Handles the clients' requests for about `milliseconds`.
  void Dispatch(int milliseconds);
  // Disconnects every client.
  void DropClients();

  // The live surfaces (the destroyed ones are gone from it), in the order they were made.
  const std::list<std::unique_ptr<FakeSurface>>& Surfaces() const { return m_surfaces; }
  FakeSurface* SurfaceOn(const FakeOutput& output) const;

 private:
  static void BindCompositor(wl_client* client, void* data, std::uint32_t version,
                             std::uint32_t id);
  static void BindLayerShell(wl_client* client, void* data, std::uint32_t version,
                             std::uint32_t id);
  static void BindOutput(wl_client* client, void* data, std::uint32_t version, std::uint32_t id);
  static void CreateSurface(wl_client* client, wl_resource* compositor, std::uint32_t id);
  static void GetLayerSurface(wl_client* client, wl_resource* shell, std::uint32_t id,
                              wl_resource* surface, wl_resource* output, std::uint32_t layer,
                              const char* name);
  static void Commit(wl_client* client, wl_resource* surface);
  static void BindViewporter(wl_client* client, void* data, std::uint32_t version,
                             std::uint32_t id);
  static void BindFractionalScale(wl_client* client, void* data, std::uint32_t version,
                                  std::uint32_t id);

  wl_display* m_display;
  std::list<std::unique_ptr<FakeOutput>> m_outputs;
  std::list<std::unique_ptr<FakeSurface>> m_surfaces;
  int m_fractionalScale120;
};

}  // namespace saver_test
