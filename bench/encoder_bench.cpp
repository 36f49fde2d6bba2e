// What encoding costs a frame, next to rendering it: quorvel-render's video and animation
// writers timed on frames of the animation at the window's size and at 1920 x 1080, each encoder
// with its own threads. Prints a table in milliseconds a frame.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "glow/surface.h"
#include "product/product.h"
#include "render/animation_writer.h"
#include "render/render_options.h"
#include "render/renderer.h"
#include "render/video_formats.h"
#include "render/video_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

// The same seed serves both sizes and every run, so that the figures of two runs can be compared.
constexpr std::uint32_t SEED = 20261215;
constexpr int WARM_UP_FRAMES = 60;  // discs and rings on the canvas, as in a running animation
constexpr int TIMED_FRAMES = 30;

// A file in the system's temporary folder, removed with its owner; the MP4 writer reads its
// file back by name, so an unnamed tmpfile() does not do.
class ScratchFile {
 public:
  ScratchFile() {
    // mkstemp writes the chosen name over the X's in place, so the pattern must be a writable
    // string, and m_path can be set only after the call.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvel-encoder-bench-XXXXXX").string();
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0 || (m_stream = ::fdopen(descriptor, "w+b")) == nullptr) {
      throw std::runtime_error("cannot make a scratch file in the temporary folder");
    }
    m_path = pattern;
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() {
    std::fclose(m_stream);
    ::unlink(m_path.c_str());
  }
  std::FILE* Stream() const { return m_stream; }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::FILE* m_stream = nullptr;
  std::filesystem::path m_path;
};

// The pictures are packed without padding: each holds width × height pixels, and its stride equals
// its width.
struct Frames {
  glow::Size size;
  std::vector<std::vector<glow::Pixel>> pictures;
  double renderMs;  // a frame of the renderer itself

  // The view borrows the picture's memory, so it is valid only as long as this object and its
  // vector stay unchanged.
  glow::ConstSurfaceView View(std::size_t i) const {
    return {pictures[i].data(), size.width, size.height, size.width};
  }
};

// The warm-up frames are rendered but neither timed nor kept. Of the frames that follow, only the
// call to RenderFrame lies between the two clock readings, so copying the picture out does not
// count in renderMs.
Frames RenderFrames(glow::Size size) {
  render::Renderer renderer;
  renderer.Initialise(size, SEED);
  for (int i = 0; i < WARM_UP_FRAMES; ++i) {
    renderer.RenderFrame(glow::SpotMode::Drop);
  }
  Frames frames{size, {}, 0};
  double total = 0;
  for (int i = 0; i < TIMED_FRAMES; ++i) {
    const auto start = Clock::now();
    const render::RenderedFrame frame = renderer.RenderFrame(glow::SpotMode::Drop);
    total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::vector<glow::Pixel> copy(static_cast<std::size_t>(size.width) * size.height);
    // Copying row by row drops whatever stride the renderer's picture has, which is what lets View
    // give the width as the stride.
    for (int y = 0; y < size.height; ++y) {
      std::copy(frame.picture.Row(y), frame.picture.Row(y) + size.width,
                copy.data() + static_cast<std::size_t>(y) * size.width);
    }
    frames.pictures.push_back(std::move(copy));
  }
  frames.renderMs = total / TIMED_FRAMES;
  return frames;
}

// Encodes every frame into the stream of the file at the path and finishes it.
using EncodeFunction = std::function<void(const Frames&, std::FILE*, const std::filesystem::path&)>;

struct Encoder {
  std::string name;
  EncodeFunction encode;
};

// The lambda keeps the bare pointer, so the extension must outlive it; the callers pass string
// literals. Opening and finishing the writer happen inside the returned function and so count in
// the encoder's time.
EncodeFunction Video(const char* extension, render::VideoCodec codec) {
  return [extension, codec](const Frames& frames, std::FILE* file,
                            const std::filesystem::path& path) {
    const render::VideoSettings settings{render::FindVideoContainer(extension), codec, frames.size,
                                         render::DEFAULT_FRAME_RATE, render::DEFAULT_VIDEO_QUALITY};
    render::VideoWriter writer(file, path, "bench", settings);
    for (std::size_t i = 0; i < frames.pictures.size(); ++i) {
      writer.AddFrame(frames.View(i));
    }
    writer.Finish();
  };
}

// No quality stands for lossless. The path goes unused because this writer is given the stream
// alone.
EncodeFunction Animation(std::optional<int> quality) {
  return [quality](const Frames& frames, std::FILE* file, const std::filesystem::path&) {
    render::AnimationWriter writer(
        file, "bench", render::AnimationSettings{frames.size, render::DEFAULT_FRAME_RATE, quality});
    for (std::size_t i = 0; i < frames.pictures.size(); ++i) {
      writer.AddFrame(frames.View(i));
    }
    writer.Finish();
  };
}

}  // namespace

int main() {
  const std::vector<Encoder> encoders{
      {"H.264 (libx264, MP4, quality 80)", Video("x.mp4", render::VideoCodec::H264)},
      {"VP9 (libvpx, WebM, quality 80)", Video("x.webm", render::VideoCodec::Vp9)},
      {"WebP animation, lossless", Animation(std::nullopt)},
      {"WebP animation, quality 80", Animation(80)},
  };
  // The table's heading and its render row are written out for exactly these two sizes in this
  // order; a change here needs the same change there.
  const glow::Size sizes[] = {product::PICTURE_SIZE, {1920, 1080}};

  // The pictures are all rendered before any encoder starts, so the encoders are given identical
  // input and rendering does not disturb their times.
  std::vector<Frames> frames;
  for (const glow::Size size : sizes) {
    frames.push_back(RenderFrames(size));
  }
  std::printf("| per frame | 768x348 | 1920x1080 |\n|---|---|---|\n");
  std::printf("| render (glow, present, disc) | %.2f ms | %.2f ms |\n", frames[0].renderMs,
              frames[1].renderMs);
  for (const Encoder& encoder : encoders) {
    std::printf("| %s |", encoder.name.c_str());
    for (const Frames& set : frames) {
      // A new file for each cell, since the size read below is that of the whole file and must not
      // include an earlier encoder's output.
      const ScratchFile file;
      const auto start = Clock::now();
      encoder.encode(set, file.Stream(), file.Path());
      const double ms =
          std::chrono::duration<double, std::milli>(Clock::now() - start).count() / TIMED_FRAMES;
      // The writer may leave the position anywhere, so the size is taken from the end of the file.
      // It includes the container's own overhead: 307200 bytes over 30 frames print as 10.0 KiB.
      std::fflush(file.Stream());
      std::fseek(file.Stream(), 0, SEEK_END);
      const long bytes = std::ftell(file.Stream());
      std::printf(" %.1f ms, %.1f KiB |", ms, static_cast<double>(bytes) / 1024 / TIMED_FRAMES);
    }
    std::printf("\n");
    // Shows each finished row at once even when the output goes to a pipe, as the next encoder can
    // take a while.
    std::fflush(stdout);
  }
  return 0;
}
