/*
 * Answers questions about single frames and closes the code stream it owns. Sounds and offsets are
 * found through slot numbers packed into each frame's flag byte.
 */
#include "character/clips/clip_sequence.h"

#include <cstddef>

#include "platform/mrxcodec/mrxcodec.h"

ClipSequence::~ClipSequence() {
  if (mStream) Zel::CloseCodeStream(mStream);
}

ClipRect ClipSequence::GetRect(int frame) const {
  // Pivots can set the frame count before boxes exist, so the vector's size is checked too.
  return HasFrame(frame) && std::size_t(frame) < mRects.size() ? mRects[frame] : ClipRect{};
}

ClipPoint ClipSequence::GetPivot(int frame) const {
  return HasFrame(frame) && std::size_t(frame) < mPivots.size() ? mPivots[frame] : ClipPoint{};
}

int ClipSequence::GetSoundAt(int frame) const {
  if (!HasFrame(frame) || std::size_t(frame) >= mFlags.size()) return -1;
  int slot = mFlags[frame] & 3;
  return slot == kNoSlot ? -1 : mSounds[slot];
}

ClipPoint ClipSequence::GetOffsetAt(int frame) const {
  if (!HasFrame(frame) || std::size_t(frame) >= mFlags.size()) return {};
  int slot = (mFlags[frame] >> 4) & 3;
  return slot == kNoSlot ? ClipPoint{} : mOffsets[slot];
}
