// Aligned pixel memory, with the allocation function injectable so that tests can make it fail.
#pragma once

#include <cstddef>

namespace glow {

// Returns memory aligned to PIXEL_ALIGNMENT bytes that FreeAligned releases, or nullptr.
using AllocateFn = void* (*)(std::size_t bytes);

inline constexpr std::size_t PIXEL_ALIGNMENT = 64;

void* AllocateAligned(std::size_t bytes) noexcept;
void FreeAligned(void* memory) noexcept;

// Move-only owner of one aligned block.
class AlignedBuffer {
 public:
  AlignedBuffer() = default;
  AlignedBuffer(AlignedBuffer&& other) noexcept;
  AlignedBuffer& operator=(AlignedBuffer&& other) noexcept;
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;
  ~AlignedBuffer();

  // Replaces the block with a new one of `bytes` bytes; on failure the buffer is left empty.
  bool Allocate(std::size_t bytes, AllocateFn allocate = AllocateAligned) noexcept;
  void Release() noexcept;

  void* Data() const { return m_data; }
  std::size_t Bytes() const { return m_bytes; }

 private:
  void* m_data = nullptr;
  std::size_t m_bytes = 0;
};

}  // namespace glow
