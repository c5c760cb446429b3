// Plays a video file on a thread of its own: the thread decodes the frames,
// waits for each frame's time on the playback clock and converts it into the
// newest-frame buffer; the owner's thread takes the newest frame when it
// wants it. The buffer and every playback setting are shared under one mutex;
// the file is touched by the playback thread alone once it runs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/media_file.h"

namespace vid {

class VideoPlayer {
 public:
  // How frames are timed: by the playback clock, or each as soon as the
  // previous one was taken (every frame in turn, as fast as the owner takes
  // them: for measuring and for checking frames one by one).
  enum class Pacing { Clock, EveryFrame };

  // Opens the file (see MediaFile::Open) and starts the thread, stopped at
  // the start. Null, with the reason in `result`, when it cannot be played.
  // With a sink, the file's audio is decoded and handed to it on the playback
  // thread, some way ahead of the frames; GetAudioFormat says its form.
  static std::unique_ptr<VideoPlayer> Open(const std::string& path, MediaFile::AudioSink audioSink,
                                           OpenResult* result, Pacing pacing = Pacing::Clock);
  // Stops the thread and waits for it, also while frames are arriving.
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  double Duration() const { return mDuration; }
  bool HasAudio() const { return mAudio; }
  AudioFormat GetAudioFormat() const { return mAudioFormat; }
  // Runs the clock from the current position; after the end, from the start.
  void Play();
  // Holds the clock. The first Pause after opening, stopping or seeking shows
  // the frame at the position.
  void Pause();
  // Holds the clock at the current position.
  void Stop();
  // Moves to `seconds` (clamped to the video) and shows the frame there.
  void Seek(double seconds);

  // The clock runs and the end has not been reached.
  bool IsPlaying() const;
  // The last frame was shown for its time: playback is over.
  bool HasEnded() const;
  // Seconds on the playback clock.
  double Position() const;

  // True when a frame arrived that has not been taken yet.
  bool HasNewFrame() const;
  // Copies the newest frame (Width() x Height() pixels, 4 bytes each) into
  // `out`, rows `pitch` bytes apart, if one arrived since the last take;
  // false when there was none.
  bool TakeFrame(uint8_t* out, int pitch);
  // Forgets the newest frame without copying it.
  void DropFrame();

  // The time of the newest frame shown and how many frames were shown.
  double ShownFramePts() const;
  uint64_t FramesShown() const;

 private:
  using Clock = std::chrono::steady_clock;
  VideoPlayer() = default;
  void Run();
  double PositionLocked(Clock::time_point now) const;
  void Publish(double pts);

  std::unique_ptr<MediaFile> mFile;  // the playback thread's alone once it runs
  int mWidth = 0;
  int mHeight = 0;
  double mDuration = 0;
  double mFrameDuration = 0.04;
  bool mAudio = false;
  AudioFormat mAudioFormat;
  Pacing mPacing = Pacing::Clock;
  std::vector<uint8_t> mBack;  // the playback thread's conversion target

  mutable std::mutex mMutex;
  std::condition_variable mWake;
  std::vector<uint8_t> mFront;  // the newest frame
  bool mNewFrame = false;
  bool mQuit = false;
  bool mRunning = false;
  bool mEnded = false;
  bool mCue = false;          // show the frame at the position while held
  bool mShownSinceSeek = false;
  bool mSeekPending = false;
  double mSeekTarget = 0;
  double mBasePosition = 0;   // clock position at mBaseTime
  Clock::time_point mBaseTime;
  bool mPending = false;      // a decoded frame waits for its time
  double mPendingPts = 0;
  bool mAtEof = false;        // no frame follows the pending or last one
  double mEndTime = 0;
  double mShownPts = 0;
  uint64_t mFramesShown = 0;

  std::thread mThread;
};

}  // namespace vid
