#include "linux/present/shared_image_memory.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <utility>

#include "linux/present/x_handles.h"

namespace present {

bool SharedImageMemory::ServerOffersIt(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* const extension =
      xcb_get_extension_data(connection, &xcb_shm_id);
  if (extension == nullptr || extension->present == 0) {
    return false;
  }
  const XReply<xcb_shm_query_version_reply_t> version(
      xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
  return version != nullptr;
}

std::optional<SharedImageMemory> SharedImageMemory::Attach(xcb_connection_t* connection,
                                                           std::size_t bytes) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) {
    return std::nullopt;
  }
  void* const address = shmat(id, nullptr, 0);
  // Marked for removal at once, while only this process has it attached: however the process
  // ends from here on (a signal's default action, SIGKILL), the system frees the segment when the
  // last attachment goes. Linux lets the server attach a segment already so marked.
  shmctl(id, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) {
    return std::nullopt;
  }
  const xcb_shm_seg_t segment = xcb_generate_id(connection);
  const XReply<xcb_generic_error_t> error(
      xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, id, 1)));
  if (error != nullptr) {
    shmdt(address);
    return std::nullopt;
  }
  return SharedImageMemory(connection, address, bytes, segment);
}

SharedImageMemory::SharedImageMemory(SharedImageMemory&& other) noexcept
    : m_connection(other.m_connection),
      m_address(std::exchange(other.m_address, nullptr)),
      m_bytes(std::exchange(other.m_bytes, 0)),
      m_segment(std::exchange(other.m_segment, 0)) {}

SharedImageMemory& SharedImageMemory::operator=(SharedImageMemory&& other) noexcept {
  if (this != &other) {
    Release();
    m_connection = other.m_connection;
    m_address = std::exchange(other.m_address, nullptr);
    m_bytes = std::exchange(other.m_bytes, 0);
    m_segment = std::exchange(other.m_segment, 0);
  }
  return *this;
}

SharedImageMemory::~SharedImageMemory() {
  Release();
}

void SharedImageMemory::Release() noexcept {
  if (m_address == nullptr) {
    return;
  }
  xcb_shm_detach(m_connection, m_segment);
  xcb_flush(m_connection);
  shmdt(m_address);
  m_address = nullptr;
  m_segment = 0;
  m_bytes = 0;
}

}  // namespace present
