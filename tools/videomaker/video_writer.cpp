/*
 * Turns RGBA frames and optional mono samples into one encoded file through FFmpeg. WriteVideo
 * checks its input, sets up the encoders and their streams, opens the file and writes the header;
 * then it alternates sound blocks and frames, drains both encoders and writes the trailer. Packets
 * of both streams pass through Writer::Encode to the muxer. Writer holds the FFmpeg objects, so an
 * exception at any step still releases them.
 */
#include "tools/videomaker/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace videokit {

namespace {

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg reports failure as a negative code; zero and positive results pass.
void Check(int code, const std::string& what) {
  if (code < 0) throw VideoError(what + ": " + ErrorText(code));
}

// Owns its pointers except the two streams, which belong to format and are freed with it. Members
// start null, so a half-built Writer can be destroyed.
struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  bool opened = false;

  ~Writer() {
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      // The file handle hangs on format, so it must be closed before format is freed.
      if (opened) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends one frame (null: the end) and writes the packets it gives.
  void Encode(AVCodecContext* context, AVStream* stream, const AVFrame* input) {
    Check(avcodec_send_frame(context, input), "encoder");
    for (;;) {
      // EAGAIN means the encoder wants another frame, EOF that it is drained. Reading until one of
      // them appears leaves the encoder ready to accept the next frame.
      int code = avcodec_receive_packet(context, packet);
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return;
      Check(code, "encoder");
      // Every frame lasts one frame time (the container's duration counts the last one).
      if (packet->duration == 0 && context->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
      // The muxer may choose its own time base when the header is written. With milliseconds,
      // frame 3 at 25 fps goes from 3 to 120.
      av_packet_rescale_ts(packet, context->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The call takes over the packet's data and leaves the packet blank, so the loop can use it
      // again.
      Check(av_interleaved_write_frame(format, packet), "writing");
    }
  }
};

AVPixelFormat PixelFormatOf(const std::string& name) {
  if (name == "yuv420p") return AV_PIX_FMT_YUV420P;
  if (name == "bgra") return AV_PIX_FMT_BGRA;
  if (name == "bgr0") return AV_PIX_FMT_BGR0;
  throw VideoError("unknown pixel format " + name);
}

}  // namespace

void WriteVideo(const std::string& path, const std::vector<Frame>& frames, const VideoSettings& settings,
                const SoundTrack* sound) {
  av_log_set_level(AV_LOG_ERROR);
  if (frames.empty()) throw VideoError(path + ": a video needs at least one frame");
  const int width = frames[0].width, height = frames[0].height;
  // The OR has its low bit set when either side is odd, so 320x241 is refused; yuv420p stores
  // colour at half the width and height.
  if (width <= 0 || height <= 0 || (width | height) & 1) throw VideoError(path + ": frames need an even size");
  for (const Frame& f : frames)
    if (f.width != width || f.height != height || f.rgba.size() != size_t(width) * height * 4)
      throw VideoError(path + ": every frame needs the size of the first");
  if (settings.fps < 1 || settings.fps > 120) throw VideoError(path + ": fps must be 1 to 120");
  const AVPixelFormat pixels = PixelFormatOf(settings.pixels);

  Writer w;
  Check(avformat_alloc_output_context2(&w.format, nullptr, nullptr, path.c_str()), path);
  w.format->flags |= AVFMT_FLAG_BITEXACT;

  const AVCodec* codec = avcodec_find_encoder_by_name(settings.codec.c_str());
  if (!codec) throw VideoError("no encoder " + settings.codec);
  w.videoStream = avformat_new_stream(w.format, nullptr);
  w.video = avcodec_alloc_context3(codec);
  if (!w.videoStream || !w.video) throw VideoError("out of memory");
  w.video->width = width;
  w.video->height = height;
  w.video->pix_fmt = pixels;
  w.video->time_base = AVRational{1, settings.fps};
  w.video->framerate = AVRational{settings.fps, 1};
  // A keyEvery of zero or less becomes 1.
  w.video->gop_size = std::max(1, settings.keyEvery);
  // Without B-frames the packets leave in the order the frames went in.
  w.video->max_b_frames = 0;
  w.video->thread_count = 1;
  w.video->flags |= AV_CODEC_FLAG_BITEXACT;
  if (settings.codec == "mpeg4") {
    w.video->flags |= AV_CODEC_FLAG_QSCALE;
    w.video->global_quality = FF_QP2LAMBDA * std::clamp(settings.quality, 1, 31);
  }
  // Has to be set before avcodec_open2, which prepares the codec headers; such containers keep
  // them in the file header instead of in the packets.
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(w.video, codec, nullptr), "video encoder " + settings.codec);
  // Copied after opening, because the encoder fills in part of its parameters then.
  Check(avcodec_parameters_from_context(w.videoStream->codecpar, w.video), "video stream");
  w.videoStream->time_base = w.video->time_base;

  if (sound && !sound->samples.empty()) {
    const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    w.audioStream = avformat_new_stream(w.format, nullptr);
    w.audio = pcm ? avcodec_alloc_context3(pcm) : nullptr;
    if (!w.audioStream || !w.audio) throw VideoError("no sound encoder");
    w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    w.audio->sample_rate = sound->rate;
    av_channel_layout_default(&w.audio->ch_layout, 1);
    w.audio->time_base = AVRational{1, sound->rate};
    w.audio->flags |= AV_CODEC_FLAG_BITEXACT;
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(w.audio, pcm, nullptr), "sound encoder");
    Check(avcodec_parameters_from_context(w.audioStream->codecpar, w.audio), "sound stream");
    w.audioStream->time_base = w.audio->time_base;
  }

  // The file is touched only now, so refused input or an encoder that will not open leaves an
  // existing file alone.
  Check(avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE), path);
  w.opened = true;
  Check(avformat_write_header(w.format, nullptr), path);

  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (!w.frame || !w.packet) throw VideoError("out of memory");

  // The sound goes in blocks of 1024 samples, interleaved with the frames by
  // time; the muxer orders the packets.
  size_t soundAt = 0;
  // Writes whole blocks until the given time is reached, so it may run ahead by less than one
  // block. At 22050 Hz and 25 fps, frame 1 asks for 882 samples and gets 1024; frame 2 asks for
  // 1764 and brings the total to 2048.
  auto writeSoundUntil = [&](double seconds) {
    if (!w.audio) return;
    const size_t until = std::min(sound->samples.size(), size_t(std::llround(seconds * sound->rate)));
    while (soundAt < until) {
      const int n = int(std::min<size_t>(1024, sound->samples.size() - soundAt));
      AVFrame* a = av_frame_alloc();
      if (!a) throw VideoError("out of memory");
      a->format = AV_SAMPLE_FMT_S16;
      a->sample_rate = sound->rate;
      av_channel_layout_default(&a->ch_layout, 1);
      a->nb_samples = n;
      // The sound time base is one sample, so the position in the track is the timestamp.
      a->pts = int64_t(soundAt);
      if (av_frame_get_buffer(a, 0) < 0) {
        av_frame_free(&a);
        throw VideoError("out of memory");
      }
      auto* out = reinterpret_cast<int16_t*>(a->data[0]);
      for (int i = 0; i < n; ++i)
        out[i] = int16_t(std::lround(std::clamp(sound->samples[soundAt + i], -1.0f, 1.0f) * 32767.0f));
      // This frame is not held by Writer, so it must be freed here before the exception goes on.
      try {
        w.Encode(w.audio, w.audioStream, a);
      } catch (...) {
        av_frame_free(&a);
        throw;
      }
      av_frame_free(&a);
      soundAt += size_t(n);
    }
  };

  std::vector<uint8_t> packed(size_t(width) * height * 4);
  for (size_t i = 0; i < frames.size(); ++i) {
    writeSoundUntil(double(i) / settings.fps);
    const std::vector<uint8_t>& src = frames[i].rgba;
    // B, G, R and a fourth byte: the alpha, or the picture laid over black.
    const bool keepAlpha = pixels != AV_PIX_FMT_YUV420P;
    for (size_t p = 0; p < size_t(width) * height; ++p) {
      const uint8_t* s = &src[p * 4];
      if (keepAlpha) {
        packed[p * 4] = s[2];
        packed[p * 4 + 1] = s[1];
        packed[p * 4 + 2] = s[0];
        packed[p * 4 + 3] = s[3];
      } else {
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255, which is
        // 100.
        for (int c = 0; c < 3; ++c) packed[p * 4 + c] = uint8_t((s[2 - c] * s[3] + 127) / 255);
        packed[p * 4 + 3] = 255;
      }
    }
    // The encoder may still hold the last picture, so each frame gets a new buffer. Unref also
    // resets the fields, which is why format and size are set again.
    av_frame_unref(w.frame);
    w.frame->format = pixels;
    w.frame->width = width;
    w.frame->height = height;
    Check(av_frame_get_buffer(w.frame, 0), "frame");
    if (keepAlpha) {
      // Copied row by row, since linesize may be larger than width * 4.
      for (int y = 0; y < height; ++y)
        std::copy_n(&packed[size_t(y) * width * 4], size_t(width) * 4, w.frame->data[0] + size_t(y) * w.frame->linesize[0]);
    } else {
      // The first frame creates the converter; later ones have the same size and formats and reuse
      // it.
      w.sws = sws_getCachedContext(w.sws, width, height, AV_PIX_FMT_BGRA, width, height, pixels,
                                   SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
      if (!w.sws) throw VideoError("no pixel conversion to " + settings.pixels);
      const uint8_t* planes[1] = {packed.data()};
      const int pitches[1] = {width * 4};
      sws_scale(w.sws, planes, pitches, 0, height, w.frame->data, w.frame->linesize);
    }
    w.frame->pts = int64_t(i);
    w.Encode(w.video, w.videoStream, w.frame);
  }
  w.Encode(w.video, w.videoStream, nullptr);
  if (w.audio) {
    // A time far past the end, cut down to the sample count, sends all that is left, even when the
    // sound outlasts the picture.
    writeSoundUntil(1e9);
    w.Encode(w.audio, w.audioStream, nullptr);
  }
  // Comes after both encoders are drained, as the trailer finishes the file and no packet may
  // follow it.
  Check(av_write_trailer(w.format), path);
}

}  // namespace videokit
