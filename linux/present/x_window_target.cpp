/*
 * Copies each canvas into a picture of its own, lets the overlay draw on that copy, and puts it
 * into an X window, through shared memory where that works and in plain requests otherwise. Each
 * put is followed by a request that has a reply; the next Present or ShowLastAgain waits for that
 * reply before it touches the picture, so at most one picture is under way. m_shown holds the size
 * last put, and while it is empty ShowLastAgain does nothing.
 */
#include "linux/present/x_window_target.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace present {

XWindowTarget::XWindowTarget(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth,
                             glow::Size clientSize, PutMethod preferred)
    : m_connection(connection),
      m_window(window),
      m_depth(depth),
      m_clientSize(clientSize),
      m_method(preferred) {
  if (m_method == PutMethod::SharedMemory && !SharedImageMemory::ServerOffersIt(connection)) {
    m_method = PutMethod::PlainRequests;
  }
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  // Copies made through this context then send no GraphicsExpose or NoExpose events.
  const std::uint32_t noExposures = 0;
  xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  m_gc = GraphicsContext(connection, gc);
}

bool XWindowTarget::MakePicture(glow::Size size) {
  const std::size_t pixels = static_cast<std::size_t>(size.width) * size.height;
  // Storage is kept while it is large enough: room for 1920 x 1080 is 2,073,600 pixels, so 1280 x
  // 720 with 921,600 reuses it. The stride becomes the new width, because Put sends rows that lie
  // without gaps.
  if (pixels <= m_pictureCapacity) {
    m_picture = {m_picture.pixels, size.width, size.height, size.width};
    return true;
  }
  // The views are cleared before their storage goes, so after a failed allocation ShowLastAgain
  // finds nothing to show instead of freed memory.
  m_picture = {};
  m_shown = {};
  m_pictureCapacity = 0;
  m_shared.reset();
  m_heap.reset();
  if (m_method == PutMethod::SharedMemory) {
    WaitForLastPut();
    m_shared = SharedImageMemory::Attach(m_connection, pixels * sizeof(glow::Pixel));
    if (m_shared) {
      m_picture = {static_cast<glow::Pixel*>(m_shared->Data()), size.width, size.height,
                   size.width};
    } else {
      // The change lasts: this call goes on to the heap below, and later pictures no longer try
      // shared memory.
      m_method = PutMethod::PlainRequests;
    }
  }
  if (m_method == PutMethod::PlainRequests) {
    m_heap.reset(new (std::nothrow) glow::Pixel[pixels]);
    if (m_heap == nullptr) {
      return false;
    }
    m_picture = {m_heap.get(), size.width, size.height, size.width};
  }
  m_pictureCapacity = pixels;
  return true;
}

// The X server handles a client's requests in order, so the reply to the focus query means that
// the put before it is done and the shared pixels are no longer being read. The focus itself is
// ignored.
void XWindowTarget::WaitForLastPut() {
  if (m_lastPut) {
    XReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(m_connection, *m_lastPut, nullptr));
    m_lastPut.reset();
  }
}

void XWindowTarget::CopyRow(glow::Pixel* to, const glow::Pixel* from, int width) const {
  if (m_depth != ALPHA_DEPTH) {
    std::memcpy(to, from, static_cast<std::size_t>(width) * sizeof(glow::Pixel));
    return;
  }
  // A 32-bit window's top byte is its alpha: opaque, or a compositing manager lets the desktop
  // through.
  for (int x = 0; x < width; ++x) {
    to[x] = from[x] | OPAQUE;
  }
}

void XWindowTarget::Present(glow::ConstSurfaceView canvas) {
  if (canvas.IsEmpty()) {
    return;
  }
  WaitForLastPut();
  if (!MakePicture(canvas.GetSize())) {
    return;
  }
  for (int y = 0; y < canvas.height; ++y) {
    CopyRow(m_picture.Row(y), canvas.Row(y), canvas.width);
  }
  if (m_overlay != nullptr) {
    m_overlay->DrawOver(m_picture);
  }
  PutAndAskBack(canvas.GetSize());
}

void XWindowTarget::ShowLastAgain() {
  if (m_shown.IsEmpty()) {
    return;
  }
  WaitForLastPut();
  if (m_overlay != nullptr) {
    m_overlay->DrawAgain(m_picture);
  }
  PutAndAskBack(m_shown);
}

void XWindowTarget::PutAndAskBack(glow::Size size) {
  Put(size);
  m_shown = size;
  m_lastPut = xcb_get_input_focus(m_connection);
  xcb_flush(m_connection);
}

void XWindowTarget::Put(glow::Size size) {
  const auto width = static_cast<std::uint16_t>(size.width);
  if (m_method == PutMethod::SharedMemory) {
    xcb_shm_put_image(m_connection, m_window, m_gc.Get(), width,
                      static_cast<std::uint16_t>(size.height), 0, 0, width,
                      static_cast<std::uint16_t>(size.height), 0, 0, m_depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_shared->Segment(), 0);
    return;
  }
  // A request carries at most the server's maximum length (in 4-byte units, with BIG-REQUESTS
  // where offered); so the picture goes in bands of whole rows of about a mebibyte.
  constexpr std::size_t PUT_HEADER_BYTES = 24;
  constexpr std::size_t BAND_BYTES = std::size_t{1} << 20;
  const std::size_t maximumBytes = std::min(
      BAND_BYTES, static_cast<std::size_t>(xcb_get_maximum_request_length(m_connection)) * 4);
  const std::size_t rowBytes = static_cast<std::size_t>(size.width) * sizeof(glow::Pixel);
  // A row of 1920 pixels takes 7,680 bytes, so a mebibyte less the header holds 136 of them, and
  // 1080 rows go as seven bands of 136 and one of 128.
  const int bandRows =
      static_cast<int>(std::max<std::size_t>(1, (maximumBytes - PUT_HEADER_BYTES) / rowBytes));
  for (int top = 0; top < size.height; top += bandRows) {
    const int rows = std::min(bandRows, size.height - top);
    xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc.Get(), width,
                  static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, m_depth,
                  static_cast<std::uint32_t>(rowBytes * rows),
                  reinterpret_cast<const std::uint8_t*>(m_picture.Row(top)));
  }
}

}  // namespace present
