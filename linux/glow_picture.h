// The picture area of the main window: a GtkDrawingArea of the product's picture size that
// hosts the frame cycle. In full screen the area fills the monitor and the canvas follows it in
// device pixels.
//
// Where the display offers an outlet (linux/picture_outlet.h) and the canvas is the area's size
// in device pixels (full screen always, the window where a logical pixel is one device pixel),
// each 100 ms tick runs a frame straight into the outlet, laid over the area, and GTK draws only
// what lies under it. Otherwise the tick only asks for a redraw and every draw runs one frame
// (glow, present, drop) through CairoTarget, so ticks that arrive before the draw collapse into
// one frame.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "glow/frame_cycle.h"
#include "linux/cairo_target.h"
#include "linux/gtk_handle.h"
#include "linux/picture_outlet.h"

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
  // Whether the frames now go past GTK, into the outlet.
  bool ShownThroughOutlet() const { return m_outlet != nullptr && m_outlet->IsShown(); }

 private:
  static void OnDraw(GtkDrawingArea* area, cairo_t* cr, int width, int height, gpointer self);
  static gboolean OnTick(gpointer self);
  static void OnStateFlagsChanged(GtkWidget* area, GtkStateFlags previous, gpointer self);
  static void OnRealize(GtkWidget* area, gpointer self);
  static void OnUnrealize(GtkWidget* area, gpointer self);
  static void OnPlaceMayHaveChanged(GtkWidget* area, gpointer self);
  static void OnScaleChanged(GObject* area, GParamSpec* property, gpointer self);
  static void OnResize(GtkDrawingArea* area, int width, int height, gpointer self);
  // Lays the outlet over the area where the canvas fits it, or hides it; true when it is shown.
  bool PlaceOutlet();
  // Where the area lies in its native's surface now, or nothing while it is not mapped.
  std::optional<OutletPlace> CurrentPlace() const;
  void RunFrameInOutlet();
  // Paused: the outlet shows the last frame, wherever it was shown.
  void ShowStillInOutlet();
  void CountFrame();
  // Which way the frames went last, for the memory GTK's frames need kept (frame_memory.h).
  enum class FramesWay { None, Gtk, Outlet };
  void FollowFramesWay(FramesWay way);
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
  std::unique_ptr<PictureOutlet> m_outlet;  // while the area is realized, where one can be had
  std::optional<OutletPlace> m_place;       // where the outlet was last laid
  bool m_lastInOutlet = false;              // the last frame went to the outlet, not m_images
  FramesWay m_framesWay = FramesWay::None;
};

}  // namespace gtk_shell
