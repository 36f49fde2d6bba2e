/*
 * Blends the first frames of a clip with frames rendered past its end, so that the end runs into
 * the start. The calls have an order: Initialise, SkipClip once, then ClipFrame for frames 1, 2, 3
 * and so on. Each ClipFrame within the fade moves m_beyond on by one frame, so a skipped or
 * repeated call would pair the wrong pictures. The same `spots` must be passed throughout, as it
 * shapes the frames of both renderers.
 */
#include "render/seamless_loop.h"

#include <string>

#include "render/render_error.h"

namespace render {

namespace {

// One 8-bit channel of each pixel, at `shift`, blended and rounded.
constexpr glow::Pixel BlendChannel(glow::Pixel head, glow::Pixel tail, int shift,
                                   std::uint32_t weight, std::uint32_t total) {
  const std::uint32_t a = (head >> shift) & 0xFFu;
  const std::uint32_t b = (tail >> shift) & 0xFFu;
  // Adding total / 2 rounds to nearest: 255 and 0 at weight 1 of 2 give (255 + 0 + 1) / 2 = 128.
  // `total` must not be 0, nor `weight` exceed it, or the unsigned subtraction wraps.
  return ((a * weight + b * (total - weight) + total / 2) / total) << shift;
}

static_assert(BlendChannel(0xFF, 0x00, 0, 1, 2) == 0x80 &&
              BlendChannel(0x00, 0xFF, 0, 1, 3) == 0xAA);

}  // namespace

void CrossFade(glow::ConstSurfaceView head, glow::ConstSurfaceView tail, std::uint32_t weight,
               std::uint32_t total, glow::SurfaceView out) {
  for (int y = 0; y < out.height; ++y) {
    const glow::Pixel* a = head.Row(y);
    const glow::Pixel* b = tail.Row(y);
    glow::Pixel* o = out.Row(y);
    for (int x = 0; x < out.width; ++x) {
      o[x] = BlendChannel(a[x], b[x], 16, weight, total) |
             BlendChannel(a[x], b[x], 8, weight, total) |
             BlendChannel(a[x], b[x], 0, weight, total);
    }
  }
}

SeamlessLoop::SeamlessLoop(std::uint32_t clipFrames, std::uint32_t fadeFrames,
                           glow::AllocateFn allocate)
    : m_clipFrames(clipFrames),
      m_fadeFrames(fadeFrames),
      m_beyond(allocate),
      m_allocate(allocate) {}

bool SeamlessLoop::Initialise(glow::Size size, std::uint32_t seed,
                              std::optional<glow::ConstSurfaceView> start) {
  if (!m_beyond.Initialise(size, seed) || !m_blend.Create(size, m_allocate)) {
    return false;
  }
  if (start) {
    m_beyond.LoadPicture(*start);
  }
  return true;
}

void SeamlessLoop::SkipClip(glow::SpotMode spots,
                            const std::function<bool(std::uint32_t)>& beforeFrame) {
  for (std::uint32_t i = 1; i <= m_clipFrames; ++i) {
    if (!beforeFrame(i)) {
      throw RenderError("interrupted while rendering ahead for --loop, before frame " +
                        std::to_string(i) + " of " + std::to_string(m_clipFrames));
    }
    if (!m_beyond.RenderFrame(spots).glowed) {
      throw RenderError("out of memory for the glow pass in frame " + std::to_string(i) +
                        ", rendering ahead for --loop");
    }
  }
}

glow::ConstSurfaceView SeamlessLoop::ClipFrame(const RenderedFrame& frame, glow::SpotMode spots) {
  // With a fade of 0 frames every number passes this test, so CrossFade is never given a total of
  // 0.
  if (frame.number > m_fadeFrames) {
    return frame.picture;
  }
  const RenderedFrame beyond = m_beyond.RenderFrame(spots);
  if (!beyond.glowed) {
    throw RenderError("out of memory for the glow pass in frame " +
                      std::to_string(m_clipFrames + frame.number));
  }
  // In a fade of 50, frame 1 has weight 0 and is wholly the picture beyond the end; frame 50 has
  // 49 / 50.
  CrossFade(frame.picture, beyond.picture, frame.number - 1, m_fadeFrames, m_blend.View());
  return m_blend.ConstView();
}

}  // namespace render
