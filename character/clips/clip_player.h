// Plays one sequence (facing direction) of a clip held through a ClipHandle:
// keeps the current frame, decodes it into its own square pixel buffer (side
// 128 or 256, 32-bit pixels B, G, R, A, only ever growing) and tells the
// frame's size and pivot. The caller decides when to advance (GetFrameTime).
//
// A player whose clip the cache released (cClipCache::ReleaseAll) holds no
// clip until the next SetClip: it neither advances nor decodes.
#pragma once

#include <cstdint>
#include <memory>

class cClip;
class ClipHandle;
class ClipSequence;

class cClipPlayer {
 public:
  cClipPlayer() = default;
  cClipPlayer(const cClipPlayer&) = delete;
  cClipPlayer& operator=(const cClipPlayer&) = delete;

  // Shows the handle's clip from the remembered direction on (the next
  // present one, upward with wrap-around). The same handle and clip again
  // without `restart` keeps the phase and decodes nothing. A clip without a
  // sequence that has frames is ignored.
  void SetClip(ClipHandle* handle, bool restart);
  // Shows another direction of the current clip, at the same frame (the last
  // one when the sequence is shorter). False when there is no clip or the
  // clip has no such sequence.
  bool SetSequence(int index);
  // Steps one frame; at the end of a pass it wraps, or, when the play count is
  // reached and the clip does not loop, stops on the last frame (finished).
  // True when a new frame was decoded.
  bool Advance();

  int GetFrame() const { return mFrame; }
  int GetFrameCount() const { return mFrameCount; }
  int GetSequenceIndex() const { return mSequenceIndex; }
  int GetPivotX() const { return mPivotX; }
  int GetPivotY() const { return mPivotY; }
  int GetFrameWidth() const { return mFrameWidth; }
  int GetFrameHeight() const { return mFrameHeight; }
  bool IsFinished() const { return mFinished; }
  bool IsLooping() const { return mLoop; }
  // How many passes make a non-looping clip finish; the count starts anew.
  void SetPlayCount(int n);
  // Setting the loop flag on a finished clip starts it moving again.
  void SetLoop(bool loop);
  bool HasClip() const;
  // The decode buffer: GetBufferSide() x GetBufferSide() pixels, or null
  // before the first frame.
  const uint32_t* GetPixels() const { return mPixels.get(); }
  int GetBufferSide() const { return mPitch / 4; }
  int GetPitch() const { return mPitch; }
  // Seconds a frame is shown: 1 / the clip's frames per second.
  double GetFrameTime() const { return mFrameTime; }
  // Frame-timer time of the last clip change or restart.
  double GetTimeStamp() const { return mTimeStamp; }

 private:
  void PrepareFrame();
  void DecodeFrame();

  double mTimeStamp = 0.0;
  int mPitch = 0;
  std::unique_ptr<uint32_t[]> mPixels;
  int mFrameStep = 1;
  int mFps = 1;
  int mFrame = 0;
  int mFrameCount = 0;
  int mSequenceIndex = 0;
  int mPlayLimit = 1;
  int mPasses = 1;
  bool mLoop = true;
  bool mFinished = false;
  double mFrameTime = 1.0;
  ClipHandle* mHandle = nullptr;
  cClip* mClip = nullptr;
  uint32_t mGeneration = 0;
  const ClipSequence* mSequence = nullptr;
  int mFrameWidth = 0;
  int mFrameHeight = 0;
  int mPivotX = 0;
  int mPivotY = 0;
};
