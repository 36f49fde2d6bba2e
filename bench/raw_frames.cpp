// Writes the renderer's frames as raw BGRX words to standard output, for FFmpeg alone to encode
// the same frames quorvel-render encodes (bench/encoder_table).
//
// usage: raw-frames WxH FRAMES SEED
#include <cstdio>
#include <cstdlib>

#include "render/renderer.h"

int main(int argc, char** argv) {
  int width = 0;
  int height = 0;
  if (argc != 4 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "usage: raw-frames WxH FRAMES SEED\n");
    return 2;
  }
  const long frames = std::atol(argv[2]);
  render::Renderer renderer;
  if (!renderer.Initialise({width, height}, static_cast<std::uint32_t>(std::atol(argv[3])))) {
    std::fprintf(stderr, "raw-frames: %dx%d does not fit in memory\n", width, height);
    return 2;
  }
  for (long i = 0; i < frames; ++i) {
    const render::RenderedFrame frame = renderer.RenderFrame(glow::SpotMode::Drop);
    for (int y = 0; y < height; ++y) {
      if (std::fwrite(frame.picture.Row(y), sizeof(glow::Pixel), static_cast<std::size_t>(width),
                      stdout) != static_cast<std::size_t>(width)) {
        return 1;
      }
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
