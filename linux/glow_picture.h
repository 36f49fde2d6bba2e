// The picture area of the main window: a GtkDrawingArea of the main window's client size that
// hosts the frame cycle. A 100 ms timer only asks for a redraw; every draw runs one frame (glow,
// present, drop), so ticks that arrive before the draw collapse into one frame.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "glow/frame_cycle.h"
#include "linux/gtk_handle.h"
#include "windows/main_window_size.h"

namespace linux {

class CGlowPicture {
 public:
  // The main window's client size, the same as the Windows program's.
  static constexpr glow::Size CLIENT_SIZE = windows::MAIN_CLIENT_SIZE;

  // `started` is the process's start on the monotonic clock, for the first-frame log line.
  explicit CGlowPicture(gint64 started);
  ~CGlowPicture();
  CGlowPicture(const CGlowPicture&) = delete;
  CGlowPicture& operator=(const CGlowPicture&) = delete;

  GtkWidget* Widget() const { return m_area.Get(); }

  // The frame cycle's initialisation: seed, canvas and frame image, then the 100 ms timer.
  // Returns false, drawing nothing, when the surfaces cannot be made.
  bool Start(std::uint32_t seed);

  std::uint64_t FramesDrawn() const { return m_framesDrawn; }
  const glow::FrameCycle& Cycle() const { return m_cycle; }

 private:
  static void OnDraw(GtkDrawingArea* area, cairo_t* cr, int width, int height, gpointer self);
  static gboolean OnTick(gpointer self);
  void DrawFrame(cairo_t* cr, glow::Size area);

  GObjectRef<GtkWidget> m_area;
  glow::FrameCycle m_cycle;
  SourceId m_timer;
  gint64 m_started;
  std::uint64_t m_framesDrawn = 0;
};

}  // namespace linux
