/*
 * Copies each presented canvas into a new cairo image, paints it if there is a context, and keeps
 * it for TakeImage. PaintImage later shows such an image without another frame.
 */
#include "linux/cairo_target.h"

#include <cstring>

#include "linux/gtk_handle.h"

namespace gtk_shell {

void CairoTarget::Present(glow::ConstSurfaceView canvas) {
  if (canvas.IsEmpty()) {
    return;
  }
  CairoSurfaceRef image(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, canvas.width, canvas.height));
  if (cairo_surface_status(image.Get()) != CAIRO_STATUS_SUCCESS) {
    return;  // the frame goes on without being shown, as a failed blit would
  }
  cairo_surface_flush(image.Get());
  unsigned char* const data = cairo_image_surface_get_data(image.Get());
  // Cairo may pad its rows, so the destination advances by stride while only rowBytes are copied.
  const int stride = cairo_image_surface_get_stride(image.Get());
  const std::size_t rowBytes = static_cast<std::size_t>(canvas.width) * sizeof(glow::Pixel);
  for (int y = 0; y < canvas.height; ++y) {
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, canvas.Row(y), rowBytes);
  }
  cairo_surface_mark_dirty(image.Get());
  // At scale 2, an 800-pixel row spans 400 cairo units.
  cairo_surface_set_device_scale(image.Get(), m_scale, m_scale);
  if (m_cr != nullptr) {
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(m_cr, image.Get(), 0, 0);
    cairo_paint(m_cr);
  }
  // The context's source holds its own reference, so moving ours leaves the painted image alive.
  m_image = std::move(image);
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
