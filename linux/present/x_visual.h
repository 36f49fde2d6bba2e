// Whether an X server shows the engine's pixels as they lie in memory: a TrueColor visual with the
// canvas's channel masks, 32 bits a pixel, least significant byte first.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace present {

// The visual `id` of any screen of the server, or none.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id);

// Whether pictures of 0x00RRGGBB words put at `depth` on `visual` show those colours: at depth
// 24 only, or also at depth 32 with `alpha` Allowed, where the top byte is the window's alpha.
enum class AlphaByte { Refused, Allowed };
bool ShowsCanvasPixels(const xcb_setup_t* setup, std::uint8_t depth, const xcb_visualtype_t* visual,
                       AlphaByte alpha = AlphaByte::Refused);

}  // namespace present
