// The window quorvel-saver draws on: one it makes itself, the root window (or the one
// XSCREENSAVER_WINDOW names), or one another client made. Whichever it is, the window must show
// 24-bit true colour in 32-bit pixels, which is what the canvas's 0x00RRGGBB words are.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

#include "glow/geometry.h"
#include "linux/present/x_handles.h"
#include "linux/saver/saver_options.h"

namespace saver {

// Opens the display DISPLAY names; throws SaverError with one line when it cannot.
present::XConnection OpenDisplay();

class SaverWindow {
 public:
  // Finds or makes the window `options` ask for, checks that it can show the picture, and asks
  // for its size changes and its destruction as events. Throws SaverError when it cannot.
  SaverWindow(xcb_connection_t* connection, const SaverOptions& options);

  xcb_window_t Id() const { return m_id; }
  std::uint8_t Depth() const { return m_depth; }
  // The canvas's size at the start: the window's, bounded by the screen's (see CanvasSize).
  glow::Size InitialSize() const { return m_size; }
  // The canvas for a window of `windowSize`: at most the screen's size on each side, as the root
  // window has it now, since no more of a window can be seen at once; a window its owner makes
  // larger keeps the picture in its top-left corner rather than taking memory without bound.
  glow::Size CanvasSize(glow::Size windowSize) const;
  // WM_DELETE_WINDOW, for a window of its own that the window manager asks to close; else 0.
  xcb_atom_t DeleteWindowAtom() const { return m_deleteWindow; }

 private:
  void MakeOwnWindow(xcb_connection_t* connection, const xcb_screen_t& screen);

  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_root = 0;
  present::OwnedWindow m_owned;
  xcb_window_t m_id = 0;
  std::uint8_t m_depth = 0;
  glow::Size m_size;
  xcb_atom_t m_deleteWindow = 0;
};

std::string WindowIdText(std::uint32_t id);

}  // namespace saver
