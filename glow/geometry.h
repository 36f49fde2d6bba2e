// Points, sizes and rectangles in device pixels: origin top left, y downwards.
#pragma once

#include <algorithm>

namespace glow {

struct Point {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  // One dimension at zero or below is enough, so FrameCycle::Resize turns such sizes away before
  // creating surfaces.
  constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
  friend constexpr bool operator==(Size, Size) = default;
};

// Right and bottom are exclusive, as in a Windows RECT.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr Rect FromSize(Size size) { return {0, 0, size.width, size.height}; }

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr Size GetSize() const { return {Width(), Height()}; }
  // Crossed edges count as empty too, so Intersect can return its result without normalising it.
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }

  constexpr Rect Offset(int dx, int dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
  // Width and height change by twice `by`; a negative value shrinks and can cross the edges: width
  // 3 with −2 gives −1.
  constexpr Rect Inflate(int by) const { return {left - by, top - by, right + by, bottom + by}; }
  // Disjoint inputs give crossed edges: {0, 0, 4, 4} with {6, 0, 9, 4} has left 6 and right 4, so
  // Width is −2; check IsEmpty before using the extents.
  constexpr Rect Intersect(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace glow
