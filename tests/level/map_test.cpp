// The level object: its records after construction, the grid lookups, and the
// level script's life (loading, events, unloading).
#include <gtest/gtest.h>

#include "character/character.h"
#include "character/character_registry.h"
#include "level_fixture.h"

using namespace level_test;
using script_test::LogWatch;

namespace {

// Checks the level's grid lookups and script life on the fixture's 8 by 6 map. The tests named
// LevelObject need no fixture and build their own objects, so they see construction alone.
class LevelGrid : public LevelTest {};
class LevelScript : public LevelTest {};

}  // namespace

TEST(LevelObject, ConstructionLeavesEmptyRecordsAndNoneValues) {
  Scene::cMap map;
  // Here -1 means "none", since 0 is a usable slot or index.
  EXPECT_EQ(map.mExitCount, -1);
  EXPECT_EQ(map.mCurrentExit, -1);
  EXPECT_EQ(map.mNextUid, -1);
  EXPECT_EQ(map.mScriptSlot, -1);
  EXPECT_EQ(map.mScriptContext, -1);
  EXPECT_EQ(map.mLevelFlagCount, 0);
  EXPECT_EQ(uint32_t(map.mAmbientColor), 0xFFFFFFFFu);
  for (const Scene::LevelExit& exit : map.mLevelExits) {
    EXPECT_EQ(exit.mEnabled, 0);
    EXPECT_EQ(exit.mTargetScene, 0);
    EXPECT_EQ(exit.mFollowScene, 0);
    EXPECT_TRUE(exit.mFlag.empty());
  }
  // Every level-flag record starts zeroed, not only the first half.
  for (const Scene::LevelFlag& flag : map.mLevelFlags) {
    EXPECT_EQ(flag.mX, 0);
    EXPECT_EQ(flag.mKind, 0);
  }
  // No tiles exist before a level is loaded, so even the first cell must give null.
  EXPECT_EQ(map.GetCell(0, 0), nullptr);
}

TEST(LevelObject, DefaultTileHasNoLayersFlagsOrItems) {
  const Scene::MapTile tile;
  EXPECT_EQ(tile.mFloor, Scene::kNoIndex);
  EXPECT_EQ(tile.mObject, Scene::kNoIndex);
  EXPECT_EQ(tile.mNext, Scene::kNoIndex);
  // "None" is the highest value of each field's width, 0xFF for bytes and 0xFFFF for item numbers,
  // because 0 would name the first record or item.
  EXPECT_EQ(tile.mLevelFlags[0], 0xFF);
  EXPECT_EQ(tile.mLevelFlags[1], 0xFF);
  EXPECT_EQ(tile.mFlagItems[0], 0xFFFF);
  EXPECT_EQ(tile.mFlagItems[1], 0xFFFF);
  EXPECT_EQ(tile.mAnimation, 0xFF);
}

TEST(LevelObject, LevelArrayCapacityIsAMultipleOfFourAndCountFollowsIt) {
  Scene::LevelArray<Scene::MapTile> tiles;
  tiles.Resize(5);
  // Capacity is rounded up to the next multiple of four: 5 gives 8, and 2 later gives 4.
  EXPECT_EQ(tiles.GetCapacity(), 8u);
  tiles.SetCount(5);
  EXPECT_NE(tiles.Get(4), nullptr);
  EXPECT_EQ(tiles.Get(5), nullptr);  // beyond the records in use
  tiles.SetCount(100);
  EXPECT_EQ(tiles.GetCount(), 8u);  // never above the capacity
  tiles.Resize(2);
  EXPECT_EQ(tiles.GetCapacity(), 4u);
  // Shrinking also cuts the count from 8 to 4, or lookups would accept records that no longer
  // exist.
  EXPECT_EQ(tiles.GetCount(), 4u);
  EXPECT_EQ(tiles.Get(3)->mNext, Scene::kNoIndex);
  tiles.Resize(0);
  EXPECT_EQ(tiles.GetCapacity(), 0u);
  EXPECT_EQ(tiles.Get(0), nullptr);
}

TEST_F(LevelGrid, CellLookupIsBoundsChecked) {
  struct Case {
    int x, y;
    bool present;
  };
  // 7,5 and 3,2 are on the map but have no tile; the other absent cells are off it. The huge
  // values need the bounds check before the index is computed, since y * 8 would overflow an int.
  const Case cases[] = {
      {0, 0, true},   {7, 4, true},   {7, 5, false},  {3, 2, false},       {8, 0, false},
      {0, 6, false},  {-1, 0, false}, {0, -1, false}, {1 << 30, 1, false}, {1, -(1 << 30), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.x << "," << c.y);
    Scene::MapTile* tile = mMap.GetCell(c.x, c.y);
    EXPECT_EQ(tile != nullptr, c.present);
    // Tiles are stored row by row: cell 7,4 is record 4 * 8 + 7 = 39.
    if (tile) EXPECT_EQ(tile, mMap.mTiles.Get(c.y * 8 + c.x));
  }
}

TEST_F(LevelGrid, TileInfoAndNextTileRefuseIndicesPastTheirArrays) {
  // Two entries get a capacity of four, so index 2 lies inside the storage but past the records in
  // use and must still be refused.
  mMap.mTileInfos.Resize(2);
  mMap.mTileInfos.SetCount(2);
  EXPECT_NE(mMap.GetTileInfo(1), nullptr);
  EXPECT_EQ(mMap.GetTileInfo(2), nullptr);
  EXPECT_EQ(mMap.GetTileInfo(Scene::kNoIndex), nullptr);
  Scene::MapTile tile;
  tile.mNext = 47;
  EXPECT_EQ(mMap.GetNextTile(tile), mMap.mTiles.Get(47));
  tile.mNext = 48;  // 8 x 6 tiles in use
  EXPECT_EQ(mMap.GetNextTile(tile), nullptr);
}

TEST_F(LevelGrid, ClearLevelDataEmptiesGridAndArraysButKeepsHeader) {
  mMap.ClearLevelData();
  EXPECT_EQ(mMap.GetCell(0, 0), nullptr);
  EXPECT_EQ(mMap.mTiles.GetCount(), 0u);
  // The header still says 8 wide, so 0,0 passes a check against the header alone; the lookup must
  // also notice that the arrays are empty.
  EXPECT_EQ(mMap.mHeader.mWidth, 8);
}

// ---- level script ------------------------------------------------------------

TEST_F(LevelScript, InitRunsTheScriptInItsOwnContextThenSendsOnInit) {
  // The top-level line runs at load and on_init appends to its result, so the string records the
  // order of both steps.
  WriteLevelScript(101, "order = 'ran'\nfunction on_init() order = order .. ',init' end\n");
  mMap.Init();
  ASSERT_NE(mMap.mScriptSlot, -1);
  ASSERT_NE(mMap.mScriptContext, -1);
  EXPECT_EQ(LevelGlobal("order"), "ran,init");
  EXPECT_EQ(Global(Script::GetMainState(), "order"), "nil");  // private context
  mMap.CallScriptFunction("on_init");
  EXPECT_EQ(LevelGlobal("order"), "ran,init,init");
}

TEST_F(LevelScript, SceneNumberBelowHundredIsPaddedWithBlanks) {
  // The number must be set before Init, which chooses the script file by it.
  mMap.mLevelNumber = 7;
  WriteLevelScript(7, "function on_init() seen = 7 end\n");
  mMap.Init();
  ASSERT_NE(mMap.mScriptSlot, -1);
  EXPECT_EQ(LevelGlobal("seen"), "7");
}

TEST_F(LevelScript, SceneWithoutScriptSendsNothingAndLogsNothing) {
  LogWatch log;
  mMap.Init();
  EXPECT_EQ(mMap.mScriptSlot, -1);
  EXPECT_EQ(mMap.mScriptContext, -1);
  mMap.CallScriptFunction("on_leave");
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LevelScript, PersonsAreBoundToTheLevelWithAndWithoutScript) {
  // The round without a script comes first because the second one writes the file.
  for (bool withScript : {false, true}) {
    SCOPED_TRACE(withScript);
    if (withScript) WriteLevelScript(101, "x = 1\n");
    auto person = std::make_unique<Character>(0, 5);
    // The plain pointer is taken before the registry gets the character, so the level binding can
    // be read afterwards.
    Character* raw = person.get();
    ASSERT_TRUE(GetCharacterRegistry().Add(5, person));
    mMap.Init();
    EXPECT_EQ(raw->GetLevel(), &mMap);
    EXPECT_EQ(mMap.mScriptSlot != -1, withScript);
    mMap.Unload();
    GetCharacterRegistry().DeleteAll();
  }
}

TEST_F(LevelScript, UnloadFreesSlotAndContextOnceAndLaterEventsDoNothing) {
  WriteLevelScript(101, "function on_leave() left = true end\n");
  mMap.Init();
  const int slot = mMap.mScriptSlot;
  mMap.Unload();
  EXPECT_EQ(mMap.mScriptSlot, -1);
  EXPECT_EQ(mMap.mScriptContext, -1);
  // Another script takes the freed slot; a second Unload must leave it alone.
  const int other = Load("other.lua", "x = 1");
  EXPECT_EQ(other, slot);
  // Unload must forget its slot number the first time. Otherwise this call would free the slot
  // that now belongs to the other script.
  mMap.Unload();
  EXPECT_EQ(Scripting::RunScript("check", other), true);
  LogWatch log;
  mMap.CallScriptFunction("on_leave");
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LevelScript, RunningTheScriptAgainFreesTheEarlierSlotAndContext) {
  WriteLevelScript(101, "runs = (runs or 0) + 1\n");
  mMap.RunLevelScript();
  const int slot = mMap.mScriptSlot;
  const int context = mMap.mScriptContext;
  mMap.RunLevelScript();  // a saved-game load runs it a second time
  // The number is the same because the old slot is freed before the script is loaded again.
  EXPECT_EQ(mMap.mScriptSlot, slot);
  EXPECT_EQ(mMap.mScriptContext, context);
  // A reused context would have kept the earlier count and given 2.
  EXPECT_EQ(LevelGlobal("runs"), "1");  // a fresh context
}
