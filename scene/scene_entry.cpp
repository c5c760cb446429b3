// Entering a scene: the set-up of a new game, then the entry into the
// requested scene, with the journey screen, its music and travel time when
// the trip is one of the long journeys.
#include <array>
#include <memory>

#include "app/files/log.h"
#include "app/screens/loading_screen.h"
#include "app/shell/game_app.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/quest_log.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_debug.h"
#include "gamedata/save_game_loader.h"
#include "platform/sound.h"
#include "app/files/file_manager.h"
#include "scene/game_clock.h"
#include "scene/level_file.h"
#include "scene/map_loader.h"
#include "scene/scene_check.h"
#include "scene/state_game.h"

namespace Scene {

namespace {

struct Journey {
  int from, to, kind, hours;
};
constexpr std::array<Journey, 10> kJourneys = {{{158, 402, 1, 2},
                                                {402, 158, 2, 10},
                                                {158, 202, 3, 24},
                                                {202, 158, 4, 12},
                                                {158, 302, 5, 3},
                                                {302, 158, 6, 1},
                                                {158, 602, 9, 7},
                                                {602, 158, 10, 3},
                                                {158, 702, 11, 6},
                                                {702, 158, 12, 18}}};

constexpr const char* kJourneyMusic = "data/sound/music/707.ogg";

void NewGameValues() {
  cGameData& game = GetGameData();
  game.SetInterfaceLock(false);
  game.mDocumentNotice = 0;
  game.mHasLaptop = 0;
  game.mGlobalFlagA = 1;
  game.mGlobalFlagB = 1;
  game.mHasItem65 = 0;
  game.mCertificateCounter = 0;
  game.mAmbientLevel = 16;
  game.mSureOpen = 0;
  game.mClockRate = game.mTimeScaleNormal;
  // The views remembered in another game mean nothing in this one.
  game.mOutLevel = {};
  // The icon bar starts with its fixed icons only: the optional ones of an
  // earlier game come back only by their own conditions.
  game.mMailIconOn = game.mLaptopIconOn = game.mPhoneIconOn = game.mMapIconOn = game.mMp3IconOn = 0;
}

// The hero stands where the view shows him: his feet right of the icon bar
// and off the screen's scrolling edges, his head on the screen and, left of
// 640, below the clock's panel.
bool HeroInView(const cMapScroller& view, const Character& hero) {
  const int d = static_cast<int>(hero.GetX()) - view.GetViewX(), e = static_cast<int>(hero.GetY()) - view.GetViewY();
  const int x = 40 * (d - e) - view.GetPixelX(), y = 20 * (d + e) - view.GetPixelY();
  return x >= 130 && x <= view.GetScreenWidth() - 60 && y >= (x < 640 ? 170 : 100) &&
         y <= view.GetScreenHeight() - 40;
}

}  // namespace

bool CanEnterScene(int scene, MapHeader* header, std::string* why) {
  auto refuse = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (scene < kFirstScene || scene > kLastScene)
    return refuse("scene " + std::to_string(scene) + " is no scene of the game");
  cFileManager& files = GetFileManager();
  iFile* file = files.OpenPackedFile(u"data/scene.pkg", LevelEntryName(scene));
  if (!file) file = files.OpenFile(LevelLoosePath(scene));
  if (!file) return refuse("scene " + std::to_string(scene) + " has no level file");
  LevelData data;
  LevelReport report;
  const bool read = ReadLevelFile(*file, data, report);
  files.CloseFile(file);
  if (!read) return refuse("the level file of scene " + std::to_string(scene) + " is broken");
  if (header) *header = data.mHeader;
  return true;
}

int cStateGame::TravelKind(int lastScene, int requestedScene) {
  for (const Journey& j : kJourneys)
    if (j.from == lastScene && j.to == requestedScene) return j.kind;
  return -1;
}

int cStateGame::TravelHours(int kind) {
  for (const Journey& j : kJourneys)
    if (j.kind == kind) return j.hours;
  return 0;
}

bool cStateGame::EnterScene() {
  cGameData& game = GetGameData();
  // A transit of the hero ends with the entry of the scene it sent him to.
  game.mTransitRunning = 0;
  // Pictures asked for in the scene left are not taken in this one.
  game.mThumbnailRequest = 0;
  game.ClearAllClicks();
  game.ClearClicks();
  game.mShopItems.clear();
  GetQuestLog().LoadTexts();
  mSceneLoaded = false;
  mLastTravelKind = -1;

  if (game.mNewGameStart) {
    NewGameValues();
    if (game.mStartLevel != 999 && !game.mLoadSavedGame) {
      // The configured start scene, unless one was asked for (quitting a game
      // begins the next one in scene 158).
      const int start = game.GetRequestedScene() != 0 ? game.GetRequestedScene() : game.mStartLevel;
      game.SetCurrentScene(start);
      game.SetRequestedScene(start);
    }
    // No persons (nor their scripts), story, boxes or quests of an earlier game.
    cSaveGameLoader::ResetWorld();
    // A new game starts with the preset story flags of the developer list.
    if (!game.mLoadSavedGame) {
      if (auto* debug = dynamic_cast<MenuDebug*>(GetMenuSet().Get(cMenuSet::kDebug))) debug->ApplyFlags();
    }
  }
  game.mViewMoved = 0;

  const int scene = game.GetRequestedScene() != 0 ? game.GetRequestedScene() : game.GetCurrentScene();
  // A load is no journey: the saved game's clock stands as it was saved.
  const bool loading = game.mLoadSavedGame != 0;
  int kind = loading ? -1 : TravelKind(game.GetLastScene(), scene);
  if (kind != -1) game.SetInterfaceLock(false);
  if (game.mTeleported) kind = -1;
  mLastTravelKind = kind;
  if (kind != -1) {
    snd::StopAndRelease(game.mMusic);
    game.mMusic = snd::PlayOnce(game.mSoundEngine, kJourneyMusic, game.mMusicVolume);
  }
  auto screen = std::make_unique<cLoadingScreen>(kind);
  // Nothing of a half-loaded scene or game is drawn: back to the start menu,
  // where no scene is asked for any more (it would hand over again).
  auto backToStartMenu = [&] {
    screen->ReleaseImages();
    snd::StopAndRelease(game.mMusic);
    game.mTeleported = 0;
    game.mNewGameStart = 1;  // the next game starts afresh
    game.SetRequestedScene(0);
    game.SetCurrentScene(0);
    game.mLeaveGameRequest = 1;
    return false;
  };
  mView.Reset();
  mLevel.Unload();
  mLevel.ClearLevelFlags();
  if (scene < kFirstScene || scene > kLastScene || !mLoader.LoadMap(scene)) {
    GetLog().Error(u"cStateGame: scene %d could not be loaded, back to the start menu", scene);
    return backToStartMenu();
  }
  mLoader.LoadMacros(scene);
  mLoader.LoadAnimatedMacros(scene);
  mLoader.LoadAnimatedInstances(scene);
  game.SetCurrentScene(scene);
  const bool newGame = game.mNewGameStart && !game.mLoadSavedGame;
  mLoader.SetUpTeam(scene);
  // A new game is played by its hero: without one (no person of the hero
  // choice in the set-up) there is no game to play.
  if (newGame && !game.mHero) {
    GetLog().Error(u"cStateGame: a new game without a hero is refused, back to the start menu");
    return backToStartMenu();
  }
  if (!game.mTeleported) screen->RunToEnd();
  if (game.mLoadSavedGame) {
    // The saved game replaces the world; its persons of this scene take their cells.
    game.mLoadSavedGame = 0;
    cSaveGameLoader& loader = GetSaveGameLoader();
    loader.Bind(&mLevel);
    const bool loaded = loader.Load(game.mSaveName);
    loader.Bind(nullptr);
    if (!loaded) {
      GetLog().Error(u"cStateGame: the saved game %s could not be loaded, back to the start menu",
                     game.mSaveName.c_str());
      return backToStartMenu();
    }
    // The loaded persons are placed as after a scene change, not as a new game.
    game.mNewGameStart = 0;
    // The game goes on in the scene entered (a requested scene of 0 would end it).
    game.SetCurrentScene(scene);
    game.SetRequestedScene(scene);
    cSaveGameLoader::ApplyDebugFlags();
    mLevel.RunLevelScript();
    mLevel.CallScriptFunction("on_after_load");
  } else {
    mLevel.Init();
  }
  // The persons of a saved game were placed and posed by the loader: a load
  // is no arrival, so no person gets "on_init" from it (one whose saved last
  // scene differs from its scene gets it from the person update, as without
  // the load).
  if (!loading) mLoader.InitPersons(scene);
  game.MuteAudio(false);
  screen->ReleaseImages();
  // The journey's music ends with its screen.
  snd::StopAndRelease(game.mMusic);
  game.mNewGameStart = 0;
  if (kind != -1) GetGameClock().AddHours(TravelHours(kind));
  screen.reset();

  game.mTeleported = 0;
  // The phone's GPS shows the teleporter map after every scene change.
  game.mPhoneMode = 1;
  GetLog().Write(u"----------- load end ------------------ ");
  // After a load the saved view stands: no remembered view over it; only a
  // save without a view lets the view jump to the hero.
  const bool viewPlaced = loading ? GetSaveGameLoader().RestoredView() : RestoreView();
  if (!viewPlaced) {
    // Without persons the view shows the middle of the scene.
    if (!game.mViewMoved && game.mScrollAllowed) {
      if (game.mHero) mView.JumpToTeam();
      else mView.JumpTo(mLevel.GetWidth() / 2, mLevel.GetHeight() / 2);
    }
  }
  // Whatever placed the view (the way back's remembered view, a saved view,
  // the level script), the player sees the hero arrive: a view without him
  // goes to him.
  if (game.mHero && game.mHero->GetScene() == scene && game.mScrollAllowed && !HeroInView(mView, *game.mHero))
    mView.JumpToTeam();
  game.MuteAudio(false);
  mTypewriter = std::make_unique<cTypewriterText>(scene, 0, gFont13, 400, 100, 1000);
  // Persons elsewhere time their transits from this entry; a hero candidate
  // whose robe flag is set wears the robe again (the worn costume is not saved).
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    Character* c = registry.GetCharacter(uid);
    if (!c) continue;
    if (c->GetScene() != scene) c->RestartTransitTimer();
    if ((uid == 129 || uid == 130) && GetStory().FlagPresent(c->GetModelNameNarrow() + "_in_mantia"))
      c->SetCostum("mantia");
  }
  game.mDayFlag = 0;
  game.mNightFlag = 0;
  game.mSceneEntered = 1;
  game.mHelpOpen = 1;
  mSceneLoaded = true;
  GetLog().Write(u"cStateGame: scene %d entered", scene);
  return true;
}

}  // namespace Scene
