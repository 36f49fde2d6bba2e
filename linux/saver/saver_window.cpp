/*
 * Finds or makes the X window the animation is drawn on and checks that its pixels fit the canvas.
 * OpenDisplay comes first; the SaverWindow constructor then makes a window or adopts an existing
 * one, and either way sets id, depth and size and selects structure events. The event loop learns
 * of resizes and of the window's end from those events, and calls CanvasSize again for each
 * resize.
 */
#include "linux/saver/saver_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "linux/present/x_visual.h"
#include "linux/saver/back_end_choice.h"
#include "linux/saver/saver_error.h"
#include "product/product.h"

namespace saver {
namespace {

std::string DisplayName() {
  const char* const name = std::getenv("DISPLAY");
  return name != nullptr ? name : "";
}

// Waits for the server's answer. The 0 asks for the atom to be made if it does not exist yet, so
// XCB_ATOM_NONE means that the request failed.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name) {
  const present::XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr));
  return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Format 8 makes the length a count of bytes, so value may contain NULs and needs none at its end.
void SetStringProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                       xcb_atom_t type, std::string_view value) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                      static_cast<std::uint32_t>(value.size()), value.data());
}

// An unset or empty variable means the real root window; one that is set but unreadable throws
// instead of falling back to it.
xcb_window_t ChooseRootWindow(const xcb_screen_t& screen) {
  const char* const named = std::getenv("XSCREENSAVER_WINDOW");
  if (named == nullptr || *named == '\0') {
    return screen.root;
  }
  const std::optional<std::uint32_t> id = ParseWindowId(named);
  if (!id) {
    throw SaverError("XSCREENSAVER_WINDOW is not a window id: '" + std::string(named) + "'");
  }
  return *id;
}

}  // namespace

std::string WindowIdText(std::uint32_t id) {
  // The longest result, 0xffffffff, takes 11 bytes with its NUL.
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", id);
  return text;
}

present::XConnection OpenDisplay() {
  const std::string name = DisplayName();
  if (name.empty()) {
    throw SaverError("no display: DISPLAY is not set");
  }
  present::XConnection connection(xcb_connect(nullptr, nullptr));
  // xcb_connect returns an object even when it fails, so the error has to be asked for.
  if (xcb_connection_has_error(connection.Get()) != 0) {
    throw SaverError("cannot open display '" + name + "'");
  }
  return connection;
}

SaverWindow::SaverWindow(xcb_connection_t* connection, const SaverOptions& options) {
  const xcb_setup_t* const setup = xcb_get_setup(connection);
  const xcb_screen_t& screen = *xcb_setup_roots_iterator(setup).data;
  // The connection and the root are set first because CanvasSize, called below, reads them.
  m_connection = connection;
  m_root = screen.root;
  switch (options.window) {
    case WindowChoice::OwnWindow:
      // Nothing below is needed for this window: MakeOwnWindow sets the depth, the size and the
      // event mask itself.
      MakeOwnWindow(connection, screen);
      return;
    case WindowChoice::Root:
      m_id = ChooseRootWindow(screen);
      break;
    case WindowChoice::GivenId:
      m_id = options.windowId;
      break;
    case WindowChoice::Overlay:
      // The bootstrap gives the overlay to the Wayland back end alone.
      throw SaverUnavailable(std::string(OVERLAY_NEEDS_WAYLAND));
  }

  const present::XReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, m_id),
                                      nullptr));
  const present::XReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, m_id), nullptr));
  // Either reply is null when the id names no window, or when the window went away between the two
  // requests.
  if (attributes == nullptr || geometry == nullptr) {
    throw SaverError("no window " + WindowIdText(m_id) + " on display '" + DisplayName() + "'");
  }
  // An input-only window cannot be drawn into at all; for others the depth and visual must suit
  // canvas words, which are not converted to another pixel format.
  if (attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY ||
      !present::ShowsCanvasPixels(setup, geometry->depth,
                                  present::FindVisual(setup, attributes->visual))) {
    throw SaverError("window " + WindowIdText(m_id) +
                     " does not show 24-bit true colour in 32-bit pixels");
  }
  m_depth = geometry->depth;
  m_size = CanvasSize({geometry->width, geometry->height});
  // Our own interest in the window, beside whatever its maker asked for.
  const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // Checked, so that a window gone since the queries is reported here and not as an error event in
  // the loop.
  const present::XReply<xcb_generic_error_t> error(xcb_request_check(
      connection,
      xcb_change_window_attributes_checked(connection, m_id, XCB_CW_EVENT_MASK, &events)));
  if (error != nullptr) {
    throw SaverError("no window " + WindowIdText(m_id) + " on display '" + DisplayName() + "'");
  }
}

void SaverWindow::MakeOwnWindow(xcb_connection_t* connection, const xcb_screen_t& screen) {
  const xcb_setup_t* const setup = xcb_get_setup(connection);
  if (!present::ShowsCanvasPixels(setup, screen.root_depth,
                                  present::FindVisual(setup, screen.root_visual))) {
    throw SaverError("the screen does not show 24-bit true colour in 32-bit pixels");
  }
  m_id = xcb_generate_id(connection);
  // The values must follow the order of the mask bits, back pixel before event mask. Selecting the
  // events at creation leaves no gap in which a resize could be missed.
  const std::uint32_t values[] = {screen.black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_id, screen.root, 0, 0,
                    static_cast<std::uint16_t>(product::PICTURE_SIZE.width),
                    static_cast<std::uint16_t>(product::PICTURE_SIZE.height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  m_owned = present::OwnedWindow(connection, m_id);
  // The window was created with its parent's depth, and its parent is the root.
  m_depth = screen.root_depth;
  m_size = product::PICTURE_SIZE;

  SetStringProperty(connection, m_id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, product::NAME);
  // WM_CLASS is two strings, each with its terminating NUL.
  static constexpr char WM_CLASS[] = "quorvel-saver\0Quorvel-saver";
  // sizeof counts both NULs, 28 bytes in all; a view made from the array alone would stop after
  // the first 13.
  SetStringProperty(connection, m_id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                    std::string_view(WM_CLASS, sizeof WM_CLASS));
  const xcb_atom_t protocols = InternAtom(connection, "WM_PROTOCOLS");
  m_deleteWindow = InternAtom(connection, "WM_DELETE_WINDOW");
  // With this property set, a window manager asks for a close by client message, which
  // EventHandler turns into an orderly end of the loop.
  if (protocols != XCB_ATOM_NONE && m_deleteWindow != XCB_ATOM_NONE) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_id, protocols, XCB_ATOM_ATOM, 32, 1,
                        &m_deleteWindow);
  }
  // Mapped after the properties are set, so a window manager finds them when the window appears.
  // The flush sends the requests, which XCB buffers.
  xcb_map_window(connection, m_id);
  xcb_flush(connection);
}

// Clips to the root window's present size, asked of the server at each call: 5000x1000 on a
// 1920x1080 screen gives 1920x1000. Without a reply the size is passed on unclipped.
glow::Size SaverWindow::CanvasSize(glow::Size windowSize) const {
  const present::XReply<xcb_get_geometry_reply_t> screen(
      xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr));
  if (screen == nullptr) {
    return windowSize;
  }
  return {std::min<int>(windowSize.width, screen->width),
          std::min<int>(windowSize.height, screen->height)};
}

}  // namespace saver
