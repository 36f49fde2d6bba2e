// A block of System V shared memory that the X server reads pictures from (MIT-SHM). The segment
// is private (IPC_PRIVATE, mode 0600) and is marked for removal as soon as the server has
// attached it, so the system frees it when both sides let go, even if this process is killed.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <optional>

namespace present {

class SharedImageMemory {
 public:
  // Whether the server offers MIT-SHM at all. A server on another machine may offer it and
  // still refuse to attach; Attach finds that out.
  static bool ServerOffersIt(xcb_connection_t* connection);

  // A segment of `bytes` bytes attached here and, read-only, by the server; none when either
  // side cannot have it.
  static std::optional<SharedImageMemory> Attach(xcb_connection_t* connection, std::size_t bytes);

  SharedImageMemory(SharedImageMemory&& other) noexcept;
  SharedImageMemory& operator=(SharedImageMemory&& other) noexcept;
  SharedImageMemory(const SharedImageMemory&) = delete;
  SharedImageMemory& operator=(const SharedImageMemory&) = delete;
  ~SharedImageMemory();

  void* Data() const { return m_address; }
  std::size_t Bytes() const { return m_bytes; }
  xcb_shm_seg_t Segment() const { return m_segment; }

 private:
  SharedImageMemory(xcb_connection_t* connection, void* address, std::size_t bytes,
                    xcb_shm_seg_t segment)
      : m_connection(connection), m_address(address), m_bytes(bytes), m_segment(segment) {}
  void Release() noexcept;

  xcb_connection_t* m_connection = nullptr;
  void* m_address = nullptr;
  std::size_t m_bytes = 0;
  xcb_shm_seg_t m_segment = 0;
};

}  // namespace present
