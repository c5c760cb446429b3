// The system menus over the recording renderer and the fake clock: the
// confirmation box, the game menu, the options page and the F1 panel.
#include <gtest/gtest.h>

#include <fstream>

#include "app/shell/config.h"
#include "fake_sound.h"
#include "gui/menus/menu_f1.h"
#include "gui/menus/menu_main.h"
#include "gui/menus/menu_options.h"
#include "gui/menus/menu_sure.h"
#include "menu_fixture.h"

namespace {

// The menus take their open flags and their input from the shared game data and draw into the
// recording renderer. A test sets the flags, makes a click, runs a frame, and then checks both the
// game data and the recorded draws.
class SystemMenuTest : public menu_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Makes each GUI text read as "gui" and its number, so a test can look up a draw by text
    // number, whatever the language.
    NumberGuiTexts();
    cGameData& g = GetGameData();
    g.mSureQuestion = 0;
    g.mSureConfirmed = 0;
    g.mSceneChange = 0;
    g.mRequestedScene = 0;
    g.mStepCounter = 0;
    g.mFileListDirty = 0;
    g.mInterfaceLocked = 0;
    g.mLeftButtonHeld = 0;
    g.mDragging = 0;
    g.mSoundEngine = &mSound;
    // The image sizes matter: the click positions in the tests are worked out from them. The 400
    // by 200 box, for example, sits at (312, 284) on a 1024 by 768 screen.
    WriteMenuSheet("menu_sure", {{"menu_text.png", 400, 200}, {"menu_button.png", 120, 30},
                                 {"menu_button_over.png", 120, 30}});
    WriteMenuSheet("menu_main", {{"menu_game.png", 340, 215}});
    WriteMenuSheet("menu_options", {{"menu_settings.png", 500, 400},  {"menu_settings2.png", 500, 400},
                                    {"menu_balken.png", 276, 27},     {"arrow_left.png", 30, 27},
                                    {"arrow_left_over.png", 30, 27},  {"arrow_right.png", 30, 27},
                                    {"arrow_right_over.png", 30, 27}, {"on_off.png", 26, 26},
                                    {"on_on.png", 26, 26},            {"off_off.png", 26, 26},
                                    {"off_on.png", 26, 26},           {"menu_button_off.png", 132, 35},
                                    {"menu_button_over.png", 132, 35}});
    WriteMenuSheet("menu_f1", {{"menu.png", 600, 500}, {"menu_button_off.png", 132, 35},
                               {"menu_button_over.png", 132, 35}});
  }
  void TearDown() override {
    cGameData& g = GetGameData();
    // The game data outlives the fixture while mSound ends with it, so no track or engine pointer
    // may stay behind for the next test.
    g.mMusic = g.mScriptMusic = g.mPlayerTrack = nullptr;
    g.mSoundEngine = nullptr;
    g.mSceneChange = 0;
    g.mRequestedScene = 0;
    MenuTest::TearDown();
  }
  // Opens a menu and runs it until it is opaque.
  void OpenAndFadeIn(Scene::MenuPrototype& menu) {
    menu.Show(true);
    // Ten frames of 25 ms give the fade a quarter of a second. Clicks and draw checks come after
    // it.
    for (int i = 0; i < 10; ++i) Frame(menu);
  }
  void Frame(Scene::MenuPrototype& menu) {
    mTime.Advance(0.025);
    // Cleared before the update, so the recorded draws are those of the latest frame only. Counts
    // such as "two draws, text and shadow" depend on this.
    mEngine.mRenderer.mDraws.clear();
    menu.Update();
  }
  fake::Sound* PlayingSound() {
    return static_cast<fake::Sound*>(mSound.Play2D("music.ogg", true, false, true));
  }
  std::string UserConfig() const {
    std::ifstream in(txt::Utf16ToUtf8(GetGameData().mUserFolder + u"/config.cfg"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string narrow;
    // The file holds two bytes per character after a two-byte mark, low byte first. The loop
    // starts at 2 and keeps the first byte of each pair, so 5B 00 6D 00 becomes "[m". Writing i +
    // 1 < size also copes with an empty or missing file, where size - 1 would wrap around.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) narrow.push_back(bytes[i]);  // ASCII keys and values
    return narrow;
  }

  fake::SoundEngine mSound;
};

// ---- confirmation box --------------------------------------------------------------------------

constexpr int kSureX = (1024 - 400) / 2, kSureY = (768 - 200) / 2;
// With the box at (312, 284) this gives yes at x 407, no at x 522, and y 404 for both. The added
// 10 moves the pointer from the button's corner to its inside.
constexpr int kYesX = kSureX + 85 + 10, kNoX = kSureX + 400 - 200 + 10, kButtonY = kSureY + 200 - 90 + 10;

TEST_F(SystemMenuTest, YesToQuittingSavesLastsaveAndEndsTheGameForTheStartMenu) {
  cGameData& game = GetGameData();
  Scene::MenuSure sure;
  game.mStartLevel = 101;
  game.mNewGameScene = 0;
  game.mSureOpen = 1;
  game.mSureQuestion = 0;
  game.mMusic = PlayingSound();
  game.mScriptMusic = PlayingSound();
  // The quit sets the game's two music pointers to null, so the test keeps its own copies to ask
  // the fake sounds afterwards whether they were stopped and released.
  fake::Sound* music = static_cast<fake::Sound*>(game.mMusic);
  fake::Sound* scriptMusic = static_cast<fake::Sound*>(game.mScriptMusic);
  // Puts the game on hold first; otherwise the later check that it is no longer paused would prove
  // nothing.
  game.MuteAudio(true);
  // Differs from the start level 101, so the 102 read from the save's header must come from the
  // current scene.
  game.mCurrentScene = 102;
  // The quit saves the game, and a save without a hero is refused, as a later test shows.
  GiveHero();
  // Quick saves in the save folder are not touched by quitting.
  const auto saveFolder = mSaveDir;
  sheet_test::WriteBytes(saveFolder / "save_quicksave.game", "new quick");
  sheet_test::WriteBytes(saveFolder / "save_quicksave_back.game", "old quick");
  OpenAndFadeIn(sure);
  EXPECT_EQ(TextDraws(u"gui50").size(), 2u) << "the quit question with its shadow";
  Click(kYesX, kButtonY);
  Frame(sure);

  EXPECT_EQ(SavedGames(), (std::vector<std::u16string>{u"lastsave", u"quicksave", u"quicksave_back"}))
      << "no backup without an earlier lastsave";
  EXPECT_EQ(cSaveGameLoader::ReadMapHeader(u"lastsave"), 102) << "the game saved in the scene it was quit in";
  EXPECT_EQ(game.mStepCounter, 0) << "no thumbnail: it would be taken of the next game";
  EXPECT_EQ(game.mSureOpen, 0);
  EXPECT_EQ(game.mSceneChange, 0) << "no scene change: the game ends";
  EXPECT_EQ(game.GetRequestedScene(), 0) << "the requested scene 0 ends the game for the start menu";
  EXPECT_EQ(game.mNewGameScene, Scene::MenuSure::kQuitScene) << "the start menu's new game begins there";
  EXPECT_EQ(game.mNewGameStart, 1);
  EXPECT_EQ(game.mStartLevel, 101) << "the configured start scene stays";
  EXPECT_EQ(game.mPersonChoiceOpen, 1);
  EXPECT_EQ(game.mFileListDirty, 1);
  EXPECT_FALSE(game.IsPaused());
  EXPECT_EQ(game.mMusicName, " ");
  EXPECT_EQ(game.mMusic, nullptr);
  EXPECT_EQ(game.mScriptMusic, nullptr);
  EXPECT_TRUE(music->mStopped && music->mReleased);
  EXPECT_TRUE(scriptMusic->mStopped && scriptMusic->mReleased);
  EXPECT_EQ(sheet_test::ReadBytes(saveFolder / "save_quicksave.game"), "new quick");
  EXPECT_EQ(sheet_test::ReadBytes(saveFolder / "save_quicksave_back.game"), "old quick");
}

// A second quit keeps the first one's save (and its thumbnail) as
// "lastsave_back", as F6 keeps the previous quick save; an older backup goes.
TEST_F(SystemMenuTest, QuittingKeepsThePreviousLastsaveAsItsBackup) {
  cGameData& game = GetGameData();
  Scene::MenuSure sure;
  GiveHero();
  // Four files with four different contents, so each check can tell which one was moved. The first
  // quit's pair must end up under the backup names, and the older pair must be gone.
  sheet_test::WriteBytes(mSaveDir / "save_lastsave.game", "first quit");
  sheet_test::WriteBytes(mSaveDir / "image_lastsave.png", "first picture");
  sheet_test::WriteBytes(mSaveDir / "save_lastsave_back.game", "older quit");
  sheet_test::WriteBytes(mSaveDir / "image_lastsave_back.png", "older picture");
  game.mCurrentScene = 103;
  game.mSureOpen = 1;
  OpenAndFadeIn(sure);
  Click(kYesX, kButtonY);
  Frame(sure);
  EXPECT_EQ(sheet_test::ReadBytes(mSaveDir / "save_lastsave_back.game"), "first quit");
  EXPECT_EQ(sheet_test::ReadBytes(mSaveDir / "image_lastsave_back.png"), "first picture");
  EXPECT_FALSE(std::filesystem::exists(mSaveDir / "image_lastsave.png")) << "no picture of another game";
  // The new lastsave is recognised by its scene: "first quit" was plain text, while this file has
  // a map header with 103.
  EXPECT_EQ(cSaveGameLoader::ReadMapHeader(u"lastsave"), 103);
  EXPECT_EQ(SavedGames(), (std::vector<std::u16string>{u"lastsave", u"lastsave_back"}));
}

// A save folder that is missing is made; one that cannot be made (a file in
// its place) or a hero-less game fails the save: the box stays with the
// failure under its question, nothing is written over, and the game goes on.
TEST_F(SystemMenuTest, AQuitIsSavedIntoAMissingSaveFolderAndAFailedSaveKeepsTheGame) {
  cGameData& game = GetGameData();
  game.mCurrentScene = 102;
  {
    SCOPED_TRACE("no save folder");
    Scene::MenuSure sure;
    GiveHero();
    // The folder itself goes, not just its content, so the save has to create it before it can
    // write.
    std::filesystem::remove_all(mSaveDir);
    game.mSureOpen = 1;
    OpenAndFadeIn(sure);
    Click(kYesX, kButtonY);
    Frame(sure);
    EXPECT_EQ(cSaveGameLoader::ReadMapHeader(u"lastsave"), 102);
    EXPECT_EQ(game.mSureOpen, 0);
    EXPECT_EQ(game.mNewGameScene, Scene::MenuSure::kQuitScene);
  }
  struct Case {
    const char* name;
    bool hero;
    bool folderIsAFile;
    const char* logLine;
  } cases[] = {
      {"no hero", false, false, "Save game refused: no hero"},
      {"a file where the save folder should be", true, true, "could not be saved as \"lastsave\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene::MenuSure sure;
    std::filesystem::remove_all(mSaveDir);
    // remove_all above has freed the path, so the file can take the folder's place. Any attempt to
    // write a save beneath it must then fail.
    if (c.folderIsAFile) sheet_test::WriteBytes(mSaveDir, "not a folder");
    else std::filesystem::create_directories(mSaveDir);
    // A marker for "nothing is written over". It is only possible where the save folder is a real
    // one.
    if (!c.folderIsAFile) sheet_test::WriteBytes(mSaveDir / "save_lastsave.game", "earlier progress");
    game.mHero = c.hero ? &mHero : nullptr;
    // These fields start at values a successful quit would change: it would set the new game's
    // scene, the start flag and the person choice, and request scene 0. Finding them as they were
    // shows that the quit stopped before that point.
    game.mNewGameScene = 0;
    game.mNewGameStart = 0;
    game.mRequestedScene = 102;
    game.mPersonChoiceOpen = 0;
    game.MuteAudio(true);
    game.mSureOpen = 1;
    OpenAndFadeIn(sure);
    EXPECT_TRUE(TextDraws(u"gui21").empty()) << "no failure before a try";
    Click(kYesX, kButtonY);
    Frame(sure);
    EXPECT_GE(mLog.Count(c.logLine), 1);
    EXPECT_EQ(game.mSureOpen, 1) << "the box stays";
    EXPECT_EQ(game.GetRequestedScene(), 102) << "the game goes on";
    EXPECT_EQ(game.mNewGameScene, 0);
    EXPECT_EQ(game.mNewGameStart, 0);
    EXPECT_EQ(game.mPersonChoiceOpen, 0);
    EXPECT_TRUE(game.IsPaused()) << "the game stays held under the box";
    // The frame before took the click and met the failure; the message is looked for in the next
    // one.
    Frame(sure);
    EXPECT_EQ(TextDraws(u"gui21").size(), 2u) << "the failure told under the question, with its shadow";
    if (!c.folderIsAFile) {
      EXPECT_EQ(sheet_test::ReadBytes(mSaveDir / "save_lastsave.game"), "earlier progress");
    }
    // No goes back to the game; the failure is not told again.
    Click(kNoX, kButtonY);
    Frame(sure);
    EXPECT_EQ(game.mSureOpen, 0);
    EXPECT_FALSE(game.IsPaused());
    // The same box object is opened again, so the missing message shows that the answer "no"
    // cleared the failure rather than a new box starting without it.
    game.mSureOpen = 1;
    Frame(sure);
    EXPECT_TRUE(TextDraws(u"gui21").empty());
    game.mSureOpen = 0;
  }
  // The last case left a file where the folder belongs. remove_all deletes either kind, and the
  // folder is made anew.
  std::filesystem::remove_all(mSaveDir);
  std::filesystem::create_directories(mSaveDir);
}

TEST_F(SystemMenuTest, ConfirmationAnswersByQuestionAndWhatIsOpenBelow) {
  struct Case {
    const char* name;
    int question;
    bool yes;
    // What lies open below decides the pause: "no" to quitting resumes the game when nothing else
    // is open, but keeps it held when the game menu is.
    uint8_t cGameData::*openBelow;  // null: nothing
    bool confirmed, paused, saved;
  } cases[] = {
      {"yes to overwriting", 1, true, &cGameData::mFileDialogOpen, true, true, false},
      {"no to overwriting", 1, false, &cGameData::mFileDialogOpen, false, true, false},
      {"no to quitting", 0, false, nullptr, false, false, false},
      {"no to quitting over the game menu", 0, false, &cGameData::mMainOpen, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGameData();
    // The save folder is emptied for each row, since the check on SavedGames() must see only what
    // this row's answer wrote.
    for (const auto& entry : std::filesystem::directory_iterator(mSaveDir)) std::filesystem::remove(entry.path());
    GiveHero();
    cGameData& game = GetGameData();
    game.mSureConfirmed = 0;
    game.mSceneChange = 0;
    // Stands for a name the player has typed; neither answer may touch it.
    game.mTextEntry = u"mine";
    Scene::MenuSure sure;
    game.mSureOpen = 1;
    game.mSureQuestion = uint8_t(c.question);
    if (c.openBelow) game.*c.openBelow = 1;
    game.MuteAudio(true);
    OpenAndFadeIn(sure);
    EXPECT_EQ(TextDraws(c.question ? u"gui49" : u"gui50").size(), 2u);
    Click(c.yes ? kYesX : kNoX, kButtonY);
    Frame(sure);
    EXPECT_EQ(game.mSureOpen, 0);
    EXPECT_EQ(game.mSureConfirmed, c.confirmed);
    EXPECT_EQ(game.IsPaused(), c.paused);
    EXPECT_EQ(SavedGames().empty(), !c.saved);
    EXPECT_EQ(game.mSceneChange, 0);
    EXPECT_EQ(game.mTextEntry, u"mine");
    EXPECT_EQ(game.mLeftClick, 0) << "one click answers once";
  }
}

// Show(true) and ten frames are not enough to make the box visible; mSureOpen decides whether it
// draws.
TEST_F(SystemMenuTest, ConfirmationDrawsNothingWhileClosed) {
  Scene::MenuSure sure;
  OpenAndFadeIn(sure);
  GetGameData().mSureOpen = 0;
  Frame(sure);
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
}

// ---- game menu -------------------------------------------------------------------------------------

constexpr int kMainX = (1024 - 340) / 2, kMainY = (768 - 215) / 2;
// Aims at the middle of a 30-pixel row. kMainY is 276 (553 / 2 rounded down), so item 1 is clicked
// at y 356 and item 4 at y 446.
int ItemY(int item) { return kMainY + 35 + 30 * item + 15; }

TEST_F(SystemMenuTest, GameMenuItemsOpenTheirMenus) {
  struct Case {
    int item;
    uint8_t cGameData::*opened;  // null: back to the game
    int loadMode;                // -1: not set
    bool textEntry, paused;
  } cases[] = {
      {1, &cGameData::mFileDialogOpen, 0, true, true},
      {2, &cGameData::mFileDialogOpen, 1, false, true},
      {3, &cGameData::mOptionsOpen, -1, false, true},
      {4, &cGameData::mSureOpen, -1, false, true},
      {5, nullptr, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ResetGameData();
    cGameData& game = GetGameData();
    game.mTextEntryActive = 0;
    // 7 and 9 are values the menu itself doesn't set, so a 0 or 1 found later was written by the
    // click and not left from before.
    game.mFileDialogLoadMode = 7;
    game.mSureQuestion = 9;
    game.mMainOpen = 1;
    game.MuteAudio(true);
    Scene::MenuMain menu;
    OpenAndFadeIn(menu);
    Click(kMainX + 170, ItemY(c.item));
    Frame(menu);
    EXPECT_EQ(game.mMainOpen, 0);
    if (c.opened) EXPECT_EQ(game.*c.opened, 1);
    if (c.loadMode >= 0) EXPECT_EQ(game.mFileDialogLoadMode, c.loadMode);
    EXPECT_EQ(game.mTextEntryActive, c.textEntry);
    if (c.textEntry) EXPECT_EQ(game.mTextEntryMax, Scene::MenuMain::kSaveNameLength);
    // Quitting has to set the question back to 0, because the confirmation box is shared with
    // overwriting, which uses 1.
    if (c.item == 4) EXPECT_EQ(game.mSureQuestion, 0);
    EXPECT_EQ(game.IsPaused(), c.paused);
    EXPECT_EQ(game.mLeftClick, 0);
  }
}

TEST_F(SystemMenuTest, LockedInterfaceHidesSaveAndLoadWithoutMovingTheRest) {
  cGameData& game = GetGameData();
  game.mMainOpen = 1;
  Scene::MenuMain menu;
  OpenAndFadeIn(menu);
  const auto optionsUnlocked = TextDraws(u"gui2");
  ASSERT_EQ(optionsUnlocked.size(), 2u);
  EXPECT_EQ(TextDraws(u"gui0").size(), 2u);
  game.mInterfaceLocked = 1;
  Frame(menu);
  EXPECT_TRUE(TextDraws(u"gui0").empty());
  EXPECT_TRUE(TextDraws(u"gui1").empty());
  const auto optionsLocked = TextDraws(u"gui2");
  ASSERT_EQ(optionsLocked.size(), 2u);
  // Save and load vanish but keep their rows, so the options line stays at its height and ItemY()
  // holds in both states. The same one of the two draws, text and shadow, is compared in each
  // frame.
  EXPECT_EQ(optionsLocked[1].y, optionsUnlocked[1].y);
  // A click where "save" would be does nothing.
  Click(kMainX + 170, ItemY(1));
  Frame(menu);
  EXPECT_EQ(game.mFileDialogOpen, 0);
  EXPECT_EQ(game.mMainOpen, 1);
}

TEST_F(SystemMenuTest, QuitIsRefusedWhileAnOverwriteIsConfirmedAndTheMenuHidesUnderTheBox) {
  cGameData& game = GetGameData();
  game.mMainOpen = 1;
  // A confirmed overwrite is still waiting to be carried out, so the quit item must not open the
  // box for a second question.
  game.mSureConfirmed = 1;
  Scene::MenuMain menu;
  OpenAndFadeIn(menu);
  Click(kMainX + 170, ItemY(4));
  Frame(menu);
  EXPECT_EQ(game.mSureOpen, 0);
  EXPECT_EQ(game.mMainOpen, 1);
  // mMainOpen is still 1 here; the open box alone keeps the menu from drawing.
  game.mSureOpen = 1;
  Frame(menu);
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
}

TEST_F(SystemMenuTest, QuitStopsAndReleasesTheMusicPlayersTrack) {
  cGameData& game = GetGameData();
  game.mMainOpen = 1;
  game.mPlayerTrack = PlayingSound();
  // A copy kept for the checks below, since the quit item sets mPlayerTrack to null.
  auto* track = static_cast<fake::Sound*>(game.mPlayerTrack);
  Scene::MenuMain menu;
  OpenAndFadeIn(menu);
  Click(kMainX + 170, ItemY(4));
  Frame(menu);
  EXPECT_EQ(game.mPlayerTrack, nullptr);
  EXPECT_TRUE(track->mStopped);
  EXPECT_TRUE(track->mReleased);
}

// ---- options ----------------------------------------------------------------------------------------

constexpr int kOptX = (1024 - 500) / 2, kOptY = (768 - 400) / 2 + 40;
// kOptX is 262, so the bar starts at x 372. The bar image is 276 pixels wide and ends at x 647.
constexpr int kBarLeft = kOptX + 30 + 80;

// Opens the options page with known volumes. The tests change volumes and the mute setting in
// objects that outlive them, so TearDown puts both back.
class OptionsTest : public SystemMenuTest {
 protected:
  void SetUp() override {
    SystemMenuTest::SetUp();
    cGameData& game = GetGameData();
    mSaved = {game.mMusicVolume, game.mSoundVolume, game.mSpeechVolume};
    // Three different values, so a bar that wrote to the wrong volume would show.
    game.mMusicVolume = 0.5f;
    game.mSoundVolume = 0.25f;
    game.mSpeechVolume = 0.75f;
    game.mOptionsOpen = 1;
    mOptions.SelectCurrentResolution();
    OpenAndFadeIn(mOptions);
  }
  void TearDown() override {
    cGameData& game = GetGameData();
    game.mMusicVolume = mSaved[0];
    game.mSoundVolume = mSaved[1];
    game.mSpeechVolume = mSaved[2];
    GetConfig().mMute = false;
    SystemMenuTest::TearDown();
  }
  // Holds the left button at (x, y) for one volume step.
  void Drag(int x, int y) {
    mEngine.mMouse.SetPosition(x, y);
    // A bar follows the held button, not a click. The flag is dropped again after the frame, so
    // that later frames don't go on moving the bar.
    GetGameData().mLeftButtonHeld = 1;
    Frame(mOptions);
    GetGameData().mLeftButtonHeld = 0;
  }
  std::array<float, 3> mSaved{};
  Scene::MenuOptions mOptions;
};

TEST_F(OptionsTest, ResolutionArrowsAndApplyButtonFollowTheChosenEntry) {
  cConfig& config = GetConfig();
  const int width = config.mScreenWidth;
  // The wider screen also moves the centred page: its left edge is now 390 instead of 262, which
  // is why this test works out its own x.
  config.mScreenWidth = 1280;
  mOptions.SelectCurrentResolution();
  const int x = (1280 - 500) / 2;
  Frame(mOptions);
  EXPECT_EQ(TextDraws(u"1280x1024").size(), 2u);
  // The music switch and the apply button share this image, so the count tells them apart: one
  // while the screen's own resolution is chosen, two once another one is.
  EXPECT_TRUE(ImageDraws("menu_options", "on_off.png").size() == 1u) << "only the music switch";
  Click(x + 112 + 5, kOptY + 199 + 5);
  Frame(mOptions);
  // The first frame takes the click; the second is drawn with the new entry from start to end, and
  // its draws are the ones checked.
  Frame(mOptions);
  EXPECT_EQ(TextDraws(u"1024x768").size(), 2u);
  EXPECT_TRUE(ImageDraws("menu_options", "arrow_left.png").empty()) << "no left arrow at the first entry";
  EXPECT_EQ(ImageDraws("menu_options", "on_off.png").size(), 2u) << "the apply button shows";
  cGameData& game = GetGameData();
  game.mResolution1024 = game.mResolution1280 = game.mResolution1440 = 0;
  Click(x + 353 + 5, kOptY + 199 + 5);
  Frame(mOptions);
  EXPECT_EQ(game.mResolution1024, 1);
  EXPECT_EQ(game.mResolution1280, 0);
  EXPECT_EQ(game.mResolution1440, 0);
  // The request flag and the screen width are shared with other tests, so both are put back by
  // hand.
  game.mResolution1024 = 0;
  config.mScreenWidth = width;
}

// The page starts on entry 0, the 1024-pixel width, so two steps to the right reach entry 2, the
// last one.
TEST_F(OptionsTest, TheRightArrowHidesAtTheLastEntry) {
  Click(kOptX + 320 + 5, kOptY + 199 + 5);
  Frame(mOptions);
  Click(kOptX + 320 + 5, kOptY + 199 + 5);
  Frame(mOptions);
  Frame(mOptions);
  EXPECT_EQ(mOptions.mResolutionIndex, 2);
  EXPECT_EQ(TextDraws(u"1440x900").size(), 2u);
  EXPECT_TRUE(ImageDraws("menu_options", "arrow_right.png").empty());
  EXPECT_EQ(ImageDraws("menu_options", "arrow_left.png").size(), 1u);
}

TEST_F(OptionsTest, DraggingTheMusicBarWritesTheMusicVolumeToTheUsersConfig) {
  cGameData& game = GetGameData();
  // The volume is (x - left + 1) / 276, held at 1. Pixel 0 gives 1/276, pixel 137 gives 138/276 =
  // 0.5 and pixel 275 gives exactly 1. Pixel 276 would give 277/276 and is cut to 1.
  struct Case {
    int x;
    float volume;
  } cases[] = {{kBarLeft + 275, 276.0f / 276.0f}, {kBarLeft + 276, 1.0f}, {kBarLeft, 1.0f / 276.0f},
               {kBarLeft + 137, 138.0f / 276.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Drag(c.x, kOptY + 98 + 10);
    EXPECT_FLOAT_EQ(game.mMusicVolume, c.volume);
    EXPECT_FLOAT_EQ(game.mMusicFadeVolume, c.volume);
    EXPECT_FLOAT_EQ(game.mScriptMusicVolume, c.volume);
    EXPECT_FLOAT_EQ(game.mPlayerVolume, c.volume);
    EXPECT_EQ(game.mDragging, 1);
    char expected[32];
    // The config pads the number to ten characters, so 0.5 is written with three leading spaces as
    // "   0.50000".
    std::snprintf(expected, sizeof(expected), "%10.5f", double(c.volume));
    EXPECT_NE(UserConfig().find("[music volume]\r\n" + std::string(expected)), std::string::npos) << UserConfig();
  }
  // Outside the bar nothing changes.
  Drag(kBarLeft - 1, kOptY + 98 + 10);
  // Still the last row's 0.5: one pixel left of the bar would have given 0/276.
  EXPECT_FLOAT_EQ(game.mMusicVolume, 138.0f / 276.0f);
}

TEST_F(OptionsTest, TheSpeechAreaOverlapsTheLowerPartOfTheSoundBar) {
  cGameData& game = GetGameData();
  Drag(kBarLeft + 137, kOptY + 148 + 5);  // above the speech area: sound only
  EXPECT_FLOAT_EQ(game.mSoundVolume, 138.0f / 276.0f);
  EXPECT_FLOAT_EQ(game.mEffectVolume, 138.0f / 276.0f);
  EXPECT_FLOAT_EQ(game.mSpeechVolume, 0.75f);
  // Ten pixels lower, the same x counts for both bars: offset 68 gives 69/276 = 0.25 for sound and
  // for speech.
  Drag(kBarLeft + 68, kOptY + 158 + 5);  // in the band: both
  EXPECT_FLOAT_EQ(game.mSoundVolume, 69.0f / 276.0f);
  EXPECT_FLOAT_EQ(game.mSpeechVolume, 69.0f / 276.0f);
}

TEST_F(OptionsTest, AVolumeOfZeroDrawsAnEmptyBarNotANegativeOne) {
  mOptions.mVolumes[0] = 0.0f;
  mOptions.mVolumes[1] = 0.5f;
  Frame(mOptions);
  auto bars = ImageDraws("menu_options", "menu_balken.png");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].dest.right - bars[0].dest.left, 0);
  // Half of the 276-pixel image would be 138, but the drawn part is two pixels shorter. At volume
  // 0 the width has to stop at 0.
  EXPECT_EQ(bars[1].dest.right - bars[1].dest.left, 136);
}

TEST_F(OptionsTest, MusicSwitchSilencesTheWorkingVolumesAndKeepsTheSetting) {
  cGameData& game = GetGameData();
  Click(kOptX + 113 + 5, kOptY + 300 + 5);
  Frame(mOptions);
  EXPECT_TRUE(GetConfig().mMute);
  // Muting leaves the player's setting at 0.5 and zeroes only the working volumes. That is what
  // lets the second click bring back 0.5, and the config file keeps 0.50000 beside the mute entry.
  EXPECT_FLOAT_EQ(game.mMusicVolume, 0.5f);
  EXPECT_FLOAT_EQ(game.mMusicFadeVolume, 0.0f);
  EXPECT_FLOAT_EQ(game.mScriptMusicVolume, 0.0f);
  EXPECT_FLOAT_EQ(game.mPlayerVolume, 0.0f);
  EXPECT_NE(UserConfig().find("[mute]\r\n1"), std::string::npos);
  EXPECT_NE(UserConfig().find("[music volume]\r\n   0.50000"), std::string::npos);
  // The pointer still rests on the switch after the click, so this frame draws its hovered image.
  Frame(mOptions);
  EXPECT_EQ(ImageDraws("menu_options", "off_on.png").size(), 1u) << "hovered switch shows music off";
  Click(kOptX + 113 + 5, kOptY + 300 + 5);
  Frame(mOptions);
  EXPECT_FALSE(GetConfig().mMute);
  EXPECT_FLOAT_EQ(game.mMusicFadeVolume, 0.5f);
  EXPECT_FLOAT_EQ(game.mScriptMusicVolume, 0.5f);
  EXPECT_FLOAT_EQ(game.mPlayerVolume, 0.5f);
}

TEST_F(OptionsTest, WindowModeButtonAsksTheApplicationToSwitch) {
  cGameData& game = GetGameData();
  cConfig& config = GetConfig();
  ASSERT_EQ(config.mScreenMode, 0);
  EXPECT_EQ(TextDraws(u"gui153").size(), 2u);
  game.mApplyWindowMode = 0;
  Click(kOptX + 110 + 100, kOptY + 247 + 10);
  Frame(mOptions);
  // The page only changes the config and raises two request flags. The test checks those, then
  // resets all three, as the config and the game data are shared.
  EXPECT_EQ(config.mScreenMode, 1);
  EXPECT_EQ(game.mApplyWindowMode, 1);
  EXPECT_EQ(game.mFullscreenWanted, 1);
  config.mScreenMode = 0;
  game.mApplyWindowMode = 0;
  game.mFullscreenWanted = 0;
}

TEST_F(OptionsTest, CloseRestoresTheAudioAndOpensTheIconBar) {
  cGameData& game = GetGameData();
  game.MuteAudio(true);
  game.mSubmenuOpen = 0;
  Click(kOptX + 20 + 250 + 10, kOptY + 400 - 100 + 10);
  Frame(mOptions);
  EXPECT_EQ(game.mOptionsOpen, 0);
  EXPECT_EQ(game.mSubmenuOpen, 1);
  EXPECT_FALSE(game.IsPaused());
  Frame(mOptions);
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty()) << "a closed page vanishes at once";
}

// ---- F1 panel ----------------------------------------------------------------------------------------

TEST_F(SystemMenuTest, F1PanelIsCentredAndTurnsItsPageInTheSameFrame) {
  cGameData& game = GetGameData();
  Scene::MenuF1 f1;
  // Show(true) alone draws nothing; the panel also needs mF1Open, which is set only after the
  // first check.
  f1.Show(true);
  game.mF1State = 1;
  Frame(f1);
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty()) << "nothing while closed";
  game.mF1Open = 1;
  for (int i = 0; i < 10; ++i) Frame(f1);
  auto panel = ImageDraws("menu_f1", "menu.png");
  ASSERT_EQ(panel.size(), 1u);
  // Centring the 600 by 500 panel gives (1024 - 600) / 2 = 212 and (768 - 500) / 2 = 134. In the
  // button sums below, 300 is half the panel's width and 66 half a button's.
  EXPECT_EQ(panel[0].dest.left, 212);
  EXPECT_EQ(panel[0].dest.top, 134);
  auto buttons = ImageDraws("menu_f1", "menu_button_off.png");
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].dest.top, 584);
  EXPECT_EQ(buttons[0].dest.left, 212 + 300 - 66 - 70);
  EXPECT_EQ(buttons[1].dest.left, 212 + 300 - 66 + 80);
  // Page 1: places 0 to 8, the last one being GUI text 161 in row 8.
  auto last = TextDraws(u"gui161");
  ASSERT_EQ(last.size(), 2u);
  // Rows are 23 pixels apart from y 224 on, so row 8 lies at y 408.
  EXPECT_EQ(last[1].y, 134 + 90 + 23 * 8);
  EXPECT_TRUE(TextDraws(u"gui162").empty());
  Click(212 + 300 - 66 - 70 + 10, 590);
  Frame(f1);
  EXPECT_EQ(game.mF1State, 2);
  auto first = TextDraws(u"gui161");
  // Page 1 had already drawn text 161 in row 8 before the click turned the page, and page 2 draws
  // it again in row 0. That makes two draws each, and back() is the later one at y 224.
  EXPECT_EQ(first.size(), 4u) << "page 2 shows in the same frame, its first line in row 0";
  EXPECT_EQ(first.back().y, 134 + 90);
  EXPECT_EQ(TextDraws(u"gui168").size(), 2u);
  // The second button closes the panel; the first one turned the page.
  Click(212 + 300 - 66 + 80 + 10, 590);
  Frame(f1);
  EXPECT_EQ(game.mF1Open, 0);
}

}  // namespace
