/*
 * Playback is one loop on a thread, which handles in this order a waiting seek, idling, decoding
 * one frame ahead, and showing that frame when it is due. The owner's calls change flags and the
 * clock's base under the mutex; the loop drops the mutex while it decodes or converts, then looks
 * again for a quit or a newer seek and discards work that became stale. Pixels are written to
 * mBack without the mutex and reach the owner by a swap with mFront under it.
 */
#include "platform/video/video_player.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace vid {

std::unique_ptr<VideoPlayer> VideoPlayer::Open(const std::string& path, MediaFile::AudioSink audioSink,
                                               OpenResult* result, Pacing pacing) {
  OpenResult local;
  OpenResult& r = result ? *result : local;
  std::unique_ptr<MediaFile> file = MediaFile::Open(path, bool(audioSink), &r);
  if (!file) return nullptr;
  std::unique_ptr<VideoPlayer> player(new VideoPlayer());
  player->mWidth = file->Width();
  player->mHeight = file->Height();
  player->mDuration = file->Duration();
  player->mFrameDuration = file->FrameDuration();
  player->mAudio = file->HasAudio();
  player->mAudioFormat = file->GetAudioFormat();
  // The sink has to be in place before the thread starts, since the file is used without a lock
  // from then on.
  if (player->mAudio) file->SetAudioSink(std::move(audioSink));
  player->mPacing = pacing;
  const size_t bytes = size_t(player->mWidth) * size_t(player->mHeight) * 4;
  player->mFront.assign(bytes, 0);
  player->mBack.assign(bytes, 0);
  player->mFile = std::move(file);
  player->mBaseTime = Clock::now();
  try {
    player->mThread = std::thread(&VideoPlayer::Run, player.get());
  } catch (const std::system_error& e) {
    r.error = OpenError::Undecodable;
    r.message = path + ": cannot start the playback thread (" + e.what() + ")";
    // The player is destroyed on this return; its destructor copes because a thread that never
    // started is not joinable.
    return nullptr;
  }
  return player;
}

VideoPlayer::~VideoPlayer() {
  {
    // Setting the flag under the mutex keeps it from slipping in between the loop's test and its
    // wait, where the wake would be lost.
    std::lock_guard<std::mutex> lock(mMutex);
    mQuit = true;
  }
  mWake.notify_all();
  if (mThread.joinable()) mThread.join();
}

// The caller holds mMutex. With a base position of 2.0 and 1.5 seconds since mBaseTime the result
// is 3.5, or 3.0 when the video lasts 3.0; an unknown duration (0) sets no limit.
double VideoPlayer::PositionLocked(Clock::time_point now) const {
  if (!mRunning || mEnded) return mBasePosition;
  double p = mBasePosition + std::chrono::duration<double>(now - mBaseTime).count();
  if (mDuration > 0) p = std::min(p, mDuration);
  return p;
}

void VideoPlayer::Play() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mRunning && !mEnded) return;
  if (mEnded) {
    // Played to the end: from the start again.
    mSeekPending = true;
    mSeekTarget = 0;
    mBasePosition = 0;
    mEnded = false;
    mAtEof = false;
    mPending = false;
  }
  mRunning = true;
  mCue = false;
  mBaseTime = Clock::now();
  mWake.notify_all();
}

void VideoPlayer::Pause() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mEnded) {
    mRunning = false;
    return;
  }
  // Read the position before clearing mRunning: a held clock returns the old base, and the time
  // played since would be lost.
  mBasePosition = PositionLocked(Clock::now());
  mRunning = false;
  // Publish sets mShownSinceSeek and Stop clears it, so repeated pauses do not step through the
  // video.
  if (!mShownSinceSeek) mCue = true;
  mWake.notify_all();
}

void VideoPlayer::Stop() {
  std::lock_guard<std::mutex> lock(mMutex);
  mBasePosition = PositionLocked(Clock::now());
  mRunning = false;
  mCue = false;
  mShownSinceSeek = false;
}

void VideoPlayer::Seek(double seconds) {
  seconds = std::max(0.0, seconds);
  if (mDuration > 0) seconds = std::min(seconds, mDuration);
  std::lock_guard<std::mutex> lock(mMutex);
  mSeekPending = true;
  mSeekTarget = seconds;
  mBasePosition = seconds;
  mBaseTime = Clock::now();
  mEnded = false;
  mAtEof = false;
  // A frame decoded ahead belongs to the old position and must not be shown after the jump.
  mPending = false;
  mCue = false;
  mWake.notify_all();
}

bool VideoPlayer::IsPlaying() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRunning && !mEnded;
}

bool VideoPlayer::HasEnded() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mEnded;
}

double VideoPlayer::Position() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return PositionLocked(Clock::now());
}

bool VideoPlayer::HasNewFrame() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mNewFrame;
}

bool VideoPlayer::TakeFrame(uint8_t* out, int pitch) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mNewFrame) return false;
  const size_t row = size_t(mWidth) * 4;
  if (size_t(pitch) == row) {
    std::memcpy(out, mFront.data(), row * size_t(mHeight));
  } else {
    for (int y = 0; y < mHeight; ++y) std::memcpy(out + size_t(y) * pitch, mFront.data() + size_t(y) * row, row);
  }
  mNewFrame = false;
  // With Pacing::EveryFrame the loop sleeps until mNewFrame is cleared.
  mWake.notify_all();
  return true;
}

void VideoPlayer::DropFrame() {
  std::lock_guard<std::mutex> lock(mMutex);
  mNewFrame = false;
  mWake.notify_all();
}

double VideoPlayer::ShownFramePts() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mShownPts;
}

uint64_t VideoPlayer::FramesShown() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mFramesShown;
}

// The caller holds mMutex. An untaken frame is replaced, and its buffer becomes the next
// conversion target.
void VideoPlayer::Publish(double pts) {
  mFront.swap(mBack);
  mNewFrame = true;
  mShownPts = pts;
  ++mFramesShown;
  mShownSinceSeek = true;
}

void VideoPlayer::Run() {
  const int pitch = mWidth * 4;
  // Turns a stream position into a clock time: with base position 2.0, a frame at 2.5 is due half
  // a second after mBaseTime. Call it with the mutex held.
  auto at = [this](double position) {
    return mBaseTime + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(position - mBasePosition));
  };
  std::unique_lock<std::mutex> lock(mMutex);
  while (!mQuit) {
    // Seeks come before the idle test, so the target frame appears even while the clock is held.
    if (mSeekPending) {
      mSeekPending = false;
      const double target = mSeekTarget;
      lock.unlock();
      double pts = 0;
      const bool ok = mFile->SeekTo(target, &pts);
      if (ok) mFile->ConvertFrame(mBack.data(), pitch);
      lock.lock();
      if (mQuit || mSeekPending) continue;
      mPending = false;
      if (ok) {
        Publish(pts);
      } else {
        mAtEof = true;
        mEndTime = target;
      }
      continue;
    }
    if (mEnded || (!mRunning && !mCue)) {
      mWake.wait(lock);
      continue;
    }
    if (!mPending && !mAtEof) {
      lock.unlock();
      double pts = 0;
      const bool got = mFile->NextFrame(&pts);
      const double last = mFile->FramePts();
      lock.lock();
      if (mQuit || mSeekPending) continue;
      if (got) {
        mPending = true;
        mPendingPts = pts;
      } else {
        mAtEof = true;
        // The last frame keeps its full duration: one at 9.96 with 0.04 per frame ends playback at
        // 10.0.
        mEndTime = last + mFrameDuration;
      }
      continue;
    }
    if (!mRunning) {  // a cue while held: show the next frame now
      mCue = false;
      if (!mPending) continue;
    } else if (!mPending) {  // at the end: the last frame keeps its time
      if (mPacing == Pacing::Clock && Clock::now() < at(mEndTime)) {
        mWake.wait_until(lock, at(mEndTime));
        continue;
      }
      mEnded = true;
      mBasePosition = mEndTime;
      mWake.notify_all();
      continue;
    } else if (mPacing == Pacing::Clock) {
      const Clock::time_point due = at(mPendingPts);
      if (Clock::now() < due) {
        // Play, Pause, Seek and the destructor can cut this wait short, so the loop starts over
        // and judges the new state. A frame that is already late is shown at once, not skipped.
        mWake.wait_until(lock, due);
        continue;
      }
    } else if (mNewFrame) {  // every frame in turn: wait until the last one was taken
      mWake.wait(lock);
      continue;
    }
    const double pts = mPendingPts;
    lock.unlock();
    mFile->ConvertFrame(mBack.data(), pitch);
    lock.lock();
    if (mQuit || mSeekPending) continue;
    mPending = false;
    Publish(pts);
  }
}

}  // namespace vid
