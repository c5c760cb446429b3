/*
 * Keeps a position in one sequence of a cached clip and decodes the current frame into its own
 * buffer. SetClip, SetSequence and Advance each choose a frame, then call PrepareFrame to size the
 * buffer and DecodeFrame to fill it, in that order. The clip and sequence pointers are borrowed
 * from the cache, so HasClip must hold before they are followed.
 */
#include "character/clips/clip_player.h"

#include <algorithm>

#include "app/shell/process.h"
#include "character/clips/clip.h"
#include "character/clips/clip_cache.h"
#include "character/clips/clip_handle.h"
#include "platform/mrxcodec/mrxcodec.h"

namespace {

const ClipSequence* PlayableSequence(const cClip& clip, int index) {
  const ClipSequence* s = clip.GetSequence(index);
  return s && s->GetFrameCount() > 0 && s->GetCodeStream() ? s : nullptr;
}

}  // namespace

bool cClipPlayer::HasClip() const { return mClip && mGeneration == cClipCache::GetGeneration(); }

void cClipPlayer::SetClip(ClipHandle* handle, bool restart) {
  if (!handle) return;
  cClip* clip = handle->GetClip();
  if (!clip) return;
  // The pointer alone is not enough: after a ReleaseAll a new clip may get the old address, and
  // HasClip tells them apart by generation.
  if (handle == mHandle && clip == mClip && HasClip() && !restart) {
    mFrame %= mFrameCount;
    return;
  }
  // At most one round over the 16 directions.
  int found = -1;
  for (int i = 0; i < cClip::kSequences && found < 0; ++i) {
    // From remembered direction 6, with only 0 to 3 playable, this tries 6 to 15 and then finds 0.
    const int index = (mSequenceIndex + i) % cClip::kSequences;
    if (PlayableSequence(*clip, index)) found = index;
  }
  if (found < 0) return;

  mHandle = handle;
  mClip = clip;
  mGeneration = cClipCache::GetGeneration();
  mFinished = false;
  mSequenceIndex = found;
  mSequence = PlayableSequence(*clip, found);
  mFrameCount = mSequence->GetFrameCount();
  // The phase wraps here, while SetSequence clamps it: frame 9 becomes 1 in a clip of 8 frames,
  // but 7 there.
  mFrame = restart ? 0 : mFrame % mFrameCount;
  // The parser refuses a rate of 0 or less; a clip made otherwise shows 1 frame a second.
  mFps = std::max(1, clip->GetFps());
  mFrameTime = 1.0 / mFps;
  PrepareFrame();
  DecodeFrame();
  mTimeStamp = GetFrameTimer().GetTime();
}

bool cClipPlayer::SetSequence(int index) {
  if (!HasClip()) return false;
  const ClipSequence* s = PlayableSequence(*mClip, index);
  if (!s) return false;
  mSequence = s;
  mSequenceIndex = index;
  mFrameCount = s->GetFrameCount();
  mFrame = std::clamp(mFrame, 0, mFrameCount - 1);
  PrepareFrame();
  DecodeFrame();
  return true;
}

bool cClipPlayer::Advance() {
  if (mFinished || !HasClip()) return false;
  mFrame += mFrameStep;
  bool passDone = false;
  if (mFrame >= mFrameCount || mFrame < 0) {
    // With 3 frames, a play count of 2 and no loop, the first wrap raises the passes to 2 and the
    // second stops on frame 2.
    if (mPasses >= mPlayLimit) passDone = true;
    else ++mPasses;
    mFrame = mFrame < 0 ? mFrameCount - 1 : 0;
  }
  if (passDone) {
    mFinished = !mLoop;
    if (mFinished) {
      mFrame = mFrameCount - 1;
      return false;
    }
  }
  PrepareFrame();
  DecodeFrame();
  return true;
}

void cClipPlayer::SetPlayCount(int n) {
  mPlayLimit = n;
  mPasses = 1;
}

void cClipPlayer::SetLoop(bool loop) {
  mLoop = loop;
  if (mLoop && mFinished) {
    mFinished = false;
    mTimeStamp = GetFrameTimer().GetTime();
  }
}

void cClipPlayer::PrepareFrame() {
  const ClipRect r = mSequence->GetRect(mFrame);
  const ClipPoint pivot = mSequence->GetPivot(mFrame);
  mFrameWidth = r.width;
  mFrameHeight = r.height;
  mPivotX = pivot.x;
  mPivotY = pivot.y;
  const int m = std::max(r.width, r.height);
  if (m > GetBufferSide()) {
    // Boxes come from single bytes, so 256 covers the largest, 255. Growing frees the old buffer,
    // so earlier GetPixels pointers become invalid.
    const int side = m <= 128 ? 128 : 256;
    mPixels = std::make_unique<uint32_t[]>(size_t(side) * side);
    mPitch = side * 4;
  }
}

void cClipPlayer::DecodeFrame() {
  // A frame that fails to decode is left transparent by the codec.
  Zel::DecodeFrame(mSequence->GetCodeStream(), mPixels.get(), mPitch, mFrame);
}
