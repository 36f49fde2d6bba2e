#include "linux/frame_memory.h"

#include <malloc.h>

#include <climits>

namespace gtk_shell {
namespace {

// glibc's defaults (its DEFAULT_MMAP_MAX and DEFAULT_TRIM_THRESHOLD).
constexpr int GLIBC_MMAP_MAX = 65536;
constexpr int GLIBC_TRIM_THRESHOLD = 128 * 1024;

}  // namespace

void KeepFrameBuffersForReuse() {
  // No buffer gets a mapping of its own, and the heap's free top is never given back.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

void GiveFrameBuffersBack() {
  mallopt(M_MMAP_MAX, GLIBC_MMAP_MAX);
  mallopt(M_TRIM_THRESHOLD, GLIBC_TRIM_THRESHOLD);
  malloc_trim(0);
}

}  // namespace gtk_shell
