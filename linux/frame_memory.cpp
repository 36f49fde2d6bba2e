#include "linux/frame_memory.h"

#include <malloc.h>

#include <climits>

namespace gtk_shell {

void KeepFrameBuffersForReuse() {
  // No buffer gets a mapping of its own, and the heap's free top is never given back.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

}  // namespace gtk_shell
