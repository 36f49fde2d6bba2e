/*
 * Copies each canvas into one of two alternating cairo images and, when there is a context, paints
 * it from there. Present gets the image to write from PictureImages, and PaintImage can show a
 * kept one without a new canvas.
 */
#include "linux/cairo_target.h"

#include <cstring>

#include "linux/gtk_handle.h"

namespace gtk_shell {

cairo_surface_t* PictureImages::Next(glow::Size size, int scale) {
  if (size != m_size) {
    // Both old images go at once, so Last has nothing to return until one of the new size is made.
    for (CairoSurfaceRef& image : m_images) {
      image.Reset();
    }
    m_size = size;
  }
  const int next = (m_last + 1) % COUNT;
  CairoSurfaceRef& image = m_images[next];
  if (!image) {
    CairoSurfaceRef made(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
    if (cairo_surface_status(made.Get()) != CAIRO_STATUS_SUCCESS) {
      return nullptr;
    }
    image = std::move(made);
  }
  cairo_surface_set_device_scale(image.Get(), scale, scale);
  // Moves on only after success, so a failed creation does not change which slot Last reads.
  m_last = next;
  return image.Get();
}

void CairoTarget::Present(glow::ConstSurfaceView canvas) {
  if (canvas.IsEmpty()) {
    return;
  }
  cairo_surface_t* const image = m_images.Next(canvas.GetSize(), m_scale);
  if (image == nullptr) {
    return;  // the frame goes on without being shown, as a failed blit would
  }
  // Cairo requires this flush before its pixels are written directly, and the mark_dirty
  // afterwards.
  cairo_surface_flush(image);
  unsigned char* const data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const std::size_t rowBytes = static_cast<std::size_t>(canvas.width) * sizeof(glow::Pixel);
  for (int y = 0; y < canvas.height; ++y) {
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, canvas.Row(y), rowBytes);
  }
  cairo_surface_mark_dirty(image);
  if (m_cr != nullptr) {
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(m_cr, image, 0, 0);
    cairo_paint(m_cr);
  }
}

void PaintImage(cairo_t* cr, cairo_surface_t* image) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  if (image != nullptr) {
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
  }
}

}  // namespace gtk_shell
