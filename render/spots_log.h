// The spots log: one JSON object a line for every spot dropped, so that a run can be checked
// or plotted without decoding pictures.
#pragma once

#include <cstdint>
#include <string>

#include "glow/pixel.h"
#include "glow/spot.h"

namespace render {

// "#RRGGBB" for a pixel's colour.
std::string FormatColour(glow::Pixel colour);

// {"frame": F, "x": X, "y": Y, "radius": S, "pen": "#RRGGBB", "brush": "#RRGGBB"}, without a
// line end; `frame` is the 1-based frame that dropped the spot.
std::string FormatSpotLine(std::uint32_t frame, const glow::Spot& spot);

}  // namespace render
