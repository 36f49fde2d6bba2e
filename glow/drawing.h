// The drawing operations the engine relies on: rectangle copy, constant-alpha blend and an
// ellipse with a pen and a brush. Each clips once to both surfaces, then walks rows.
#pragma once

#include <cstdint>

#include "glow/geometry.h"
#include "glow/pixel.h"
#include "glow/surface.h"

namespace glow {

// Copies `sourceArea` of `source` so that its top-left corner lands on `destinationOrigin`.
// Whatever falls outside either surface is skipped.
void CopyRect(SurfaceView destination, Point destinationOrigin, ConstSurfaceView source,
              const Rect& sourceArea);

// Every destination channel becomes source·alpha/255 + destination·(1 − alpha/255), rounded to
// the nearest integer; where source and destination are equal the pixel is left exactly as it
// was. Pixels outside the clipped destination rectangle are untouched.
void BlendConstantAlpha(SurfaceView destination, Point destinationOrigin, ConstSurfaceView source,
                        const Rect& sourceArea, std::uint8_t alpha);

// The same with the blend row of a given kernel, for tests and benchmarks; every kernel's gives
// the scalar one's result. BlendConstantAlpha takes the active kernel's (glow_kernels.h).
struct GlowKernelInfo;
void BlendConstantAlphaWith(const GlowKernelInfo& kernel, SurfaceView destination,
                            Point destinationOrigin, ConstSurfaceView source,
                            const Rect& sourceArea, std::uint8_t alpha);

// Per-channel rounding blend of one pair of pixels, as BlendConstantAlpha does it.
Pixel BlendPixel(Pixel source, Pixel destination, int alpha);

struct EllipseStyle {
  Pixel pen = PIXEL_BLACK;
  int penWidth = 1;  // a solid pen centred on the outline; widths below 1 draw 1 pixel wide
  Pixel brush = PIXEL_BLACK;
};

// Draws the ellipse inscribed in `box` (right and bottom exclusive): the pen straddles the
// outline, the brush fills what lies inside the pen. A pixel belongs to a shape when its centre
// does. An empty box draws nothing.
void DrawEllipse(SurfaceView destination, const Rect& box, const EllipseStyle& style);

}  // namespace glow
