// One facing direction of a clip: its frames' boxes and pivots, which frames
// start a sound, and the code stream that holds the frames' pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace Zel {
struct _CODESTREAM;
class Parser;
}  // namespace Zel

// A frame's box; from the clip file x1 = y1 = 0, x2 = width, y2 = height.
struct ClipRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0, height = 0;
};

struct ClipPoint {
  int x = 0, y = 0;
};

class ClipSequence {
 public:
  static constexpr int kOffsetSlots = 4;
  static constexpr int kSoundSlots = 3;
  // Slot number 3 in a frame's flag bits means "none".
  static constexpr int kNoSlot = 3;

  ClipSequence() = default;
  ~ClipSequence();
  ClipSequence(const ClipSequence&) = delete;
  ClipSequence& operator=(const ClipSequence&) = delete;

  int GetFrameCount() const { return mFrameCount; }
  bool HasFrame(int frame) const { return frame >= 0 && frame < mFrameCount; }
  // Box and pivot of a frame; an empty box and (0, 0) outside the sequence.
  ClipRect GetRect(int frame) const;
  ClipPoint GetPivot(int frame) const;
  // The sound started at a frame, -1 for none.
  int GetSoundAt(int frame) const;
  // The position offset of a frame ((0, 0) for none).
  ClipPoint GetOffsetAt(int frame) const;
  Zel::_CODESTREAM* GetCodeStream() const { return mStream; }

 private:
  friend class Zel::Parser;

  std::vector<ClipPoint> mPivots;
  std::vector<ClipRect> mRects;
  // Per frame: bits 0-1 the sound slot, bits 4-5 the offset slot (3 = none).
  std::vector<uint8_t> mFlags;
  int mFrameCount = 0;
  ClipPoint mOffsets[kOffsetSlots];
  int mSounds[kSoundSlots] = {-1, -1, -1};
  Zel::_CODESTREAM* mStream = nullptr;
};
