/*
 * Tests the stored generation before giving out a pointer that ReleaseAll may have freed.
 */
#include "character/clips/clip_handle.h"

#include "character/clips/clip_cache.h"

cClip* ClipHandle::GetClip() const {
  return mGeneration == cClipCache::GetGeneration() ? mClip : nullptr;
}

void ClipHandle::Reset() {
  mClip = nullptr;
  mSlot = -1;
  mGeneration = 0;
}
