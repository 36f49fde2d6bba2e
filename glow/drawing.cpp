/*
 * Copies and blends rectangles between pixel surfaces and paints outlined ellipses, one row at a
 * time. Copy and blend share one path: the rectangle is clipped once against both surfaces, then a
 * row operation runs on bare pointers with no further bounds checks. The blend takes its row
 * operation from a glow kernel, the active one unless the caller passes another. The ellipse works
 * out an outer and an inner span for each row and clips them as it fills. The functions keep no
 * state of their own between calls.
 */
#include "glow/drawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "glow/glow_kernels.h"

namespace glow {

namespace {

// Only a corner is kept for the destination, because the clipped rectangle has the same size on
// both sides.
struct ClippedTransfer {
  Rect source;
  Point destination;
};

// Clips a transfer of `sourceArea` to `destinationOrigin` against both surfaces.
bool ClipTransfer(Size destinationSize, Point destinationOrigin, Size sourceSize,
                  const Rect& sourceArea, ClippedTransfer& out) {
  Rect source = sourceArea.Intersect(Rect::FromSize(sourceSize));
  // The shift comes from the unclipped area, so pixels that survive clipping keep their place.
  // Area {0, 0, 100, 50} sent to (-10, 5) on an 80 by 40 destination covers {-10, 5, 90, 55}, is
  // cut to {0, 5, 80, 40}, and maps back to source {10, 0, 90, 35}.
  const int shiftX = destinationOrigin.x - sourceArea.left;
  const int shiftY = destinationOrigin.y - sourceArea.top;
  const Rect destination = source.Offset(shiftX, shiftY).Intersect(Rect::FromSize(destinationSize));
  // `out` is written only on success, so the caller must not read it after false.
  if (destination.IsEmpty()) {
    return false;
  }
  source = destination.Offset(-shiftX, -shiftY);
  out = {source, {destination.left, destination.top}};
  return true;
}

// Runs `rowOp(to, from, width)` on every row of a transfer, clipped once against both surfaces.
template <typename RowOp>
void ForEachTransferRow(SurfaceView destination, Point destinationOrigin, ConstSurfaceView source,
                        const Rect& sourceArea, RowOp rowOp) {
  ClippedTransfer clip;
  if (!ClipTransfer(destination.GetSize(), destinationOrigin, source.GetSize(), sourceArea, clip)) {
    return;
  }
  const int width = clip.source.Width();
  for (int y = 0; y < clip.source.Height(); ++y) {
    rowOp(destination.Row(clip.destination.y + y) + clip.destination.x,
          source.Row(clip.source.top + y) + clip.source.left, width);
  }
}

// The half-open pixel range [first, last) whose centres lie strictly within halfWidth of centre.
std::pair<int, int> SpanAround(double centre, double halfWidth) {
  // Pixel x has its centre at x + 0.5. Floor plus one gives the first centre strictly inside, ceil
  // the exclusive end: centre 5 and half width 2 give [3, 7), the centres 3.5 to 6.5.
  const double first = std::floor(centre - halfWidth - 0.5) + 1.0;
  const double last = std::ceil(centre + halfWidth - 0.5);
  return {static_cast<int>(first), static_cast<int>(last)};
}

// Half the width of an axis-aligned ellipse at vertical distance dy from its centre, or a
// negative number where the row misses it.
double HalfWidthAt(double radiusX, double radiusY, double dy) {
  // These tests also prevent a division by zero and the root of a negative number. The inner radii
  // do reach zero or less when the pen is as wide as the box.
  if (radiusX <= 0.0 || radiusY <= 0.0 || std::abs(dy) >= radiusY) {
    return -1.0;
  }
  const double t = dy / radiusY;
  return radiusX * std::sqrt(1.0 - t * t);
}

void FillSpan(Pixel* row, int first, int last, int width, Pixel colour) {
  first = std::max(first, 0);
  last = std::min(last, width);
  // A span wholly off the surface ends up with first at or past last, and std::fill must not get
  // such a range.
  if (first < last) {
    std::fill(row + first, row + last, colour);
  }
}

}  // namespace

void CopyRect(SurfaceView destination, Point destinationOrigin, ConstSurfaceView source,
              const Rect& sourceArea) {
  ForEachTransferRow(destination, destinationOrigin, source, sourceArea,
                     [](Pixel* to, const Pixel* from, int width) { std::copy_n(from, width, to); });
}

Pixel BlendPixel(Pixel source, Pixel destination, int alpha) {
  const int inverse = 255 - alpha;
  Pixel result = 0;
  for (int channel = 0; channel < 3; ++channel) {
    // Adding 127 before the division rounds to nearest; 255 is odd, so there are no ties. For 200
    // over 100 at alpha 128, (25600 + 12700 + 127) / 255 gives 150.
    const int mixed =
        (ChannelOf(source, channel) * alpha + ChannelOf(destination, channel) * inverse + 127) /
        255;
    result |= static_cast<Pixel>(mixed) << (8 * channel);
  }
  return result;
}

// The vector rows hand their leftover pixels to this one, so both must agree to the bit or a row's
// right end would look different.
void BlendRowScalar(Pixel* to, const Pixel* from, int width, int alpha) {
  for (int x = 0; x < width; ++x) {
    to[x] = BlendPixel(from[x], to[x], alpha);
  }
}

void BlendConstantAlpha(SurfaceView destination, Point destinationOrigin, ConstSurfaceView source,
                        const Rect& sourceArea, std::uint8_t alpha) {
  BlendConstantAlphaWith(ActiveGlowKernel(), destination, destinationOrigin, source, sourceArea,
                         alpha);
}

void BlendConstantAlphaWith(const GlowKernelInfo& kernel, SurfaceView destination,
                            Point destinationOrigin, ConstSurfaceView source,
                            const Rect& sourceArea, std::uint8_t alpha) {
  const BlendRowFn blend = kernel.blend;
  ForEachTransferRow(
      destination, destinationOrigin, source, sourceArea,
      [blend, alpha](Pixel* to, const Pixel* from, int width) { blend(to, from, width, alpha); });
}

void DrawEllipse(SurfaceView destination, const Rect& box, const EllipseStyle& style) {
  // Sorting the edges lets a box with swapped corners draw the same ellipse.
  const Rect normal{std::min(box.left, box.right), std::min(box.top, box.bottom),
                    std::max(box.left, box.right), std::max(box.top, box.bottom)};
  if (normal.IsEmpty() || destination.IsEmpty()) {
    return;
  }
  const double halfPen = std::max(style.penWidth, 1) / 2.0;
  const double centreX = (normal.left + normal.right) / 2.0;
  const double centreY = (normal.top + normal.bottom) / 2.0;
  const double radiusX = normal.Width() / 2.0;
  const double radiusY = normal.Height() / 2.0;
  const double outerX = radiusX + halfPen;
  const double outerY = radiusY + halfPen;
  const double innerX = radiusX - halfPen;
  const double innerY = radiusY - halfPen;

  // The row range is deliberately generous, and rows the ellipse misses are dropped by the
  // outerHalf test below.
  const int firstRow = std::max(0, static_cast<int>(std::floor(centreY - outerY)));
  const int lastRow =
      std::min(destination.height, static_cast<int>(std::ceil(centreY + outerY)) + 1);
  for (int y = firstRow; y < lastRow; ++y) {
    const double dy = y + 0.5 - centreY;
    const double outerHalf = HalfWidthAt(outerX, outerY, dy);
    if (outerHalf < 0.0) {
      continue;
    }
    Pixel* row = destination.Row(y);
    const auto [outerFirst, outerLast] = SpanAround(centreX, outerHalf);
    const double innerHalf = HalfWidthAt(innerX, innerY, dy);
    // Here the row crosses the outline but not the interior, as at the top and bottom, so it is
    // pen from end to end.
    if (innerHalf < 0.0) {
      FillSpan(row, outerFirst, outerLast, destination.width, style.pen);
      continue;
    }
    // For box {0, 0, 10, 10} and pen width 2, row 5 has pen on [-1, 1), brush on [1, 9) and pen on
    // [9, 11), before FillSpan clips to the surface.
    const auto [innerFirst, innerLast] = SpanAround(centreX, innerHalf);
    FillSpan(row, outerFirst, innerFirst, destination.width, style.pen);
    FillSpan(row, innerFirst, innerLast, destination.width, style.brush);
    // An inner span that holds no pixel centre can have its last below its first; the max keeps
    // the two pen runs from overlapping.
    FillSpan(row, std::max(innerLast, innerFirst), outerLast, destination.width, style.pen);
  }
}

}  // namespace glow
