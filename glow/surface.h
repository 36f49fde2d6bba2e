// 32-bit drawing surfaces: a plain view of pixels, width, height and stride, and an owner for one.
#pragma once

#include <cstddef>

#include "glow/geometry.h"
#include "glow/memory.h"
#include "glow/pixel.h"

namespace glow {

// Rows run top-down; stride counts pixels from one row to the next. A view does not own its
// pixels, and a sub-rectangle is a view into the same memory.
template <typename PixelT>
struct BasicSurfaceView {
  PixelT* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;

  PixelT* Row(int y) const { return pixels + y * stride; }
  PixelT& At(int x, int y) const { return Row(y)[x]; }
  Size GetSize() const { return {width, height}; }
  Rect Bounds() const { return Rect::FromSize(GetSize()); }
  bool IsEmpty() const { return width <= 0 || height <= 0; }

  // The part of `area` that lies inside this surface.
  BasicSurfaceView Sub(const Rect& area) const {
    const Rect clipped = area.Intersect(Bounds());
    if (clipped.IsEmpty()) {
      return {pixels, 0, 0, stride};
    }
    return {Row(clipped.top) + clipped.left, clipped.Width(), clipped.Height(), stride};
  }

  operator BasicSurfaceView<const PixelT>() const { return {pixels, width, height, stride}; }
};

using SurfaceView = BasicSurfaceView<Pixel>;
using ConstSurfaceView = BasicSurfaceView<const Pixel>;

// Owns the pixels of one surface. A freshly created surface is black. Rows are padded so that
// every row starts on a PIXEL_ALIGNMENT boundary.
class Surface {
 public:
  // The largest side and pixel count accepted; beyond them the byte count could overflow.
  static constexpr int MAX_SIDE = 1 << 16;
  static constexpr long long MAX_PIXELS = 1LL << 30;

  Surface() = default;
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;

  // Makes a black surface of `size`. Fails, leaving the surface empty, for an empty or too
  // large size or when the memory cannot be had.
  bool Create(Size size, AllocateFn allocate = AllocateAligned) noexcept;
  void Destroy() noexcept;

  bool IsCreated() const { return m_buffer.Data() != nullptr; }
  Size GetSize() const { return m_view.GetSize(); }
  int Width() const { return m_view.width; }
  int Height() const { return m_view.height; }
  SurfaceView View() const { return m_view; }
  ConstSurfaceView ConstView() const { return m_view; }

 private:
  AlignedBuffer m_buffer;
  SurfaceView m_view;
};

bool IsSizeAllowed(Size size);

// The pixels from one row to the next when rows of `width` pixels are padded so that each starts
// on a PIXEL_ALIGNMENT boundary: the one padding rule for surfaces and working rows alike.
std::ptrdiff_t PaddedStride(int width);

}  // namespace glow
