/*
 * Lends square textures from two sets of slots, small and large, creating each texture the first
 * time its slot is reached. Slots are handed out in order until the set is used up. CopyFrameRows
 * copies square images of 4-byte pixels into memory with its own row pitch.
 */
#include "scene/frame_texture_pool.h"

#include <cstdint>
#include <cstring>

#include "app/shell/engine_globals.h"
#include "quillonu/renderer.h"
#include "quillonu/texture.h"

cFrameTexturePool::~cFrameTexturePool() = default;  // the program ends: the engine may be gone

iTexture* cFrameTexturePool::GetTexture(int width, int height) {
  const bool small = width <= kSmallSide && height <= kSmallSide;
  if (!small && (width > kLargeSide || height > kLargeSide)) return nullptr;
  int& used = small ? mSmallUsed : mLargeUsed;
  const int count = small ? kSmallCount : kLargeCount;
  if (used >= count) return nullptr;
  iTexture*& slot = small ? mSmall[static_cast<size_t>(used)] : mLarge[static_cast<size_t>(used)];
  if (!slot) {
    if (!gRenderer2D) return nullptr;
    const unsigned side = small ? kSmallSide : kLargeSide;
    slot = gRenderer2D->CreateTexture(side, side);
    // The slot is not counted as used, so the next call tries it again.
    if (!slot) return nullptr;
  }
  ++used;
  return slot;
}

// Every pointer handed out by GetTexture is invalid after this.
void cFrameTexturePool::ReleaseAll() {
  for (iTexture*& t : mSmall) {
    delete t;
    t = nullptr;
  }
  for (iTexture*& t : mLarge) {
    delete t;
    t = nullptr;
  }
  mSmallUsed = mLargeUsed = 0;
}

int cFrameTexturePool::GetCreatedCount() const {
  int n = 0;
  for (const iTexture* t : mSmall) n += t != nullptr;
  for (const iTexture* t : mLarge) n += t != nullptr;
  return n;
}

cFrameTexturePool& GetFrameTexturePool() {
  static cFrameTexturePool pool;
  return pool;
}

bool CopyFrameRows(void* destination, int pitch, const void* pixels, int side) {
  const size_t row = static_cast<size_t>(side) * 4;
  // A pitch shorter than a row would make rows overlap: side 256 needs at least 1024 bytes.
  if (!destination || !pixels || side <= 0 || pitch < 0 || static_cast<size_t>(pitch) < row) return false;
  auto* out = static_cast<uint8_t*>(destination);
  const auto* in = static_cast<const uint8_t*>(pixels);
  for (int y = 0; y < side; ++y) std::memcpy(out + static_cast<size_t>(y) * static_cast<size_t>(pitch), in + y * row, row);
  return true;
}
