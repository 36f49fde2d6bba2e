/*
 * Walks the tables the server sent at connection setup, to find a visual by its id and to judge
 * whether canvas words can go to it unconverted.
 */
#include "linux/present/x_visual.h"

namespace present {
namespace {

// Zero for a depth the server does not list, which then fails the test for 32 below.
int BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem != 0;
       xcb_format_next(&formats)) {
    if (formats.data->depth == depth) {
      return formats.data->bits_per_pixel;
    }
  }
  return 0;
}

}  // namespace

// The result points into `setup` and is valid only as long as that is.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem != 0;
       xcb_screen_next(&screens)) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem != 0;
         xcb_depth_next(&depths)) {
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0;
           xcb_visualtype_next(&visuals)) {
        if (visuals.data->visual_id == id) {
          return visuals.data;
        }
      }
    }
  }
  return nullptr;
}

// 0x00RRGGBB words sent as they lie in memory on this little-endian machine.
bool ShowsCanvasPixels(const xcb_setup_t* setup, std::uint8_t depth, const xcb_visualtype_t* visual,
                       AlphaByte alpha) {
  const bool depthShows = depth == 24 || (depth == 32 && alpha == AlphaByte::Allowed);
  // Depth 24 does not settle how many bits a pixel is stored in, so the pixmap format is checked
  // too. The word 0x00112233 lies in memory as 33 22 11 00, hence the byte order test.
  return depthShows && visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
         visual->red_mask == 0xFF0000u && visual->green_mask == 0x00FF00u &&
         visual->blue_mask == 0x0000FFu && BitsPerPixel(setup, depth) == 32 &&
         setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

}  // namespace present
