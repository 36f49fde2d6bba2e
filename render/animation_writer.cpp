#include "render/animation_writer.h"

#include <webp/encode.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "cli/quoted_text.h"
#include "cli/text_parsing.h"
#include "render/render_error.h"
#include "render/webp_chunks.h"

namespace render {

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as BGRX bytes");

// libwebp's lossless effort, 0 (fastest) to 9; the glow's smooth dark areas compress well
// already at a low level, and a higher one costs several times the time for a few per cent.
constexpr int LOSSLESS_LEVEL = 1;
// libwebp's lossy effort, 0 to 6; 6 gains well under 1 % in size on the glow.
constexpr int LOSSY_METHOD = 4;
constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000;  // the canvas's own start
constexpr std::uint16_t LOOP_FOREVER = 0;

// A WebPPicture whose pixel memory is freed with it.
class Picture {
 public:
  Picture() {
    if (!WebPPictureInit(&m_picture)) {
      throw std::bad_alloc();
    }
    // Makes the import fill the ARGB plane instead of YUV, so lossless encoding starts from the
    // exact colours.
    m_picture.use_argb = 1;
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() { WebPPictureFree(&m_picture); }
  WebPPicture& Get() { return m_picture; }

 private:
  WebPPicture m_picture;
};

// libwebp's writer callback: appends the encoded bytes to the vector in custom_ptr. No exception
// may cross into libwebp, so a refused allocation is reported as a failed write.
int AppendEncoded(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
  try {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(picture->custom_ptr);
    bytes->insert(bytes->end(), data, data + size);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::string EncodingError(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
      return "out of memory";
    // AppendEncoded returns 0 only when its vector cannot grow, so a bad write means memory here,
    // not the disk.
    case VP8_ENC_ERROR_BAD_WRITE:
      return "out of memory for the encoded frame";
    case VP8_ENC_ERROR_FILE_TOO_BIG:
      return "the frame is too large for WebP";
    default:
      return "libwebp error " + std::to_string(static_cast<int>(error));
  }
}

}  // namespace

// Adding half the rate rounds to the nearest millisecond. At 30 a second, frames 0 to 3 start at
// 0, 33, 67 and 100. The product is taken in 64 bits so that a large index cannot overflow it;
// `frameRate` must not be 0.
int FrameStartMs(std::uint32_t index, std::uint32_t frameRate) {
  return static_cast<int>((std::uint64_t{index} * 1000 + frameRate / 2) / frameRate);
}

struct AnimationWriter::State {
  std::FILE* stream = nullptr;
  std::string name;
  AnimationSettings settings;
  WebPConfig config;
  std::uint32_t frames = 0;
  std::uint64_t fileBytes = 0;  // written so far

  [[noreturn]] void Fail(const std::string& why) const {
    throw RenderError("cannot write " + cli::QuotedText(name) + ": " + why);
  }

  void Write(std::span<const std::uint8_t> bytes) {
    // A short write need not set errno; clearing it first keeps an older error out of the message,
    // and EIO stands in.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
      Fail(std::strerror(errno != 0 ? errno : EIO));
    }
    fileBytes += bytes.size();
  }
  void Write(const std::string& bytes) {
    Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  }
};

AnimationWriter::AnimationWriter(std::FILE* stream, const std::filesystem::path& name,
                                 const AnimationSettings& settings)
    : m_state(std::make_unique<State>()) {
  State& state = *m_state;
  state.stream = stream;
  state.name = name.string();
  state.settings = settings;
  if (settings.size.width > WEBP_MAX_DIMENSION || settings.size.height > WEBP_MAX_DIMENSION) {
    state.Fail("a WebP picture is at most " + std::to_string(WEBP_MAX_DIMENSION) +
               " pixels a side, not " + cli::SizeText(settings.size));
  }
  // The file's size goes into its first bytes once the last frame is written.
  if (::fseeko(stream, 0, SEEK_CUR) != 0) {
    state.Fail("an animated WebP needs a file it can go back in to write its size at the end, " +
               std::string(errno == ESPIPE ? "not a pipe or socket" : std::strerror(errno)));
  }

  if (!WebPConfigInit(&state.config)) {
    state.Fail("this system's libwebp does not match the one the program was built with");
  }
  if (settings.quality) {
    state.config.lossless = 0;
    state.config.quality = static_cast<float>(*settings.quality);
    state.config.method = LOSSY_METHOD;
  } else if (!WebPConfigLosslessPreset(&state.config, LOSSLESS_LEVEL)) {
    state.Fail("libwebp refused its lossless settings");
  }
  // Frames are encoded side by side (OrderedEncoders); a helper thread inside each encoding
  // would only add threads, and the bytes are the same either way.
  state.config.thread_level = 0;
  if (!WebPValidateConfig(&state.config)) {
    state.Fail("libwebp refused its settings");
  }

  state.Write(webp_chunks::AnimationHeader(settings.size, OPAQUE_BLACK, LOOP_FOREVER));
}

// Defined here, where State is complete, as unique_ptr needs. It neither fills in the size nor
// closes the stream.
AnimationWriter::~AnimationWriter() = default;

void AnimationWriter::AddFrame(glow::ConstSurfaceView picture) {
  AddEncodedFrame(EncodeFrame(picture, m_state->frames + 1));
}

std::vector<std::uint8_t> AnimationWriter::EncodeFrame(glow::ConstSurfaceView picture,
                                                       std::uint32_t number) const {
  const State& state = *m_state;
  // A picture of its own for each call, so that frames can be encoded on several threads.
  Picture still;
  WebPPicture& frame = still.Get();
  frame.width = state.settings.size.width;
  frame.height = state.settings.size.height;
  std::vector<std::uint8_t> encoded;
  frame.writer = AppendEncoded;
  frame.custom_ptr = &encoded;
  if (!WebPPictureImportBGRX(&frame, reinterpret_cast<const std::uint8_t*>(picture.pixels),
                             static_cast<int>(picture.stride * sizeof(glow::Pixel)))) {
    throw std::bad_alloc();
  }
  if (!WebPEncode(&state.config, &frame)) {
    state.Fail("the WebP encoder failed on frame " + std::to_string(number) + " (" +
               EncodingError(frame.error_code) + ")");
  }
  if (webp_chunks::ImageChunks(encoded).empty()) {
    state.Fail("the WebP encoder wrote no picture for frame " + std::to_string(number));
  }
  return encoded;
}

void AnimationWriter::AddEncodedFrame(const std::vector<std::uint8_t>& encoded) {
  State& state = *m_state;
  const std::span<const std::uint8_t> image = webp_chunks::ImageChunks(encoded);
  const int durationMs = FrameStartMs(state.frames + 1, state.settings.frameRate) -
                         FrameStartMs(state.frames, state.settings.frameRate);
  const std::string header =
      webp_chunks::FullFrameHeader(state.settings.size, durationMs, image.size());
  if (state.fileBytes + header.size() + image.size() > webp_chunks::MAX_FILE_BYTES) {
    state.Fail("an animated WebP holds at most 4 GiB, and frame " +
               std::to_string(state.frames + 1) + " goes past it");
  }
  state.Write(header);
  state.Write(image);
  ++state.frames;
}

void AnimationWriter::Finish() {
  State& state = *m_state;
  // These four bytes replace ones already counted in the header, so they bypass Write, which would
  // add them to `fileBytes` again. The last seek puts the stream back at the file's end.
  const std::array<std::uint8_t, 4> size = webp_chunks::RiffSize(state.fileBytes);
  errno = 0;
  if (std::fflush(state.stream) != 0 ||
      ::fseeko(state.stream, webp_chunks::RIFF_SIZE_OFFSET, SEEK_SET) != 0 ||
      std::fwrite(size.data(), 1, size.size(), state.stream) != size.size() ||
      std::fflush(state.stream) != 0 ||
      ::fseeko(state.stream, static_cast<off_t>(state.fileBytes), SEEK_SET) != 0) {
    state.Fail(std::strerror(errno != 0 ? errno : EIO));
  }
}

}  // namespace render
