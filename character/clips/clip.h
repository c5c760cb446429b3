// One animation clip (one .mrx file): its name, variant and suffix as the file
// states them, its frame rate and up to 16 sequences, one per facing direction.
// Made by Zel::Parser, owned by the clip cache.
#pragma once

#include <cstdint>

#include "character/clips/clip_sequence.h"

class cClip {
 public:
  static constexpr int kSequences = 16;
  static constexpr int kTextSize = 32;  // 31 characters and the terminator

  cClip() = default;
  cClip(const cClip&) = delete;
  cClip& operator=(const cClip&) = delete;

  // The sequence of a direction; null when the index is out of range or the
  // sequence is not present.
  ClipSequence* GetSequence(int index);
  const ClipSequence* GetSequence(int index) const;
  bool HasSequence(int index) const { return index >= 0 && index < kSequences && (mMask >> index) & 1; }
  int GetSequenceCount() const { return mSequenceCount; }
  uint16_t GetMask() const { return mMask; }

  int GetFps() const { return mFps; }
  const char* GetName() const { return mName; }
  const char* GetVariant() const { return mVariant; }
  const char* GetSuffix() const { return mSuffix; }

 private:
  friend class Zel::Parser;

  char mName[kTextSize] = {};
  char mVariant[kTextSize] = {};
  char mSuffix[kTextSize] = {};
  int mFps = 0;
  ClipSequence mSequences[kSequences];
  uint16_t mMask = 0;
  int mSequenceCount = 0;
};
