// The main window's dialog template in dialog units, and the proof that those units give the
// product's picture size (product::PICTURE_SIZE) in the template's font. No platform header:
// plain macros first, because the resource compiler reads this file.
#pragma once

#define MAIN_DIALOG_WIDTH_DLU 439
#define MAIN_DIALOG_HEIGHT_DLU 199

#ifndef RC_INVOKED

#include "glow/geometry.h"
#include "product/product.h"

namespace windows {

// The dialog base units of the template's font, 9-point "MS Shell Dlg" at 96 dots per inch: its
// average character width and its height, in pixels. A dialog unit is a quarter of the first
// across and an eighth of the second down.
inline constexpr glow::Size MAIN_DIALOG_FONT_BASE_UNITS{7, 14};

// Dialog units to pixels as MapDialogRect does it: scaled, then rounded to the nearest pixel.
constexpr glow::Size DialogUnitsToPixels(glow::Size units, glow::Size baseUnits) {
  return {(units.width * baseUnits.width + 2) / 4, (units.height * baseUnits.height + 4) / 8};
}

// At 96 dots per inch the template's client area is the product's picture, to the pixel.
static_assert(DialogUnitsToPixels({MAIN_DIALOG_WIDTH_DLU, MAIN_DIALOG_HEIGHT_DLU},
                                  MAIN_DIALOG_FONT_BASE_UNITS) == product::PICTURE_SIZE,
              "the main template's dialog units must give the product's picture size");

}  // namespace windows

#endif  // RC_INVOKED
