// The start menu: entries and hit boxes by the saved games present, clicks and
// keys, the logo sequence and its music, the desktop message, the finished
// game, paired frame brackets and the keyboard text entry.
#include "app/screens/state_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "fake_engine.h"
#include "fake_sound.h"
#include "gamedata/game_data.h"
#include "character/character.h"
#include "gamedata/save_game_loader.h"
#include "gamedata/save_game_writer.h"
#include "gui/menu_set.h"
#include "menu_env.h"
#include "platform/keys.h"
#include "platform/text/text.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

// The fields of the game data these tests change, put back afterwards.
struct GameFields {
  uint8_t logoRunning, desktopTooSmall, gameFinished, quitRequested, fileDialogOpen, textEntryActive, personChoiceOpen;
  int32_t logoCount, logoIndex, logoAlpha, logoPhase, desktopWidth, desktopHeight, textEntryMax;
  std::array<std::u16string, cGameData::kMaxLogos> logoNames;
  // The two sound pointers are only remembered, not owned: Restore puts back the addresses and
  // neither call touches the objects.
  snd::Engine* soundEngine;
  snd::Sound* music;
  std::u16string userFolder, textEntry;
  float musicVolume;

  static GameFields Save(const cGameData& g) {
    // The list fills the members by position, so it has to follow their order of declaration. Two
    // flags swapped here would still compile and be restored into each other's place.
    return {g.mLogoSequenceRunning, g.mDesktopTooSmall, g.mGameFinished, g.mQuitRequested, g.mFileDialogOpen,
            g.mTextEntryActive,     g.mPersonChoiceOpen, g.mLogoCount,   g.mLogoIndex,     g.mLogoAlpha,
            g.mLogoPhase,           g.mDesktopWidth,     g.mDesktopHeight, g.mTextEntryMax, g.mLogoNames,
            g.mSoundEngine,         g.mMusic,            g.mUserFolder,  g.mTextEntry,     g.mMusicVolume};
  }
  // Has to name each member that Save reads. A field the tests change that is missing from both
  // would leak into the next test and has to be reset by hand.
  void Restore(cGameData& g) const {
    g.mLogoSequenceRunning = logoRunning;
    g.mDesktopTooSmall = desktopTooSmall;
    g.mGameFinished = gameFinished;
    g.mQuitRequested = quitRequested;
    g.mFileDialogOpen = fileDialogOpen;
    g.mTextEntryActive = textEntryActive;
    g.mPersonChoiceOpen = personChoiceOpen;
    g.mLogoCount = logoCount;
    g.mLogoIndex = logoIndex;
    g.mLogoAlpha = logoAlpha;
    g.mLogoPhase = logoPhase;
    g.mDesktopWidth = desktopWidth;
    g.mDesktopHeight = desktopHeight;
    g.mTextEntryMax = textEntryMax;
    g.mLogoNames = logoNames;
    g.mSoundEngine = soundEngine;
    g.mMusic = music;
    g.mUserFolder = userFolder;
    g.mTextEntry = textEntry;
    g.mMusicVolume = musicVolume;
  }
};

// Runs the real menu against fake graphics, sound, mouse and clock in temporary folders. The game
// data, fonts and key state are global and outlive a test, so SetUp brings them to a known state
// and TearDown puts them back.
class StateMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"quor1024.dds", "menu_start.dds"}) {
      // The file's content also serves as the picture's name: the tests look up texture draws by
      // this same "IMG 64 64 ..." text.
      WriteBytes(mDir.Path() / "data/gui/menu/images" / name, std::string("IMG 64 64 ") + name);
    }
    WriteBytes(mDir.Path() / "data/logos/first.png", "IMG 64 64 first.png");
    WriteBytes(mDir.Path() / "data/logos/second.png", "IMG 64 64 second.png");
    SetText(52, u"New game");
    SetText(164, u"Continue");
    SetText(53, u"Load");
    SetText(54, u"Options");
    SetText(55, u"Quit");
    // All four fonts share one fake, so label widths do not depend on which font the menu picks.
    for (iFont** f : {&gFont15Bold, &gFont16BoldB, &gFont16Bold, &gFont10Bold}) *f = &mFont;
    cGameData& game = GetGameData();
    // Taken before the first change below, otherwise TearDown would restore the test's own values.
    mOldGame = GameFields::Save(game);
    // A running logo sequence is drawn instead of the menu, so it is off unless a test turns it
    // on.
    game.mLogoSequenceRunning = 0;
    game.mLogoCount = 0;
    game.mSoundEngine = &mSound;
    game.mMusic = nullptr;
    game.mUserFolder = mUser.U16();
    plat::ResetKeyState();
  }
  void TearDown() override {
    // The fake font is a member and dies with the test, so the global pointers must not keep its
    // address.
    for (iFont** f : {&gFont15Bold, &gFont16BoldB, &gFont16Bold, &gFont10Bold}) *f = nullptr;
    mOldGame.Restore(GetGameData());
    plat::ResetKeyState();
  }
  static void SetText(int n, const char16_t* text) {
    std::u16string s(text);
    // The copy brings no end mark, so the line below writes it. Text and mark together have to fit
    // into the row of gGuiText.
    std::copy(s.begin(), s.end(), gGuiText[n]);
    gGuiText[n][s.size()] = 0;
  }
  void MakeSaves(std::initializer_list<const char*> names) {
    // Created even for an empty list, because an empty save folder is a case of its own.
    std::filesystem::create_directories(mUser.Path() / "save");
    for (const char* n : names) WriteBytes(mUser.Path() / "save" / n, "x");
  }
  // Runs one frame of the menu with a click, or none, at (x, y).
  bool Frame(int x, int y, bool click = false) {
    mEngine.mMouse.mX = x;
    mEngine.mMouse.mY = y;
    mEngine.mMouse.mClicked = click;
    // The renderer collects draws until they are cleared, so afterwards the list holds those of
    // this frame alone.
    mEngine.mRenderer.mDraws.clear();
    return mApp.GetStateMenu().Update(&mApp);
  }
  // A key pressed in the window, as the window procedure records it.
  static void Press(int key) { cApplication::WindowProc(nullptr, plat::msg::kKeyDown, uintptr_t(key), 0); }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> out;
    // Keeps the order of drawing: for a menu entry the shadow comes first and the label second.
    for (const fake::Draw& d : mEngine.mRenderer.TextDraws()) out.push_back(d.text);
    return out;
  }

  // The order of the members matters. mCwd is built from mDir and is destroyed before it, so the
  // working folder is left before it is deleted. mApp comes last and goes first, while the fakes
  // still exist.
  TempDir mDir;
  TempDir mUser;
  menu_test::ScopedCwd mCwd{mDir.Path()};
  menu_test::FakeTime mTime;
  fake::FakeEngine mEngine;
  fake::SoundEngine mSound;
  fake::Font mFont{15, 1};
  GameFields mOldGame{};
  LogCapture mLog;
  cPPApp mApp;
};

TEST_F(StateMenuTest, EntriesFollowTheSavedGames) {
  struct Case {
    const char* what;
    std::vector<const char*> files;  // null entry: no save folder at all
    std::vector<std::u16string> labels;
  };
  // Anything in the save folder, even a subfolder, brings Load. Only save_lastsave.game adds
  // Continue.
  const Case cases[] = {
      {"no save folder", {nullptr}, {u"New game", u"Options", u"Quit"}},
      {"empty save folder", {}, {u"New game", u"Options", u"Quit"}},
      {"saves without lastsave", {"save_mine.game", "image_mine.png"}, {u"New game", u"Load", u"Options", u"Quit"}},
      {"a folder only", {"sub/x"}, {u"New game", u"Load", u"Options", u"Quit"}},
      {"lastsave too", {"save_lastsave.game", "save_mine.game"}, {u"New game", u"Continue", u"Load", u"Options", u"Quit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one user folder, so the files of the case before have to go first.
    std::filesystem::remove_all(mUser.Path() / "save");
    // A list holding a null leaves the folder missing, while an empty list creates it with nothing
    // inside.
    if (c.files.empty() || c.files[0]) std::filesystem::create_directories(mUser.Path() / "save");
    for (const char* f : c.files) {
      if (f) WriteBytes(mUser.Path() / "save" / f, "x");
    }
    ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
    EXPECT_EQ(mApp.GetStateMenu().GetLabels(), c.labels);
    ASSERT_TRUE(Frame(0, 0));
    // Three entries therefore give six texts and five give ten.
    EXPECT_EQ(Texts().size(), c.labels.size() * 2);  // shadow and label of each entry
    mApp.GetStateMenu().Exit(&mApp);
  }
}

TEST_F(StateMenuTest, HitBoxesByEntryCount) {
  // Panel at (343, 355) for 1024 x 768.
  struct Case {
    int count, index;
    RECT box;
  };
  // Entries are 35 pixels apart and 299 wide, starting 20 right of the panel's edge. Only the
  // first top depends on the count: 451 for three entries, 421 for four, 411 for five. The last of
  // five is thus at 411 + 4 * 35 = 551.
  for (Case c : {Case{3, 0, {363, 451, 662, 486}}, Case{3, 2, {363, 521, 662, 556}}, Case{4, 0, {363, 421, 662, 456}},
                 Case{4, 3, {363, 526, 662, 561}}, Case{5, 0, {363, 411, 662, 446}}, Case{5, 4, {363, 551, 662, 586}}}) {
    SCOPED_TRACE(testing::Message() << c.count << " entries, entry " << c.index);
    RECT r = cStateMenu::EntryBox(c.index, c.count, 1024, 768);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{c.box.left, c.box.top, c.box.right, c.box.bottom}));
  }
  using A = cStateMenu::Action;
  // The same index means different things as the list grows: entry 1 is Options of three, Load of
  // four and Continue of five, so an index is only usable together with the count.
  EXPECT_EQ(cStateMenu::EntryAction(1, 3), A::Options);
  EXPECT_EQ(cStateMenu::EntryAction(1, 4), A::Load);
  EXPECT_EQ(cStateMenu::EntryAction(1, 5), A::Continue);
  EXPECT_EQ(cStateMenu::EntryAction(3, 5), A::Options);
  EXPECT_EQ(cStateMenu::EntryAction(4, 5), A::Quit);
}

TEST_F(StateMenuTest, HoverIsInclusiveAndTheSharedEdgeHoversBoth) {
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));  // three entries
  struct Case {
    int x, y;
    std::vector<int> hovered;
  };
  // Entry 0 spans y 451 to 486 and entry 1 spans 486 to 521, both ends included, so y 486 lies in
  // both. x 662 is the last column inside and 663 the first outside.
  for (Case c : {Case{363, 451, {0}}, Case{662, 470, {0}}, Case{663, 470, {}}, Case{362, 470, {}},
                 Case{500, 486, {0, 1}}, Case{500, 450, {}}, Case{500, 556, {2}}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ASSERT_TRUE(Frame(c.x, c.y));
    std::vector<int> hovered;
    auto texts = mEngine.mRenderer.TextDraws();
    ASSERT_EQ(texts.size(), 6u);
    for (int i = 0; i < 3; ++i) {
      // A hovered entry: grey shadow, then white; others: black shadow, then sand.
      const fake::Draw& shadow = texts[size_t(2 * i)];
      const fake::Draw& label = texts[size_t(2 * i + 1)];
      EXPECT_EQ(shadow.x, label.x + 2);
      EXPECT_EQ(shadow.y, label.y + 2);
      // The colours are the only sign of hovering the test can see, so the hovered entries are
      // collected from white labels.
      if (label.color == 0xFFFFFFFFu) {
        hovered.push_back(i);
        EXPECT_EQ(shadow.color, 0xFF505050u);
      } else {
        EXPECT_EQ(label.color, 0xFFFBD79Du);
        EXPECT_EQ(shadow.color, 0xFF000000u);
      }
    }
    EXPECT_EQ(hovered, c.hovered);
  }
}

TEST_F(StateMenuTest, LabelsAreCentredOverTheEntry) {
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  ASSERT_TRUE(Frame(0, 0));
  auto texts = mEngine.mRenderer.TextDraws();
  ASSERT_EQ(texts.size(), 6u);
  // "Options" is 7 characters of 7 pixels.
  EXPECT_EQ(texts[3].text, u"Options");
  // The box starts at 363 and is 299 wide. In whole numbers this is 363 + 149 - 24 = 488.
  EXPECT_EQ(texts[3].x, 363 + 299 / 2 - 49 / 2);
  // The top of entry 1 of three: 451 + 35.
  EXPECT_EQ(texts[3].y, 486);
}

TEST_F(StateMenuTest, ClicksRunTheEntries) {
  MakeSaves({"save_a.game"});  // four entries: new game, load, options, quit
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  cGameData& game = GetGameData();
  struct Case {
    int index;
    uint8_t* opened;  // null: none
    bool exitRequested;
  };
  // Quit comes last because the loop resets the flags of the opened menus but does not withdraw a
  // requested state.
  for (Case c : {Case{0, &game.mPersonChoiceRunning, false}, Case{1, &game.mFileDialogOpen, false},
                 Case{2, &game.mOptionsOpen, false}, Case{3, nullptr, true}}) {
    SCOPED_TRACE(c.index);
    RECT box = cStateMenu::EntryBox(c.index, 4, 1024, 768);
    ASSERT_TRUE(Frame(box.left + 10, box.top + 10, true));
    // A click only raises the flag of the menu to open, which is why the flag is checked and not a
    // picture.
    if (c.opened) EXPECT_EQ(*c.opened, 1);
    EXPECT_EQ(mApp.GetPendingState() == &mApp.GetStateExit(), c.exitRequested);
    // Closes whatever the click opened, so that the next click reaches the entries again.
    game.mPersonChoiceRunning = game.mPersonChoiceOpen = game.mFileDialogOpen = game.mOptionsOpen = 0;
  }
  EXPECT_EQ(mLog.Count("FULL GAME TIME = 0:0"), 1);
  EXPECT_EQ(mLog.Count(std::string(45, '-')), 2);
  // A click beside the entries does nothing.
  int before = int(mLog.Text().size());
  ASSERT_TRUE(Frame(10, 10, true));
  EXPECT_EQ(int(mLog.Text().size()), before);
}

TEST_F(StateMenuTest, AClickedEntryPlaysTheEffectSoundCsvNames) {
  // Init reads sound.csv; sound 0 is the button sound.
  WriteBytes(mDir.Path() / "data/sound/sound.csv", "2;tick;1.0;0\r\n0;press;1.0;0\r\n");
  // The row with id 0 stands second in the table, so the sound has to be found by its id and not
  // by its place. The volume set here has to reach the sound that is played.
  GetGameData().mEffectVolume = 0.75f;
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  RECT options = cStateMenu::EntryBox(1, 3, 1024, 768);
  ASSERT_TRUE(Frame(options.left + 10, options.top + 10, false));  // hovering plays nothing
  EXPECT_TRUE(mSound.mPlayed.empty());
  ASSERT_TRUE(Frame(options.left + 10, options.top + 10, true));
  ASSERT_EQ(mSound.mPlayed, (std::vector<std::string>{"data/sound/wav/press.wav"}));
  EXPECT_FLOAT_EQ(mSound.mSounds.back()->mVolume, 0.75f);
  ASSERT_TRUE(Frame(10, 10, true));  // a click beside the entries
  EXPECT_EQ(mSound.mPlayed.size(), 1u);
  // Starting again reads the table again without doubling it.
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  // Two rows were read twice. Four sounds here would mean that the table was appended to instead
  // of replaced.
  EXPECT_EQ(GetGameData().mSounds.size(), 2u);
  // GameFields does not cover these fields. mEffect points to a sound of this test's fake engine
  // and must not outlive it.
  GetGameData().mEffect = nullptr;
  GetGameData().mEffectVolume = 1.0f;
  GetGameData().mSounds.clear();
}

TEST_F(StateMenuTest, DoubleClickChoosesNothing) {
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  RECT quit = cStateMenu::EntryBox(2, 3, 1024, 768);
  // Set directly, since Frame sets only the position and the single click. The frame below
  // therefore has both kinds of click at once.
  mEngine.mMouse.mDoubleClicked = true;
  ASSERT_TRUE(Frame(quit.left + 5, quit.top + 5, true));
  EXPECT_EQ(mApp.GetPendingState(), nullptr);
  EXPECT_FALSE(mEngine.mMouse.mDoubleClicked);  // the engine's clicks were cleared
  EXPECT_EQ(GetGameData().mDoubleClick, 0);       // and the byte is gone at the frame's end
}

TEST_F(StateMenuTest, LogosFadeInHoldFadeOutAndThenTheMusicStarts) {
  cGameData& game = GetGameData();
  game.mLogoCount = 1;
  game.mLogoNames[0] = u"first.png";
  // The fade steps are seconds per alpha step. Frames of 0.02 s are longer than the step of 0.01
  // s, so each frame is due for one.
  game.mLogoFadeInStep[0] = 0.01;
  game.mLogoHold[0] = 0.5;
  game.mLogoFadeOutStep[0] = 0.01;
  game.mLogoSequenceRunning = 1;
  game.mLogoIndex = game.mLogoAlpha = game.mLogoPhase = 0;
  game.mMusicVolume = 0.5f;
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  int frames = 0;
  std::vector<int> phaseFrames(3, 0);
  // The frame limit ends the loop with a failed check instead of a hang if the sequence never
  // finishes.
  while (game.mLogoSequenceRunning && frames < 2000) {
    mTime.Advance(0.02);
    ASSERT_TRUE(Frame(0, 0));
    ++frames;
    // Asked again because the frame just run may have ended the sequence, and it then drew no logo
    // to measure.
    if (game.mLogoSequenceRunning) {
      ++phaseFrames[size_t(game.mLogoPhase)];
      // Only the logo is drawn: no panel, no cursor, no labels.
      EXPECT_TRUE(Texts().empty());
      auto logo = mEngine.mRenderer.TextureDraws("IMG 64 64 first.png");
      ASSERT_EQ(logo.size(), 1u);
      // The top byte of the colour is its alpha, so the logo's opacity has to match the counter in
      // the game data.
      EXPECT_EQ(logo[0].color >> 24, uint32_t(game.mLogoAlpha));
      EXPECT_EQ(logo[0].dest.right, 1024);
    }
  }
  // One alpha step a frame: 255 frames in, about 0.5 s held, 128 out.
  EXPECT_EQ(phaseFrames[0], 254);
  EXPECT_GE(phaseFrames[1], 25);
  EXPECT_EQ(phaseFrames[2], 128);
  ASSERT_EQ(mSound.mPlayed, (std::vector<std::string>{"data/sound/music/start.ogg"}));
  ASSERT_NE(game.mMusic, nullptr);
  // The cast is valid because the sound was made by the fake engine installed in SetUp.
  EXPECT_FLOAT_EQ(static_cast<fake::Sound*>(game.mMusic)->mVolume, 0.5f);
  // Next frame: the title picture and the panel.
  ASSERT_TRUE(Frame(0, 0));
  EXPECT_EQ(mEngine.mRenderer.TextureDraws("IMG 64 64 quor1024.dds").size(), 1u);
  EXPECT_EQ(mEngine.mRenderer.TextureDraws("IMG 64 64 menu_start.dds").size(), 1u);
}

TEST_F(StateMenuTest, EscapeSkipsTheLogosAndIsNotSeenAsEscape) {
  cGameData& game = GetGameData();
  game.mLogoCount = 2;
  game.mLogoNames[0] = u"first.png";
  game.mLogoNames[1] = u"second.png";
  game.mLogoFadeInStep[0] = game.mLogoFadeInStep[1] = 0.01;
  game.mLogoSequenceRunning = 1;
  game.mLogoIndex = game.mLogoAlpha = game.mLogoPhase = 0;
  // Turned on to show that skipping the logos also closes a text entry.
  game.mTextEntryActive = 1;
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  ASSERT_TRUE(Frame(0, 0));
  EXPECT_TRUE(game.mLogoSequenceRunning);
  Press(plat::vk::kEscape);
  ASSERT_TRUE(Frame(0, 0));
  EXPECT_FALSE(game.mLogoSequenceRunning);
  // The key is used up by the skip. If it stayed set, the menu would react to the same press as an
  // ordinary Escape.
  EXPECT_EQ(game.mEscapePressed, 0);
  EXPECT_EQ(game.mTextEntryActive, 0);
  EXPECT_EQ(mApp.IsKeyDown(plat::vk::kEscape), 0);
  // One press ends the whole sequence, second logo included, and starts just one sound.
  EXPECT_EQ(mSound.mPlayed.size(), 1u);
}

TEST_F(StateMenuTest, SmallDesktopShowsItsMessageAndAClickEndsTheProgram) {
  cGameData& game = GetGameData();
  game.mDesktopTooSmall = 1;
  game.mDesktopWidth = 1000;
  game.mDesktopHeight = 800;
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  ASSERT_TRUE(Frame(100, 100));
  ASSERT_EQ(Texts(), (std::vector<std::u16string>{u"The desktop resolution must be at least 1024x768"}));
  auto text = mEngine.mRenderer.TextDraws()[0];
  // The text is placed by the desktop's size and not by 1024 x 768: half of 1000 less a fixed 150,
  // and half of 800.
  EXPECT_EQ(text.x, 500 - 150);
  EXPECT_EQ(text.y, 400);
  EXPECT_EQ(text.color, 0xFFFFFFFFu);
  // The cursor is drawn in the frame, before it ends.
  EXPECT_EQ(mEngine.mDevice.mLog.back(), "present");
  // Without a click the message stays and nothing is requested. Only the click below makes Update
  // return false.
  EXPECT_EQ(mApp.GetPendingState(), nullptr);
  EXPECT_FALSE(Frame(100, 100, true));
  EXPECT_EQ(game.mQuitRequested, 1);
  EXPECT_EQ(game.mDesktopTooSmall, 0);
  EXPECT_EQ(mApp.GetPendingState(), &mApp.GetStateExit());
}

TEST_F(StateMenuTest, FinishedGameRequestsTheExitStateWithoutDrawing) {
  GetGameData().mGameFinished = 1;
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  // Update still returns true here: the change goes through the requested state and not through
  // the return value.
  ASSERT_TRUE(Frame(0, 0));
  EXPECT_EQ(mApp.GetPendingState(), &mApp.GetStateExit());
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
}

TEST_F(StateMenuTest, EveryFrameIsBegunEndedAndPresentedOnce) {
  cGameData& game = GetGameData();
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  struct Mode {
    const char* what;
    void (*set)(cGameData&);
  };
  const Mode modes[] = {
      {"menu", [](cGameData&) {}},
      {"logos", [](cGameData& g) {
         // Init ran while the logo count was 0, so this mode also covers a sequence that starts
         // after the pictures were loaded.
         g.mLogoSequenceRunning = 1;
         g.mLogoCount = 1;
       }},
      {"finished", [](cGameData& g) { g.mGameFinished = 1; }},
      {"small desktop", [](cGameData& g) { g.mDesktopTooSmall = 1; }},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.what);
    // Saved and restored around each mode, so that the modes do not add up and each is tested
    // alone.
    GameFields saved = GameFields::Save(game);
    m.set(game);
    mEngine.mDevice.mLog.clear();
    Frame(0, 0);
    const auto& log = mEngine.mDevice.mLog;
    EXPECT_EQ(std::count(log.begin(), log.end(), "begin"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "end"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "present"), 1);
    // Nothing may reach the device after the frame has been presented.
    EXPECT_EQ(log.back(), "present");
    saved.Restore(game);
  }
}

TEST_F(StateMenuTest, KeyOTogglesTheOptionsAndEnterIsNoted) {
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  Press('O');
  Press(plat::vk::kReturn);
  ASSERT_TRUE(Frame(0, 0));
  EXPECT_EQ(GetGameData().mOptionsOpen, 1);
  // Reset by hand because GameFields does not hold this flag.
  GetGameData().mOptionsOpen = 0;
  // Both keys are consumed by the frame. The O key would otherwise toggle the options again in the
  // next one.
  EXPECT_EQ(mApp.IsKeyDown('O'), 0);
  EXPECT_EQ(mApp.IsKeyDown(plat::vk::kReturn), 0);
}

// ---- text entry ----

struct EntryCase {
  const char* what;
  // Letters and digits have their capital ASCII code as key code, so 'H' stands for the H key with
  // or without shift.
  std::vector<int> keys;  // virtual keys down this frame
  bool shift;
  bool fileDialog;
  const char16_t* before;
  const char16_t* after;
};

TEST_F(StateMenuTest, TextEntryTypesWhatTheKeysGive) {
  // The keys are taken in the order of the entry's own rules, not in the order pressed: 4 and 2
  // pressed together give "24". The full entry holds 8 units, the limit set below, so nothing is
  // added.
  const EntryCase cases[] = {
      {"letters", {'H', 'I'}, false, false, u"", u"hi"},
      {"capitals", {'H', 'I'}, true, false, u"", u"HI"},
      {"digits", {'4', '2'}, false, false, u"x", u"x24"},
      {"shift 1 is ! and stops", {'1', 'A'}, true, false, u"", u"!"},
      {"shift 2 is @", {'2'}, true, false, u"", u"@"},
      {"underscore", {plat::vk::kOemMinus}, true, false, u"", u"_"},
      {"minus comma period space", {plat::vk::kOemMinus, plat::vk::kOemComma, plat::vk::kOemPeriod, plat::vk::kSpace},
       false, false, u"", u"-,. "},
      {"question mark", {plat::vk::kOem2}, true, false, u"", u"?"},
      {"no question mark in save names", {plat::vk::kOem2}, true, true, u"", u""},
      {"backspace", {plat::vk::kBack}, false, false, u"abc", u"ab"},
      {"delete and backspace remove one", {plat::vk::kBack, plat::vk::kDelete}, false, false, u"abc", u"ab"},
      {"backspace on empty", {plat::vk::kBack}, false, false, u"", u""},
      {"full entry", {'A', 'B'}, false, false, u"12345678", u"12345678"},
  };
  cGameData& game = GetGameData();
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    plat::ResetKeyState();
    for (int k : c.keys) Press(k);
    // Set apart from the listed keys because shift changes what they give but is not itself
    // expected to be consumed.
    plat::SetKeyDown(plat::vk::kLShift, c.shift);
    // The flag tells the entry that a save name is being typed, where a question mark is not
    // accepted.
    game.mFileDialogOpen = c.fileDialog;
    game.mTextEntry = c.before;
    game.mTextEntryMax = 8;
    // Called directly, without a frame around it, so that no other key handling of the menu takes
    // part.
    mApp.GetStateMenu().HandleTextInput(&mApp);
    EXPECT_EQ(game.mTextEntry, c.after);
    // Every key the entry handled is consumed, even when nothing was typed;
    // a rule that stops leaves the keys after it.
    for (int k : c.keys) {
      // The exclamation mark ends the handling, so the A pressed with it is neither typed nor
      // consumed.
      if (k == 'A' && std::string(c.what) == "shift 1 is ! and stops") EXPECT_EQ(mApp.IsKeyDown(k), 1);
      else EXPECT_EQ(mApp.IsKeyDown(k), 0) << k;
    }
    // Key-up is sent for all 256 codes, so no key of this case is still held when the next one
    // starts.
    for (int k = 0; k < 256; ++k) cApplication::WindowProc(nullptr, plat::msg::kKeyUp, uintptr_t(k), 0);
    mApp.EndKeyFrame();  // the frame's end: the keys it pressed are up
  }
  game.mFileDialogOpen = 0;
}

TEST_F(StateMenuTest, ActiveTextEntryTakesTheOKey) {
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  cGameData& game = GetGameData();
  game.mTextEntryActive = 1;
  game.mTextEntry.clear();
  game.mTextEntryMax = 10;
  Press('O');
  ASSERT_TRUE(Frame(0, 0));
  // The O that toggles the options elsewhere is typed here, in lower case as no shift is down, and
  // the options stay closed.
  EXPECT_EQ(game.mTextEntry, u"o");
  EXPECT_EQ(game.mOptionsOpen, 0);
}

TEST_F(StateMenuTest, LogoNamesThatLeaveTheFolderAreRefused) {
  // The file exists at the place the name leads to from data/logos, so a null logo comes from the
  // refusal and not from a failed load.
  WriteBytes(mDir.Path() / "secret.png", "IMG 64 64 secret.png");
  GetGameData().mLogoCount = 2;
  GetGameData().mLogoNames[0] = u"../../secret.png";
  GetGameData().mLogoNames[1] = u"second.png";
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  EXPECT_EQ(mApp.GetStateMenu().GetLogo(0), nullptr);
  // A refused name leaves its own slot empty. The next logo still loads and keeps its index.
  EXPECT_NE(mApp.GetStateMenu().GetLogo(1), nullptr);
  EXPECT_EQ(mLog.Count("cStateMenu: logo name \"../../secret.png\" refused"), 1);
}

TEST_F(StateMenuTest, ExitFreesThePictures) {
  GetGameData().mLogoCount = 2;
  GetGameData().mLogoNames[0] = u"first.png";
  GetGameData().mLogoNames[1] = u"second.png";
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  // The title picture, the panel and the two logos.
  EXPECT_EQ(mEngine.mRenderer.mLiveTextures.size(), 4u);
  EXPECT_NE(mApp.GetStateMenu().GetLogo(1), nullptr);
  for (fake::Texture* t : mEngine.mRenderer.mLoaded) EXPECT_EQ(t->mColorKey, 0u);
  mApp.GetStateMenu().Exit(&mApp);
  EXPECT_TRUE(mEngine.mRenderer.mLiveTextures.empty());
  EXPECT_TRUE(mApp.GetStateMenu().GetLabels().empty());
  EXPECT_EQ(mApp.GetStateMenu().GetTitlePicture(), nullptr);
}

}  // namespace

namespace {

// Does not use the menu fixture, so it needs a folder, a working directory and a log of its own.
TEST(LogoList, AtMostFiveLogosAreReadAndMoreAreReportedOnce) {
  TempDir dir;
  menu_test::ScopedCwd cwd(dir.Path());
  LogCapture log;
  struct Case {
    int rows;
    int logos;
    int warnings;
  };
  for (Case c : {Case{3, 3, 0}, Case{5, 5, 0}, Case{7, 5, 1}}) {
    SCOPED_TRACE(c.rows);
    // The first line holds the column names and must not count as a logo.
    std::string text = "name;in;hold;out\r\n";
    for (int i = 0; i < c.rows; ++i) text += "logo" + std::to_string(i) + ".png;0.01;1.5;0.02\r\n";
    WriteBytes(dir.Path() / "data/logos/list.csv", Utf16Bytes(text));
    // The log runs on through all cases, so only the increase since this point belongs to the
    // current one.
    const int before = log.Count("more than 5 logos, the rest is ignored");
    GetGameData().LoadLogos();
    EXPECT_EQ(GetGameData().mLogoCount, c.logos);
    // The last logo kept: with seven rows this is logo4.png, so it is the first five that are
    // taken.
    EXPECT_EQ(GetGameData().mLogoNames[size_t(c.logos - 1)], txt::Utf8ToUtf16("logo" + std::to_string(c.logos - 1) + ".png"));
    EXPECT_DOUBLE_EQ(GetGameData().mLogoHold[0], 1.5);
    EXPECT_EQ(log.Count("more than 5 logos, the rest is ignored") - before, c.warnings);
  }
  GetGameData().mLogoCount = 0;
}

}  // namespace

namespace {

TEST_F(StateMenuTest, WithoutFontsTheMenuShowsAndWorksWithoutText) {
  // Undoes the fonts that the fixture's SetUp has just set.
  for (iFont** f : {&gFont15Bold, &gFont16BoldB, &gFont16Bold, &gFont10Bold}) *f = nullptr;
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  // Over an entry (the hover draws its label in the other font) and elsewhere.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{512, 384}, std::pair{512, 500}}) {
    ASSERT_TRUE(Frame(x, y)) << x << "," << y;
    // With three entries, y 500 lies in entry 1 (486 to 521), y 384 is on the panel above the
    // entries, and the corner is outside both. All three have to do without text while pictures
    // are still drawn.
    EXPECT_TRUE(mEngine.mRenderer.TextDraws().empty());
    EXPECT_FALSE(mEngine.mRenderer.Of(fake::Draw::kTexture).empty());
  }
}

}  // namespace

// ---- the start menu with the menu set's system menus ----

class StartMenuWithMenusTest : public StateMenuTest {
 protected:
  // Adds the real system menus to the start menu. The base SetUp has to run first: it saves the
  // game data and sets up the user folder used below.
  void SetUp() override {
    StateMenuTest::SetUp();
    cGameData& game = GetGameData();
    // Several of these flags are not part of GameFields, so they are cleared here and again in
    // TearDown.
    game.mOptionsOpen = game.mFileDialogOpen = game.mPersonChoiceOpen = game.mPersonChoiceRunning = 0;
    game.mNewGameConfirmed = game.mPersonChoicePrepared = game.mIntroTextDone = 0;
    game.mLoadSavedGame = 0;
    game.mRequestedScene = 0;
    game.mStartLevel = 101;
    WriteSheet(mDir.Path() / "data/gui/interface/menu/menu_options", 1,
               {{"menu_settings.png", "", 500, 420, {{0, 0, 0, 500, 420, 0, 0}}},
                {"menu_settings2.png", "", 500, 420, {{0, 0, 0, 500, 420, 0, 0}}}});
    // Called after the sheet is written, so that the options menu's pictures are in place when the
    // menus are created.
    GetMenuSet().CreateAll();
    mOldSaveFolder = game.mSaveFolder;
    game.mSaveFolder = mUser.U16() + u"/save";
  }
  void TearDown() override {
    GetGameData().mSaveFolder = mOldSaveFolder;
    // The menus go before the base TearDown takes away the fonts and before the fake engine is
    // destroyed.
    GetMenuSet().DestroyAll();
    cGameData& game = GetGameData();
    game.mOptionsOpen = game.mFileDialogOpen = game.mPersonChoiceOpen = game.mPersonChoiceRunning = 0;
    game.mNewGameConfirmed = 0;
    game.mLoadSavedGame = 0;
    game.mRequestedScene = 0;
    // The pointer must not be left on a sound of this test's fake engine.
    game.mVoice = nullptr;
    StateMenuTest::TearDown();
  }
  bool TimedFrame(double seconds, int x = 0, int y = 0, bool click = false) {
    // The clock moves before the frame, so the frame already sees the time as passed.
    mTime.Advance(seconds);
    return Frame(x, y, click);
  }
  // "lastsave" as the writer makes it, saved in `scene` (0: a file that is no saved game).
  void MakeLastSave(int scene) {
    // Both files start as a single "x". For scene 0 lastsave stays that way, otherwise the writer
    // replaces it below. The second save also makes Load appear, for five entries in all.
    MakeSaves({"save_lastsave.game", "save_a.game"});
    if (scene == 0) return;
    cGameData& game = GetGameData();
    Character hero(130, 130);
    const int current = game.mCurrentScene;
    // The hero is a local object lent to the global game data for the time of saving, so the
    // pointer is cleared again before this function returns.
    game.mHero = &hero;
    game.mCurrentScene = scene;
    game.mSaveName = u"lastsave";
    EXPECT_TRUE(GetSaveGameWriter().Save());
    game.mHero = nullptr;
    game.mCurrentScene = current;
    game.mSaveName.clear();
  }
  std::u16string mOldSaveFolder;
};

TEST_F(StartMenuWithMenusTest, OptionsShowTheirStartMenuPictureInPlaceOfThePanel) {
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  RECT options = cStateMenu::EntryBox(1, 3, 1024, 768);
  ASSERT_TRUE(TimedFrame(0.02, options.left + 10, options.top + 10, true));
  EXPECT_EQ(GetGameData().mOptionsOpen, 1);
  // The click's own frame only raises the flag. The options page shows in the next one.
  ASSERT_TRUE(TimedFrame(0.02));
  EXPECT_EQ(GetGameData().mSystemMenuFromStart, 1);
  EXPECT_FALSE(mEngine.mRenderer.TextureDraws("IMG 256 256 menu_options/page0.png").empty());
  EXPECT_TRUE(mEngine.mRenderer.TextureDraws("IMG 64 64 menu_start.dds").empty()) << "the panel hides";
  const auto texts = Texts();
  EXPECT_TRUE(std::find(texts.begin(), texts.end(), u"Options") == texts.end()) << "no entries over the page";
}

// Continue checks the whole of "lastsave" before it asks for the game state.
// Here (no world: no scene to enter, no hero prototype) a file that is no
// save and a save of the writer are both refused with their line, and the
// start menu stays. (Continue into the game is followed in the menu scenarios.)
TEST_F(StartMenuWithMenusTest, ContinueChecksLastsaveWholeAndARefusedOneKeepsTheStartMenu) {
  cGameData& game = GetGameData();
  for (int scene : {0, 103}) {
    SCOPED_TRACE(scene);
    MakeLastSave(scene);
    ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
    ASSERT_EQ(mApp.GetStateMenu().GetLabels().size(), 5u);
    // The log is shared by both rounds, so the new line is checked as an increase of one.
    const int refused = mLog.Count("Saved game lastsave refused");
    RECT cont = cStateMenu::EntryBox(1, 5, 1024, 768);
    ASSERT_TRUE(TimedFrame(0.02, cont.left + 10, cont.top + 10, true));
    EXPECT_EQ(mLog.Count("Saved game lastsave refused"), refused + 1);
    EXPECT_EQ(game.mLoadSavedGame, 0);
    EXPECT_EQ(game.GetRequestedScene(), 0);
    // One more frame, to catch a request that would only be made after the click's frame.
    ASSERT_TRUE(TimedFrame(0.02));
    EXPECT_NE(mApp.GetPendingState(), &mApp.GetStateGame());
  }
}

TEST_F(StartMenuWithMenusTest, NewGameRunsTheIntroOverTheWholeScreenThenStartsTheGame) {
  cGameData& game = GetGameData();
  ASSERT_TRUE(mApp.GetStateMenu().Init(&mApp));
  RECT newGame = cStateMenu::EntryBox(0, 3, 1024, 768);
  ASSERT_TRUE(TimedFrame(0.02, newGame.left + 10, newGame.top + 10, true));
  EXPECT_EQ(game.mPersonChoiceRunning, 1);
  ASSERT_TRUE(TimedFrame(0.02));  // the request is seen
  ASSERT_TRUE(TimedFrame(0.02));  // the intro runs
  EXPECT_TRUE(mEngine.mRenderer.TextureDraws("IMG 64 64 quor1024.dds").empty()) << "the intro covers the title";
  EXPECT_TRUE(mEngine.mRenderer.TextureDraws("IMG 64 64 menu_start.dds").empty());
  Press(plat::vk::kEscape);
  ASSERT_TRUE(TimedFrame(0.02));
  EXPECT_EQ(game.mIntroTextDone, 1);
  // The intro goes on by the clock after its text is done. Even after both long steps nothing is
  // requested yet: the game state is asked for in the frame that follows.
  ASSERT_TRUE(TimedFrame(2.1));
  ASSERT_TRUE(TimedFrame(3.1));
  EXPECT_EQ(mApp.GetPendingState(), nullptr);
  ASSERT_TRUE(TimedFrame(0.02));
  EXPECT_EQ(mApp.GetPendingState(), &mApp.GetStateGame());
  // The start level set in SetUp becomes the requested scene.
  EXPECT_EQ(game.GetRequestedScene(), 101);
  EXPECT_EQ(game.mHeroChoice, 9);
  EXPECT_EQ(game.mPersonChoiceRunning, 0);
  // The start menu shows its picture again.
  ASSERT_TRUE(TimedFrame(0.02));
  EXPECT_FALSE(mEngine.mRenderer.TextureDraws("IMG 64 64 quor1024.dds").empty());
}
