// Records of a level: the three chunks of the level file (header, tile infos,
// tiles), the growable arrays that hold them, and the level's own exit,
// animation and level-flag records. Shared by the level object and the level
// file reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/shell/process.h"
#include "quillonu/dyn_array.h"

namespace Scene {

// An index field of the level file that refers to nothing.
inline constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
// A tile's level-flag slot that holds no flag.
inline constexpr uint8_t kNoLevelFlag = 0xFF;
// A tile's item slot that holds no item.
inline constexpr uint16_t kNoFlagItem = 0xFFFF;

// HEAD chunk, 24 bytes.
struct MapHeader {
  int32_t mWidth = 0;   // cells per row
  int32_t mHeight = 0;  // rows
  int32_t mLeft = 0;    // view bounds, cells
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;
};
static_assert(sizeof(MapHeader) == 24);

// INFO chunk record, 24 bytes: one drawable piece of a tile picture.
struct TileInfo {
  int32_t mLeft = 0;  // source rectangle, right and bottom inclusive
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;
  int16_t mOffsetX = 0;  // added to the cell's screen position
  int16_t mOffsetY = 0;
  uint32_t mImageId = kNoIndex;  // index into the level's images
};
static_assert(sizeof(TileInfo) == 24);

// TILE chunk record, 76 bytes, laid out as in the file so the chunk is read
// straight into an array of them. The layer and next fields stay indices (the
// level resolves them through cMap::GetTileInfo and cMap::GetNextTile, which
// check them); kNoIndex means none. Several fields are run-time state.
struct MapTile {
  uint32_t mFloor = kNoIndex;   // 0: TileInfo index of the floor layer
  uint32_t mObject = kNoIndex;  // 4: TileInfo index of the object layer
  uint8_t mWalk = 0;            // 8: 0 = no person may stand here
  uint8_t mUnused9 = 0;
  uint16_t mFlags = 0;  // 10: 0x40 object drawn with the floor; 0x80/0x20 passable by script
  uint16_t mKept12 = 0xFFFF;
  uint16_t mKept14 = 0;
  uint32_t mNext = kNoIndex;  // 16: next tile of the cell's stack
  uint8_t mElevation = 0;     // 20: 49 pixels higher per unit
  uint8_t mUnused21[3] = {};
  uint32_t mTileColor = 0xFFFFFFFFu;  // 24: ARGB
  uint16_t mOccupants[4] = {};        // 28: uids of persons on the cell, 0 = free
  uint16_t mKept36 = 0;
  int16_t mNightFloorImage = 0;  // 38: 0 = none
  uint8_t mKept40[4] = {};
  uint8_t mAnimation = 0xFF;  // 44: index of a LevelAnimation, 0xFF = none
  uint8_t mFrameSlot = 0xFF;  // 45: part of that animation
  uint8_t mLevelFlags[2] = {kNoLevelFlag, kNoLevelFlag};  // 46, 47
  uint16_t mFlagItems[2] = {kNoFlagItem, kNoFlagItem};    // 48, 50
  int8_t mDrawFlag = 0;                                   // 52
  uint8_t mUnused53 = 0;
  int16_t mNightObjectImage = 0;         // 54: 0 = none
  uint32_t mCurrentColor = 0xFFFFFFFFu;  // 56: ARGB, run-time
  uint8_t mKept60[8] = {};
  uint8_t mRuntime68 = 0;
  uint8_t mRuntime69 = 0;
  uint8_t mLightPoint = 0;  // 70: light point near the cell, 0 = none
  uint8_t mUnused71 = 0;
  int8_t mTerrain = 0;  // 72
  uint8_t mUnused73[3] = {};
};
static_assert(sizeof(MapTile) == 76);
static_assert(offsetof(MapTile, mWalk) == 8 && offsetof(MapTile, mFlags) == 10);
static_assert(offsetof(MapTile, mNext) == 16 && offsetof(MapTile, mOccupants) == 28);
static_assert(offsetof(MapTile, mNightFloorImage) == 38 && offsetof(MapTile, mAnimation) == 44);
static_assert(offsetof(MapTile, mLevelFlags) == 46 && offsetof(MapTile, mFlagItems) == 48);
static_assert(offsetof(MapTile, mDrawFlag) == 52 && offsetof(MapTile, mNightObjectImage) == 54);
static_assert(offsetof(MapTile, mCurrentColor) == 56 && offsetof(MapTile, mRuntime68) == 68);
static_assert(offsetof(MapTile, mTerrain) == 72);

// A dyn_array with the number of records in use. The capacity follows the
// dyn_array rule (a multiple of 4, new records default-built); the count is
// lowered to the capacity when the array shrinks.
template <class T>
class LevelArray {
 public:
  void Resize(size_t n) {
    mArray.Resize(n);
    if (mCount > mArray.GetCount()) mCount = mArray.GetCount();
  }
  void Clear() {
    mArray.clear();
    mCount = 0;
  }
  // Sets the count in use, at most the capacity.
  void SetCount(size_t n) { mCount = n < mArray.GetCount() ? n : mArray.GetCount(); }
  size_t GetCount() const { return mCount; }
  size_t GetCapacity() const { return mArray.GetCount(); }
  T* GetData() { return mArray.GetData(); }
  const T* GetData() const { return mArray.GetData(); }
  // Record i of those in use, or null.
  T* Get(size_t i) { return i < mCount ? mArray.GetData() + i : nullptr; }
  const T* Get(size_t i) const { return i < mCount ? mArray.GetData() + i : nullptr; }

 private:
  dyn_array<T> mArray;
  size_t mCount = 0;
};

// One exit of the level.
struct LevelExit {
  int32_t mLeft = 0;  // rectangle in cells, bounds included
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;
  int32_t mEntryX = 0;  // the cell a person takes the exit on
  int32_t mEntryY = 0;
  int32_t mCursor = 0;  // walk cursor: 1, 3, 7 or 9
  int32_t mExitX = 0;   // second cell of the exit
  int32_t mExitY = 0;
  std::string mName;           // filled by nothing
  int32_t mTargetScene = 0;    // the scene the exit leads to
  int32_t mFollowScene = 0;    // stored as the scene being entered
  std::string mFlag;           // from exit.csv, read by the saved-game writer
  uint8_t mEnabled = 0;
  int32_t mNumber = 0;         // from exit.csv, read by nothing
};

// One animated object of the level.
struct LevelAnimation {
  std::u16string mName;
  int32_t mSoundIds[2] = {-1, -1};     // played at the object's cell ...
  int32_t mSoundFrames[2] = {-1, -1};  // ... when these frames are reached
  int32_t mValue0 = 0;                 // the animation table's columns 0-5
  int32_t mX = 0;                      // anchor cell
  int32_t mY = 0;
  int32_t mElevation = 0;              // the further key of the script functions
  int32_t mValue4 = 0;
  int32_t mMacro = 0;
  int32_t mMinFrame = 0;
  int32_t mMaxFrame = 0;
  double mFrameTime = 0.0;  // seconds per frame
  int32_t mFrame = 0;
  int32_t mMode = 0;  // 0 one-way, 1 loop, 2 back and forth
  int32_t mStep = 0;  // 1 forward, -1 backward, 0 stopped
  int32_t mFrameCount = 0;
  int32_t mHolds[3][2] = {};  // (hold frame, hold count) pairs
  int32_t mHoldCounters[3] = {};
  nUtil::cTimer mTimer;
};

// Kinds of level flags.
enum LevelFlagKind : int32_t {
  kFlagEnter = 1,
  kFlagOut = 2,
  kFlagGet = 3,
  kFlagPut = 4,
  kFlagUse = 5,
  kFlagStay = 7,
};

// A level flag registered by the level script on a cell.
struct LevelFlag {
  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mValue = 0;
  int32_t mKind = 0;
};

}  // namespace Scene
