/*
 * Makes black surfaces whose rows start on aligned addresses. Create frees the old block, checks
 * the size, allocates, zeroes, and sets the view only at the end, so a failure leaves an empty
 * surface. Views handed out earlier must not be used after Create or Destroy, which free their
 * pixels.
 */
#include "glow/surface.h"

#include <cstring>
#include <utility>

namespace glow {

// Rounds up to whole groups of 16 pixels, or 64 bytes: 16 stays 16, 17 becomes 32.
std::ptrdiff_t PaddedStride(int width) {
  constexpr std::ptrdiff_t PIXELS_PER_ALIGNMENT = PIXEL_ALIGNMENT / sizeof(Pixel);
  return (width + PIXELS_PER_ALIGNMENT - 1) / PIXELS_PER_ALIGNMENT * PIXELS_PER_ALIGNMENT;
}

// The product needs 64 bits: both sides at 65536 make 2^32 pixels, beyond a 32-bit int.
bool IsSizeAllowed(Size size) {
  return !size.IsEmpty() && size.width <= Surface::MAX_SIDE && size.height <= Surface::MAX_SIDE &&
         static_cast<long long>(size.width) * size.height <= Surface::MAX_PIXELS;
}

Surface::Surface(Surface&& other) noexcept
    : m_buffer(std::move(other.m_buffer)), m_view(std::exchange(other.m_view, {})) {}

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this != &other) {
    m_buffer = std::move(other.m_buffer);
    m_view = std::exchange(other.m_view, {});
  }
  return *this;
}

bool Surface::Create(Size size, AllocateFn allocate) noexcept {
  Destroy();
  if (!IsSizeAllowed(size)) {
    return false;
  }
  const std::ptrdiff_t stride = PaddedStride(size.width);
  const std::size_t bytes = static_cast<std::size_t>(stride) * size.height * sizeof(Pixel);
  if (!m_buffer.Allocate(bytes, allocate)) {
    return false;
  }
  std::memset(m_buffer.Data(), 0, bytes);
  m_view = {static_cast<Pixel*>(m_buffer.Data()), size.width, size.height, stride};
  return true;
}

void Surface::Destroy() noexcept {
  m_buffer.Release();
  m_view = {};
}

}  // namespace glow
