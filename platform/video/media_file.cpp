/*
 * Opens a video file with FFmpeg and hands out its pictures one at a time, converted to BGRA,
 * while its sound goes as 16-bit samples to a callback. Opening builds the demuxer and decoders
 * and decodes a first frame; from then on the caller steps or seeks and converts the current
 * picture. Two frames carry the state: decoding always writes into mNext, and a swap makes the
 * result the current mFrame. Packets are read only when the video decoder asks for more, so
 * stepping through the pictures also drives the sound.
 */
#include "platform/video/media_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

namespace vid {

namespace {

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg's own messages would repeat ours (and flood the output on damaged
// files): our callers log what matters.
void QuietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

// A null `result` is replaced by a local one, so the rest can report without checks. On failure
// the unique_ptr destroys the half-built object, whose destructor releases whatever had been
// allocated so far.
std::unique_ptr<MediaFile> MediaFile::Open(const std::string& path, bool audio, OpenResult* result) {
  QuietLibraries();
  OpenResult local;
  OpenResult& r = result ? *result : local;
  r = {};
  std::unique_ptr<MediaFile> file(new MediaFile());
  if (!file->OpenStreams(path, audio, &r)) return nullptr;
  return file;
}

bool MediaFile::OpenStreams(const std::string& path, bool audio, OpenResult* r) {
  auto fail = [&](OpenError error, const std::string& why) {
    r->error = error;
    r->message = path + ": " + why;
    return false;
  };
  // Checked before FFmpeg sees the path, so a missing file or a directory reports NotFound and not
  // NotMedia.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return fail(OpenError::NotFound, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(OpenError::NotFound, "not a file");

  int code = avformat_open_input(&mFormat, path.c_str(), nullptr, nullptr);
  if (code < 0) {
    mFormat = nullptr;
    // stat needs no read permission on the file itself, so an unreadable file gets past the check
    // above and shows up here.
    if (code == AVERROR(ENOENT) || code == AVERROR(EACCES)) return fail(OpenError::NotFound, ErrorText(code));
    return fail(OpenError::NotMedia, "not a video file (" + ErrorText(code) + ")");
  }
  code = avformat_find_stream_info(mFormat, nullptr);
  if (code < 0) return fail(OpenError::NotMedia, "not a video file (" + ErrorText(code) + ")");

  const AVCodec* codec = nullptr;
  mVideoStream = av_find_best_stream(mFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (mVideoStream == AVERROR_STREAM_NOT_FOUND) return fail(OpenError::NoVideoStream, "the file has no video stream");
  // A negative index other than "not found" means that a video stream exists but FFmpeg has no
  // decoder for it.
  if (mVideoStream < 0 || !codec) return fail(OpenError::Undecodable, "no decoder for its video stream");
  AVStream* stream = mFormat->streams[mVideoStream];
  // Attached pictures (cover art of a sound file) are no video.
  if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
    return fail(OpenError::NoVideoStream, "the file has no video stream");

  mVideoContext = avcodec_alloc_context3(codec);
  if (!mVideoContext || avcodec_parameters_to_context(mVideoContext, stream->codecpar) < 0)
    return fail(OpenError::Undecodable, "cannot set up the video decoder");
  mVideoContext->thread_count = 1;  // the playback thread is the decoding thread
  code = avcodec_open2(mVideoContext, codec, nullptr);
  if (code < 0) return fail(OpenError::Undecodable, "cannot open the video decoder (" + ErrorText(code) + ")");

  mTimeBase = av_q2d(stream->time_base);
  // Streams need not start at zero. This offset, in time base units, is subtracted in PtsOf and
  // added back in SeekTo.
  mStartTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  AVRational rate = av_guess_frame_rate(mFormat, stream, nullptr);
  // A rate of 30000/1001 gives about 0.0334 s. An unknown rate, or one of 1000 and more, leaves
  // mFrameDuration as it was.
  if (rate.num > 0 && rate.den > 0 && av_q2d(rate) < 1000.0) mFrameDuration = 1.0 / av_q2d(rate);
  // The container counts in AV_TIME_BASE units (1500000 is 1.5 s), the stream in its own time
  // base, hence the two conversions.
  if (mFormat->duration > 0)
    mDuration = double(mFormat->duration) / AV_TIME_BASE;
  else if (stream->duration > 0)
    mDuration = double(stream->duration) * mTimeBase;

  mFrame = av_frame_alloc();
  mNext = av_frame_alloc();
  mAudioFrame = av_frame_alloc();
  mPacket = av_packet_alloc();
  if (!mFrame || !mNext || !mAudioFrame || !mPacket) return fail(OpenError::Undecodable, "out of memory");

  // The result is ignored on purpose: a video whose sound cannot be decoded still opens.
  if (audio) OpenAudio();

  // The first frame tells the picture's size and proves the file decodable.
  if (!DecodeNext(false)) return fail(OpenError::Undecodable, "not one video frame could be decoded");
  std::swap(mFrame, mNext);
  mFramePts = PtsOf(mFrame);
  // This frame is already decoded and current; the flag makes the first NextFrame return it
  // instead of skipping to the second.
  mPrimed = true;
  mWidth = mFrame->width;
  mHeight = mFrame->height;
  if (mWidth <= 0 || mHeight <= 0) return fail(OpenError::Undecodable, "the video has no picture size");
  if (mWidth > kMaxSide || mHeight > kMaxSide)
    return fail(OpenError::TooLarge, "frames of " + std::to_string(mWidth) + " x " + std::to_string(mHeight) +
                                         " are larger than " + std::to_string(kMaxSide) + " pixels a side");
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(mFrame->format));
  mHasAlpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA);
  return true;
}

bool MediaFile::OpenAudio() {
  const AVCodec* codec = nullptr;
  // Naming the video stream makes FFmpeg prefer sound that belongs to the same program.
  int index = av_find_best_stream(mFormat, AVMEDIA_TYPE_AUDIO, -1, mVideoStream, &codec, 0);
  if (index < 0 || !codec) return false;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return false;
  if (avcodec_parameters_to_context(context, mFormat->streams[index]->codecpar) < 0 ||
      avcodec_open2(context, codec, nullptr) < 0 || context->sample_rate <= 0 || context->ch_layout.nb_channels <= 0) {
    avcodec_free_context(&context);
    return false;
  }
  AVChannelLayout out{};
  // Mono stays mono and anything wider is mixed down to stereo: 5.1 sound at 48000 Hz comes out as
  // 2 channels at 48000 Hz.
  const int channels = std::min(context->ch_layout.nb_channels, 2);
  av_channel_layout_default(&out, channels);
  int code = swr_alloc_set_opts2(&mSwr, &out, AV_SAMPLE_FMT_S16, context->sample_rate, &context->ch_layout,
                                 context->sample_fmt, context->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&out);
  if (code < 0 || swr_init(mSwr) < 0) {
    swr_free(&mSwr);
    avcodec_free_context(&context);
    return false;
  }
  // Stored only once everything has succeeded; until then each failure path frees the local
  // context itself.
  mAudioContext = context;
  mAudioStream = index;
  mAudioFormat = {context->sample_rate, channels};
  return true;
}

// These calls accept null pointers, so this also works after an open that stopped halfway.
MediaFile::~MediaFile() {
  sws_freeContext(mSws);
  swr_free(&mSwr);
  av_packet_free(&mPacket);
  av_frame_free(&mFrame);
  av_frame_free(&mNext);
  av_frame_free(&mAudioFrame);
  avcodec_free_context(&mVideoContext);
  avcodec_free_context(&mAudioContext);
  avformat_close_input(&mFormat);
}

// With a time base of 1/90000 and a start of 9000, a stamp of 99000 gives 1.0 s. A frame without a
// stamp is placed one frame duration after mFramePts, so call this before mFramePts is updated.
double MediaFile::PtsOf(const AVFrame* frame) const {
  int64_t ts = frame->best_effort_timestamp;
  if (ts == AV_NOPTS_VALUE) return mFramePts + mFrameDuration;
  return double(ts - mStartTime) * mTimeBase;
}

// Leaves the next picture in mNext and does not touch mFrame. Asking for a frame before feeding a
// packet means the decoder is fed only when it has run dry. Without `deliverAudio`, sound packets
// met on the way are dropped.
bool MediaFile::DecodeNext(bool deliverAudio) {
  for (;;) {
    int code = avcodec_receive_frame(mVideoContext, mNext);
    if (code == 0) return true;
    if (code != AVERROR(EAGAIN)) return false;  // the end, or a decoder that gave up
    if (mInputDone) return false;
    code = av_read_frame(mFormat, mPacket);
    if (code < 0) {
      // The end of the file (or of what could be read of it): flush the
      // frames the decoder still holds.
      mInputDone = true;
      // A null packet puts the decoder into draining mode; it takes no further input until SeekTo
      // flushes it.
      avcodec_send_packet(mVideoContext, nullptr);
      continue;
    }
    if (mPacket->stream_index == mVideoStream) {
      // A damaged packet is skipped; the decoder goes on with the next one.
      avcodec_send_packet(mVideoContext, mPacket);
    } else if (deliverAudio && mPacket->stream_index == mAudioStream && mSink) {
      DecodeAudio(mPacket);
    }
    av_packet_unref(mPacket);
  }
}

// One packet may hold several frames. mAudioBuffer is reused for each, so the samples passed to
// the sink are good only during the call.
void MediaFile::DecodeAudio(const AVPacket* packet) {
  if (avcodec_send_packet(mAudioContext, packet) < 0) return;
  while (avcodec_receive_frame(mAudioContext, mAudioFrame) == 0) {
    const int capacity = swr_get_out_samples(mSwr, mAudioFrame->nb_samples);
    if (capacity > 0) {
      mAudioBuffer.resize(size_t(capacity) * mAudioFormat.channels);
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(mAudioBuffer.data())};
      const int got = swr_convert(mSwr, out, capacity, const_cast<const uint8_t**>(mAudioFrame->extended_data),
                                  mAudioFrame->nb_samples);
      // swr_convert counts per channel, the sink gets the total: 1024 stereo samples are passed as
      // 2048.
      if (got > 0) mSink(mAudioBuffer.data(), got * mAudioFormat.channels);
    }
    av_frame_unref(mAudioFrame);
  }
}

// The picture comes from one of three places: already current after opening, waiting in mNext
// after a seek, or freshly decoded. At the end mFrame keeps the last picture.
bool MediaFile::NextFrame(double* pts) {
  if (mPrimed) {
    mPrimed = false;
  } else if (mHeld) {
    mHeld = false;
    std::swap(mFrame, mNext);
    mFramePts = PtsOf(mFrame);
  } else {
    if (!DecodeNext(true)) return false;
    std::swap(mFrame, mNext);
    mFramePts = PtsOf(mFrame);
  }
  if (pts) *pts = mFramePts;
  return true;
}

// Shows the last frame at or before `seconds`: it jumps to an earlier key frame and decodes
// forward. At 25 frames a second, 1.01 s shows the frame at 1.00 and holds the one at 1.04. Past
// the end, the last frame is shown.
bool MediaFile::SeekTo(double seconds, double* pts) {
  seconds = std::max(0.0, seconds);
  const int64_t target = mStartTime + int64_t(std::llround(seconds / mTimeBase));
  // Tries the target, then the start of the stream, then byte 0 of the file; the forward decoding
  // below still reaches the target from there.
  if (av_seek_frame(mFormat, mVideoStream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(mFormat, mVideoStream, mStartTime, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(mFormat, -1, INT64_MIN, 0, INT64_MAX, AVSEEK_FLAG_BYTE) < 0)
    return false;
  // Drops frames from the old position and ends draining, so that seeking also works after the end
  // was reached.
  avcodec_flush_buffers(mVideoContext);
  if (mAudioContext) avcodec_flush_buffers(mAudioContext);
  mInputDone = false;
  mPrimed = false;
  mHeld = false;
  // Time stamps may be rounded to the millisecond by the container.
  constexpr double kSlack = 0.0015;
  bool any = false;
  while (DecodeNext(false)) {
    const double pts = PtsOf(mNext);
    // The slack keeps a rounded stamp from counting as late: for a target of 0.0667 s, a frame
    // stamped 0.067 is still taken. `any` lets the first decoded frame through even if it lies
    // past the target.
    if (any && pts > seconds + kSlack) {
      mHeld = true;  // the frame after the one shown: NextFrame returns it
      break;
    }
    std::swap(mFrame, mNext);
    mFramePts = pts;
    any = true;
    if (pts + kSlack >= seconds) break;
  }
  if (!any) return false;
  if (pts) *pts = mFramePts;
  return true;
}

// `out` must hold mHeight rows of `pitch` bytes, each with room for mWidth pixels of 4 bytes.
void MediaFile::ConvertFrame(uint8_t* out, int pitch) {
  // The scaler is reused until the frame's size or format changes. A stream that changes size
  // midway is still scaled to the size found at opening.
  mSws = sws_getCachedContext(mSws, mFrame->width, mFrame->height, AVPixelFormat(mFrame->format), mWidth, mHeight,
                              AV_PIX_FMT_BGRA, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!mSws) return;
  uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
  int pitches[4] = {pitch, 0, 0, 0};
  // Formats without alpha (RGB with an unused fourth byte too) come out opaque.
  sws_scale(mSws, mFrame->data, mFrame->linesize, 0, mFrame->height, planes, pitches);
}

}  // namespace vid
