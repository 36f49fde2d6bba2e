// Replaces the global allocation functions with counting ones. Engine memory comes through the
// aligned forms, everything else in the standard library through the plain ones.
#include "allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocationCount{0};

// Serves the eight operator new forms, directly or through CountedAllocateOrThrow. It reports
// failure as null, which the nothrow forms hand on as it is. The count rises before the attempt,
// so a refused request counts too.
void* CountedAllocate(std::size_t bytes, std::size_t alignment) noexcept {
  // Relaxed order is enough for a bare total: the atomic addition loses no count between threads,
  // and no other data is published through it.
  g_allocationCount.fetch_add(1, std::memory_order_relaxed);
  // operator new must return a non-null pointer even for zero bytes, while malloc(0) may return
  // null, which the throwing forms would turn into bad_alloc.
  bytes = bytes == 0 ? 1 : bytes;
  if (alignment <= alignof(std::max_align_t)) {
    return std::malloc(bytes);
  }
  // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become (100 + 63) / 64
  // * 64 = 128.
  return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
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

void* operator new(std::size_t bytes) {
  return CountedAllocateOrThrow(bytes, 0);
}
// Calls the helper itself instead of operator new, so one array counts once.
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

// Releases leave the counter alone, so a block allocated and freed between two readings still
// shows.
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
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
// free accepts blocks from aligned_alloc as well as from malloc, so the aligned forms can share
// it.
void operator delete(void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
