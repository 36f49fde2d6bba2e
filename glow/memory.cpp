/*
 * Allocates 64-byte-aligned blocks and ties each to a single owner. AlignedBuffer keeps its
 * pointer and size in step: moving empties the source, and dropping a block goes through Release,
 * which leaves null and 0 behind.
 */
#include "glow/memory.h"

#include <new>
#include <utility>

namespace glow {

// A request for 0 bytes still asks for one, so a null result means failure alone.
void* AllocateAligned(std::size_t bytes) noexcept {
  // Aligned operator new, so that allocation counters in tests see engine memory too.
  return ::operator new (bytes == 0 ? 1 : bytes, std::align_val_t{PIXEL_ALIGNMENT}, std::nothrow);
}

void FreeAligned(void* memory) noexcept {
  ::operator delete (memory, std::align_val_t{PIXEL_ALIGNMENT});
}

AlignedBuffer::AlignedBuffer(AlignedBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_bytes(std::exchange(other.m_bytes, 0)) {}

AlignedBuffer& AlignedBuffer::operator=(AlignedBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    m_data = std::exchange(other.m_data, nullptr);
    m_bytes = std::exchange(other.m_bytes, 0);
  }
  return *this;
}

AlignedBuffer::~AlignedBuffer() {
  Release();
}

bool AlignedBuffer::Allocate(std::size_t bytes, AllocateFn allocate) noexcept {
  // Freed before the new request, so the old and new blocks never exist at once and the old
  // contents cannot be kept.
  Release();
  m_data = allocate(bytes);
  if (m_data == nullptr) {
    return false;
  }
  m_bytes = bytes;
  return true;
}

void AlignedBuffer::Release() noexcept {
  if (m_data != nullptr) {
    FreeAligned(m_data);
  }
  m_data = nullptr;
  m_bytes = 0;
}

}  // namespace glow
