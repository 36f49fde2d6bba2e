#include "render/animation_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "cli/quoted_text.h"
#include "cli/text_parsing.h"
#include "render/render_error.h"

namespace render {

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as BGRX bytes");

// libwebp's lossless effort, 0 (fastest) to 9; the glow's smooth dark areas compress well
// already at a low level, and a higher one costs several times the time for a few per cent.
constexpr int LOSSLESS_LEVEL = 1;
// libwebp's lossy effort, 0 to 6.
constexpr int LOSSY_METHOD = 4;

struct EncoderRelease {
  void operator()(WebPAnimEncoder* encoder) const noexcept { WebPAnimEncoderDelete(encoder); }
};

// A WebPPicture whose pixel memory is freed with it.
class Picture {
 public:
  Picture() {
    if (!WebPPictureInit(&m_picture)) {
      throw std::bad_alloc();
    }
    m_picture.use_argb = 1;
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() { WebPPictureFree(&m_picture); }
  WebPPicture& Get() { return m_picture; }

 private:
  WebPPicture m_picture;
};

// The assembled file's bytes, freed with it.
class Data {
 public:
  Data() { WebPDataInit(&m_data); }
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;
  ~Data() { WebPDataClear(&m_data); }
  WebPData& Get() { return m_data; }

 private:
  WebPData m_data;
};

}  // namespace

int FrameStartMs(std::uint32_t index, std::uint32_t frameRate) {
  return static_cast<int>((std::uint64_t{index} * 1000 + frameRate / 2) / frameRate);
}

struct AnimationWriter::State {
  std::string name;
  AnimationSettings settings;
  WebPConfig config;
  std::unique_ptr<WebPAnimEncoder, EncoderRelease> encoder;
  Picture picture;
  std::uint32_t frames = 0;

  [[noreturn]] void Fail(const std::string& why) const {
    throw RenderError("cannot write " + cli::QuotedText(name) + ": " + why);
  }
  std::string EncoderError() const {
    const char* text = WebPAnimEncoderGetError(encoder.get());
    return text != nullptr && *text != '\0' ? text : "libwebp failed";
  }
};

AnimationWriter::AnimationWriter(const std::filesystem::path& name,
                                 const AnimationSettings& settings)
    : m_state(std::make_unique<State>()) {
  State& state = *m_state;
  state.name = name.string();
  state.settings = settings;
  if (settings.size.width > WEBP_MAX_DIMENSION || settings.size.height > WEBP_MAX_DIMENSION) {
    state.Fail("a WebP picture is at most " + std::to_string(WEBP_MAX_DIMENSION) +
               " pixels a side, not " + cli::SizeText(settings.size));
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
  state.config.thread_level = 1;
  if (!WebPValidateConfig(&state.config)) {
    state.Fail("libwebp refused its settings");
  }

  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) {
    state.Fail("this system's libwebpmux does not match the one the program was built with");
  }
  options.anim_params.loop_count = 0;        // forever
  options.anim_params.bgcolor = 0xFF000000;  // opaque black, the canvas's own start
  options.allow_mixed = 0;
  state.encoder.reset(WebPAnimEncoderNew(settings.size.width, settings.size.height, &options));
  if (!state.encoder) {
    state.Fail("libwebp cannot make a " + cli::SizeText(settings.size) + " animation");
  }
  state.picture.Get().width = settings.size.width;
  state.picture.Get().height = settings.size.height;
}

AnimationWriter::~AnimationWriter() = default;

void AnimationWriter::AddFrame(glow::ConstSurfaceView picture) {
  State& state = *m_state;
  WebPPicture& frame = state.picture.Get();
  if (!WebPPictureImportBGRX(&frame, reinterpret_cast<const std::uint8_t*>(picture.pixels),
                             static_cast<int>(picture.stride * sizeof(glow::Pixel)))) {
    throw std::bad_alloc();
  }
  if (!WebPAnimEncoderAdd(state.encoder.get(), &frame,
                          FrameStartMs(state.frames, state.settings.frameRate), &state.config)) {
    state.Fail("the WebP encoder failed on frame " + std::to_string(state.frames + 1) + " (" +
               state.EncoderError() + ")");
  }
  ++state.frames;
}

void AnimationWriter::Finish(std::FILE* stream) {
  State& state = *m_state;
  // The end of the last frame's time is given as a frame without a picture.
  if (!WebPAnimEncoderAdd(state.encoder.get(), nullptr,
                          FrameStartMs(state.frames, state.settings.frameRate), nullptr)) {
    state.Fail("the WebP encoder failed (" + state.EncoderError() + ")");
  }
  Data data;
  if (!WebPAnimEncoderAssemble(state.encoder.get(), &data.Get())) {
    state.Fail("the WebP encoder failed to assemble the file (" + state.EncoderError() + ")");
  }
  if (std::fwrite(data.Get().bytes, 1, data.Get().size, stream) != data.Get().size) {
    state.Fail(std::strerror(errno != 0 ? errno : EIO));
  }
}

}  // namespace render
