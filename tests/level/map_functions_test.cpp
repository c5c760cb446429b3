// Script functions of the level object, called from C++ on the small level.
#include <gtest/gtest.h>

#include "app/shell/config.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "level_fixture.h"
#include "platform/text/text.h"
#include "startmenu/fake_sound.h"

#include <functional>

using namespace level_test;
using script_test::LogWatch;

namespace {

// Runs script functions of the level against mMap, the small level that LevelTest supplies, and
// reads the effects from the map's records, the shared game data and the log. gtest builds a new
// fixture object for each test, but what GetGameData() returns is not part of it, so tests that
// fill its tables empty them again. Fixtures with an empty body only group tests; MapMusic also
// puts a fake sound engine into the game data. A LogWatch counts from the point where it is built,
// so its place in a test matters.
class MapExits : public LevelTest {};
class MapLevelFlags : public LevelTest {};
class MapTiles : public LevelTest {};
class MapMusic : public LevelTest {
 protected:
  void SetUp() override {
    // The base goes first here and last in TearDown, so the music set-up lies wholly inside the
    // life of the level.
    LevelTest::SetUp();
    cGameData& data = GetGameData();
    data.mSoundEngine = &mEngine;
    data.mMusic = nullptr;
    data.mScriptMusic = nullptr;
    data.mMusicName.clear();
    // This is the volume that the first test expects on a newly started track.
    data.mMusicVolume = 0.7f;
    // The configuration is shared, so its mute value is saved here and put back in TearDown. With
    // mute on, PlayMusic starts nothing and most music tests would have no sound to look at.
    mMuteBefore = GetConfig().mMute;
    GetConfig().mMute = false;
  }
  void TearDown() override {
    cGameData& data = GetGameData();
    // The engine is a member of this fixture and dies with it. The game data lives on, so its
    // engine and track pointers must be dropped before that.
    data.mSoundEngine = nullptr;
    data.mMusic = nullptr;
    data.mScriptMusic = nullptr;
    GetConfig().mMute = mMuteBefore;
    LevelTest::TearDown();
  }
  // Counts the sounds not yet released. The engine's list also keeps released ones, so its size
  // tells how many were made, not how many are still held.
  int LiveHandles() const {
    int live = 0;
    for (const auto& s : mEngine.mSounds) live += s->mReleased ? 0 : 1;
    return live;
  }
  fake::SoundEngine mEngine;
  bool mMuteBefore = false;
};
class MapAnimations : public LevelTest {};
class MapBoxes : public LevelTest {};

// Builds an exit row from the values that differ between tests and derives the rest: the entry
// point is one cell right of and below the top left corner, the exit point is the bottom right
// corner. For the corners 6,4 and 7,5 both points come out as 7,5.
ExitRecord Row(int set, int target, int slot, int left, int top, int right, int bottom) {
  ExitRecord r;
  r.mSet = set;
  r.mTarget = target;
  r.mSlot = slot;
  r.mLeft = left;
  r.mTop = top;
  r.mRight = right;
  r.mBottom = bottom;
  r.mEntryX = left + 1;
  r.mEntryY = top + 1;
  r.mDirection = 3;
  r.mFlag = "-";
  r.mNumber = 9;
  r.mExitX = right;
  r.mExitY = bottom;
  return r;
}

}  // namespace

// ---- exits -------------------------------------------------------------------------

TEST_F(MapExits, SetExitFillsTheSlotsOfItsSetOnly) {
  // Only the rows for slots 2 and 5 may be applied. One row belongs to set 102, and slots 300 and
  // -1 lie outside the exit table, so writing them would hit foreign memory.
  GetGameData().mExits = {Row(101, 102, 2, 0, 0, 1, 1), Row(101, 103, 5, 6, 4, 7, 5),
                          Row(102, 101, 1, 3, 3, 3, 3), Row(101, 104, 300, 0, 0, 0, 0),
                          Row(101, 105, -1, 0, 0, 0, 0)};
  // A leftover from an earlier scene: SetExit must reset the whole slot, not just the fields that
  // the row supplies.
  mMap.mLevelExits[2].mFollowScene = 77;
  mMap.SetExit(101);
  // The count is one past the highest slot filled, 5 + 1, although only two slots were. Loops up
  // to it therefore also meet unused slots.
  EXPECT_EQ(mMap.mExitCount, 6);
  const Scene::LevelExit& e = mMap.mLevelExits[5];
  EXPECT_EQ(e.mTargetScene, 103);
  EXPECT_EQ(e.mLeft, 6);
  EXPECT_EQ(e.mTop, 4);
  EXPECT_EQ(e.mRight, 7);
  EXPECT_EQ(e.mBottom, 5);
  EXPECT_EQ(e.mEntryX, 7);
  EXPECT_EQ(e.mEntryY, 5);
  // The slot's cursor comes from the row's mDirection, which Row sets to 3.
  EXPECT_EQ(e.mCursor, 3);
  EXPECT_EQ(e.mExitX, 7);
  EXPECT_EQ(e.mNumber, 9);
  EXPECT_EQ(e.mEnabled, 1);
  EXPECT_EQ(mMap.mLevelExits[2].mFollowScene, 0);
  EXPECT_EQ(mMap.mLevelExits[1].mEnabled, 0);  // another set
  GetGameData().mExits.clear();
}

TEST_F(MapExits, OpenAndCloseNeverTouchSlotZeroAndChangeTheFirstMatchOnly) {
  // Slots 0, 3 and 4 lead to the same scene, so a search that began at slot 0 or went on after its
  // first match would show up below.
  mMap.mLevelExits[0].mTargetScene = 102;
  mMap.mLevelExits[3].mTargetScene = 102;
  mMap.mLevelExits[4].mTargetScene = 102;
  mMap.mLevelExits[3].mEnabled = 1;
  mMap.mLevelExits[4].mEnabled = 1;
  mMap.CloseExit(102);
  EXPECT_EQ(mMap.mLevelExits[3].mEnabled, 0);
  // Slot 4 stays open although it has the same target, because the search ended at slot 3.
  EXPECT_EQ(mMap.mLevelExits[4].mEnabled, 1);
  mMap.OpenExit(102);
  EXPECT_EQ(mMap.mLevelExits[0].mEnabled, 0);
  EXPECT_EQ(mMap.mLevelExits[3].mEnabled, 1);
}

TEST_F(MapExits, ExitAreaCountsEnabledExitsBelowTheCount) {
  // Slot 0 is used on purpose: the area test includes it, while opening and closing by target
  // scene pass over it.
  GetGameData().mExits = {Row(101, 102, 0, 2, 2, 3, 4)};
  mMap.SetExit(101);
  EXPECT_TRUE(mMap.IsInExitArea(2, 2));
  // Both corners belong to the area: x runs from 2 to 3 and y from 2 to 4, so 3,4 is inside and
  // 4,4 is not.
  EXPECT_TRUE(mMap.IsInExitArea(3, 4));
  EXPECT_FALSE(mMap.IsInExitArea(4, 4));
  mMap.DeleteExitArea(0);
  EXPECT_FALSE(mMap.IsInExitArea(2, 2));
  LogWatch log;
  // The indices just past the end and just below the start are refused with one log entry apiece.
  mMap.DeleteExitArea(256);
  mMap.DeleteExitArea(-1);
  EXPECT_EQ(log.Entries().size(), 2u);
  GetGameData().mExits.clear();
}

// ---- level flags ---------------------------------------------------------------------

TEST_F(MapLevelFlags, TwoSlotsPerTileAndTheThirdFlagOverwritesTheSecond) {
  // A tile holds two indices into the level-flag table, not the flags themselves. The three calls
  // create records 0, 1 and 2; the tile first gets 0 and 1, then 2 replaces 1 in its second slot.
  mMap.SetOnUseFlag("lamp", 1, 1);
  mMap.SetOnEnterFlag("step", 1, 1);
  mMap.SetOnStayFlag("wait", 1, 1);
  const Scene::MapTile* tile = mMap.GetCell(1, 1);
  EXPECT_EQ(tile->mLevelFlags[0], 0);
  EXPECT_EQ(tile->mLevelFlags[1], 2);
  // The replaced flag keeps its record: the table still counts three, though this tile no longer
  // leads to record 1.
  EXPECT_EQ(mMap.mLevelFlagCount, 3);
  EXPECT_EQ(mMap.mLevelFlagNames[0], "lamp");
  EXPECT_EQ(mMap.mLevelFlags[0].mKind, Scene::kFlagUse);
  EXPECT_EQ(mMap.mLevelFlags[1].mKind, Scene::kFlagEnter);
  EXPECT_EQ(mMap.mLevelFlags[2].mKind, Scene::kFlagStay);
}

TEST_F(MapLevelFlags, EachSetterStoresItsKind) {
  struct Case {
    void (Scene::cMap::*set)(const std::string&, int, int);
    int kind;
  };
  // The kinds are written as plain numbers, so a change to the value of a kind constant fails
  // here. They do not follow the order of the setters: stay is 7.
  const Case cases[] = {{&Scene::cMap::SetOnEnterFlag, 1}, {&Scene::cMap::SetOnStayFlag, 7},
                        {&Scene::cMap::SetOnOutFlag, 2},   {&Scene::cMap::SetOnGetFlag, 3},
                        {&Scene::cMap::SetOnPutFlag, 4},   {&Scene::cMap::SetOnUseFlag, 5}};
  int x = 0;
  // Each setter gets a column of its own, so the record index equals x and no tile slot is
  // overwritten.
  for (const Case& c : cases) {
    (mMap.*c.set)("f", x, 0);
    EXPECT_EQ(mMap.mLevelFlags[x].mKind, c.kind);
    EXPECT_EQ(mMap.mLevelFlags[x].mX, x);
    ++x;
  }
}

TEST_F(MapLevelFlags, CellsWithoutTileOrOffTheMapStoreNothing) {
  LogWatch log;
  // A hole inside the map is an ordinary case and stays silent, whereas a cell outside the 8 by 6
  // grid gives a warning that names the function.
  mMap.SetOnUseFlag("hole", 3, 2);  // no tile: silent
  EXPECT_TRUE(log.Entries().empty());
  mMap.SetOnUseFlag("off", 8, 0);
  mMap.SetOnUseFlag("off", 0, -1);
  EXPECT_EQ(mMap.mLevelFlagCount, 0);
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].kind, "warning");
  EXPECT_NE(entries[0].Message().find(u"SetOnUseFlag"), std::u16string::npos);
}

TEST_F(MapLevelFlags, AFullTableRefusesWithAWarningAndNeverStoresIndex255) {
  // The calls go round the 16 cells of the first two rows; i = 9, for example, lands on 1,1. Tile
  // slots are overwritten many times, but each accepted call still uses up a record.
  for (int i = 0; i < 300; ++i) mMap.SetOnUseFlag("f" + std::to_string(i), i % 8, (i / 8) % 2);
  // The last usable index is 254. A tile slot stores 0xFF for "none", so a record at index 255
  // could not be told from an empty slot.
  EXPECT_EQ(mMap.mLevelFlagCount, 255);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (const Scene::MapTile* tile = mMap.GetCell(x, y)) {
        // 255 only as "none": never as the index of a stored record.
        if (tile->mLevelFlags[0] != 0xFF) EXPECT_LT(tile->mLevelFlags[0], 255);
        if (tile->mLevelFlags[1] != 0xFF) EXPECT_LT(tile->mLevelFlags[1], 255);
      }
    }
  }
  // Watching starts only now, so the 45 calls refused in the loop above do not count.
  LogWatch log;
  mMap.SetOnUseFlag("one_more", 0, 0);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].kind, "warning");
}

TEST_F(MapLevelFlags, SceneChangesNeverRunOutOfRecords) {
  // Three rounds of 100 flags need 300 records, more than the table's 255. They fit only because
  // ClearLevelFlags gives the records back between scenes.
  for (int scene = 0; scene < 3; ++scene) {
    for (int i = 0; i < 100; ++i) mMap.SetOnUseFlag("f", i % 8, i % 2);
    EXPECT_EQ(mMap.mLevelFlagCount, 100);
    mMap.ClearLevelFlags();
    EXPECT_EQ(mMap.mLevelFlagCount, 0);
    EXPECT_EQ(mMap.GetCell(0, 0)->mLevelFlags[0], 0xFF);
    // Record 99 was stored with x = 99 % 8 = 3, so a 0 here shows that the old records are wiped
    // and not merely left out of the count.
    EXPECT_EQ(mMap.mLevelFlags[99].mX, 0);
  }
}

TEST_F(MapLevelFlags, RemoveFlagsFreesTheSlotsAndZeroesMatchingRecords) {
  mMap.SetOnUseFlag("a", 2, 2);
  mMap.SetOnUseFlag("b", 4, 4);
  // The third argument of RemoveFlags is compared with this value. Fresh records match 0, so 3
  // makes the second removal miss its record.
  mMap.mLevelFlags[1].mValue = 3;  // set by a loaded game
  mMap.RemoveFlags(2, 2, 0);
  EXPECT_EQ(mMap.GetCell(2, 2)->mLevelFlags[0], 0xFF);
  EXPECT_EQ(mMap.mLevelFlags[0].mX, 0);
  EXPECT_EQ(mMap.mLevelFlags[0].mKind, 0);
  mMap.RemoveFlags(4, 4, 0);  // value differs: the record stays
  EXPECT_EQ(mMap.mLevelFlags[1].mX, 4);
  // The tile's slot is freed even though the record was kept; only the record depends on the
  // value.
  EXPECT_EQ(mMap.GetCell(4, 4)->mLevelFlags[0], 0xFF);
}

// ---- tiles -----------------------------------------------------------------------------

TEST_F(MapTiles, SetThruSetsWalkValueAndPassableBits) {
  struct Case {
    uint16_t before;
    int value, passable;
    uint16_t after;
  };
  // With passable 0 the bits 0x80 and 0x20 are both cleared, so 0xE0 becomes 0x40. With a nonzero
  // value, 5 as well as 1, bit 0x80 is set and the others stay, so 0x41 becomes 0xC1. The walk
  // value is stored as given in a field of its own.
  const Case cases[] = {{0xA0, 0, 0, 0x00}, {0x20, 2, 1, 0xA0}, {0x41, 1, 5, 0xC1}, {0xE0, 0, 0, 0x40}};
  for (const Case& c : cases) {
    Scene::MapTile* tile = mMap.GetCell(5, 5);
    tile->mFlags = c.before;
    mMap.SetThru(5, 5, c.value, c.passable);
    EXPECT_EQ(tile->mFlags, c.after);
    EXPECT_EQ(tile->mWalk, c.value);
  }
}

TEST_F(MapTiles, SetThruOnAnEmptyCellLogsYFirst) {
  LogWatch log;
  mMap.SetThru(3, 2, 1, 1);
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, "error");
  // The message puts the row before the column, so the call for x = 3, y = 2 reports map[2][3].
  EXPECT_EQ(entries[0].Message(), u"SetThru: map[2][3] not exist");
}

TEST_F(MapTiles, OffMapCellsGiveNeutralResultsAndOneWarningEach) {
  struct Case {
    const char16_t* function;
    std::function<void(Scene::cMap&)> call;
  };
  // Lambdas give calls with different parameters one shape. The cells cover a negative index, a
  // row far below the map, a huge column and 8,6, which is just past both edges.
  const Case cases[] = {
      {u"SetThru", [](Scene::cMap& m) { m.SetThru(-1, 0, 1, 1); }},
      {u"SetFlagItem", [](Scene::cMap& m) { m.SetFlagItem(0, 99, 5); }},
      {u"Terrain", [](Scene::cMap& m) { EXPECT_FALSE(m.Terrain(1 << 20, 0, 0)); }},
      {u"RemoveFlags", [](Scene::cMap& m) { m.RemoveFlags(8, 6, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(txt::Utf16ToUtf8(c.function));
    // A new watch for each case keeps the count of one from including earlier warnings.
    LogWatch log;
    c.call(mMap);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, "warning");
    EXPECT_NE(entries[0].Message().find(c.function), std::u16string::npos);
  }
}

TEST_F(MapTiles, FlagItemGoesToTheSecondSlotWhenTheFirstHoldsAnItem) {
  Scene::MapTile* tile = mMap.GetCell(1, 0);
  mMap.SetFlagItem(1, 0, 12);
  EXPECT_EQ(tile->mFlagItems[0], 12);
  // The first slot already holds item 12, so 13 goes to the second and 12 is kept.
  mMap.SetFlagItem(1, 0, 13);
  EXPECT_EQ(tile->mFlagItems[1], 13);
  // A value outside 0..254 counts as an empty slot, so the next item overwrites 300 instead of
  // going to the second slot.
  tile->mFlagItems[0] = 300;  // not an item number 0..254
  mMap.SetFlagItem(1, 0, 14);
  EXPECT_EQ(tile->mFlagItems[0], 14);
}

TEST_F(MapTiles, TerrainAndPlaceFree) {
  mMap.GetCell(2, 3)->mTerrain = -4;
  EXPECT_TRUE(mMap.Terrain(2, 3, -4));
  EXPECT_FALSE(mMap.Terrain(2, 3, 4));
  EXPECT_FALSE(mMap.Terrain(3, 2, 0));  // no tile
  // The only occupant sits in slot 3 with the earlier slots left alone, so a check of the first
  // slot would miss it.
  mMap.GetCell(4, 4)->mOccupants[3] = 129;
  // Both corners are part of the rectangle: 3..4 reaches the person at 4,4, while 0..3 stops one
  // cell short.
  EXPECT_FALSE(mMap.PlaceFree(3, 3, 4, 4));
  EXPECT_TRUE(mMap.PlaceFree(0, 0, 3, 3));
  EXPECT_TRUE(mMap.PlaceFree(5, 5, 4, 4));  // empty rectangle
  // A huge rectangle is cut to the map (no endless loop) and still sees the person.
  EXPECT_FALSE(mMap.PlaceFree(-(1 << 30), -(1 << 30), 1 << 30, 1 << 30));
}

// ---- music -------------------------------------------------------------------------------

TEST_F(MapMusic, SameTrackIsNotRestartedWhilePlayingButAfterItEnded) {
  mMap.PlayMusic("theme");
  // The same name while the track still plays is a no-op, so the engine has seen one play request,
  // not two.
  mMap.PlayMusic("theme");
  ASSERT_EQ(mEngine.mPlayed.size(), 1u);
  EXPECT_EQ(mEngine.mPlayed[0], "data/sound/music/theme.ogg");
  EXPECT_FLOAT_EQ(mEngine.mSounds[0]->mVolume, 0.7f);
  // The name still matches, but a stopped sound no longer counts as playing, so the next call
  // starts the track again.
  mEngine.mSounds[0]->mStopped = true;  // ended
  mMap.PlayMusic("theme");
  EXPECT_EQ(mEngine.mPlayed.size(), 2u);
  mMap.PlayMusic("other");
  EXPECT_EQ(mEngine.mPlayed.size(), 3u);
  // Three sounds were started and one is still held: starting a track must release the one before
  // it, or handles would pile up.
  EXPECT_EQ(LiveHandles(), 1);
  EXPECT_EQ(GetGameData().mCurrentMusic, "other");
  EXPECT_TRUE(mMap.IsMusicPlaying());
}

TEST_F(MapMusic, MutedPlayRecordsTheNameAndStartsNothing) {
  GetConfig().mMute = true;
  // A fade-out is pending, as after StopMusic. Playing must cancel it and ask for a fade-in even
  // when muted.
  GetGameData().mMusicFadeOut = 1;
  mMap.PlayMusic("theme");
  EXPECT_TRUE(mEngine.mPlayed.empty());
  EXPECT_EQ(GetGameData().mCurrentMusic, "theme");
  EXPECT_EQ(GetGameData().mMusicFadeIn, 1);
  EXPECT_EQ(GetGameData().mMusicFadeOut, 0);
}

TEST_F(MapMusic, DashStopsTheMusicAndOpensNoFile) {
  mMap.PlayMusic("theme");
  LogWatch log;
  // The dash ends and releases the running track before anything is opened, so the engine's play
  // list stays at one entry while the log gets one.
  mMap.PlayMusic("-");
  EXPECT_EQ(mEngine.mPlayed.size(), 1u);
  EXPECT_EQ(LiveHandles(), 0);
  EXPECT_FALSE(mMap.IsMusicPlaying());
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].Message(), u"3 error. sound empty");
}

TEST_F(MapMusic, NamesThatLeaveTheMusicFolderAreRefused) {
  // The names try a climb to a parent folder, a subfolder, an empty name and a control character.
  // Both play functions refuse them, which gives two log entries per name.
  for (const char* name : {"../../config", "a/b", "", "x\ny"}) {
    SCOPED_TRACE(name);
    LogWatch log;
    mMap.PlayMusic(name);
    mMap.PlayScriptMusic(name);
    EXPECT_EQ(log.Entries().size(), 2u);
  }
  // A null name needs its own check, since building a std::string from it is undefined.
  mMap.PlayScriptMusic(nullptr);
  EXPECT_TRUE(mEngine.mPlayed.empty());
}

TEST_F(MapMusic, ScriptMusicKeepsOneLiveTrack) {
  mMap.PlayScriptMusic("night");
  // Starting the second track stops and releases the first at once, with no fade, so two script
  // tracks do not sound together.
  mMap.PlayScriptMusic("day");
  EXPECT_EQ(mEngine.mPlayed.size(), 2u);
  EXPECT_EQ(LiveHandles(), 1);
  EXPECT_TRUE(mEngine.mSounds[0]->mStopped);
  EXPECT_TRUE(mMap.IsScriptMusicPlaying());
  mMap.StopScriptMusic();
  EXPECT_EQ(LiveHandles(), 0);
  // The pointer must be cleared along with the release, or the playing check would read a released
  // sound.
  EXPECT_EQ(GetGameData().mScriptMusic, nullptr);
  EXPECT_FALSE(mMap.IsScriptMusicPlaying());
}

TEST_F(MapMusic, StopMusicAsksForAFadeOut) {
  mMap.PlayMusic("theme");
  // StopMusic sets the fade flags and forgets the name straight away; unlike StopScriptMusic, it
  // is tested here as a request for a fade.
  mMap.StopMusic();
  EXPECT_EQ(GetGameData().mMusicFadeOut, 1);
  EXPECT_EQ(GetGameData().mMusicFadeIn, 0);
  EXPECT_EQ(mMap.CurrentMusic(), "");
}

TEST_F(MapMusic, VolumeReadsNegativeValuesAsPercentAndClamps) {
  mMap.PlayMusic("theme");
  const float before = GetGameData().mMusicVolume;
  // A negative value is negated and divided by 100, then the result is cut to 0..1: -30 gives 0.3,
  // -150 gives 1.5 and so 1.0, and 2 is cut to 1.0 directly.
  const std::pair<double, float> cases[] = {{-30, 0.3f}, {2, 1.0f}, {-150, 1.0f}, {0.4, 0.4f}, {0, 0.0f}};
  for (const auto& [in, out] : cases) {
    mMap.SetMusicVolume(in);
    EXPECT_FLOAT_EQ(mEngine.mSounds[0]->mVolume, out) << in;
  }
  // Only the playing sound changes. The stored music volume keeps its value.
  EXPECT_EQ(GetGameData().mMusicVolume, before);
}

// ---- animations ---------------------------------------------------------------------------

TEST_F(MapAnimations, AnimateAddressesEveryRecordOfTheCell) {
  // Records 0 and 1 share cell 2,3 and record 2 lies elsewhere, so it shows whether a call reaches
  // too far.
  mMap.mAnimationCount = 3;
  mMap.mAnimations[0].mX = 2;
  mMap.mAnimations[0].mY = 3;
  // This elevation is the key that IsStopAnimation takes as its third argument below.
  mMap.mAnimations[0].mElevation = 1;
  mMap.mAnimations[1].mX = 2;
  mMap.mAnimations[1].mY = 3;
  mMap.mAnimations[1].mFrame = 4;
  mMap.mAnimations[2].mX = 5;
  mMap.mAnimations[2].mStep = 1;
  mMap.Animate(2, 3, -1, -1);  // frame -1 keeps the frame
  EXPECT_EQ(mMap.mAnimations[1].mFrame, 4);
  EXPECT_EQ(mMap.mAnimations[0].mStep, -1);
  EXPECT_EQ(mMap.mAnimations[1].mStep, -1);
  EXPECT_EQ(mMap.mAnimations[2].mStep, 1);
  // A step of -1 reads as closed and as still moving; a step of 0 reads as stopped and no longer
  // closed.
  EXPECT_TRUE(mMap.IsClosed(2, 3));
  EXPECT_FALSE(mMap.IsStopAnimation(2, 3, 1));
  mMap.Animate(2, 3, 0, 0);
  EXPECT_FALSE(mMap.IsClosed(2, 3));
  EXPECT_TRUE(mMap.IsStopAnimation(2, 3, 1));
  EXPECT_FALSE(mMap.IsStopAnimation(2, 3, 7));  // no record with that key
  mMap.SetMinFrame(2, 3, 1);
  mMap.SetMaxFrame(2, 3, 6);
  EXPECT_EQ(mMap.mAnimations[1].mMinFrame, 1);
  EXPECT_EQ(mMap.mAnimations[1].mMaxFrame, 6);
  EXPECT_EQ(mMap.mAnimations[2].mMaxFrame, 0);
}

TEST_F(MapAnimations, LoopAnimationLeavesOneWayObjectsAlone) {
  mMap.mAnimationCount = 2;
  // Mode 0 marks the record that both loop calls must pass over. It keeps frame 3 and step 1,
  // while the mode 2 record goes back to frame 0 and gets step 0 on stop and 1 on start.
  mMap.mAnimations[0].mMode = 0;
  mMap.mAnimations[0].mFrame = 3;
  mMap.mAnimations[0].mStep = 1;
  mMap.mAnimations[1].mMode = 2;
  mMap.mAnimations[1].mFrame = 3;
  mMap.StopLoopAnimation();
  EXPECT_EQ(GetGameData().mLoopAnimation, 0);
  EXPECT_EQ(mMap.mAnimations[0].mFrame, 3);
  EXPECT_EQ(mMap.mAnimations[0].mStep, 1);
  EXPECT_EQ(mMap.mAnimations[1].mFrame, 0);
  EXPECT_EQ(mMap.mAnimations[1].mStep, 0);
  mMap.StartLoopAnimation();
  EXPECT_EQ(GetGameData().mLoopAnimation, 1);
  EXPECT_EQ(mMap.mAnimations[1].mStep, 1);
}

// ---- boxes and shop --------------------------------------------------------------------------

TEST_F(MapBoxes, BoxItemsAreKeptOncePerSceneAndShopItemsByShopOfAnyScene) {
  cGameData& data = GetGameData();
  data.mBoxItems.clear();
  data.mShopItems.clear();
  data.SetCurrentScene(101);
  // A box item is identified by scene, box and item together. The repeat in scene 101 adds
  // nothing, but the same call in scene 102 makes a second row.
  mMap.ItemToBox(1, 40);
  mMap.ItemToBox(1, 40);
  data.SetCurrentScene(102);
  mMap.ItemToBox(1, 40);
  EXPECT_EQ(data.mBoxItems.size(), 2u);
  // Deletion looks at the current scene, 102, so the row of scene 101 remains.
  mMap.DeleteItemInBox(1, 40);
  ASSERT_EQ(data.mBoxItems.size(), 1u);
  EXPECT_EQ(data.mBoxItems[0].mScene, 101);
  // Shop rows have no such duplicate check: the same call twice gives two rows.
  mMap.ItemToShop(2, 50, 3);
  mMap.ItemToShop(2, 50, 3);
  EXPECT_EQ(data.mShopItems.size(), 2u);
  data.SetCurrentScene(101);
  EXPECT_FALSE(mMap.NotInShop(2, 50));  // offered in another scene's shop 2
  EXPECT_TRUE(mMap.NotInShop(3, 50));
  // Argument 0 also removes the rows of shop 2, and it does so from scene 101 although they were
  // added in 102.
  mMap.ClearShop(0);
  EXPECT_TRUE(data.mShopItems.empty());
  data.mBoxItems.clear();
}

TEST_F(MapBoxes, LockInterfaceLocksAndSetsTheNormalClockRate) {
  cGameData& data = GetGameData();
  // 2.5 has an exact float form, so the comparison as double below holds without a tolerance.
  data.mTimeScaleNormal = 2.5f;
  data.mClockRate = 9;
  data.mInventoryOpen = 1;
  mMap.LockInterface(1);
  EXPECT_TRUE(mMap.IsLockInterface());
  EXPECT_DOUBLE_EQ(data.mClockRate, 2.5);
  EXPECT_EQ(data.mInventoryOpen, 0);
  mMap.LockInterface(0);
  EXPECT_FALSE(mMap.IsLockInterface());
}

TEST_F(MapBoxes, SpeechDirectoryMustStayBelowTheSpeechFolder) {
  mMap.SetSpeechDirectory("npc/anna");
  EXPECT_EQ(mMap.GetSpeechDirectory(), "npc/anna");
  // The refused forms are a leading parent step, an absolute path, a parent step in the middle, an
  // empty path and an empty segment. The earlier directory must survive each refusal.
  for (const char* bad : {"../x", "/etc", "a/../../b", "", "a//b"}) {
    LogWatch log;
    mMap.SetSpeechDirectory(bad);
    EXPECT_EQ(mMap.GetSpeechDirectory(), "npc/anna") << bad;
    EXPECT_EQ(log.Entries().size(), 1u) << bad;
  }
}

TEST_F(MapBoxes, DistanceTruncatesTheRoot) {
  // The result is cut, not rounded up: 1,1 is about 1.41 away and gives 1, while 3,4 gives exactly
  // 5.
  const std::tuple<float, float, float, float, int> cases[] = {
      {0, 0, 3, 4, 5}, {0, 0, 1, 1, 1}, {2, 2, 2, 2, 0}, {-3, 0, 3, 0, 6}};
  for (const auto& [x1, y1, x2, y2, d] : cases) EXPECT_EQ(mMap.Distance(x1, y1, x2, y2), d);
}
