/*
 * Hands out a buffer to write: a free one of the right size is preferred, otherwise the first free
 * slot is filled anew, and with both busy there is none.
 */
#include "linux/present/shm_buffer_pair.h"

#include <algorithm>

namespace present {

ShmBuffer* ShmBufferPair::Free(wl_shm* shm, glow::Size size, ShmBuffer** kept) {
  for (auto& buffer : m_buffers) {
    if (buffer != nullptr && !buffer->IsBusy() && buffer->GetSize() == size) {
      return buffer.get();
    }
  }
  for (auto& buffer : m_buffers) {
    if (buffer == nullptr || !buffer->IsBusy()) {
      // Compared before the assignment below destroys the old buffer, whose address the caller may
      // still hold.
      if (kept != nullptr && *kept == buffer.get()) {
        *kept = nullptr;
      }
      buffer = ShmBuffer::Make(shm, size);
      return buffer.get();
    }
  }
  return nullptr;
}

bool ShmBufferPair::AnyFree() const {
  return std::any_of(m_buffers.begin(), m_buffers.end(),
                     [](const auto& buffer) { return buffer == nullptr || !buffer->IsBusy(); });
}

void ShmBufferPair::Clear() {
  for (auto& buffer : m_buffers) {
    buffer.reset();
  }
}

}  // namespace present
