// The level writer as a program: a recipe gives the level file and the
// image-group list, which the game's readers accept; a recipe the game could
// not use is refused with its line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "files/test_util.h"
#include "scene/level_file.h"
#include "scene/load_list.h"

using files_test::ReadBytes;
using files_test::RunCommand;
using files_test::ToolRun;
using files_test::TempDir;
using files_test::WriteBytes;

namespace {

// Blanks in args separate the program's arguments, since the whole line is one shell command. The
// 2>&1 puts error text into run.out, where the refusal cases search for it. Leak detection is off
// so that a leak report cannot change the exit status the tests compare.
ToolRun Levelmaker(const std::string& args) {
  return RunCommand("ASAN_OPTIONS=detect_leaks=0 " + std::string(VELMORA_LEVELMAKER) + " " + args + " 2>&1");
}

// A 50 x 50 level with room for every screen, two groups, a stack of three.
const char kRecipe[] =
    "scene 123 // a comment\n"
    "size 50 50\n"
    "bounds 1 21 48 28\n"
    "group s123floor 2\n"
    "group s123obj 3\n"
    "piece a s123floor:0 0 0 79 39 0 49\n"
    "piece b s123floor:1 0 0 79 39 0 49\n"
    "piece box s123obj:2 0 0 79 59 0 29\n"
    "floor 0 0 50 50 a,b terrain=2\n"
    "stack 3 4 box elevation=1 flags=0x40\n"
    "stack 3 4 - floor=b elevation=2 walk=2\n"
    "object 5 6 box flags=0x40\n"
    "walk 0 0 2 1 0\n";

class LevelmakerTest : public ::testing::Test {
 protected:
  // Returns the two arguments the program takes, recipe path and output folder. Each call
  // overwrites r.lvl and names the same out folder, so several recipes within one test share their
  // output place.
  std::string Make(const std::string& recipe) {
    WriteBytes(mDir / "r.lvl", recipe);
    return (mDir / "r.lvl").string() + " " + (mDir / "out").string();
  }
  TempDir mDir;
};

TEST_F(LevelmakerTest, RecipeGivesALevelTheGameReads) {
  const ToolRun run = Levelmaker(Make(kRecipe));
  ASSERT_EQ(run.status, 0) << run.out;
  // The list holds each group's highest image number, not its count: 2 images give 01 and 3 give
  // 02. Lines end in CR LF and a star closes the list.
  EXPECT_EQ(ReadBytes(mDir / "out" / "load_list_123"), "grp 01    s123floor\r\ngrp 02    s123obj\r\n*\r\n");
  const std::string bytes = ReadBytes(mDir / "out" / "level123.db");
  Scene::LevelData level;
  Scene::LevelReport report;
  ASSERT_TRUE(Scene::ReadLevelBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), level, report));
  EXPECT_EQ(level.mHeader.mWidth, 50);
  EXPECT_EQ(level.mHeader.mTop, 21);
  ASSERT_EQ(level.mInfos.size(), 3u);
  // Image ids run on across groups: s123floor takes 0 and 1, s123obj starts at 2, so s123obj:2
  // becomes 2 + 2 = 4.
  EXPECT_EQ(level.mInfos[2].mImageId, 4u);  // third image of the second group
  EXPECT_EQ(level.mInfos[2].mOffsetY, 29);
  // Floors alternate by x + y; the rectangle sets terrain and walkability.
  const Scene::MapTile& c10 = level.mTiles[level.mCells[1]];
  // Cells are stored row by row, so index 1 is (1, 0). Its sum is odd, which picks b, the second
  // piece, with index 1.
  EXPECT_EQ(c10.mFloor, 1u);
  EXPECT_EQ(c10.mWalk, 0);
  EXPECT_EQ(c10.mTerrain, 2);
  // The walk rectangle starts at (0, 0) and is 2 wide and 1 high, so (2, 0) is the first cell past
  // it and keeps walk 1.
  EXPECT_EQ(level.mTiles[level.mCells[2]].mWalk, 1);
  // The stack on (3, 4): floor, box at elevation 1, a floor piece at 2.
  const Scene::MapTile& bottom = level.mTiles[level.mCells[4 * 50 + 3]];
  // Stops here if nothing is stacked, because kNoIndex must not be used as an index into mTiles.
  ASSERT_NE(bottom.mNext, Scene::kNoIndex);
  const Scene::MapTile& box = level.mTiles[bottom.mNext];
  // Tiles refer to pieces by their order in the recipe: box is the third, so 2, although its image
  // id is 4.
  EXPECT_EQ(box.mObject, 2u);
  EXPECT_EQ(box.mFlags, 0x40);
  EXPECT_EQ(box.mElevation, 1);
  ASSERT_NE(box.mNext, Scene::kNoIndex);
  const Scene::MapTile& top = level.mTiles[box.mNext];
  // The "-" in the second stack line means no object, so this tile carries only floor b.
  EXPECT_EQ(top.mObject, Scene::kNoIndex);
  EXPECT_EQ(top.mFloor, 1u);
  EXPECT_EQ(top.mWalk, 2);
  EXPECT_EQ(top.mNext, Scene::kNoIndex);
  // An object on the bottom tile of (5, 6): its floor stays, no tile is stacked.
  const Scene::MapTile& withObject = level.mTiles[level.mCells[6 * 50 + 5]];
  EXPECT_EQ(withObject.mObject, 2u);
  EXPECT_EQ(withObject.mFloor, 1u);  // (5 + 6) odd: piece b
  EXPECT_EQ(withObject.mFlags, 0x40);
  EXPECT_EQ(withObject.mNext, Scene::kNoIndex);

  const ToolRun dump = Levelmaker("dump " + (mDir / "out" / "level123.db").string());
  EXPECT_EQ(dump.status, 0);
  EXPECT_NE(dump.out.find("head 50 50 bounds 1 21 48 28\n"), std::string::npos);
  // The 50 x 50 grid uses tiles 0 to 2499 for the cell bottoms. Stacked tiles follow in recipe
  // order, so the box is 2500 and the floor above it 2501.
  EXPECT_NE(dump.out.find("cell 3 4 " + std::to_string(level.mCells[4 * 50 + 3]) + " 2500 2501\n"),
            std::string::npos);
}

TEST_F(LevelmakerTest, RecipesTheGameCouldNotUseAreRefused) {
  const std::string head = "scene 123\nsize 50 50\nbounds 1 21 48 28\ngroup g 2\npiece a g:0 0 0 79 39 0 49\n";
  const struct {
    const char* name;
    std::string recipe;
    const char* says;
  } cases[] = {
      {"no scene", "size 50 50\nbounds 1 21 48 28\ngroup g 1\npiece a g:0 0 0 1 1 0 0\nfloor 0 0 1 1 a\n",
       "names no scene"},
      {"scene below 100", "scene 7\n", "line 1: 7 is outside 100..998"},
      {"grid too large", "scene 123\nsize 257 10\n", "line 2: 257 is outside 1..256"},
      {"no room for the view", "scene 123\nsize 50 50\nbounds 1 21 48 27\ngroup g 1\npiece a g:0 0 0 1 1 0 0\n"
                              "floor 0 0 1 1 a\n",
       "no room for a 1440 x 1024 screen"},
      {"image past its group", head + "piece b g:2 0 0 79 39 0 49\n", "line 6: 2 is outside 0..1"},
      {"unknown group", head + "piece b h:0 0 0 79 39 0 49\n", "line 6: no group named h"},
      {"unknown piece", head + "floor 0 0 2 2 z\n", "line 6: no piece named z"},
      {"cell outside the grid", head + "stack 50 0 a\n", "line 6: cell (50, 0) is outside the grid"},
      {"unsafe group name", "scene 123\ngroup ../up 1\n", "line 2: a group name uses only"},
      {"group count 0", "scene 123\ngroup g 0\n", "line 2: 0 is outside 1..100"},
      {"empty source rectangle", head + "piece c g:0 10 0 9 39 0 49\n", "line 6: empty source rectangle"},
      {"unknown command", head + "paint 1 2\n", "line 6: unknown command paint"},
      {"unknown option", head + "floor 0 0 1 1 a height=3\n", "line 6: unknown option height"},
      {"no tiles", head, "the level has no tiles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = Levelmaker(Make(c.recipe));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    // The cases share one out folder, so a level file left by one refused recipe would also fail
    // the cases after it.
    EXPECT_FALSE(std::filesystem::exists(mDir / "out" / "level123.db"));
  }
  // Status 2 for a call without arguments stays distinct from status 1 for refused input.
  EXPECT_EQ(Levelmaker("").status, 2);
  EXPECT_EQ(Levelmaker("--help").status, 0);
  // A broken level file is refused by dump with the reader's reason.
  WriteBytes(mDir / "bad.db", std::string("HEAD\x14\0\0\0", 8) + std::string(20, '\0'));
  // The length byte 0x14 is 20 and exactly 20 bytes follow, so the chunk is refused for its size
  // and not because the file is cut short.
  const ToolRun dump = Levelmaker("dump " + (mDir / "bad.db").string());
  EXPECT_EQ(dump.status, 1);
  EXPECT_NE(dump.out.find("Invalid chunk size"), std::string::npos) << dump.out;
}

}  // namespace
