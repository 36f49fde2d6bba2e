// The main window's size, defined once: its dialog template in dialog units, and the client area
// in pixels that those units give in the template's font. The resource script builds the
// template from these numbers; the Linux program, the renderer and the benchmarks show the same
// area. No platform header: plain macros first, because the resource compiler reads this file.
#pragma once

#define MAIN_DIALOG_WIDTH_DLU 439
#define MAIN_DIALOG_HEIGHT_DLU 199

#ifndef RC_INVOKED

#include "glow/geometry.h"

namespace windows {

// The dialog base units of the template's font, 9-point "MS Shell Dlg" at 96 dots per inch: its
// average character width and its height, in pixels. A dialog unit is a quarter of the first
// across and an eighth of the second down.
inline constexpr glow::Size MAIN_DIALOG_FONT_BASE_UNITS{7, 14};

// Dialog units to pixels as MapDialogRect does it: scaled, then rounded to the nearest pixel.
constexpr glow::Size DialogUnitsToPixels(glow::Size units, glow::Size baseUnits) {
  return {(units.width * baseUnits.width + 2) / 4, (units.height * baseUnits.height + 4) / 8};
}

// The client area every program animates: 768 x 348.
inline constexpr glow::Size MAIN_CLIENT_SIZE = DialogUnitsToPixels(
    {MAIN_DIALOG_WIDTH_DLU, MAIN_DIALOG_HEIGHT_DLU}, MAIN_DIALOG_FONT_BASE_UNITS);

}  // namespace windows

#endif  // RC_INVOKED
