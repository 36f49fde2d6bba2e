// Replaces the global allocation functions with counting ones. Engine memory comes through the
// aligned forms, everything else in the standard library through the plain ones.
#include "allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif

namespace {

// Shared by all threads and only ever increased, so a caller takes the difference of two readings
// instead of resetting it.
std::atomic<long> g_allocationCount{0};

// The Windows C runtime has no aligned_alloc; aligned blocks there have their own free.
#ifdef _WIN32
void* AlignedAllocate(std::size_t alignment, std::size_t bytes) {
  // _aligned_malloc takes the size first and the alignment second, the reverse of this helper, and
  // needs no rounding of the size.
  return _aligned_malloc(bytes, alignment);
}
void AlignedFree(void* memory) {
  _aligned_free(memory);
}
#else
void* AlignedAllocate(std::size_t alignment, std::size_t bytes) {
  // Rounds the size up to a multiple of the alignment for aligned_alloc: 65 bytes at 32 become (65
  // + 31) / 32 * 32 = 96.
  return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}
void AlignedFree(void* memory) {
  std::free(memory);
}
#endif

// Failure comes back as null and is still counted, because the addition precedes the attempt. The
// nothrow operators pass that null to their caller; the others go through CountedAllocateOrThrow.
void* CountedAllocate(std::size_t bytes, std::size_t alignment) noexcept {
  g_allocationCount.fetch_add(1, std::memory_order_relaxed);
  // A zero-byte request must still yield a non-null pointer, which malloc(0) does not promise.
  bytes = bytes == 0 ? 1 : bytes;
  if (alignment <= alignof(std::max_align_t)) {
    return std::malloc(bytes);
  }
  return AlignedAllocate(alignment, bytes);
}

void* CountedAllocateOrThrow(std::size_t bytes, std::size_t alignment) {
  if (void* memory = CountedAllocate(bytes, alignment)) {
    return memory;
  }
  throw std::bad_alloc();
}

}  // namespace

namespace glow::testing {

long AllocationsSoFar() {
  return g_allocationCount.load(std::memory_order_relaxed);
}

}  // namespace glow::testing

// Alignment 0 means no special demand: it falls under the max_align_t limit and leads to malloc,
// whose blocks the plain deletes give to free.
void* operator new(std::size_t bytes) {
  return CountedAllocateOrThrow(bytes, 0);
}
// Goes straight to the helper, not through operator new, so an array allocation adds one to the
// count and not two.
void* operator new[](std::size_t bytes) {
  return CountedAllocateOrThrow(bytes, 0);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return CountedAllocate(bytes, 0);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return CountedAllocate(bytes, 0);
}
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return CountedAllocateOrThrow(bytes, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return CountedAllocateOrThrow(bytes, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return CountedAllocate(bytes, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
  return CountedAllocate(bytes, static_cast<std::size_t>(alignment));
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
// The size is ignored, since free needs only the pointer.
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
// Blocks aligned more strictly than max_align_t come from AlignedAllocate, and on Windows
// _aligned_free is the matching release for them; free would be wrong there.
void operator delete(void* memory, std::align_val_t) noexcept {
  AlignedFree(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  AlignedFree(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  AlignedFree(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  AlignedFree(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  AlignedFree(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  AlignedFree(memory);
}
