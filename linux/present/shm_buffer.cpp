/*
 * Makes a picture in memory shared with the compositor: an unnamed file is sized and mapped here,
 * and a pool over the same file yields the wl_buffer to show. AttachTo marks the picture busy; it
 * stays so until the compositor's release event is dispatched to HandleRelease.
 */
#include "linux/present/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <limits>

namespace present {
namespace {

// A file descriptor closed when it goes out of scope; the mapping and the compositor's pool keep
// the memory alive after that.
class MemoryFile {
 public:
  explicit MemoryFile(int fd) : m_fd(fd) {}
  ~MemoryFile() {
    if (m_fd >= 0) {
      close(m_fd);
    }
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, glow::Size size) {
  const std::size_t stride = static_cast<std::size_t>(size.width) * sizeof(glow::Pixel);
  const std::size_t bytes = stride * static_cast<std::size_t>(size.height);
  // The protocol carries pool sizes as signed 32-bit numbers, so a larger picture is turned down
  // before the casts below; 3840 x 2160 needs 33,177,600 bytes and fits.
  if (size.IsEmpty() ||
      bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return nullptr;
  }
  const MemoryFile file(memfd_create("quorvel-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (file.Get() < 0 || ftruncate(file.Get(), static_cast<off_t>(bytes)) != 0) {
    return nullptr;
  }
  void* const memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file.Get(), 0);
  if (memory == MAP_FAILED) {
    return nullptr;
  }
  std::unique_ptr<ShmBuffer> buffer(new ShmBuffer(memory, bytes, size));
  // The pool may go at the end of this call: the wl_buffer made from it keeps the compositor's
  // side of the memory.
  const PoolOwner pool(wl_shm_create_pool(shm, file.Get(), static_cast<std::int32_t>(bytes)));
  buffer->m_buffer.reset(wl_shm_pool_create_buffer(pool.get(), 0, size.width, size.height,
                                                   static_cast<std::int32_t>(stride),
                                                   WL_SHM_FORMAT_XRGB8888));
  // libwayland keeps a pointer to the listener, not a copy, so it must outlive the buffer.
  static const wl_buffer_listener listener = {.release = &ShmBuffer::HandleRelease};
  wl_buffer_add_listener(buffer->m_buffer.get(), &listener, buffer.get());
  return buffer;
}

ShmBuffer::ShmBuffer(void* memory, std::size_t bytes, glow::Size size)
    : m_memory(memory),
      m_bytes(bytes),
      m_pixels{static_cast<glow::Pixel*>(memory), size.width, size.height, size.width} {}

ShmBuffer::~ShmBuffer() {
  // The proxy goes before the mapping, and no release event can reach this object afterwards.
  m_buffer.reset();
  munmap(m_memory, m_bytes);
}

void ShmBuffer::AttachTo(wl_surface* surface) {
  wl_surface_attach(surface, m_buffer.get(), 0, 0);
  m_busy = true;
}

void ShmBuffer::HandleRelease(void* data, wl_buffer*) {
  static_cast<ShmBuffer*>(data)->m_busy = false;
}

}  // namespace present
