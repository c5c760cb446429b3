// The system menus in the real game, played frame by frame through the
// scenario harness on the sample world: a new game starts with the menus
// preset and draws them over the scene; quitting from the game menu through
// the confirmation box returns to the start menu, whose Continue brings the
// game back and whose new game begins in scene 158.
#include <gtest/gtest.h>
#include <algorithm>

#include <stdexcept>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/screens/state_menu.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/inventory.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/save_game_loader.h"
#include "gamedata/save_game_writer.h"
#include "gamedata/saved_game_request.h"
#include "app/screens/state_menu.h"
#include "app/shell/game_app.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_choiceperson.h"
#include "gui/menus/menu_sure.h"
#include "harness/harness.h"
#include "platform/keys.h"
#include "platform/text/text.h"
#include "gamedata/story.h"

namespace {

// Draws of a text in the last frame.
int TextCount(harness::Game& game, const char16_t* text) {
  int n = 0;
  for (const fake::Draw& d : game.Renderer().TextDraws()) n += d.text == text;
  return n;
}

// A click as the menus read it: the game state's own input step leaves the
// click in the game data for the next frame's menus.
void MenuClick(harness::Game& game, int x, int y) {
  game.MoveMouse(x, y);
  game.Step(1);
  game.Data().mLeftClick = 1;
  game.Step(1);
}

// The new game's hero (uid 130 of the sample world), placed on a cell of the
// current scene: the writer saves no game without a hero.
Character& GiveHero(harness::Game& game) {
  Character* hero = game.Data().mHero;
  if (!hero) throw std::runtime_error("the new game made no hero");
  EXPECT_EQ(hero->GetUid(), 130);
  hero->SetPlace(20.5f, 20.5f);
  return *hero;
}

TEST(MenuScenario, ANewGameStartsWithTheMenusAndDrawsThemOverTheScene) {
  harness::Game game(harness::WithMenus());
  ASSERT_TRUE(game.NewGame());
  EXPECT_EQ(game.CurrentScene(), 101);
  EXPECT_TRUE(game.Flag("menu_render")) << "the developer list's preset";
  EXPECT_EQ(game.Data().mPersonChoiceOpen, 0);
  EXPECT_EQ(game.Data().mHelpOpen, 1);
  EXPECT_EQ(game.LogCount("File intro.csv not found"), 0);
  // The help panel over the scene: its first line, page 1.
  game.Data().mF1Open = 1;
  game.Step(10);
  EXPECT_EQ(TextCount(game, gGuiText[154]), 2) << "line and shadow";
  const std::vector<int> ids = game.DrawnImageIds();
  EXPECT_GT(std::count_if(ids.begin(), ids.end(), [](int id) { return id >= 0; }), 100) << "the scene under it";
  // The panel's close button, 50 pixels above the bottom of the 640 x 520 window.
  const int left = (1024 - 640) / 2, top = (768 - 520) / 2;
  MenuClick(game, left + 320 - 66 + 80 + 20, top + 520 - 50 + 10);
  EXPECT_EQ(game.Data().mF1Open, 0);
}

// Escape opens the game menu; its quit item asks in the confirmation box;
// yes writes "lastsave". Returns the bytes of the save written.
std::string QuitThroughTheGameMenu(harness::Game& game) {
  cGameData& data = game.Data();
  game.TapKey(plat::vk::kEscape);
  EXPECT_TRUE(game.StepUntil([&] { return data.mMainOpen != 0; }, 60)) << "Escape opened no game menu";
  game.Step(10);
  EXPECT_EQ(TextCount(game, gGuiText[3]), 2) << "the game menu's quit item";
  // Quit, the fourth item of the 340 x 240 game menu.
  const int menuX = (1024 - 340) / 2, menuY = (768 - 240) / 2;
  game.ClickAt(menuX + 170, menuY + 35 + 30 * 4 + 15);
  EXPECT_EQ(data.mSureOpen, 1);
  EXPECT_EQ(data.mMainOpen, 0);
  game.Step(10);
  EXPECT_EQ(TextCount(game, gGuiText[50]), 2) << "the quit question";
  // Yes, at (85, 110) of the 420 x 200 box.
  const int boxX = (1024 - 420) / 2, boxY = (768 - 200) / 2;
  game.ClickAt(boxX + 85 + 20, boxY + 200 - 90 + 10);
  std::ifstream in(txt::Utf16ToUtf8(data.mSaveFolder + u"/save_lastsave.game"), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool StartMenuShown(harness::Game& game) {
  return game.App().GetStates().GetTop() == &game.App().GetStateMenu();
}

// A click on entry `index` of the start menu's panel (five entries once a
// "lastsave" exists).
void ClickStartMenuEntry(harness::Game& game, int index) {
  const int count = int(game.App().GetStateMenu().GetLabels().size());
  const RECT box = cStateMenu::EntryBox(index, count, 1024, 768);
  game.ClickAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

// The quit road: Escape, Quit, Yes saves "lastsave" and ends the game; the
// start menu shows with Continue, which brings the quit game back as it was.
// A second quit keeps the first one's save as "lastsave_back". New game then
// runs the intro and begins in scene 158 with hero 130 and the icon bar's
// fixed icons only.
TEST(MenuScenario, QuittingShowsTheStartMenuWhoseContinueKeepsTheProgress) {
  harness::Game game(harness::WithMenus());
  cGameData& data = game.Data();
  // The start menu looks for saves in the user folder's save/, as the program
  // has it (the harness keeps its log, and so the user folder, apart); the
  // next test finds the harness's save folder again.
  struct SaveFolderBack {
    std::u16string old = GetGameData().mSaveFolder;
    ~SaveFolderBack() { GetGameData().mSaveFolder = old; }
  } saveFolderBack;
  data.mSaveFolder = data.mUserFolder + u"/save";
  ASSERT_TRUE(game.NewGame());
  ASSERT_TRUE(game.ConfirmWelcome());
  const int startLevel = data.mStartLevel;
  const int quitFrom = game.CurrentScene();
  Character& hero = GiveHero(game);
  // Progress of this game: money, a story flag and the map icon it brings.
  hero.GetInventory().SetMoney(77);
  game.Flags().SetFlag("second time on level 101");
  game.Step(2);
  ASSERT_EQ(data.mMapIconOn, 1);

  const std::string firstSave = QuitThroughTheGameMenu(game);
  ASSERT_FALSE(firstSave.empty()) << "quitting wrote no lastsave";
  EXPECT_EQ(cSaveGameLoader::ReadMapHeader(u"lastsave"), quitFrom);
  ASSERT_TRUE(game.StepUntil([&] { return StartMenuShown(game); }, 10)) << "the start menu did not come";
  game.Step(2);
  EXPECT_FALSE(game.InScene());
  EXPECT_EQ(data.mStartLevel, startLevel) << "the configured start scene stays";
  ASSERT_EQ(game.App().GetStateMenu().GetLabels().size(), 5u);
  EXPECT_EQ(TextCount(game, gGuiText[164]), 2) << "Continue on the panel, with its shadow";
  EXPECT_EQ(TextCount(game, gGuiText[52]), 2) << "New game on the panel";

  // Continue: the game quit, as it was.
  ClickStartMenuEntry(game, 1);
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene(); }, 60)) << "Continue entered no scene";
  EXPECT_EQ(game.CurrentScene(), quitFrom);
  ASSERT_NE(data.mHero, nullptr);
  EXPECT_EQ(data.mHero->GetUid(), 130);
  EXPECT_EQ(data.mHero->GetInventory().GetMoney(), 77);
  EXPECT_TRUE(game.Flag("second time on level 101"));
  EXPECT_EQ(game.LogCount("Saved game lastsave loaded"), 1);

  // A second quit keeps the first one's save.
  data.mHero->GetInventory().SetMoney(55);
  game.Step(2);
  const std::string secondSave = QuitThroughTheGameMenu(game);
  ASSERT_TRUE(game.StepUntil([&] { return StartMenuShown(game); }, 10));
  EXPECT_NE(secondSave, firstSave);
  {
    std::ifstream in(txt::Utf16ToUtf8(data.mSaveFolder + u"/save_lastsave_back.game"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), firstSave);
  }

  // New game: the hero choice's intro, then scene 158.
  game.Step(2);
  ClickStartMenuEntry(game, 0);
  auto& choice = *static_cast<Scene::MenuChoiceperson*>(GetMenuSet().Get(cMenuSet::kChoiceperson));
  ASSERT_TRUE(game.StepUntil([&] { return choice.mIntroRunning != 0; }, 10)) << "no intro";
  game.Step(5);
  EXPECT_EQ(TextCount(game, gGuiText[52]), 0) << "the panel is hidden under the intro";
  EXPECT_FALSE(game.InScene());
  game.PressKey(plat::vk::kEscape);
  game.Step(2);
  game.ReleaseKey(plat::vk::kEscape);
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene(); }, 60 * 20)) << "the intro led to no game";
  EXPECT_EQ(game.CurrentScene(), Scene::MenuSure::kQuitScene);
  ASSERT_NE(data.mHero, nullptr);
  EXPECT_EQ(data.mHero->GetUid(), 130);
  EXPECT_NE(data.mHero->GetInventory().GetMoney(), 55) << "a new game's money";
  EXPECT_FALSE(game.Flag("second time on level 101"));
  game.Step(2);
  EXPECT_EQ(data.mMapIconOn, 0) << "no icon of the game quit in the new game's icon bar";
  EXPECT_EQ(data.mPersonChoiceOpen, 0) << "the game's start closes the hero choice";
  EXPECT_EQ(data.mStartLevel, startLevel);
  // The quit game stays for Continue.
  EXPECT_EQ(cSaveGameLoader::ReadMapHeader(u"lastsave"), quitFrom);
}

// Saving from the game menu's save dialog, then loading that save from its
// load dialog: the world of the save comes back and the game goes on in the
// scene it was saved in.
TEST(MenuScenario, AGameSavedFromTheGameMenuLoadsBackThroughTheLoadDialog) {
  harness::Game game(harness::WithMenus());
  ASSERT_TRUE(game.NewGame());
  cGameData& data = game.Data();
  const int scene = game.CurrentScene();
  GiveHero(game).GetInventory().SetMoney(4321);
  game.Flags().SetFlag("saved_in_the_dialog");
  const int menuX = (1024 - 340) / 2, menuY = (768 - 240) / 2;
  auto openFromGameMenu = [&](int item) {
    data.mMainOpen = 1;
    data.MuteAudio(true);
    game.Step(10);
    MenuClick(game, menuX + 170, menuY + 35 + 30 * item + 15);
    EXPECT_EQ(data.mMainOpen, 0);
    EXPECT_EQ(data.mFileDialogOpen, 1);
    game.Step(10);
  };

  openFromGameMenu(1);  // save
  ASSERT_EQ(data.mFileDialogLoadMode, 0);
  data.mTextEntry = u"from_the_dialog";
  data.mEnterPressed = 1;
  game.Step(1);
  EXPECT_EQ(data.mFileDialogOpen, 0) << "a good save closes the dialog";
  EXPECT_EQ(cSaveGameLoader::ReadMapHeader(u"from_the_dialog"), scene);
  EXPECT_EQ(game.LogCount("Game saved to"), 1);

  // The world moves on after the save.
  data.mHero->GetInventory().SetMoney(7);
  game.Flags().RemoveFlag("saved_in_the_dialog");
  const int entered = game.LogCount("scene " + std::to_string(scene) + " entered");

  openFromGameMenu(2);  // load
  ASSERT_EQ(data.mFileDialogLoadMode, 1);
  data.mTextEntry = u"from_the_dialog";
  data.mEnterPressed = 1;
  game.Step(1);
  EXPECT_EQ(data.mFileDialogOpen, 0);
  // A save that passed the check: the scene the game was in is the last scene.
  EXPECT_EQ(data.GetLastScene(), scene);
  ASSERT_TRUE(game.StepUntil(
      [&] {
        return game.LogCount("scene " + std::to_string(scene) + " entered") > entered && game.InScene();
      },
      600));
  EXPECT_EQ(game.LogCount("Saved game from_the_dialog loaded"), 1);
  EXPECT_EQ(game.CurrentScene(), scene);
  EXPECT_EQ(data.mLoadSavedGame, 0);
  ASSERT_NE(data.mHero, nullptr);
  EXPECT_EQ(data.mHero->GetInventory().GetMoney(), 4321);
  EXPECT_TRUE(game.Flag("saved_in_the_dialog"));
  game.Step(30);
  EXPECT_TRUE(game.InScene()) << "the loaded game goes on";
  EXPECT_EQ(game.CurrentScene(), scene);
}

// A save that passed the check when it was asked for but is cut short before
// the scene change reads it: the scene is not entered with a half-loaded
// game, the game goes back to the start menu and nothing stays asked for.
TEST(MenuScenario, ASaveTheLoaderRefusesSendsTheGameBackToTheStartMenu) {
  harness::Game game(harness::WithMenus());
  ASSERT_TRUE(game.NewGame());
  ASSERT_TRUE(game.ConfirmWelcome());
  cGameData& data = game.Data();
  GiveHero(game);
  data.mSaveName = u"cut_short";
  ASSERT_TRUE(GetSaveGameWriter().Save());
  // The header row stays, the sections after it are cut off.
  const std::filesystem::path file(txt::Utf16ToUtf8(savegame::SavePath(data.mSaveFolder, u"cut_short")));
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 300u);
  ASSERT_TRUE(RequestSavedGame(u"cut_short"));
  EXPECT_EQ(data.mLoadSavedGame, 1);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, 300);
  ASSERT_EQ(cSaveGameLoader::ReadMapHeader(u"cut_short"), 101);
  ASSERT_TRUE(game.StepUntil(
      [&] { return game.LogCount("the saved game cut_short could not be loaded, back to the start menu") == 1; },
      600));
  EXPECT_EQ(game.LogCount("Saved game cut_short refused: "), 1);
  game.Step(5);
  EXPECT_FALSE(game.InScene());
  EXPECT_EQ(data.mLoadSavedGame, 0);
  EXPECT_EQ(data.GetRequestedScene(), 0);
  EXPECT_EQ(data.mNewGameStart, 1) << "the next game starts afresh";
}

// The bytes of a save with the first `from` (as text) replaced by `to`.
std::string Damaged(const std::string& bytes, const std::u16string& from, const std::u16string& to) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
  const size_t at = text.find(from);
  EXPECT_NE(at, std::u16string::npos) << txt::Utf16ToUtf8(from);
  if (at != std::u16string::npos) text.replace(at, from.size(), to);
  std::string out;
  for (char16_t c : text) out += char(c & 0xFF), out += char(c >> 8);
  return out;
}

// Damaged saves chosen in the game menu's load dialog: each is refused before
// anything of the running game changes. The dialog stays open and says so,
// the music plays on, and the game goes on in its scene with its hero.
TEST(MenuScenario, ADamagedSaveFromTheLoadDialogKeepsTheGameInProgress) {
  harness::Game game(harness::WithMenus());
  ASSERT_TRUE(game.NewGame());
  ASSERT_TRUE(game.ConfirmWelcome());
  cGameData& data = game.Data();
  const int scene = game.CurrentScene();
  Character& hero = GiveHero(game);
  hero.GetInventory().SetMoney(4321);
  data.mSaveName = u"good";
  ASSERT_TRUE(GetSaveGameWriter().Save());
  std::string good;
  {
    std::ifstream in(std::filesystem::path(txt::Utf16ToUtf8(savegame::SavePath(data.mSaveFolder, u"good"))),
                     std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  hero.GetInventory().SetMoney(55);
  game.Flags().SetFlag("after_the_save");
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"cut", good.substr(0, 300), "is too short"},
      {"scene", Damaged(good, u"Map #;101;", u"Map #;999;"), "scene 999 is no scene of the game"},
      {"costume", Damaged(good, u" ; ; ; ;\r", u"../../../etc/passwd; ; ; ;\r"),
       "holds characters a name cannot hold"},
      {"calendar", Damaged(good, u"\rCalendar;\r", u"\rCalendar;\r2010;2;31;10;0;\r\rx;"),
       "is not in the calendar"},
  };
  const int menuX = (1024 - 340) / 2, menuY = (768 - 240) / 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string name = txt::Utf8ToUtf16(c.name);
    std::ofstream(std::filesystem::path(txt::Utf16ToUtf8(savegame::SavePath(data.mSaveFolder, name))),
                  std::ios::binary | std::ios::trunc)
        << c.bytes;
    // The game menu's load entry opens the dialog in load mode.
    data.mMainOpen = 1;
    data.MuteAudio(true);
    game.Step(10);
    MenuClick(game, menuX + 170, menuY + 35 + 30 * 2 + 15);
    ASSERT_EQ(data.mFileDialogOpen, 1);
    ASSERT_EQ(data.mFileDialogLoadMode, 1);
    game.Step(10);
    void* music = data.mMusic;
    const std::string line = "Saved game " + std::string(c.name) + " refused: ";
    const int refused = game.LogCount(line), reasons = game.LogCount(c.reason);
    data.mTextEntry = name;
    data.mEnterPressed = 1;
    game.Step(1);
    EXPECT_EQ(game.LogCount(line), refused + 1) << game.LogText();
    EXPECT_EQ(game.LogCount(c.reason), reasons + 1);
    EXPECT_EQ(data.mFileDialogOpen, 1) << "the dialog stays open";
    EXPECT_EQ(data.mLoadSavedGame, 0);
    EXPECT_EQ(data.GetRequestedScene(), scene) << "no other scene is asked for";
    EXPECT_EQ(data.mMusic, music) << "the music plays on";
    game.Step(3);
    EXPECT_EQ(TextCount(game, gGuiText[20]), 1) << "the dialog says the save cannot be loaded";
    // Escape closes the dialog; the game goes on as it was.
    data.mFileDialogOpen = 0;
    data.mMainOpen = 0;
    data.MuteAudio(false);
    game.Step(30);
    EXPECT_TRUE(game.InScene());
    EXPECT_EQ(game.CurrentScene(), scene);
    EXPECT_EQ(data.mHero, &hero);
    EXPECT_EQ(hero.GetInventory().GetMoney(), 55);
    EXPECT_TRUE(game.Flag("after_the_save"));
  }
  EXPECT_EQ(game.LogCount("Saved game good loaded"), 0);
  EXPECT_EQ(game.LogCount("back to the start menu"), 0);
}

// The start menu offers Continue only for a regular "lastsave"; a damaged one
// is refused by Continue with its line, and the start menu stays.
TEST(MenuScenario, ContinueRefusesADamagedLastSaveAndOffersNoneForAFolder) {
  harness::Game game(harness::WithMenus());
  ASSERT_TRUE(game.NewGame());
  cGameData& data = game.Data();
  GiveHero(game);
  data.mSaveName = u"lastsave";
  ASSERT_TRUE(GetSaveGameWriter().Save());
  const std::filesystem::path last(txt::Utf16ToUtf8(savegame::SavePath(data.mSaveFolder, u"lastsave")));
  std::string good;
  {
    std::ifstream in(last, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Leaving the game (no scene asked for) goes back to the start menu.
  auto toStartMenu = [&] {
    data.SetRequestedScene(0);
    return game.StepUntil([&] { return !game.InScene(); }, 60);
  };
  // The start menu looks for saves in the user folder's "save" (the harness's
  // user folder holds its log elsewhere): the one the saves are written to.
  const std::u16string userFolder = data.mUserFolder;
  data.mUserFolder = txt::Utf8ToUtf16(last.parent_path().parent_path().string());
  const std::u16string continueLabel = gGuiText[164];
  auto offersContinue = [&] {
    const auto& labels = game.App().GetStateMenu().GetLabels();
    return std::find(labels.begin(), labels.end(), continueLabel) != labels.end();
  };

  // A folder in its place: no Continue (access() alone would offer it).
  std::filesystem::remove(last);
  std::filesystem::create_directories(last / "inside");
  ASSERT_TRUE(toStartMenu());
  EXPECT_EQ(game.App().GetStateMenu().GetLabels().size(), 4u);
  EXPECT_FALSE(offersContinue());

  // A damaged lastsave: Continue (the second of five entries) is refused.
  std::filesystem::remove_all(last);
  std::ofstream(last, std::ios::binary) << Damaged(good, u"Map #;101;", u"Map #;999;");
  game.App().RequestState(0);  // the start menu again, which looks at the saves anew
  game.Step(3);
  ASSERT_TRUE(offersContinue());
  const int refused = game.LogCount("Saved game lastsave refused: scene 999 is no scene of the game");
  // The start menu reads the mouse itself: the entry's box, then a click.
  const int x0 = 1024 / 2 - 169, y0 = 768 / 2 - 29;
  game.MoveMouse(x0 + 20 + 150, y0 + 60 + 35 - 4 + 17);
  game.Step(1);
  game.Click();
  game.Step(2);
  EXPECT_EQ(game.LogCount("Saved game lastsave refused: scene 999 is no scene of the game"), refused + 1)
      << game.LogText();
  game.Step(20);
  EXPECT_FALSE(game.InScene());
  EXPECT_EQ(data.mLoadSavedGame, 0);
  EXPECT_EQ(data.GetRequestedScene(), 0);
  EXPECT_EQ(game.LogCount("Saved game lastsave loaded"), 0);
  data.mUserFolder = userFolder;
}

}  // namespace
