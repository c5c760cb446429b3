// One video file read with FFmpeg: its first video stream decoded frame by
// frame and converted to 4-byte pixels (B, G, R, A in memory, the engine's
// A8R8G8B8), and optionally its first audio stream decoded to 16-bit
// interleaved samples handed to a sink as the file is read.
//
// A MediaFile is used by one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

namespace vid {

// Why a file could not be opened.
enum class OpenError {
  None,
  NotFound,       // no such file, or it cannot be read
  NotMedia,       // no container format recognised it
  NoVideoStream,  // a media file without a video stream
  Undecodable,    // no decoder, or not one frame could be decoded (a truncated or damaged file)
  TooLarge,       // frames larger than kMaxSide
};

struct OpenResult {
  OpenError error = OpenError::None;
  std::string message;  // for a log line
};

// Audio as delivered to the sink: signed 16-bit samples, channels interleaved.
struct AudioFormat {
  int rate = 0;
  int channels = 0;
};

class MediaFile {
 public:
  static constexpr int kMaxSide = 8192;

  // Opens the file and decodes its first frame (NextFrame returns it first).
  // With `audio` set, the first audio stream (if any) is decoded too, as mono
  // or stereo at its own rate.
  static std::unique_ptr<MediaFile> Open(const std::string& path, bool audio, OpenResult* result);
  ~MediaFile();
  MediaFile(const MediaFile&) = delete;
  MediaFile& operator=(const MediaFile&) = delete;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // Seconds; 0 when the file does not say.
  double Duration() const { return mDuration; }
  // Seconds a frame is shown, from the stream's frame rate.
  double FrameDuration() const { return mFrameDuration; }
  // True when the frames carry their own alpha; otherwise alpha is 255.
  bool HasAlpha() const { return mHasAlpha; }
  bool HasAudio() const { return mAudioContext != nullptr; }
  AudioFormat GetAudioFormat() const { return mAudioFormat; }

  // Receives decoded audio (on the reading thread) while frames are read:
  // `count` values, the channels interleaved. Nothing is delivered while seeking.
  using AudioSink = std::function<void(const int16_t* samples, int count)>;
  void SetAudioSink(AudioSink sink) { mSink = std::move(sink); }

  // Decodes the next video frame; false at the end of the stream (a damaged
  // packet is skipped, a read error ends the stream). `pts` is the frame's
  // time in seconds from the start.
  bool NextFrame(double* pts);
  // Decodes from the key frame before `seconds` up to the frame shown at
  // `seconds` (the last one starting by then; the last frame when seconds lie
  // beyond it); false when no frame could be decoded.
  bool SeekTo(double seconds, double* pts);
  // The current frame as Width() x Height() pixels, rows `pitch` bytes apart.
  void ConvertFrame(uint8_t* out, int pitch);
  // Time of the current frame in seconds.
  double FramePts() const { return mFramePts; }

 private:
  MediaFile() = default;
  bool OpenStreams(const std::string& path, bool audio, OpenResult* result);
  bool OpenAudio();
  // Decodes one frame into mNext; false at the end.
  bool DecodeNext(bool deliverAudio);
  void DecodeAudio(const AVPacket* packet);
  double PtsOf(const AVFrame* frame) const;

  AVFormatContext* mFormat = nullptr;
  AVCodecContext* mVideoContext = nullptr;
  AVCodecContext* mAudioContext = nullptr;
  AVFrame* mFrame = nullptr;  // the current frame
  AVFrame* mNext = nullptr;   // decoding target, swapped with mFrame
  AVFrame* mAudioFrame = nullptr;
  AVPacket* mPacket = nullptr;
  SwsContext* mSws = nullptr;
  SwrContext* mSwr = nullptr;
  int mVideoStream = -1;
  int mAudioStream = -1;
  int mWidth = 0;
  int mHeight = 0;
  double mDuration = 0;
  double mFrameDuration = 0.04;
  double mTimeBase = 0;
  int64_t mStartTime = 0;
  double mFramePts = 0;
  bool mHasAlpha = false;
  bool mInputDone = false;  // the demuxer is drained and the decoder flushed
  bool mPrimed = false;     // mFrame holds a frame NextFrame has not returned yet
  bool mHeld = false;       // mNext holds the frame after mFrame (read ahead by a seek)
  AudioFormat mAudioFormat;
  AudioSink mSink;
  std::vector<int16_t> mAudioBuffer;
};

}  // namespace vid
