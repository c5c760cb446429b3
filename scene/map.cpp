#include "scene/map.h"

#include "app/files/log.h"
#include "gamedata/game_data.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "platform/text/text.h"
#include "quillonu/texture.h"
#include "script/script.h"

namespace Scene {

cMap::cMap() = default;

cMap::~cMap() {
  // The textures belong to the level; the script slot and context belong to
  // the host, which frees them at its shut-down.
  for (auto it = mOwnedObjects.rbegin(); it != mOwnedObjects.rend(); ++it) delete *it;
}

void cMap::ClearLevelData() {
  mTileGrid.clear();
  mTileGrid.shrink_to_fit();
  mTileInfos.Clear();
  mTiles.Clear();
  mBaseCells.Clear();
}

void cMap::ReleaseObjects() {
  // A saved game of the scene just left keeps that scene's pictures: the
  // loader then reads the level without them.
  const cGameData& game = GetGameData();
  mKeepObjects = game.mLoadSavedGame && mLevelNumber > 0 && game.GetRequestedScene() == mLevelNumber &&
                 game.GetLastScene() == mLevelNumber;
  if (mKeepObjects) return;
  for (auto it = mOwnedObjects.rbegin(); it != mOwnedObjects.rend(); ++it) delete *it;
  mOwnedObjects.clear();
  mOwnedObjects.shrink_to_fit();
}

void cMap::Unload() {
  ClearLevelData();
  ReleaseObjects();
  if (mScriptSlot != -1) {
    Scripting::UnloadScript(mScriptSlot);
    Scripting::FreeContext(mScriptContext);
  }
  // Both become none, so a second Unload never frees a slot or context that
  // another script owns by then.
  mScriptSlot = -1;
  mScriptContext = -1;
}

void cMap::AllocateGrid() {
  mTileGrid.assign(mHeader.mHeight > 0 ? mHeader.mHeight : 0,
                   std::vector<MapTile*>(mHeader.mWidth > 0 ? mHeader.mWidth : 0, nullptr));
}

MapTile* cMap::GetCell(int x, int y) {
  if (y < 0 || static_cast<size_t>(y) >= mTileGrid.size()) return nullptr;
  const std::vector<MapTile*>& row = mTileGrid[y];
  if (x < 0 || static_cast<size_t>(x) >= row.size()) return nullptr;
  return row[x];
}

const MapTile* cMap::GetCell(int x, int y) const { return const_cast<cMap*>(this)->GetCell(x, y); }

const TileInfo* cMap::GetTileInfo(uint32_t index) const {
  if (index == kNoIndex) return nullptr;
  return mTileInfos.Get(index);
}

MapTile* cMap::GetNextTile(const MapTile& tile) {
  if (tile.mNext == kNoIndex) return nullptr;
  return mTiles.Get(tile.mNext);
}

iTexture* cMap::GetImage(uint32_t imageId) const {
  return imageId < mOwnedObjects.size() ? mOwnedObjects[imageId] : nullptr;
}

namespace {

// Every person walks on this level, whether or not a level script runs.
void BindPersons(cMap* map) {
  const cCharacterRegistry& persons = GetCharacterRegistry();
  for (int uid = 1; uid <= persons.GetHighestUid(); ++uid) {
    if (Character* person = persons.GetCharacter(uid)) person->SetLevel(map);
  }
}

}  // namespace

void cMap::RunLevelScript() {
  // A load runs the level script again after the saved sections were applied;
  // the earlier run's slot and context are freed first.
  if (mScriptSlot != -1) {
    Scripting::UnloadScript(mScriptSlot);
    Scripting::FreeContext(mScriptContext);
    mScriptSlot = -1;
    mScriptContext = -1;
  }
  // The path is built from a number only.
  const std::u16string path = txt::FormatW(u"data/script/scene/level_setup_%3d.lua", mLevelNumber);
  mScriptSlot = Scripting::LoadScript(path, true);
  if (mScriptSlot != -1) {
    mScriptContext = Scripting::AllocateContext();
    if (mScriptContext != -1 && Scripting::SelectContext(mScriptContext)) {
      Scripting::RunScript("Running level script", mScriptSlot);
      Scripting::RestoreMainContext();
    }
  }
  BindPersons(this);
}

void cMap::ResetAnimations() {
  mAnimations.fill(LevelAnimation{});
  mAnimationCount = 0;
}

void cMap::Init() {
  RunLevelScript();
  if (mScriptSlot != -1) CallScriptFunction("on_init");
}

void cMap::CallScriptFunction(const std::string& name) {
  if (mScriptContext == -1 || mScriptSlot == -1) return;
  if (!Scripting::SelectContext(mScriptContext)) return;
  Scripting::CallFunction("Map: ", name);
  Scripting::RestoreMainContext();
}

}  // namespace Scene
