// The level file of a scene (level<N>.db): a chunk file with the chunks HEAD
// (grid size and view bounds), INFO (drawable pieces of tile pictures), TILE
// (the tiles of every cell's stack) and BASE (the bottom tile of each cell).
// All numbers are little-endian; the records below have the file's layout.
//
// ReadLevelFile trusts nothing: it refuses a file with a chunk that runs past
// its end, whose grid is not 1..256 cells each way, whose scene matrix is
// short, or any index that points past its array, a tile reached twice and a
// cycle in a stack. A header of other than 24 bytes is a warning: its first
// 24 bytes are read (a shorter one leaves the rest 0). Only a file it accepts reaches the level object.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/map_types.h"

class iFile;

namespace Scene {

static_assert(std::endian::native == std::endian::little, "level records are read in place");

// The world grid (places, path finding) is 256 x 256 cells: no level is larger.
constexpr int kMaxLevelSide = 256;

constexpr uint32_t kTagHead = 0x44414548u;  // "HEAD"
constexpr uint32_t kTagInfo = 0x4F464E49u;  // "INFO"
constexpr uint32_t kTagTile = 0x454C4954u;  // "TILE"
constexpr uint32_t kTagBase = 0x45534142u;  // "BASE"

// The content of a level file. After ReadLevelFile accepted it, every index
// is in range and every tile belongs to at most one stack.
struct LevelData {
  MapHeader mHeader;
  std::vector<TileInfo> mInfos;
  std::vector<MapTile> mTiles;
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
