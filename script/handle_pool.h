// Free list of the 175 handles of a fixed table (script slots, Lua contexts).
#pragma once

#include <array>
#include <cstdint>

class HandlePool {
 public:
  static constexpr int kCount = 175;

  HandlePool() { Reset(); }

  // All handles free; they come out in ascending order afterwards.
  void Reset() {
    for (int i = 0; i < kCount; ++i) {
      mNext[i] = static_cast<int16_t>(i + 1 < kCount ? i + 1 : -1);
      mTaken[i] = false;
    }
    mHead = 0;
  }

  // The handle Take would give, -1 when none is free.
  int Peek() const { return mHead; }

  // Takes the first free handle, -1 when none is free.
  int Take() {
    const int h = mHead;
    if (h < 0) return -1;
    mHead = mNext[h];
    mNext[h] = -1;
    mTaken[h] = true;
    return h;
  }

  // Gives a handle back; it is the next one taken. A handle outside the table
  // or one that is already free is ignored, so a double release cannot link
  // the free list into a loop.
  void Release(int h) {
    if (h < 0 || h >= kCount || !mTaken[h]) return;
    mNext[h] = mHead;
    mHead = static_cast<int16_t>(h);
    mTaken[h] = false;
  }

  bool IsTaken(int h) const { return h >= 0 && h < kCount && mTaken[h]; }

  // Number of free handles (walks the list).
  int FreeCount() const {
    int n = 0;
    for (int h = mHead; h >= 0 && n <= kCount; h = mNext[h]) ++n;
    return n;
  }

 private:
  std::array<int16_t, kCount> mNext{};
  std::array<bool, kCount> mTaken{};
  int16_t mHead = -1;
};
