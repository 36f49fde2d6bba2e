/*
 * Sets up one libswscale context for a fixed size and target format, then reuses it for each
 * picture. The constructor sets the options before sws_init_context, which builds the conversion
 * from them, and gives the source frame a format and size but no pixels. Convert points that
 * shared frame at the caller's rows, so calls on one converter must not overlap.
 */
#include "render/colour_converter.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <new>
#include <string>

#include "cli/text_parsing.h"
#include "glow/usable_cores.h"
#include "render/render_error.h"

namespace render {

namespace {

constexpr AVPixelFormat PICTURE_FORMAT = AV_PIX_FMT_BGR0;

}  // namespace

ColourConverter::ColourConverter(glow::Size size, AVPixelFormat format, int threads)
    : m_size(size), m_scaler(sws_alloc_context()), m_source(av_frame_alloc()) {
  if (!m_scaler || !m_source) {
    throw std::bad_alloc();
  }
  SwsContext* const scaler = m_scaler.get();
  const int sliced = threads > 0 ? threads : glow::UsableCores();
  // Source and target sizes are equal, so only 4:2:0 chroma is resampled. The chain stops at the
  // first option refused, and the context is then never initialised.
  const bool set = av_opt_set_int(scaler, "srcw", size.width, 0) >= 0 &&
                   av_opt_set_int(scaler, "srch", size.height, 0) >= 0 &&
                   av_opt_set_int(scaler, "dstw", size.width, 0) >= 0 &&
                   av_opt_set_int(scaler, "dsth", size.height, 0) >= 0 &&
                   av_opt_set_int(scaler, "src_format", PICTURE_FORMAT, 0) >= 0 &&
                   av_opt_set_int(scaler, "dst_format", format, 0) >= 0 &&
                   av_opt_set_int(scaler, "sws_flags",
                                  SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, 0) >= 0 &&
                   av_opt_set_int(scaler, "threads", sliced, 0) >= 0;
  if (!set || sws_init_context(scaler, nullptr, nullptr) < 0) {
    throw RenderError("libswscale cannot convert a " + cli::SizeText(size) + " picture");
  }
  // BGR0 to BGR0 involves no YUV matrix. The factors below are 16.16 fixed point, where 1 << 16 is
  // 1.0.
  if (format != PICTURE_FORMAT) {
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // RGB in full range, YUV in limited range; brightness, contrast and saturation unchanged.
    sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  }
  m_source->format = PICTURE_FORMAT;
  m_source->width = size.width;
  m_source->height = size.height;
}

void ColourConverter::Convert(const std::uint8_t* source, int stride, AVFrame& frame) {
  // The frame only lends the picture's rows to libswscale for this call.
  m_source->data[0] = const_cast<std::uint8_t*>(source);
  m_source->linesize[0] = stride;
  const int converted = sws_scale_frame(m_scaler.get(), &frame, m_source.get());
  // Cleared before the result is checked, so that a throw leaves no pointer to the caller's rows
  // either.
  m_source->data[0] = nullptr;
  if (converted < 0) {
    throw RenderError("libswscale cannot convert a " + cli::SizeText(m_size) + " picture");
  }
}

}  // namespace render
