// One picture a Wayland compositor can show: XRGB8888 pixels in a memfd that the compositor maps
// too. The compositor reads it until it sends `release`; until then the buffer is busy and is
// not written. XRGB8888 is the canvas's own 0x00RRGGBB word, so a frame is a plain copy.
#pragma once

#include <cstddef>
#include <memory>

#include "glow/surface.h"
#include "linux/present/wayland_handles.h"

namespace present {

class ShmBuffer {
 public:
  // Null when the memory cannot be had.
  static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, glow::Size size);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  glow::Size GetSize() const { return m_pixels.GetSize(); }
  glow::SurfaceView Pixels() const { return m_pixels; }
  bool IsBusy() const { return m_busy; }
  // Attaches the buffer to `surface`; it is busy until the compositor releases it.
  void AttachTo(wl_surface* surface);

 private:
  ShmBuffer(void* memory, std::size_t bytes, glow::Size size);
  static void HandleRelease(void* data, wl_buffer* buffer);

  void* m_memory;
  std::size_t m_bytes;
  glow::SurfaceView m_pixels;
  BufferOwner m_buffer;
  bool m_busy = false;
};

}  // namespace present
