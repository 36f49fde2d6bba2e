// The drawing target of a window of our own on an X server: a picture of the window's size that
// the canvas is copied into (with an overlay drawn over it) and then put on the window, through
// MIT-SHM where the server offers it and with plain image requests where it does not. The window
// shows 0x00RRGGBB words as they are (x_visual.h): at depth 24, or at depth 32 with the top byte
// as alpha, made opaque in the copy.
// quorvel-saver shows every frame through it, and so does the GTK program's outlet on X11.
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <optional>

#include "glow/frame_cycle.h"
#include "linux/present/picture_overlay.h"
#include "linux/present/shared_image_memory.h"
#include "linux/present/x_handles.h"

namespace present {

enum class PutMethod { SharedMemory, PlainRequests };

class XWindowTarget final : public glow::DrawingTarget {
 public:
  static constexpr std::uint8_t ALPHA_DEPTH = 32;
  static constexpr glow::Pixel OPAQUE = 0xFF000000u;

  // `preferred` SharedMemory still falls back to plain requests when the server cannot attach.
  XWindowTarget(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth,
                glow::Size clientSize, PutMethod preferred);

  glow::Size ClientSize() const override { return m_clientSize; }
  void SetClientSize(glow::Size size) { m_clientSize = size; }

  // Copies the canvas into the picture, draws the overlay over it and puts it on the window. A
  // picture that cannot be had leaves the frame unshown, as a failed blit would.
  void Present(glow::ConstSurfaceView canvas) override;
  // Puts the last picture on the window again, the overlay drawn again over it; nothing before
  // the first Present.
  void ShowLastAgain();

  // Drawn over every picture from the next one on; none when null. Not owned.
  void SetOverlay(PictureOverlay* overlay) { m_overlay = overlay; }
  PutMethod Method() const { return m_method; }

 private:
  bool MakePicture(glow::Size size);
  void CopyRow(glow::Pixel* to, const glow::Pixel* from, int width) const;
  void Put(glow::Size size);
  void WaitForLastPut();
  void PutAndAskBack(glow::Size size);

  xcb_connection_t* m_connection;
  xcb_window_t m_window;
  std::uint8_t m_depth;
  glow::Size m_clientSize;
  PutMethod m_method;
  GraphicsContext m_gc;

  // The picture: in shared memory, or on the heap for plain requests. Rows are not padded.
  std::optional<SharedImageMemory> m_shared;
  std::unique_ptr<glow::Pixel[]> m_heap;
  glow::SurfaceView m_picture;
  std::size_t m_pictureCapacity = 0;  // pixels
  glow::Size m_shown{};               // the size of the last picture put

  // A round trip after each put, awaited before the picture is written again, so the server
  // has read the shared memory by then and requests never pile up faster than it draws.
  std::optional<xcb_get_input_focus_cookie_t> m_lastPut;
  PictureOverlay* m_overlay = nullptr;
};

}  // namespace present
