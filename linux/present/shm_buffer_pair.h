// The two buffers a surface is shown from, a frame each in turn: one is written while the
// compositor may still read the other. A buffer is made only when the size changes.
#pragma once

#include <array>
#include <memory>

#include "linux/present/shm_buffer.h"

namespace present {

class ShmBufferPair {
 public:
  // A free buffer of `size`; a free one of another size (or none yet) is made anew at this one.
  // Null when both are busy or the memory cannot be had. A buffer made anew drops the one it
  // replaces: `kept`, where it names that one, is cleared.
  ShmBuffer* Free(wl_shm* shm, glow::Size size, ShmBuffer** kept = nullptr);
  bool AnyFree() const;
  void Clear();

 private:
  std::array<std::unique_ptr<ShmBuffer>, 2> m_buffers;
};

}  // namespace present
