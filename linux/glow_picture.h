// The picture area of the main window: a GtkDrawingArea of the product's picture size that
// hosts the frame cycle. A 100 ms timer only asks for a redraw; every draw runs one frame (glow,
// present, drop), so ticks that arrive before the draw collapse into one frame. In full screen
// the area fills the monitor and the canvas follows it in device pixels.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "glow/frame_cycle.h"
#include "linux/cairo_target.h"
#include "linux/gtk_handle.h"

namespace gtk_shell {

enum class PictureMode {
  Window,      // the product's picture size, product::PICTURE_SIZE
  FullScreen,  // whatever the window gives, in device pixels
};

class GlowPicture {
 public:
  // `started` is the process's start on the monotonic clock, for the first-frame log line.
  // `allocate` makes the picture's memory; tests replace it to refuse.
  explicit GlowPicture(gint64 started, glow::AllocateFn allocate = glow::AllocateAligned);
  ~GlowPicture();
  GlowPicture(const GlowPicture&) = delete;
  GlowPicture& operator=(const GlowPicture&) = delete;

  GtkWidget* Widget() const { return m_area.Get(); }

  // The frame cycle's initialisation: seed, canvas and frame image, then the frame timer.
  // Returns false, drawing nothing, when the surfaces cannot be made.
  bool Start(std::uint32_t seed);

  // Runs `frames` frames at once without showing them, so that the first picture shown is
  // frame `frames` of the seed's animation rather than its black start.
  void RenderAhead(int frames);

  // Stops and restarts the frame timer; the picture stays as it was shown.
  void SetPaused(bool paused);
  bool IsPaused() const { return m_paused; }

  // The canvas follows the mode from the next frame on; the picture goes on, centred.
  void SetMode(PictureMode mode);
  PictureMode Mode() const { return m_mode; }

  // Frames the cycle has run, those rendered ahead included.
  std::uint64_t FramesDrawn() const { return m_framesDrawn; }
  const glow::FrameCycle& Cycle() const { return m_cycle; }

 private:
  static void OnDraw(GtkDrawingArea* area, cairo_t* cr, int width, int height, gpointer self);
  static gboolean OnTick(gpointer self);
  static void OnStateFlagsChanged(GtkWidget* area, GtkStateFlags previous, gpointer self);
  void DrawFrame(cairo_t* cr, glow::Size area);
  void RunFrame(cairo_t* cr, glow::Size area);
  // Device pixels per logical one: the display's scale in full screen, 1 in the fixed window.
  int DeviceScale() const;
  // The size the canvas should have for a draw of `area` (logical pixels).
  glow::Size CanvasSizeFor(glow::Size area) const;

  GObjectRef<GtkWidget> m_area;
  glow::FrameCycle m_cycle;
  SourceId m_timer;
  PictureImages m_images;  // the last is the last frame's picture, shown again while paused
  bool m_paused = false;
  gint64 m_started;
  std::uint64_t m_framesDrawn = 0;
  PictureMode m_mode = PictureMode::Window;
};

}  // namespace gtk_shell
