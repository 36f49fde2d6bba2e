#include "render/video_writer.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/quoted_text.h"
#include "cli/text_parsing.h"
#include "render/av_owners.h"
#include "render/colour_converter.h"
#include "render/encoder_settings.h"
#include "render/frame_pacing.h"
#include "render/render_error.h"

namespace render {

namespace {

// 0x00RRGGBB words lie in memory as B, G, R and an unused byte on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "pixels are read as BGR0 bytes");
constexpr int IO_BUFFER_BYTES = 1 << 16;

std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Where the muxer's bytes go: the output's stream, with the first write error kept.
struct StreamSink {
  std::FILE* stream;
  int error = 0;
};

// The bytes go on to the file at once: a full disk is noticed with the first packets, and the MP4
// muxer's second pass, which reads the file again, finds everything written.
int WritePacket(void* opaque, std::uint8_t* data, int size) {
  auto* sink = static_cast<StreamSink*>(opaque);
  errno = 0;
  if (std::fwrite(data, 1, static_cast<std::size_t>(size), sink->stream) !=
          static_cast<std::size_t>(size) ||
      std::fflush(sink->stream) != 0) {
    sink->error = errno != 0 ? errno : EIO;
    return AVERROR(sink->error);
  }
  return size;
}

// MP4 and Matroska go back to the start to write sizes and the index once the frames are in.
std::int64_t SeekStream(void* opaque, std::int64_t offset, int whence) {
  auto* sink = static_cast<StreamSink*>(opaque);
  if ((whence & AVSEEK_SIZE) != 0) {
    return -1;
  }
  if (std::fflush(sink->stream) != 0 ||
      ::fseeko(sink->stream, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) {
    sink->error = errno != 0 ? errno : EIO;
    return AVERROR(sink->error);
  }
  return ::ftello(sink->stream);
}

}  // namespace

int ConstantRateFactor(VideoCodec codec, int quality) {
  const int maxCrf = InfoOf(codec).maxCrf;
  return (maxCrf * (MAX_QUALITY - quality) + MAX_QUALITY / 2) / MAX_QUALITY;
}

glow::Size CodedSize(VideoCodec codec, glow::Size size) {
  if (!InfoOf(codec).needsEvenSides) {
    return size;
  }
  return {size.width + size.width % 2, size.height + size.height % 2};
}

struct VideoWriter::State {
  std::string name;
  StreamSink sink;
  glow::Size pictureSize;
  glow::Size codedSize;
  IoContextOwner io;
  FormatContextOwner format;
  CodecContextOwner codec;
  FrameOwner frame;
  PacketOwner packet;
  std::optional<ColourConverter> converter;
  AVStream* stream = nullptr;
  // The picture with its last column and row repeated, where the coded size is larger.
  std::vector<glow::Pixel> padded;
  std::uint32_t animationRate = 0;
  std::uint32_t outputRate = 0;
  std::uint64_t picturesAdded = 0;
  std::int64_t nextPts = 0;
  bool seekable = true;

  [[noreturn]] void Fail(const std::string& why) const {
    throw RenderError("cannot write " + cli::QuotedText(name) + ": " + why);
  }
  [[noreturn]] void FailWriting(int code) const {
    Fail(sink.error != 0 ? std::string(std::strerror(sink.error)) : AvErrorText(code));
  }

  // The encoder the codec names, as this system's FFmpeg libraries have it.
  const AVCodec* FindEncoder(const VideoSettings& settings) const {
    const VideoCodecInfo& info = InfoOf(settings.codec);
    const AVCodec* encoder = avcodec_find_encoder_by_name(std::string(info.encoder).c_str());
    if (encoder == nullptr) {
      Fail("this system's FFmpeg libraries have no " + std::string(info.title) + " encoder (" +
           std::string(info.encoder) + ")");
    }
    return encoder;
  }

  // The muxer writes through the stream; it opens the file by this address only to read it back.
  // A stream that cannot be gone back in (a pipe, a FIFO) gets a container without its index.
  void CreateMuxer(const std::filesystem::path& file, const VideoSettings& settings) {
    seekable = !file.empty();
    const std::string address = seekable ? "file:" + file.string() : "pipe:";
    AVFormatContext* context = nullptr;
    const int allocated = avformat_alloc_output_context2(
        &context, nullptr, std::string(settings.container->muxer).c_str(), address.c_str());
    format.reset(context);
    if (allocated < 0 || context == nullptr) {
      Fail("this system's FFmpeg libraries cannot write " + std::string(settings.container->title) +
           " files");
    }
  }

  // The encoder at the coded size and the output's frame rate, with the codec's settings.
  void OpenEncoder(const AVCodec* encoder, const VideoSettings& settings) {
    codec.reset(avcodec_alloc_context3(encoder));
    frame.reset(av_frame_alloc());
    packet.reset(av_packet_alloc());
    if (!codec || !frame || !packet) {
      throw std::bad_alloc();
    }
    codec->width = codedSize.width;
    codec->height = codedSize.height;
    codec->time_base = {1, static_cast<int>(settings.frameRate)};
    codec->framerate = {static_cast<int>(settings.frameRate), 1};
    if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
      codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AvOptions codecOptions;
    ConfigureEncoder(settings.codec, ConstantRateFactor(settings.codec, settings.quality),
                     settings.frameRate, settings.keyframeTenths, codecOptions, *codec);
    const int opened = avcodec_open2(codec.get(), encoder, codecOptions.Address());
    if (opened < 0) {
      Fail("the " + std::string(InfoOf(settings.codec).title) + " encoder refuses a " +
           cli::SizeText(codedSize) + " picture (" + AvErrorText(opened) + ")");
    }
  }

  // The container's one stream, described by the open encoder.
  void AddStream() {
    stream = avformat_new_stream(format.get(), nullptr);
    if (stream == nullptr) {
      throw std::bad_alloc();
    }
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    // Players pick the default track; Matroska would otherwise mark the only one as not default.
    stream->disposition = AV_DISPOSITION_DEFAULT;
    const int copied = avcodec_parameters_from_context(stream->codecpar, codec.get());
    if (copied < 0) {
      Fail(AvErrorText(copied));
    }
  }

  // The muxer's bytes through the sink, and the container's header written.
  void StartMuxer(const VideoSettings& settings) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER_BYTES));
    if (buffer == nullptr) {
      throw std::bad_alloc();
    }
    io.reset(avio_alloc_context(buffer, IO_BUFFER_BYTES, 1, &sink, nullptr, WritePacket,
                                seekable ? SeekStream : nullptr));
    if (!io) {
      av_free(buffer);
      throw std::bad_alloc();
    }
    format->pb = io.get();
    AvOptions muxerOptions;
    if (!settings.container->muxerOptions.empty() &&
        av_dict_parse_string(muxerOptions.Address(),
                             std::string(settings.container->muxerOptions).c_str(), "=", ":",
                             0) < 0) {
      throw std::bad_alloc();
    }
    const int header = avformat_write_header(format.get(), muxerOptions.Address());
    if (header < 0 && sink.error != 0) {
      FailWriting(header);
    }
    if (header < 0) {
      Fail("the " + std::string(settings.container->title) + " muxer refused the " +
           std::string(InfoOf(settings.codec).title) + " stream (" + AvErrorText(header) + ")");
    }
  }

  // The frame the encoder takes, in its pixel format and colours.
  void MakeFrame() {
    frame->format = codec->pix_fmt;
    frame->width = codedSize.width;
    frame->height = codedSize.height;
    frame->color_range = codec->color_range;
    frame->colorspace = codec->colorspace;
    frame->color_primaries = codec->color_primaries;
    frame->color_trc = codec->color_trc;
    frame->chroma_location = codec->chroma_sample_location;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
      throw std::bad_alloc();
    }
  }

  // The converter from pixels to the frame, and the padded picture where the sizes differ.
  void MakeConverter() {
    try {
      converter.emplace(codedSize, codec->pix_fmt);
    } catch (const RenderError& error) {
      Fail(error.what());
    }
    if (codedSize != pictureSize) {
      padded.resize(static_cast<std::size_t>(codedSize.width) *
                    static_cast<std::size_t>(codedSize.height));
    }
  }

  // Hands every packet the encoder has ready to the muxer.
  void DrainPackets() {
    for (;;) {
      const int received = avcodec_receive_packet(codec.get(), packet.get());
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
        return;
      }
      if (received < 0) {
        Fail("the encoder failed: " + AvErrorText(received));
      }
      av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      const int written = av_interleaved_write_frame(format.get(), packet.get());
      if (written < 0) {
        FailWriting(written);
      }
    }
  }
};

VideoWriter::VideoWriter(std::FILE* stream, const std::filesystem::path& file,
                         const std::filesystem::path& name, const VideoSettings& settings)
    : m_state(std::make_unique<State>()) {
  State& state = *m_state;
  state.name = name.string();
  state.sink.stream = stream;
  state.pictureSize = settings.size;
  state.animationRate = settings.animationRate;
  state.outputRate = settings.frameRate;
  state.codedSize = CodedSize(settings.codec, settings.size);

  // The libraries would print their own notes on the error stream; failures come back as codes
  // and are reported in the renderer's one line instead.
  av_log_set_level(AV_LOG_QUIET);

  const AVCodec* encoder = state.FindEncoder(settings);
  state.CreateMuxer(file, settings);
  state.OpenEncoder(encoder, settings);
  state.AddStream();
  state.StartMuxer(settings);
  state.MakeFrame();
  state.MakeConverter();
}

VideoWriter::~VideoWriter() = default;

glow::Size VideoWriter::EncodedSize() const {
  return m_state->codedSize;
}

bool VideoWriter::Streamed() const {
  return !m_state->seekable;
}

void VideoWriter::AddFrame(glow::ConstSurfaceView picture) {
  State& state = *m_state;
  const std::uint8_t* source = reinterpret_cast<const std::uint8_t*>(picture.pixels);
  int sourceStride = static_cast<int>(picture.stride * static_cast<int>(sizeof(glow::Pixel)));
  if (!state.padded.empty()) {
    // The odd side grows by a copy of its last column or row, so the edge does not bleed into a
    // black or grey border when chroma is shared between two pixels.
    const int width = state.codedSize.width;
    for (int y = 0; y < state.codedSize.height; ++y) {
      const glow::Pixel* row = picture.Row(std::min(y, picture.height - 1));
      glow::Pixel* out = state.padded.data() + static_cast<std::size_t>(y) * width;
      std::copy(row, row + picture.width, out);
      std::fill(out + picture.width, out + width, row[picture.width - 1]);
    }
    source = reinterpret_cast<const std::uint8_t*>(state.padded.data());
    sourceStride = width * static_cast<int>(sizeof(glow::Pixel));
  }

  if (av_frame_make_writable(state.frame.get()) < 0) {
    throw std::bad_alloc();
  }
  state.converter->Convert(source, sourceStride, *state.frame);
  // The picture is held for every output frame that starts within its time.
  const std::uint64_t held =
      HeldFrames(state.picturesAdded++, state.animationRate, state.outputRate);
  for (std::uint64_t copy = 0; copy < held; ++copy) {
    state.frame->pts = state.nextPts++;
    const int sent = avcodec_send_frame(state.codec.get(), state.frame.get());
    if (sent < 0) {
      state.Fail("the encoder refused frame " + std::to_string(state.nextPts) + " (" +
                 AvErrorText(sent) + ")");
    }
    state.DrainPackets();
  }
}

void VideoWriter::Finish() {
  State& state = *m_state;
  const int flushed = avcodec_send_frame(state.codec.get(), nullptr);
  if (flushed < 0 && flushed != AVERROR_EOF) {
    state.Fail("the encoder failed: " + AvErrorText(flushed));
  }
  state.DrainPackets();
  const int trailer = av_write_trailer(state.format.get());
  if (trailer < 0) {
    state.FailWriting(trailer);
  }
  avio_flush(state.io.get());
  if (state.sink.error != 0 || state.io->error < 0) {
    state.FailWriting(state.io->error);
  }
}

}  // namespace render
