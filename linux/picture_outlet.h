// A way past GTK's renderer for the picture: frames go straight to the display server, into a
// surface of the program's own laid over the picture area (a child window put with MIT-SHM on
// X11, a subsurface with wl_shm buffers on Wayland). GTK then draws the area only when its own
// content changes, and a frame costs about what the display server needs to show it. Where no
// outlet can be had, GTK draws the picture as before (CairoTarget).
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "glow/frame_cycle.h"
#include "glow/geometry.h"

namespace gtk_shell {

// Where the picture area lies in its toplevel's surface: its top left and size in the surface's
// logical pixels, and the device pixels to one of them.
struct OutletPlace {
  glow::Point origin;
  glow::Size size;
  int scale = 1;

  glow::Size DeviceSize() const { return {size.width * scale, size.height * scale}; }
  friend bool operator==(const OutletPlace&, const OutletPlace&) = default;
};

// As a drawing target its client size is the place's device size: Present copies the canvas
// into a buffer of its own, draws the focus ring over the copy when asked, and shows it.
class PictureOutlet : public glow::DrawingTarget {
 public:
  // Lays the outlet over `place` (made, moved or resized as needed, and shown). False when it
  // cannot show there; it is then hidden, and GTK draws the picture.
  virtual bool Place(const OutletPlace& place) = 0;
  // Takes the outlet off the screen, so that what GTK draws in the area is seen.
  virtual void Hide() = 0;
  virtual bool IsShown() const = 0;
  // Whether the next frames, and ShowLastAgain, draw the keyboard focus ring over the picture.
  virtual void SetFocusRing(bool shown) = 0;
  // Shows the last frame presented again, with the ring as now set: paused, after the focus
  // changed, or when the display server lost what was shown.
  virtual void ShowLastAgain() = 0;
  // Whether a frame presented now would be shown. A display server that says when it has shown
  // a frame (a Wayland compositor's frame callback) takes the next one only then, and says
  // nothing while nobody sees the picture: the frame timer runs no frame until then, so that the
  // animation pauses where it is not seen, as under GTK's own drawing.
  virtual bool ReadyForFrame() { return true; }
};

// The outlet for the display `area` is on, made once the area is realized: none on a display
// that is neither X11 nor Wayland, or whose server lacks what the outlet needs.
// QUORVEL_PICTURE_OUTLET=gtk makes none anywhere (GTK draws), for a comparison of both ways;
// "auto", the default, takes one where it can be had.
std::unique_ptr<PictureOutlet> MakePictureOutlet(GtkWidget* area);

}  // namespace gtk_shell
