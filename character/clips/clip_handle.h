// A person's hold on a cached clip: the clip and its slot in the clip cache.
// Releasing the cache's clips invalidates every handle at once: a handle
// filled before the last cClipCache::ReleaseAll answers no clip.
#pragma once

#include <cstdint>

class cClip;

class ClipHandle {
 public:
  // The clip, or null when the handle holds none or the cache released it.
  cClip* GetClip() const;
  // The slot number, -1 when the handle holds no clip.
  int GetSlot() const { return GetClip() ? mSlot : -1; }
  void Reset();

 private:
  friend class cClipCache;

  cClip* mClip = nullptr;
  int mSlot = -1;
  uint32_t mGeneration = 0;  // the cache generation the clip belongs to
};
