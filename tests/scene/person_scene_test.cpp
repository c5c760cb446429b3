// The running game with its persons, frame by frame: the real in-game state
// over the sample world (tables, scene 101, clips, person scripts) on the
// recording engine and a fake clock. A new game makes the hero and the
// world's persons and draws those of scene 101; a click on the scene makes
// the hero walk there with its walking clip; the name plate and a click on a
// person; the lighting, fade-in and see-through copy of a drawn person; the
// frame-texture pool's limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "app/shell/game_app.h"
#include "app/shell/process.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/clips/clip_cache.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/random.h"
#include "scene/frame_texture_pool.h"
#include "scene/game_clock.h"
#include "scene/map_loader.h"
#include "scene/state_game.h"
#include "script/script.h"
#include "startmenu/fake_engine.h"
#include "startmenu/menu_env.h"
#include "startmenu/sheet_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path RuntimeDir() {
  const char* dir = std::getenv("VELMORA_RUNTIME_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

// The game's tables as the application loads them at start.
void LoadWorldTables() {
  cGameData& game = GetGameData();
  game.LoadExits();
  game.LoadPaths();
  game.LoadScenePlaces();
  game.LoadJumpPlaces();
  game.LoadCenters();
  game.LoadVipPlaces();
  game.LoadLights();
  game.LoadLightPoints();
  game.LoadPlaces();
  game.LoadHiddenAreas();
  game.LoadQuestFlags();
  game.LoadSceneNames();
  GetPrototypeTable().DeleteAll();
  ASSERT_TRUE(LoadItemPrototypes());
  ASSERT_TRUE(LoadCharacterPrototypes());
  ASSERT_TRUE(LoadCharacterNames());
}

class PersonSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SeedRandom(7);
    mEngine.mRenderer.mMakeTextures = true;
    GetStory().ClearFlags();
    cGameData& game = GetGameData();
    game.mQuitRequested = 0;
    game.mHeroChoice = 9;
    game.mNewGameStart = 1;
    game.mStartLevel = 101;
    game.mInterfaceLocked = 0;
    game.SetRequestedScene(101);
    game.SetCurrentScene(101);
    // The sample world's start: Wednesday 1 September, 08:00.
    cConfig& config = GetConfig();
    config.mMonth = 9;
    config.mDay = 1;
    config.mWeekday = 3;
    config.mHour = 8;
    config.mMinute = 0;
    ASSERT_TRUE(Script::Initialize());
    mFont.reset(mEngine.mRenderer.CreateD3DXFont(u"calibri", 13, 0));
    gFont13 = mFont.get();
    LoadWorldTables();
    ASSERT_TRUE(mState.Init(nullptr));
    ASSERT_TRUE(mState.IsSceneLoaded());
  }
  void TearDown() override {
    mState.Exit(nullptr);
    // Textures of this fixture's engine go with it.
    GetPrototypeTable().DeleteAll();
    GetFrameTexturePool().ReleaseAll();
    gFont13 = nullptr;
    Script::ShutDown();
    GetStory().ClearFlags();
    GetGameData().SetRequestedScene(0);
  }

  // One frame of 1/60 s: the state's whole update (persons, drawing, input).
  void Frame() {
    mEngine.mRenderer.mDraws.clear();
    mTime.Advance(1.0 / 60.0);
    mState.Update(nullptr);
    // The input step, which the application's own frame runs inside Update.
    mState.HandleMouse();
    mState.WalkHeroOnClick();
  }
  // A screen point whose cell is (x, y) in the current view (the cell's
  // centre area), or (-1, -1) when the cell is not on screen.
  std::pair<int, int> ScreenPointOf(int x, int y) {
    for (int my = 8; my < 760; my += 2) {
      for (int mx = 8; mx < 1016; mx += 2) {
        float cx = 0, cy = 0;
        mState.GetLogic().GetMouseCell(mx, my, cx, cy);
        if (int(cx) == x && int(cy) == y && cx - x > 0.3f && cx - x < 0.7f && cy - y > 0.3f && cy - y < 0.7f)
          return {mx, my};
      }
    }
    return {-1, -1};
  }
  // The texture draw at the person's draw offset in the last frame, or null.
  const fake::Draw* DrawOf(const Character& c) const {
    for (const fake::Draw& d : mEngine.mRenderer.mDraws) {
      if (d.kind == fake::Draw::kTexture && d.texture && d.texture->mContent.rfind("created", 0) == 0 &&
          d.dest.left == c.mDrawOffsetX && d.dest.top == c.mDrawOffsetY)
        return &d;
    }
    return nullptr;
  }
  // The pixels of the part of a pool texture that a draw showed.
  static std::vector<uint32_t> PixelsOf(const fake::Draw& d) {
    std::vector<uint32_t> out;
    for (int y = d.source.top; y < d.source.bottom; ++y)
      for (int x = d.source.left; x < d.source.right; ++x) out.push_back(d.texture->Pixel(x, y));
    return out;
  }
  int PersonDraws() const {
    int n = 0;
    for (const fake::Draw& d : mEngine.mRenderer.mDraws)
      n += d.kind == fake::Draw::kTexture && d.texture && d.texture->mContent.rfind("created", 0) == 0;
    return n;
  }

  std::unique_ptr<iFont> mFont;
  menu_test::ScopedCwd mCwd{RuntimeDir()};
  menu_test::FakeTime mTime;
  fake::FakeEngine mEngine;
  sheet_test::LogCapture mLog;
  Scene::cStateGame mState;
};

TEST_F(PersonSceneTest, ANewGameMakesTheHeroAndThePersonsOfTheWorld) {
  cCharacterRegistry& registry = GetCharacterRegistry();
  Character* hero = GetGameData().mHero;
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->GetUid(), 130);
  EXPECT_EQ(registry.GetCharacter(129), nullptr) << "only the chosen hero is made";
  struct Expect {
    int uid;
    const char* model;
    int scene;
  } persons[] = {{130, "hero", 101}, {3, "anna", 101}, {6, "walker", 101}, {4, "boris", 101}, {5, "doc", 103}};
  std::set<std::pair<int, int>> cells;
  for (const Expect& e : persons) {
    SCOPED_TRACE(e.model);
    Character* c = registry.GetCharacter(e.uid);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetModelNameNarrow(), e.model);
    EXPECT_EQ(c->GetScene(), e.scene);
    EXPECT_TRUE(c->HasScript());
    if (e.scene != 101) continue;
    // Placed on a walkable cell of the start places (the hero on 25, 20; the
    // others in 32..35 x 26..29 or rings around it), each on a cell of its
    // own, in that cell's occupant slots.
    const int x = int(c->GetX()), y = int(c->GetY());
    EXPECT_GE(x, 22);
    EXPECT_LE(x, 37);
    EXPECT_TRUE(cells.insert({x, y}).second) << "two persons on one cell";
    const Scene::MapTile* cell = mState.GetLevel().GetCell(x, y);
    ASSERT_NE(cell, nullptr);
    // The hero's cell is the table's exact cell; the others' are walkable.
    if (e.uid != 130) EXPECT_NE(cell->mWalk, 0);
    bool listed = false;
    for (uint16_t id : cell->mOccupants) listed = listed || id == e.uid;
    EXPECT_TRUE(listed);
    EXPECT_TRUE(c->GetClipPlayer().HasClip());
    EXPECT_EQ(c->GetClipName(), "waitstand");
  }
  // The new student's starting items.
  EXPECT_EQ(hero->GetInventory().CountItem(2), 1);
  EXPECT_EQ(hero->GetInventory().CountItem(5), 0);
  EXPECT_EQ(mLog.Count("FATAL"), 0) << mLog.Text();
  EXPECT_EQ(mLog.Count("###error###"), 0) << mLog.Text();
  EXPECT_EQ(mLog.Count("NOT FOUND START PLACE"), 0) << mLog.Text();
}

TEST_F(PersonSceneTest, ThePersonsOfTheShownSceneAreDrawnFromThePool) {
  Frame();
  // At 08:00 the hero, anna, boris and the walker stand in 101 (the view is on
  // the hero); doc is at work in 103 and not drawn.
  EXPECT_EQ(PersonDraws(), 4);
  for (int uid : {130, 3, 4, 6}) {
    const Character* c = GetCharacterRegistry().GetCharacter(uid);
    const fake::Draw* d = DrawOf(*c);
    ASSERT_NE(d, nullptr) << uid;
    const cClipPlayer& player = c->GetClipPlayer();
    EXPECT_EQ(d->dest.right - d->dest.left, player.GetFrameWidth());
    EXPECT_EQ(d->dest.bottom - d->dest.top, player.GetFrameHeight());
    // The clip's frame arrived in the texture: not the fill of a new texture.
    int opaque = 0;
    for (uint32_t p : PixelsOf(*d)) opaque += (p >> 24) == 0xFF;
    EXPECT_GT(opaque, 50) << uid;
    EXPECT_TRUE(c->mFrameSoundDue);
  }
  // 4 textures were made once and are handed out again in the next frame.
  const size_t made = mEngine.mRenderer.mLoaded.size();
  Frame();
  EXPECT_EQ(mEngine.mRenderer.mLoaded.size(), made);
  EXPECT_EQ(GetFrameTexturePool().GetCreatedCount(), 4);
}

TEST_F(PersonSceneTest, AClickOnTheSceneWalksTheHeroThereAndTheDrawnFrameChanges) {
  Character* hero = GetGameData().mHero;
  ASSERT_NE(hero, nullptr);
  // The first quest's welcome window was confirmed (no menus run here).
  GetStory().SetFlag("tutorial");
  Frame();
  const fake::Draw* standing = DrawOf(*hero);
  ASSERT_NE(standing, nullptr);
  const std::vector<uint32_t> standingPixels = PixelsOf(*standing);
  // A free walkable cell four cells along x (on screen, nobody there, no exit).
  const int hx = int(hero->GetX()), hy = int(hero->GetY());
  int tx = -1, ty = hy;
  for (int x = hx + 4; x < hx + 8 && tx < 0; ++x) {
    const Scene::MapTile* cell = mState.GetLevel().GetCell(x, ty);
    if (cell && cell->mWalk && !mState.GetLevel().IsCharacterAt(x, ty) && !mState.GetLevel().IsInExitArea(x, ty)) tx = x;
  }
  ASSERT_GE(tx, 0);
  auto [mx, my] = ScreenPointOf(tx, ty);
  ASSERT_GE(mx, 0) << "cell not on screen";
  mEngine.mMouse.mX = mx;
  mEngine.mMouse.mY = my;
  Frame();  // the pointer's cell is known to the cursor
  mEngine.mMouse.mClicked = true;
  Frame();
  mEngine.mMouse.mClicked = false;
  EXPECT_EQ(hero->GetClipName(), "gostand");
  EXPECT_TRUE(hero->IsWalking());
  bool frameChanged = false;
  std::set<std::string> clips;
  for (int frame = 0; frame < 60 * 60 && hero->IsWalking(); ++frame) {
    Frame();
    clips.insert(hero->GetClipName());
    if (const fake::Draw* d = DrawOf(*hero)) frameChanged = frameChanged || PixelsOf(*d) != standingPixels;
  }
  EXPECT_FALSE(hero->IsWalking()) << "the walk did not end within a minute";
  EXPECT_EQ(int(hero->GetX()), tx);
  EXPECT_EQ(int(hero->GetY()), ty);
  EXPECT_TRUE(clips.count("gostand"));
  EXPECT_EQ(hero->GetClipName(), "waitstand");
  EXPECT_TRUE(frameChanged) << "the hero's drawn picture never changed while walking";
  // The hero arrived: its script said so.
  EXPECT_EQ(mLog.Count("###error###"), 0) << mLog.Text();
}

TEST_F(PersonSceneTest, ThePersonUnderTheMouseStopsShowsItsNamePlateAndAClickFarAwayWalksTheHeroToIt) {
  Character* hero = GetGameData().mHero;
  Character* anna = GetCharacterRegistry().GetCharacter(3);
  ASSERT_NE(anna, nullptr);
  Frame();
  // The pointer on anna's picture, a few pixels above her feet.
  mEngine.mMouse.mX = anna->GetDrawX();
  mEngine.mMouse.mY = anna->GetDrawY() - 20;
  Frame();
  EXPECT_TRUE(anna->mUnderMouse);
  EXPECT_TRUE(anna->mStoppedByHover);
  EXPECT_EQ(GetCursor().GetActionCode(), 32);
  EXPECT_EQ(GetCursor().GetKind(), u"Frage");
  EXPECT_EQ(GetGameData().mDialogPerson, 3);
  EXPECT_FALSE(anna->IsWalking());
  // Held by a five-minute idle plan from now.
  const PlanRecord& held = anna->mCurrentPlan;
  EXPECT_EQ(held.mAction, "idle");
  EXPECT_EQ(held.mDuration, 5);
  EXPECT_EQ((held.mEndHour * 60 + held.mEndMinute) - (held.mStartHour * 60 + held.mStartMinute), 5);
  // Her name plate over her head: her name in yellow on the plate.
  Frame();
  const fake::Draw* name = nullptr;
  for (const fake::Draw& d : mEngine.mRenderer.mDraws)
    if (d.kind == fake::Draw::kText && d.text == anna->mDisplayName) name = &d;
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->y, anna->GetDrawY() - 110);
  EXPECT_EQ(name->color, 0xFFFFFF00u);
  // The hero under the mouse gets no plate and the "ausrufe" cursor.
  mEngine.mMouse.mX = hero->GetDrawX();
  mEngine.mMouse.mY = hero->GetDrawY() - 20;
  Frame();
  Frame();
  EXPECT_EQ(GetCursor().GetKind(), u"ausrufe");
  for (const fake::Draw& d : mEngine.mRenderer.mDraws) EXPECT_NE(d.text, hero->mDisplayName);
  // A click on her while she is nearer than 5 cells queues no walk.
  if (GetDistance(anna->GetX(), anna->GetY(), hero->GetX(), hero->GetY()) < 5.0f) {
    EXPECT_FALSE(mState.WalkHeroToPerson(3));
  }
  // Far away (moved 8 cells off): the hero walks to a cell beside her.
  anna->SetPlace(hero->GetX() + 8.0f, hero->GetY());
  ASSERT_TRUE(mState.WalkHeroToPerson(3));
  ASSERT_EQ(hero->GetActions().GetCount(), 1);
  const ActionRecord& walk = hero->GetActions().Get(0);
  EXPECT_EQ(walk.mType, kActionWalk);
  EXPECT_EQ(walk.mMoveMode, kMoveNearDialogPerson);
  EXPECT_EQ(walk.mTarget, anna);
  EXPECT_LE(std::abs(int(hero->GetSavedX()) - int(anna->GetX())), 1);
  EXPECT_LE(std::abs(int(hero->GetSavedY()) - int(anna->GetY())), 1);
}

// Drawing one person by hand, as the object pass does for an occupant slot of
// the person's own cell, after a frame has run (clip frames decoded).
class PersonDrawingTest : public PersonSceneTest {
 protected:
  void SetUp() override {
    PersonSceneTest::SetUp();
    Frame();
    mAnna = GetCharacterRegistry().GetCharacter(3);
    ASSERT_NE(mAnna, nullptr);
    mCx = int(mAnna->GetX());
    mCy = int(mAnna->GetY());
    mCell = mState.GetLevel().GetCell(mCx, mCy);
    ASSERT_NE(mCell, nullptr);
  }
  // Anna drawn alone in a new frame of the pool; her draw or null.
  const fake::Draw* DrawAnna(uint32_t tileColor = 0xFFFFFFFFu) {
    mEngine.mRenderer.mDraws.clear();
    GetFrameTexturePool().BeginFrame();
    mState.GetLogic().DrawPerson(3, 500, 400, mCx, mCy, 0, tileColor);
    return DrawOf(*mAnna);
  }
  // Draws at anna's draw offset in the recorded calls.
  std::vector<fake::Draw> DrawsAtAnna() const {
    std::vector<fake::Draw> out;
    for (const fake::Draw& d : mEngine.mRenderer.mDraws)
      if (d.kind == fake::Draw::kTexture && d.dest.left == mAnna->mDrawOffsetX && d.dest.top == mAnna->mDrawOffsetY)
        out.push_back(d);
    return out;
  }
  static uint32_t Ch(uint32_t color, int shift) { return (color >> shift) & 0xFFu; }

  Character* mAnna = nullptr;
  int mCx = 0, mCy = 0;
  Scene::MapTile* mCell = nullptr;
};

TEST_F(PersonDrawingTest, APersonOnALightPointIsBluishWhiteElseAmbientTimesTileColour) {
  const uint32_t ambient = mState.GetLogic().GetAmbient();
  const uint32_t tile = 0xFF804020u;
  struct Case {
    uint8_t light;
    uint32_t r, g, b;
  } cases[] = {
      {0, Ch(ambient, 16) * 0x80 >> 8, Ch(ambient, 8) * 0x40 >> 8, Ch(ambient, 0) * 0x20 >> 8},
      {80, 160, 160, 204},
      {50, 100, 100, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.light));
    mCell->mLightPoint = c.light;
    mAnna->mTint = 0x80000000u | 0x00ABCDEFu;
    mAnna->mFadeLevel = 16;
    const fake::Draw* d = DrawAnna(tile);
    ASSERT_NE(d, nullptr);
    const uint32_t rgb = c.r << 16 | c.g << 8 | c.b;
    // The tint's colour is replaced, its alpha kept.
    EXPECT_EQ(mAnna->mTint, 0x80000000u | rgb);
    EXPECT_EQ(d->color, 0x80000000u | rgb);
  }
  // The light point lights the person whatever the ambient colour: the same
  // colour with another tile colour under it.
  mCell->mLightPoint = 80;
  const fake::Draw* d = DrawAnna(0xFF000000u);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->color & 0xFFFFFFu, 0xA0A0CCu);
  mCell->mLightPoint = 0;
}

// The first quest's arrow over person 61: drawn with the person, 80 pixels
// above its draw point, pointing down, while "Q1_2" is set and "Q1_3" not,
// no conversation or answer choice is open and "fake_stud" is not set.
TEST_F(PersonDrawingTest, TheQuestArrowStandsOverPerson61WhileTheFirstQuestLeadsToIt) {
  Scene::cGameLogic& logic = mState.GetLogic();
  cGameData& g = GetGameData();
  Story& story = GetStory();
  struct Case {
    const char* what;
    int uid;
    bool q2, q3, fake, dialog, speech, arrow;
  } cases[] = {
      {"person 61 on the quest", 61, true, false, false, false, false, true},
      {"another person", 3, true, false, false, false, false, false},
      {"before the quest's step", 61, false, false, false, false, false, false},
      {"after it", 61, true, true, false, false, false, false},
      {"the fake student found", 61, true, false, true, false, false, false},
      {"in a conversation", 61, true, false, false, true, false, false},
      {"in the answer choice", 61, true, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto [flag, on] : {std::pair{"Q1_2", c.q2}, std::pair{"Q1_3", c.q3}, std::pair{"fake_stud", c.fake}}) {
      if (on) story.SetFlag(flag);
      else story.RemoveFlag(flag);
    }
    g.mDialogOpen = c.dialog;
    g.mSpeechOpen = c.speech;
    logic.DrawQuestPlaceMasks();  // the floor pass starts the frame's arrows afresh
    ASSERT_TRUE(logic.GetPersonArrows().empty());
    logic.DrawPersonQuestArrow(c.uid, 300, 200);
    if (c.arrow) {
      ASSERT_EQ(logic.GetPersonArrows().size(), 1u);
      EXPECT_EQ(logic.GetPersonArrows()[0].x, 300);
      EXPECT_EQ(logic.GetPersonArrows()[0].y, 120);
      EXPECT_EQ(logic.GetPersonArrows()[0].kind, 2);
    } else {
      EXPECT_TRUE(logic.GetPersonArrows().empty());
    }
  }
  // Drawing a person asks for its arrow at its draw point: Anna gets none.
  story.SetFlag("Q1_2");
  story.RemoveFlag("Q1_3");
  story.RemoveFlag("fake_stud");
  g.mDialogOpen = g.mSpeechOpen = 0;
  logic.DrawQuestPlaceMasks();
  ASSERT_NE(DrawAnna(), nullptr);
  EXPECT_TRUE(logic.GetPersonArrows().empty());
  story.RemoveFlag("Q1_2");
}

TEST_F(PersonDrawingTest, ATintAlphaOfZeroIsDrawnOpaqueAndStoredSo) {
  mCell->mLightPoint = 0;
  struct Case {
    uint32_t alpha, drawn;
  } cases[] = {{0x00, 0xFF}, {0xFF, 0xFF}, {0x40, 0x40}, {0x01, 0x01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    mAnna->mTint = c.alpha << 24 | 0x112233u;
    mAnna->mFadeLevel = 16;
    const fake::Draw* d = DrawAnna();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->color >> 24, c.drawn);
    EXPECT_EQ(mAnna->mTint >> 24, c.drawn);
  }
}

TEST_F(PersonDrawingTest, AnArrivingPersonFadesInOverSixteenDrawnFrames) {
  mCell->mLightPoint = 0;
  mAnna->mTint = 0xFF000000u;
  mAnna->mFadeLevel = 0;
  for (int k = 1; k <= 18; ++k) {
    SCOPED_TRACE(k);
    const fake::Draw* d = DrawAnna();
    ASSERT_NE(d, nullptr);
    const int level = k < 16 ? k : 16;
    EXPECT_EQ(mAnna->mFadeLevel, level);
    EXPECT_EQ(d->color >> 24, uint32_t(255 * level >> 4));
  }
  // A slot of another cell naming her draws nothing and does not fade her on.
  mAnna->mFadeLevel = 3;
  mEngine.mRenderer.mDraws.clear();
  GetFrameTexturePool().BeginFrame();
  mState.GetLogic().DrawPerson(3, 500, 400, mCx + 1, mCy, 0, 0xFFFFFFFFu);
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
  EXPECT_EQ(mAnna->mFadeLevel, 3);
}

TEST_F(PersonDrawingTest, APersonBehindAnObjectIsDrawnAgainFaintlyOverIt) {
  mCell->mLightPoint = 0;
  const uint32_t ambient = mState.GetLogic().GetAmbient();
  // Only anna takes part in the see-through pass.
  for (int uid = 1; uid <= GetCharacterRegistry().GetHighestUid(); ++uid)
    if (Character* c = GetCharacterRegistry().GetCharacter(uid)) c->mFrameSoundDue = false;
  struct Case {
    const char* what;
    bool behind, drawn, sameLastScene;
    bool seen;
  } cases[] = {
      {"behind an object", true, true, true, true},
      {"in the open", false, true, true, false},
      {"not drawn this frame", true, false, true, false},
      {"just changed scene", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mAnna->mTint = 0xC0000000u;
    mAnna->mFadeLevel = 16;
    ASSERT_NE(DrawAnna(0xFF808080u), nullptr);
    const uint32_t tint = mAnna->mTint;
    mAnna->mCellDrawFlag = c.behind;
    mAnna->mFrameSoundDue = c.drawn;
    const int lastScene = mAnna->mLastScene;
    if (!c.sameLastScene) mAnna->mLastScene = mAnna->mScene + 1;
    else mAnna->mLastScene = mAnna->mScene;
    mEngine.mRenderer.mDraws.clear();
    mState.GetLogic().DrawSeeThroughPersons();
    mAnna->mLastScene = lastScene;
    const std::vector<fake::Draw> draws = DrawsAtAnna();
    if (!c.seen) {
      EXPECT_TRUE(draws.empty());
      continue;
    }
    ASSERT_EQ(draws.size(), 1u);
    const fake::Draw& d = draws[0];
    // A quarter of the tint's alpha; its colour darkened by the ambient once more.
    EXPECT_EQ(d.color >> 24, 0xC0u >> 2);
    EXPECT_EQ(Ch(d.color, 16), Ch(ambient, 16) * Ch(tint, 16) >> 8);
    EXPECT_EQ(Ch(d.color, 8), Ch(ambient, 8) * Ch(tint, 8) >> 8);
    EXPECT_EQ(Ch(d.color, 0), Ch(ambient, 0) * Ch(tint, 0) >> 8);
    // The current frame's picture at the draw offset, whole.
    EXPECT_EQ(d.source.left, 0);
    EXPECT_EQ(d.source.top, 0);
    EXPECT_EQ(d.source.right, mAnna->GetClipPlayer().GetFrameWidth());
    EXPECT_EQ(d.source.bottom, mAnna->GetClipPlayer().GetFrameHeight());
    int opaque = 0;
    for (uint32_t p : PixelsOf(d)) opaque += (p >> 24) == 0xFF;
    EXPECT_GT(opaque, 50);
  }
  mAnna->mCellDrawFlag = false;
}

TEST(FrameTexturePool, HandsOutThirtyTwoSmallAndEightLargeTexturesAFrame) {
  fake::FakeEngine engine;
  engine.mRenderer.mMakeTextures = true;
  cFrameTexturePool pool;
  std::set<iTexture*> small, large;
  for (int i = 0; i < 32; ++i) small.insert(pool.GetTexture(128, 100));
  EXPECT_EQ(small.size(), 32u);
  EXPECT_EQ(small.count(nullptr), 0u);
  EXPECT_EQ(pool.GetTexture(64, 64), nullptr) << "a 33rd small frame";
  for (int i = 0; i < 8; ++i) large.insert(pool.GetTexture(129, 10));
  EXPECT_EQ(large.size(), 8u);
  EXPECT_EQ(pool.GetTexture(256, 256), nullptr) << "a 9th large frame";
  EXPECT_EQ(pool.GetTexture(257, 10), nullptr) << "larger than any pool texture";
  for (iTexture* t : large) EXPECT_EQ(t->GetWidth(), 256u);
  // The next frame gets the same textures again; nothing new is made.
  pool.BeginFrame();
  EXPECT_TRUE(small.count(pool.GetTexture(10, 10)));
  EXPECT_EQ(pool.GetCreatedCount(), 40);
  EXPECT_EQ(engine.mRenderer.mLiveTextures.size(), 40u);
  pool.ReleaseAll();
  EXPECT_EQ(engine.mRenderer.mLiveTextures.size(), 0u);
  EXPECT_EQ(pool.GetCreatedCount(), 0);
}

TEST(FrameTexturePool, CopiesRowsByThePitchAndRefusesShortRows) {
  const int side = 4;
  std::vector<uint32_t> frame(side * side);
  for (int i = 0; i < side * side; ++i) frame[size_t(i)] = 0xFF000000u | uint32_t(i);
  // Rows 6 bytes longer than the frame's: each row lands at its pitch, the
  // padding is never written.
  const int pitch = side * 4 + 6;
  std::vector<uint8_t> texture(size_t(pitch * side), 0xAB);
  ASSERT_TRUE(CopyFrameRows(texture.data(), pitch, frame.data(), side));
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, texture.data() + y * pitch + x * 4, 4);
      EXPECT_EQ(v, frame[size_t(y * side + x)]);
    }
    for (int b = side * 4; b < pitch; ++b) EXPECT_EQ(texture[size_t(y * pitch + b)], 0xAB);
  }
  // A texture whose rows are shorter than the frame's is left alone.
  std::vector<uint8_t> narrow(64, 0xAB);
  EXPECT_FALSE(CopyFrameRows(narrow.data(), side * 4 - 4, frame.data(), side));
  for (uint8_t b : narrow) EXPECT_EQ(b, 0xAB);
  EXPECT_FALSE(CopyFrameRows(nullptr, pitch, frame.data(), side));
}

}  // namespace
