// The level file of a scene (level<N>.db): a chunk file with the chunks HEAD
// (grid size and view bounds), INFO (drawable pieces of tile pictures), TILE
// (the tiles of every cell's stack) and BASE (the bottom tile of each cell).
// All numbers are little-endian; the records below have the file's layout.
//
// ReadLevelFile trusts nothing: it refuses a file whose header is not exactly
// 24 bytes, whose grid is not 1..256 cells each way, whose scene matrix is
// short, or any index that points past its array, a tile reached twice and a
// cycle in a stack. Only a file it accepts reaches the level object.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class iFile;

namespace Scene {

static_assert(std::endian::native == std::endian::little, "level records are read in place");

constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
// The world grid (places, path finding) is 256 x 256 cells: no level is larger.
constexpr int kMaxLevelSide = 256;

struct LevelHeader {
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mLeft = 0;  // view bounds, in cells
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;
};
static_assert(sizeof(LevelHeader) == 24);

// One drawable piece of a tile picture: the source rectangle (right and bottom
// inclusive), where it is drawn relative to the cell, and the image id.
struct LevelTileInfo {
  int32_t mLeft = 0;
  int32_t mTop = 0;
  int32_t mRight = 0;
  int32_t mBottom = 0;
  int16_t mDrawX = 0;
  int16_t mDrawY = 0;
  uint32_t mImage = kNoIndex;
};
static_assert(sizeof(LevelTileInfo) == 24);

// One tile of a cell's stack as stored, with the cell's run-time fields.
struct LevelTile {
  uint32_t mFloor = kNoIndex;   // LevelTileInfo index
  uint32_t mObject = kNoIndex;  // LevelTileInfo index
  uint8_t mWalk = 0;            // 0 blocked
  uint8_t mPad9 = 0;
  uint16_t mFlags = 0;  // 0x40: object drawn in the floor pass
  uint16_t mKept12 = 0xFFFF;
  uint16_t mKept14 = 0;
  uint32_t mNext = kNoIndex;  // LevelTile index of the tile above
  uint8_t mElevation = 0;     // 49 pixels a unit
  uint8_t mPad21[3] = {};
  uint32_t mColour = 0xFFFFFFFFu;  // ARGB
  uint16_t mOccupants[4] = {};
  uint16_t mKept36 = 0;
  int16_t mNightFloor = 0;  // image id, 0 none
  uint8_t mKept40[4] = {};
  uint8_t mAnimation = 0xFF;  // animation record, 0xFF none
  uint8_t mFrameSlot = 0xFF;  // part of that record
  uint8_t mLevelFlag[2] = {0xFF, 0xFF};
  uint16_t mFlagItem[2] = {0xFFFF, 0xFFFF};
  int8_t mDrawFlag = 0;
  uint8_t mPad53 = 0;
  int16_t mNightObject = 0;  // image id, 0 none
  uint32_t mCurrentColour = 0xFFFFFFFFu;
  uint8_t mKept60[8] = {};
  uint8_t mRuntime68 = 0;
  uint8_t mRuntime69 = 0;
  uint8_t mLightPoint = 0;
  uint8_t mPad71 = 0;
  int8_t mTerrain = 0;
  uint8_t mPad73[3] = {};
};
static_assert(sizeof(LevelTile) == 76);
static_assert(offsetof(LevelTile, mNext) == 16 && offsetof(LevelTile, mColour) == 24);
static_assert(offsetof(LevelTile, mNightFloor) == 38 && offsetof(LevelTile, mAnimation) == 44);
static_assert(offsetof(LevelTile, mFlagItem) == 48 && offsetof(LevelTile, mNightObject) == 54);
static_assert(offsetof(LevelTile, mCurrentColour) == 56 && offsetof(LevelTile, mTerrain) == 72);

constexpr uint32_t kTagHead = 0x44414548u;  // "HEAD"
constexpr uint32_t kTagInfo = 0x4F464E49u;  // "INFO"
constexpr uint32_t kTagTile = 0x454C4954u;  // "TILE"
constexpr uint32_t kTagBase = 0x45534142u;  // "BASE"

// The content of a level file. After ReadLevelFile accepted it, every index
// is in range and every tile belongs to at most one stack.
struct LevelData {
  LevelHeader mHeader;
  std::vector<LevelTileInfo> mInfos;
  std::vector<LevelTile> mTiles;
  std::vector<uint32_t> mCells;  // width x height, row order; bottom tile or kNoIndex
};

// What reading a level file said: warnings (reading went on) and the error
// that refused the file.
struct LevelReport {
  std::vector<std::string> mWarnings;
  std::string mError;
};

// Reads and checks a level file. False (with the reason in report.mError)
// when the file must not be used; `level` is then left empty.
bool ReadLevelFile(iFile& file, LevelData& level, LevelReport& report);
bool ReadLevelBytes(const uint8_t* data, size_t size, LevelData& level, LevelReport& report);

// Checks an assembled level (as ReadLevelFile does after reading); "" when good.
std::string CheckLevel(const LevelData& level);

// The bytes of a level file holding HEAD, INFO, TILE and BASE.
std::vector<uint8_t> WriteLevelBytes(const LevelData& level);

// The level as text, one line per header, piece, tile and stack.
std::string DumpLevel(const LevelData& level);

// "level%3d.db": the scene number right-aligned in three columns.
std::string LevelFileName(int scene);

}  // namespace Scene
