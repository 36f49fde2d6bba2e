// Move-only owners for the FFmpeg objects the video writer holds, each released by its own call.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace render {

struct CodecContextRelease {
  void operator()(AVCodecContext* context) const noexcept { avcodec_free_context(&context); }
};
struct FrameRelease {
  void operator()(AVFrame* frame) const noexcept { av_frame_free(&frame); }
};
struct PacketRelease {
  void operator()(AVPacket* packet) const noexcept { av_packet_free(&packet); }
};
struct ScalerRelease {
  void operator()(SwsContext* scaler) const noexcept { sws_freeContext(scaler); }
};
// Frees the muxer's state only: its I/O context has an owner of its own.
struct FormatContextRelease {
  void operator()(AVFormatContext* format) const noexcept { avformat_free_context(format); }
};
// An I/O context made by avio_alloc_context, with the buffer it was given or grew.
struct IoContextRelease {
  void operator()(AVIOContext* io) const noexcept {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

using CodecContextOwner = std::unique_ptr<AVCodecContext, CodecContextRelease>;
using FrameOwner = std::unique_ptr<AVFrame, FrameRelease>;
using PacketOwner = std::unique_ptr<AVPacket, PacketRelease>;
using ScalerOwner = std::unique_ptr<SwsContext, ScalerRelease>;
using FormatContextOwner = std::unique_ptr<AVFormatContext, FormatContextRelease>;
using IoContextOwner = std::unique_ptr<AVIOContext, IoContextRelease>;

// Options handed to an FFmpeg call, freed however the call ends.
class AvOptions {
 public:
  AvOptions() = default;
  AvOptions(const AvOptions&) = delete;
  AvOptions& operator=(const AvOptions&) = delete;
  ~AvOptions() { av_dict_free(&m_dictionary); }

  void Set(const char* key, const char* value) { av_dict_set(&m_dictionary, key, value, 0); }
  AVDictionary** Address() { return &m_dictionary; }

 private:
  AVDictionary* m_dictionary = nullptr;
};

}  // namespace render
