// What a program draws over each shown picture after the canvas is copied into it, never into
// the canvas, which the next frame glows: quorvel-saver's --fps line, the GTK program's focus
// ring.
#pragma once

#include "glow/surface.h"

namespace present {

class PictureOverlay {
 public:
  virtual ~PictureOverlay() = default;
  // Over a picture just copied from the canvas.
  virtual void DrawOver(glow::SurfaceView picture) = 0;
  // Over the picture as last shown, with what the last drawing put there still in it (a picture
  // shown again, paused). By default the same as over a fresh copy.
  virtual void DrawAgain(glow::SurfaceView picture) { DrawOver(picture); }
};

}  // namespace present
