// The level object: the scene being played. It holds the level file's tiles
// (filled by the level loader), the level's exits, animated objects and level
// flags, its ambient colour, and the level script with its private context.
// Scripts reach it as the global "Map".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/process.h"
#include "quillonu/color.h"
#include "scene/map_types.h"

class iTexture;

namespace Scene {

class cMap {
 public:
  static constexpr int kMaxExits = 256;
  static constexpr int kMaxAnimations = 256;
  static constexpr int kMaxLevelFlags = 256;
  static constexpr int kPlaceGridSize = 256;

  cMap();
  ~cMap();
  cMap(const cMap&) = delete;
  cMap& operator=(const cMap&) = delete;

  // ---- level data ----------------------------------------------------------
  // Frees the tile grid and empties the three arrays; the header stays.
  void ClearLevelData();
  // Deletes the owned textures, unless a saved game of the scene just left is
  // being loaded (mKeepObjects, set by that load).
  void ReleaseObjects();
  // ClearLevelData, ReleaseObjects and the level script's slot and context.
  void Unload();
  // Builds mTileGrid (mHeader.mHeight rows of mHeader.mWidth cells, all none).
  void AllocateGrid();

  // Bottom tile of the cell's stack; null outside the grid or for an empty cell.
  MapTile* GetCell(int x, int y);
  const MapTile* GetCell(int x, int y) const;
  // The tile info of an index field of a tile, or null (none or out of range).
  const TileInfo* GetTileInfo(uint32_t index) const;
  // The next tile of a stack, or null (none or out of range).
  MapTile* GetNextTile(const MapTile& tile);
  int GetWidth() const { return mHeader.mWidth; }
  int GetHeight() const { return mHeader.mHeight; }
  // The level's texture for an image id, or null.
  iTexture* GetImage(uint32_t imageId) const;

  // ---- level script --------------------------------------------------------
  void RunLevelScript();
  void Init();
  void CallScriptFunction(const std::string& name);
  void UpdateAmbientColor();

  // ---- data ----------------------------------------------------------------
  std::vector<iTexture*> mOwnedObjects;  // the level's textures by image id, owned
  uint8_t mKeepObjects = 0;              // set while a load keeps the textures
  LevelArray<TileInfo> mTileInfos;
  LevelArray<MapTile> mTiles;
  LevelArray<uint32_t> mBaseCells;  // bottom tile index per cell; only while loading
  MapHeader mHeader;
  std::vector<std::vector<MapTile*>> mTileGrid;  // [y][x], null = no tile
  int32_t mLevelNumber = 0;
  int32_t mScriptSlot = -1;
  int32_t mScriptContext = -1;
  std::array<LevelExit, kMaxExits> mLevelExits;
  int32_t mExitCount = -1;  // one more than the highest slot filled
  int32_t mCurrentExit = -1;
  int32_t mScriptExit = -1;  // exit chosen by the script; read by nothing
  std::array<LevelAnimation, kMaxAnimations> mAnimations;
  int32_t mAnimationCount = 0;
  std::array<LevelFlag, kMaxLevelFlags> mLevelFlags;
  int32_t mLevelFlagCount = 0;
  std::string mFlagName;  // the level flag that fired last
  std::array<std::string, kMaxLevelFlags> mLevelFlagNames;
  ArgbColor mAmbientColor;
  int32_t mNextUid = -1;
  nUtil::cTimer mTimer;
  // [x][y]: 1 where a cell belongs to a bench or bed place of the scene.
  std::array<std::array<uint8_t, kPlaceGridSize>, kPlaceGridSize> mPlaceGrid = {};
};

}  // namespace Scene
