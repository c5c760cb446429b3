// Textures that person frames are copied into for drawing: 32 of 128 x 128
// and 8 of 256 x 256 pixels, made on first use and handed out again every
// frame. A texture handed out stays the caller's until the next BeginFrame.
#pragma once

#include <array>

class iTexture;

class cFrameTexturePool {
 public:
  static constexpr int kSmallSide = 128;
  static constexpr int kLargeSide = 256;
  static constexpr int kSmallCount = 32;
  static constexpr int kLargeCount = 8;

  cFrameTexturePool() = default;
  ~cFrameTexturePool();
  cFrameTexturePool(const cFrameTexturePool&) = delete;
  cFrameTexturePool& operator=(const cFrameTexturePool&) = delete;

  // A texture that holds width x height pixels, or null when this frame has
  // used up its textures of that size (or the size exceeds 256, or no
  // renderer exists).
  iTexture* GetTexture(int width, int height);
  // A new frame: every texture may be handed out again.
  void BeginFrame() { mSmallUsed = mLargeUsed = 0; }
  // Deletes every texture (scene left, game ended).
  void ReleaseAll();

  int GetSmallUsed() const { return mSmallUsed; }
  int GetLargeUsed() const { return mLargeUsed; }
  // Textures made so far (for tests and the frame benchmark).
  int GetCreatedCount() const;

 private:
  std::array<iTexture*, kSmallCount> mSmall = {};
  std::array<iTexture*, kLargeCount> mLarge = {};
  int mSmallUsed = 0;
  int mLargeUsed = 0;
};

cFrameTexturePool& GetFrameTexturePool();

// Copies a side x side block of 32-bit pixels into a locked texture whose rows
// are `pitch` bytes apart; false (nothing copied) when a row does not fit.
bool CopyFrameRows(void* destination, int pitch, const void* pixels, int side);
