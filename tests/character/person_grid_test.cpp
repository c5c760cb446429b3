// Persons on a level's cells: the walk rules of a path request, the requests
// themselves, the occupant slots of the cells and one walk step.
#include <gtest/gtest.h>

#include <memory>

#include "../level/level_fixture.h"
#include "character/cell_occupancy.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/path_finder.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"
#include "script/script_fixture.h"

namespace {

using script_test::LogWatch;

// Each test starts on a 20 by 12 level of scene 101 without holes, with no registered persons and
// no hero. The level, the registry and the single path finder are shared by all persons of a test,
// so a BuildWalkGrid call for one person decides what every later Blocked query answers, whoever
// is asked about.
class PersonGridTest : public script_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    GetCharacterRegistry().DeleteAll();
    GetGameData().mHero = nullptr;
    GetGameData().mCurrentScene = 101;
    Level(20, 12, {});
  }
  void TearDown() override {
    // The hero pointer refers to a registered person, so it is dropped before the registry is
    // emptied. The persons in turn point at mMap, which lives until the fixture itself is
    // destroyed.
    GetGameData().mHero = nullptr;
    GetCharacterRegistry().DeleteAll();
    HostTest::TearDown();
  }
  // Keeps the level's number and the current scene equal. Call it before Person, which copies the
  // current scene into the new person; a person of another scene would take no slot in the cells.
  void Level(int w, int h, std::initializer_list<std::pair<int, int>> holes, int scene = 101) {
    level_test::BuildLevel(mMap, w, h, holes);
    mMap.mLevelNumber = scene;
    GetGameData().mCurrentScene = scene;
  }
  Scene::MapTile& Cell(int x, int y) { return *mMap.GetCell(x, y); }
  // A registered person of the current scene standing at (x, y).
  Character& Person(int uid, float x, float y) {
    auto p = std::make_unique<Character>(uid, uid);
    Character* raw = p.get();
    EXPECT_TRUE(GetCharacterRegistry().Add(uid, p));
    raw->mScene = GetGameData().mCurrentScene;
    raw->SetLevel(&mMap);
    // Placing comes last because entering the cell's slots depends on the scene and level set
    // above.
    raw->PlaceAt(x, y);
    return *raw;
  }
  static bool Blocked(int x, int y) { return GetPathFinder().IsBlocked(x, y); }

  Scene::cMap mMap;
};

TEST_F(PersonGridTest, CellsOutsideTheLevelHolesAndUnwalkableCellsAreBlockedAtEveryStrictness) {
  // Valid cells run from 0 to 9 and from 0 to 7, so (10, 0) and (0, 8) are the first ones outside
  // and (9, 7) is the last one inside.
  Level(10, 8, {{4, 4}});
  Cell(2, 3).mWalk = 0;
  Character& walker = Person(10, 1.5f, 1.5f);
  for (int s : {0, 1, 2}) {
    walker.BuildWalkGrid(5.5f, 5.5f, 10, s);
    EXPECT_TRUE(Blocked(4, 4)) << s;
    EXPECT_TRUE(Blocked(2, 3)) << s;
    EXPECT_TRUE(Blocked(10, 0)) << s;
    EXPECT_TRUE(Blocked(0, 8)) << s;
    EXPECT_TRUE(Blocked(255, 255)) << s;
    EXPECT_FALSE(Blocked(9, 7)) << s;
    EXPECT_FALSE(Blocked(5, 5)) << s;
  }
}

TEST_F(PersonGridTest, TheAirportGateIsFreeForEveryoneButTheHeroes) {
  Level(110, 100, {}, 158);
  // The cell is unwalkable for 129 and 130, yet the grid built for 128 leaves it free. The level
  // has to be this large for the cell to lie inside it.
  Cell(107, 94).mWalk = 0;
  for (int uid : {128, 129, 130}) {
    Character& p = Person(uid, 100.5f, 90.5f);
    p.BuildWalkGrid(105.5f, 90.5f, uid, 0);
    EXPECT_EQ(Blocked(107, 94), uid != 128) << uid;
  }
}

TEST_F(PersonGridTest, SceneOneHundredSevenAlwaysBlocksItsCell) {
  // No cell is made unwalkable here, so the block at (94, 112) comes from the scene number alone.
  Level(100, 115, {}, 107);
  Character& p = Person(10, 90.5f, 110.5f);
  for (int s : {0, 1, 2}) {
    p.BuildWalkGrid(92.5f, 110.5f, 10, s);
    EXPECT_TRUE(Blocked(94, 112)) << s;
    EXPECT_FALSE(Blocked(94, 111)) << s;
  }
}

TEST_F(PersonGridTest, PlaceCellsAreBlockedWhenStrictExceptTheDestinationCell) {
  mMap.mPlaceGrid[5][5] = 1;
  mMap.mPlaceGrid[6][5] = 1;
  Character& p = Person(10, 1.5f, 1.5f);
  p.BuildWalkGrid(5.5f, 5.5f, 10, 2);
  // The destination 5.5/5.5 truncates to cell (5, 5), which stays open so that a person can reach
  // the place it is bound for.
  EXPECT_FALSE(Blocked(5, 5));
  EXPECT_TRUE(Blocked(6, 5));
  p.BuildWalkGrid(5.5f, 5.5f, 10, 1);
  EXPECT_TRUE(Blocked(6, 5));
  p.BuildWalkGrid(5.5f, 5.5f, 10, 0);
  EXPECT_FALSE(Blocked(6, 5));
}

TEST_F(PersonGridTest, ForeignTerrainBlocksPersonsAndTheHeroOnlyWithItem105Selected) {
  Cell(4, 4).mTerrain = 3;
  Character& npc = Person(10, 1.5f, 1.5f);
  Character& hero = Person(130, 2.5f, 1.5f);
  GetGameData().mHero = &hero;
  npc.SetTerrain(3, false);
  hero.SetTerrain(3, false);
  npc.BuildWalkGrid(8.5f, 8.5f, 10, 1);
  EXPECT_TRUE(Blocked(4, 4));
  npc.BuildWalkGrid(8.5f, 8.5f, 10, 0);
  EXPECT_FALSE(Blocked(4, 4));
  // Even the strictest grid leaves the cell open for the hero, while the other person was already
  // blocked at strictness 1.
  hero.BuildWalkGrid(8.5f, 8.5f, 130, 2);
  EXPECT_FALSE(Blocked(4, 4));
  hero.GetInventory().SelectItem(105);
  // The grid must be built again after the selection, since Blocked looks only at the finished
  // grid and not at the inventory.
  hero.BuildWalkGrid(8.5f, 8.5f, 130, 2);
  EXPECT_TRUE(Blocked(4, 4));
}

TEST_F(PersonGridTest, OnlyStandingPersonsOtherThanTheHeroBlockAndOnlyWhenStrict) {
  Character& searcher = Person(10, 1.5f, 1.5f);
  Person(11, 4.5f, 4.5f);                              // standing
  Person(12, 6.5f, 4.5f).SetAnimationState(1);         // walking
  Character& hero = Person(130, 8.5f, 4.5f);           // standing hero
  GetGameData().mHero = &hero;
  Person(13, 10.5f, 4.5f);                             // standing in an exit
  mMap.mExitCount = 1;
  mMap.mLevelExits[0] = Scene::LevelExit{};
  // Equal edges make an exit of exactly one cell, (10, 4), because the rectangle includes its
  // borders.
  mMap.mLevelExits[0].mLeft = mMap.mLevelExits[0].mRight = 10;
  mMap.mLevelExits[0].mTop = mMap.mLevelExits[0].mBottom = 4;
  mMap.mLevelExits[0].mEnabled = 1;
  searcher.BuildWalkGrid(15.5f, 8.5f, 10, 2);
  EXPECT_TRUE(Blocked(4, 4));
  EXPECT_FALSE(Blocked(6, 4));
  EXPECT_FALSE(Blocked(8, 4));
  EXPECT_FALSE(Blocked(10, 4));
  EXPECT_FALSE(Blocked(1, 1));  // its own cell
  searcher.BuildWalkGrid(15.5f, 8.5f, 10, 1);
  EXPECT_FALSE(Blocked(4, 4));
}

TEST_F(PersonGridTest, AStrictSearchBlockedByAStandingPersonSucceedsLooserWithoutALogLine) {
  // A corridor one cell high: the standing person blocks it when strict.
  Level(12, 3, {});
  for (int x = 0; x < 12; ++x) Cell(x, 0).mWalk = Cell(x, 2).mWalk = 0;
  Character& walker = Person(10, 1.5f, 1.5f);
  Person(11, 5.5f, 1.5f);
  LogWatch log;
  // Person 11 stands in the only open row, so the strict search cannot pass. Success therefore
  // shows that a looser search followed, and a failed first attempt alone must not be logged.
  ASSERT_TRUE(walker.RequestPath(9.5f, 1.5f, 10));
  EXPECT_TRUE(log.Entries().empty());
  // Destination first, then cell centres back toward the walker.
  ASSERT_GE(walker.GetPathX().size(), 2u);
  EXPECT_EQ(walker.GetPathX()[0], 9.5f);
  EXPECT_EQ(walker.GetPathX()[1], 8.5f);
  // The path is stored backwards, here 9.5, 8.5 and so on down to 2.5. The walker's own cell
  // centre 1.5 is left out, so the last element is the nearest point.
  EXPECT_EQ(walker.GetPathX().back(), 2.5f);
  EXPECT_EQ(walker.GetSavedX(), 9.5f);
  EXPECT_EQ(walker.GetDestinationX(), 9.5f);
}

struct RefusedRequest {
  const char* name;
  float fromX, fromY, toX, toY;
  bool logged;
};

class PersonGridRefusalTest : public PersonGridTest, public testing::WithParamInterface<RefusedRequest> {};

TEST_P(PersonGridRefusalTest, GivesFalseAnEmptyPathAndTheLogLineWhenSaid) {
  Level(20, 12, {});
  for (int y = 0; y < 12; ++y) Cell(10, y).mWalk = 0;  // a wall between the halves
  const RefusedRequest& r = GetParam();
  Character& walker = Person(10, 1.5f, 1.5f);
  // The walker is first registered on a valid cell and moved afterwards, because some cases start
  // at -3 or 300, where the level has no cell.
  walker.SetPosition(r.fromX, r.fromY);
  // A leftover path is planted so that the empty path below proves the refusal cleared it.
  walker.mPathX = {3.0f, 4.0f};
  walker.mPathY = {3.0f, 4.0f};
  LogWatch log;
  EXPECT_FALSE(walker.RequestPath(r.toX, r.toY, 10));
  EXPECT_FALSE(walker.HasPath());
  int lines = 0;
  for (const auto& e : log.Entries())
    lines += e.Message().find(u"PATH NOT FOUND! scene [101] person [10]") != std::u16string::npos;
  EXPECT_EQ(lines, r.logged ? 1 : 0);
}

// In the first case 4.5/4.5 and 4.6/4.4 truncate to the same cell (4, 4), so there is nothing to
// walk and nothing is logged. Column zero is inside the level and walkable, but is still refused
// as a target.
INSTANTIATE_TEST_SUITE_P(
    Cases, PersonGridRefusalTest,
    testing::Values(RefusedRequest{"AlreadyThere", 4.5f, 4.5f, 4.6f, 4.4f, false},
                    RefusedRequest{"BehindTheWall", 4.5f, 4.5f, 15.5f, 4.5f, true},
                    RefusedRequest{"ColumnZero", 4.5f, 4.5f, 0.5f, 4.5f, true},
                    RefusedRequest{"NegativeStart", -3.0f, 5.0f, 4.5f, 4.5f, true},
                    RefusedRequest{"StartPastTheGrid", 300.0f, 5.0f, 4.5f, 4.5f, true},
                    RefusedRequest{"TargetPastTheGrid", 4.5f, 4.5f, 4.5f, 400.0f, true},
                    RefusedRequest{"NegativeTarget", 4.5f, 4.5f, 4.5f, -2.0f, true}),
    [](const testing::TestParamInfo<RefusedRequest>& info) { return std::string(info.param.name); });

TEST_F(PersonGridTest, ATracingPersonWalksStraightToItsDestination) {
  Cell(5, 5).mWalk = 0;
  Character& walker = Person(10, 1.5f, 1.5f);
  // With tracing on, the path is the destination alone, although the unwalkable cell (5, 5) lies
  // on the straight line to it.
  walker.mTrace = true;
  ASSERT_TRUE(walker.RequestPath(9.5f, 9.5f, 10));
  EXPECT_EQ(walker.GetPathX(), std::vector<float>{9.5f});
  EXPECT_EQ(walker.GetPathY(), std::vector<float>{9.5f});
}

TEST_F(PersonGridTest, AReachabilityProbeLeavesTheWalkersPathAlone) {
  Character& walker = Person(10, 1.5f, 1.5f);
  ASSERT_TRUE(walker.RequestPath(9.5f, 9.5f, 10));
  // These are copies, so a probe that changed the walker's path would show up in the comparison.
  const std::vector<float> x = walker.GetPathX(), y = walker.GetPathY();
  EXPECT_TRUE(walker.CanReach(15.5f, 2.5f, 10));
  // The second probe must notice the changed cell, so an earlier answer cannot be reused.
  Cell(15, 2).mWalk = 0;
  EXPECT_FALSE(walker.CanReach(15.5f, 2.5f, 10));
  EXPECT_EQ(walker.GetPathX(), x);
  EXPECT_EQ(walker.GetPathY(), y);
  EXPECT_EQ(walker.GetSavedX(), 9.5f);
}

// ---- occupant slots ---------------------------------------------------------------------

TEST_F(PersonGridTest, TheOccupantsOfACellAreSortedByScreenY) {
  const int ys[] = {300, 100, 400, 200};
  for (int i = 0; i < 4; ++i) {
    Character& p = Person(20 + i, i < 3 ? 5.5f : 1.5f, 5.5f);
    // The screen position is set after the person has entered its cell, so the order is only put
    // right when the next person enters.
    p.SetScreenPosition(0, ys[i]);
  }
  const uint16_t* slots = Cell(5, 5).mOccupants;
  EXPECT_EQ(slots[3], 0);
  // Entering a person sorts the cell's occupants back to front.
  GetCharacterRegistry().GetCharacter(23)->PlaceAt(5.2f, 5.7f);
  // The screen heights 100, 200, 300 and 400 belong to persons 21, 23, 20 and 22.
  EXPECT_EQ(std::vector<int>(slots, slots + 4), (std::vector<int>{21, 23, 20, 22}));
  // And takes it out of the cells around its old place.
  EXPECT_EQ(Cell(1, 5).mOccupants[0], 0);
}

TEST_F(PersonGridTest, AFullCellGivesUpTheSlotOfItsFirstPersonAboveTwo) {
  Person(1, 5.5f, 5.5f);
  Person(2, 5.5f, 5.5f);
  Person(7, 5.5f, 5.5f);
  Person(8, 5.5f, 5.5f);
  Person(9, 5.5f, 5.5f);
  const uint16_t* slots = Cell(5, 5).mOccupants;
  // Persons 1, 2, 7 and 8 fill the four slots. Person 9 then replaces 7, the first uid above 2, in
  // the third slot.
  EXPECT_EQ(std::vector<int>(slots, slots + 4), (std::vector<int>{1, 2, 9, 8}));
}

TEST_F(PersonGridTest, ACellHeldByPersonsOneAndTwoLeavesANewcomerOutWithAWarning) {
  for (int uid : {1, 2}) Person(uid, 5.5f, 5.5f);
  Scene::MapTile& cell = Cell(5, 5);
  // Repeating uids 1 and 2 fills the cell without anybody who could be made to give up a slot.
  cell.mOccupants[2] = 1;
  cell.mOccupants[3] = 2;
  LogWatch log;
  Person(9, 5.5f, 5.5f);
  EXPECT_EQ(std::vector<int>(cell.mOccupants, cell.mOccupants + 4), (std::vector<int>{1, 2, 1, 2}));
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].Message().find(u"Cell 5/5 is full"), std::u16string::npos);
}

TEST_F(PersonGridTest, APersonOfAnotherSceneTakesNoSlot) {
  Character& p = Person(9, 2.5f, 2.5f);
  EXPECT_TRUE(p.mInCurrentScene);
  p.mScene = 102;
  // The scene is compared during placing, so the person gets no slot even though the cell is
  // empty.
  p.PlaceAt(5.5f, 5.5f);
  EXPECT_FALSE(p.mInCurrentScene);
  EXPECT_EQ(Cell(5, 5).mOccupants[0], 0);
}

// Path requests refuse column zero as a target, but placing accepts it, so its slots need the same
// clearing as any other cell's.
TEST_F(PersonGridTest, APersonStandingInCellColumnZeroIsTakenOutWhenMoved) {
  Character& p = Person(9, 0.5f, 5.5f);
  EXPECT_EQ(Cell(0, 5).mOccupants[0], 9);
  p.PlaceAt(6.5f, 5.5f);
  EXPECT_EQ(Cell(0, 5).mOccupants[0], 0);
  EXPECT_EQ(Cell(6, 5).mOccupants[0], 9);
}

TEST_F(PersonGridTest, AWalkEndsBeforeACellThatCannotBeWalkedOn) {
  Character& walker = Person(10, 1.5f, 1.5f);
  ASSERT_TRUE(walker.RequestPath(6.5f, 1.5f, 10));
  walker.UpdateSpeed(4);
  walker.StartNextSegment();
  // The path was found while this cell was still open, so the step itself has to check the cell
  // ahead.
  Cell(4, 1).mWalk = 0;  // the way becomes blocked while walking
  // The limit keeps a walk that never ends from hanging the test; reaching 200 frames counts as a
  // failure.
  int frames = 0;
  while (!walker.StepAlongPath(10) && frames < 200) ++frames;
  EXPECT_LT(frames, 200);
  EXPECT_EQ(static_cast<int>(walker.GetX()), 3);
  EXPECT_TRUE(walker.HasPath());  // the rest of the way stays
  // The slot has moved along with the walker to the last cell before the block.
  EXPECT_EQ(Cell(3, 1).mOccupants[0], 10);
}

}  // namespace
