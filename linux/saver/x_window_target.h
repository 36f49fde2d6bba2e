// The drawing target of quorvel-saver: a picture of the window's size that the canvas is copied
// into (with the --fps line over it) and then put on the window, through MIT-SHM where the
// server offers it and with plain image requests where it does not.
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <string>

#include "glow/frame_cycle.h"
#include "linux/present/shared_image_memory.h"
#include "linux/present/x_handles.h"

namespace saver {

enum class PutMethod { SharedMemory, PlainRequests };

class XWindowTarget final : public glow::DrawingTarget {
 public:
  // `preferred` SharedMemory still falls back to plain requests when the server cannot attach.
  XWindowTarget(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth,
                glow::Size clientSize, PutMethod preferred);

  glow::Size ClientSize() const override { return m_clientSize; }
  void SetClientSize(glow::Size size) { m_clientSize = size; }

  // Copies the canvas into the picture, draws the corner text over it and puts it on the
  // window. A picture that cannot be had leaves the frame unshown, as a failed blit would.
  void Present(glow::ConstSurfaceView canvas) override;

  void SetCornerText(std::string text) { m_cornerText = std::move(text); }
  PutMethod Method() const { return m_method; }

 private:
  bool MakePicture(glow::Size size);
  void Put(glow::Size size);
  void WaitForLastPut();

  xcb_connection_t* m_connection;
  xcb_window_t m_window;
  std::uint8_t m_depth;
  glow::Size m_clientSize;
  PutMethod m_method;
  present::GraphicsContext m_gc;

  // The picture: in shared memory, or on the heap for plain requests. Rows are not padded.
  std::optional<present::SharedImageMemory> m_shared;
  std::unique_ptr<glow::Pixel[]> m_heap;
  glow::SurfaceView m_picture;
  std::size_t m_pictureCapacity = 0;  // pixels

  // A round trip after each put, awaited before the picture is written again, so the server
  // has read the shared memory by then and requests never pile up faster than it draws.
  std::optional<xcb_get_input_focus_cookie_t> m_lastPut;
  std::string m_cornerText;
};

}  // namespace saver
