// The save and load dialog in a temporary user folder: the list and its order,
// selecting, overwriting, failing, deleting, scrolling, loading and closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/config.h"
#include "fake_sound.h"
#include "gui/menus/menu_file_dialog.h"
#include "menu_fixture.h"

namespace {

namespace fs = std::filesystem;

// 1 January 2010 00:00 UTC.
constexpr int64_t kYear2010 = 1262304000;

// Each test opens the dialog, puts its input straight into the shared game data or the fake mouse,
// and runs one Frame so the dialog reads it. The results are then looked up in the dialog's
// fields, the game data, the save folder, the log and the draws of that last frame.
class FileDialogTest : public menu_test::MenuTest {
 protected:
  // The size given to the dialog's pictures in the menu sheet; the scroll arrow's position is
  // measured back from it.
  static constexpr int kW = 530, kH = 402;

  // The game data outlives a single test, so a key, answer or request left there by an earlier one
  // would be read as input by the first frame here. All of them are zeroed before a dialog is
  // shown.
  void SetUp() override {
    MenuTest::SetUp();
    NumberGuiTexts();
    GiveHero();
    cGameData& g = GetGameData();
    g.mTextEntry.clear();
    g.mSureConfirmed = g.mSureQuestion = 0;
    g.mFileListDirty = 0;
    g.mDragging = 0;
    g.mKeyPageDown = g.mKeyPageUp = 0;
    g.mEnterPressed = g.mEscapePressed = 0;
    g.mLoadSavedGame = 0;
    g.mRequestedScene = 0;
    g.mSystemMenuFromStart = 0;
    WriteMenuSheet("menu_filedialog",
                   {{"menu_save_load.png", kW, kH}, {"menu_save_load2.png", kW, kH}, {"menu_border.png", 448, kH},
                    {"menu_border2.png", 448, kH}, {"menu_button_off.png", 133, 32},
                    {"menu_button_over.png", 133, 32}});
    mSaveFolder = mSaveDir;
  }
  // The music may belong to a sound engine that is a local of the test and is already destroyed
  // here, so the pointer is dropped before the base class tears down.
  void TearDown() override {
    GetGameData().mMusic = nullptr;
    GetGameData().mRequestedScene = 0;
    GetGameData().mLoadSavedGame = 0;
    MenuTest::TearDown();
  }
  // A save file (and its thumbnail) written at a time.
  void WriteSave(const std::string& name, int64_t time, bool thumbnail = true) {
    // The name goes in unchanged, so "c.game" becomes save_c.game.game.
    const fs::path file = mSaveFolder / ("save_" + name + ".game");
    sheet_test::WriteBytes(file, "save " + name);
    // Writing stamps the file with the present time, so the date has to be set afterwards. The
    // time counts seconds since 1970 and is converted because the file clock may have another
    // epoch.
    fs::last_write_time(file,
                        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(time))));
    // The content ends in the save's name, so a test can tell from the loaded texture whose
    // thumbnail is shown.
    if (thumbnail) sheet_test::WriteBytes(mSaveFolder / ("image_" + name + ".png"), "IMG 407 257 " + name);
  }
  // A real save of the writer made in `scene`, dated as WriteSaves dates it.
  void WriteRealSaveAt(const std::u16string& name, int scene, int64_t time) {
    WriteRealSave(name, scene);
    fs::last_write_time(mSaveFolder / ("save_" + txt::Utf16ToUtf8(name) + ".game"),
                        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(time))));
  }
  // Saves s0 .. s<n-1>, s0 the newest.
  void WriteSaves(int n) {
    // The saves lie a day apart: s0 is dated day 100 after the start of 2010, s1 day 99. With the
    // newest first, save s<i> therefore stands in row i.
    for (int i = 0; i < n; ++i) WriteSave("s" + std::to_string(i), kYear2010 + 86400 * (100 - i));
  }
  // Ten frames of 0.025 s let a quarter of a second pass before the test acts. Opening also sets
  // the text entry anew, so a test types its name after this call.
  void Open(bool loadMode) {
    cGameData& g = GetGameData();
    g.mFileDialogOpen = 1;
    g.mFileDialogLoadMode = loadMode;
    mDialog.Show(true);
    for (int i = 0; i < 10; ++i) Frame();
  }
  // Closes and opens the same dialog object, so whatever it remembers of its selection carries
  // over. The open flag and Show are changed together, as in Open.
  void Reopen() {
    GetGameData().mFileDialogOpen = 0;
    mDialog.Show(false);
    GetGameData().mFileDialogOpen = 1;
    mDialog.Show(true);
    Frame();
  }
  void Frame() {
    mTime.Advance(0.025);
    // Emptied before the update, so the draws a test looks at are those of this frame alone.
    mEngine.mRenderer.mDraws.clear();
    mDialog.Update();
  }
  int X0() const { return mDialog.mOriginX; }
  int Y0() const { return mDialog.mOriginY; }
  // r counts rows on the screen, not saves: row 2 is clicked 126 below the origin, however far the
  // list is scrolled.
  void ClickRow(int r) { Click(X0() + 100, Y0() + 70 + 28 * r); }
  // The offset is the button's left edge: 35 for save or load, 175 for delete. The added 10 puts
  // the click inside the button.
  void ClickButton(int offset) { Click(X0() + offset + 10, Y0() + 275 + 10); }
  // Names drawn in the list, in order (fitted with spaces, trimmed here).
  std::vector<std::u16string> ListedNames() const {
    std::vector<std::u16string> out;
    for (const fake::Draw& d : mEngine.mRenderer.TextDraws()) {
      // The names are told from all other text by their column alone, so a changed list layout has
      // to be followed here.
      if (d.x != X0() + 55) continue;
      std::u16string t = d.text;
      while (!t.empty() && t.back() == u' ') t.pop_back();
      out.push_back(t);
    }
    return out;
  }
  // Two saves; the save button with the name of one of them opens the box.
  void AskToOverwrite(const std::u16string& name) {
    WriteSaves(2);
    Open(false);
    // Typed after opening, which would have replaced it.
    GetGameData().mTextEntry = name;
    ClickButton(35);
    Frame();
    ASSERT_EQ(GetGameData().mSureOpen, 1);
  }
  bool Exists(const std::string& file) const { return fs::exists(mSaveFolder / file); }

  fs::path mSaveFolder;
  Scene::MenuFileDialog mDialog;
};

// The order expected is b, c.game, a, which neither the names nor the order of writing would give.
// Only one ".game" is cut from a name, and a missing thumbnail keeps no save out. A file without
// the prefix, one starting with a dot and one with an empty name are not listed.
TEST_F(FileDialogTest, ListsSavesNewestFirstWithTheDateTextOfTheLanguage) {
  WriteSave("a", kYear2010 + 30 * 86400 + 10 * 3600);              // 31/01/2010 10:00
  WriteSave("b", kYear2010 + 348 * 86400 + 14 * 3600 + 7 * 60);    // 15/12/2010 14:07
  WriteSave("c.game", kYear2010 + 31 * 86400, false);              // save_c.game.game, 01/02/2010
  sheet_test::WriteBytes(mSaveFolder / "notes.txt", "x");
  sheet_test::WriteBytes(mSaveFolder / ".save_hidden.game", "x");
  sheet_test::WriteBytes(mSaveFolder / "save_.game", "x");
  Open(false);
  EXPECT_EQ(mDialog.mNames, (std::vector<std::u16string>{u"b", u"c.game", u"a"}));
  EXPECT_EQ(mDialog.mDates,
            (std::vector<std::u16string>{u"15/12/2010 14:07", u"01/02/2010 00:00", u"31/01/2010 10:00"}));
  EXPECT_EQ(ListedNames(), mDialog.mNames);
  cConfig& config = GetConfig();
  const std::u16string language = config.mLanguage;
  config.mLanguage = u"usa";
  // The date texts are made when the list is read, so a change of language shows only after the
  // list is marked for reading again.
  GetGameData().mFileListDirty = 1;
  Frame();
  config.mLanguage = language;
  EXPECT_EQ(mDialog.mNames.front(), u"b");
  EXPECT_EQ(mDialog.mDates.front(), u"2010/12/15 14:07");
}

TEST_F(FileDialogTest, ASelectedRowIsKeptAcrossOpeningsButRowZeroIsNot) {
  WriteSaves(5);
  Open(true);
  ClickRow(2);
  Frame();
  EXPECT_EQ(mDialog.mSelectedRow, 2);
  EXPECT_EQ(GetGameData().mTextEntry, u"s2");
  // Fatal on failure, because the next line reads through the pointer.
  ASSERT_NE(mDialog.mThumbnail, nullptr);
  EXPECT_EQ(static_cast<fake::Texture*>(mDialog.mThumbnail)->mContent, "IMG 407 257 s2");
  Frame();
  bool thumbnailDrawn = false;
  for (const fake::Draw& d : mEngine.mRenderer.mDraws)
    thumbnailDrawn |= d.texture == static_cast<fake::Texture*>(mDialog.mThumbnail) &&
                      d.dest.left == mDialog.mThumbRect[0] && d.dest.bottom == mDialog.mThumbRect[3];
  EXPECT_TRUE(thumbnailDrawn);
  // Reopening has to bring back the name of the kept row, not this text.
  GetGameData().mTextEntry = u"changed";
  Reopen();
  EXPECT_EQ(GetGameData().mTextEntry, u"s2");
  // Row 0 can be selected by a click, but on reopening it counts as no choice: the text is empty
  // and no thumbnail is loaded.
  ClickRow(0);
  Frame();
  EXPECT_EQ(GetGameData().mTextEntry, u"s0");
  Reopen();
  EXPECT_EQ(GetGameData().mTextEntry, u"") << "row 0 is not selected again";
  EXPECT_EQ(mDialog.mThumbnail, nullptr);
}

TEST_F(FileDialogTest, OverwritingAsksFirstAndYesSavesOnTheNextFrame) {
  cGameData& game = GetGameData();
  // The scene is written into the save's header. Reading 101 back later proves that a real save
  // replaced the plain bytes "save s1".
  game.mCurrentScene = 101;
  AskToOverwrite(u"s1");
  EXPECT_EQ(game.mSureQuestion, 1);
  EXPECT_EQ(sheet_test::ReadBytes(mSaveFolder / "save_s1.game"), "save s1") << "nothing written before the yes";
  Frame();
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty()) << "hidden under the box";
  // The box's yes.
  game.mSureOpen = 0;
  // The box is not part of this test, so its answer is set by hand: closed with the confirmed flag
  // at 1 is a yes, closed with it at 0 a no.
  game.mSureConfirmed = 1;
  Frame();
  EXPECT_EQ(cSaveGameLoader::ReadMapHeader(u"s1"), 101) << "the game saved over s1";
  EXPECT_EQ(sheet_test::ReadBytes(mSaveFolder / "save_s0.game"), "save s0");
  // The answer is used up, so it cannot also confirm a later question.
  EXPECT_EQ(game.mSureConfirmed, 0);
  EXPECT_EQ(game.mFileDialogOpen, 0);
  EXPECT_EQ(game.mSubmenuOpen, 1);
  EXPECT_EQ(game.mFileListDirty, 1);
  EXPECT_EQ(game.mStepCounter, 1);
  EXPECT_EQ(mDialog.mSelectedRow, 0);
}

TEST_F(FileDialogTest, NoToOverwritingKeepsTheNameAndSavesNothing) {
  cGameData& game = GetGameData();
  AskToOverwrite(u"s0");
  game.mSureOpen = 0;  // the box's no
  Frame();
  EXPECT_EQ(sheet_test::ReadBytes(mSaveFolder / "save_s0.game"), "save s0");
  EXPECT_EQ(game.mTextEntry, u"s0");
  EXPECT_EQ(game.mFileDialogOpen, 1);
}

// Every case but the empty name is logged and shown to the player; an empty name is passed over in
// silence.
TEST_F(FileDialogTest, SavesThatCannotBeMadeKeepTheDialogOpen) {
  cGameData& game = GetGameData();
  struct Case {
    const char* name;
    std::u16string typed;
    bool hero;
    bool saysSo;
    const char* logLine;  // null: none
  } cases[] = {
      {"the writer refuses (no hero)", u"new", false, true, "Save game refused: no hero"},
      {"a path in the name", u"../escape", true, true, "the save name \"../escape\" is refused"},
      {"a dot in the name", u"my.game", true, true, "the save name \"my.game\" is refused"},
      {"no name", u"", true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.mHero = c.hero ? &mHero : nullptr;
    // The log keeps growing over the cases, so the count before the click is what the one new line
    // is measured against.
    const int logged = c.logLine ? mLog.Count(c.logLine) : 0;
    game.mFileDialogOpen = 1;
    Open(false);
    game.mTextEntry = c.typed;
    ClickButton(35);
    Frame();
    EXPECT_TRUE(SavedGames().empty());
    if (c.logLine) EXPECT_EQ(mLog.Count(c.logLine), logged + 1);
    EXPECT_EQ(game.mFileDialogOpen, 1);
    Frame();
    EXPECT_EQ(TextDraws(u"gui21").size(), c.saysSo ? 1u : 0u);
    mDialog.Show(false);
  }
  // The name an empty text would have produced.
  EXPECT_FALSE(Exists("save_.game"));
  EXPECT_FALSE(fs::exists(mSaveFolder.parent_path() / "escape.game"));
  // With a hero and a plain name the same click saves and closes the dialog.
  game.mHero = &mHero;
  // Shows that the click does hit the button, so the cases above failed for their own reasons.
  Open(false);
  game.mTextEntry = u"new";
  ClickButton(35);
  Frame();
  EXPECT_EQ(SavedGames(), (std::vector<std::u16string>{u"new"}));
  EXPECT_EQ(game.mFileDialogOpen, 0);
}

TEST_F(FileDialogTest, DeletingAsksFirstThenRemovesTheSaveAndItsThumbnail) {
  cGameData& game = GetGameData();
  WriteSaves(5);
  Open(false);
  ClickRow(2);
  Frame();
  game.mTextEntry = u"s4";  // typed after selecting: the selected row is what goes
  ClickButton(175);
  Frame();
  EXPECT_EQ(game.mSureOpen, 1);
  // Both questions share one confirmed flag, so the question's number decides whether a yes
  // deletes or overwrites.
  EXPECT_EQ(game.mSureQuestion, Scene::MenuFileDialog::kDeleteQuestion);
  EXPECT_TRUE(Exists("save_s2.game"));
  game.mSureOpen = 0;
  game.mSureConfirmed = 1;  // the box's yes
  Frame();
  EXPECT_FALSE(Exists("save_s2.game"));
  EXPECT_FALSE(Exists("image_s2.png"));
  EXPECT_TRUE(Exists("save_s4.game"));
  EXPECT_EQ(game.mSureConfirmed, 0);
  EXPECT_EQ(SavedGames(), (std::vector<std::u16string>{u"s0", u"s1", u"s3", u"s4"}))
      << "the yes to deleting saves nothing";
  Frame();  // the list is read again
  EXPECT_EQ(mDialog.mNames, (std::vector<std::u16string>{u"s0", u"s1", u"s3", u"s4"}));
  // The selection moves up one row, from 2 to 1, and the text entry follows it from the typed s4
  // to s1.
  EXPECT_EQ(mDialog.mSelectedRow, 1);
  EXPECT_EQ(game.mTextEntry, u"s1");
}

// Six rows fit, and a page is six rows, stopped where the last save reaches the bottom. With 10
// saves the first row can be at most 10 - 6 = 4, so the page is cut short; with 14 the limit is 8
// and the full 6 are moved. With 3 or 6 nothing moves.
TEST_F(FileDialogTest, PageKeysAndArrowsMoveTheListOnlyWhenMoreThanSixAreThere) {
  cGameData& game = GetGameData();
  struct Case {
    int saves;
    int afterPageDown;
  } cases[] = {{3, 0}, {6, 0}, {10, 4}, {14, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saves);
    // The former case's saves would otherwise be counted with this one's.
    for (const auto& e : fs::directory_iterator(mSaveFolder)) fs::remove(e.path());
    WriteSaves(c.saves);
    Open(false);
    game.mKeyPageDown = 1;
    Frame();
    EXPECT_EQ(mDialog.mFirstRow, c.afterPageDown);
    if (c.saves > 6) {
      auto names = ListedNames();
      ASSERT_EQ(names.size(), 6u);
      EXPECT_EQ(names.front(), u"s" + txt::Utf8ToUtf16(std::to_string(c.afterPageDown)));
    }
    game.mKeyPageUp = 1;
    Frame();
    EXPECT_EQ(mDialog.mFirstRow, 0);
    // The wheel over the list.
    mEngine.mMouse.SetPosition(X0() + 100, Y0() + 100);
    game.mWheelDown = 1;
    Frame();
    EXPECT_EQ(mDialog.mFirstRow, c.saves > 6 ? 1 : 0);
    game.mDragging = 0;
    mDialog.Show(false);
  }
}

TEST_F(FileDialogTest, HoldingTheButtonOnAnArrowScrollsOneRowAFrameAndRowClicksWait) {
  cGameData& game = GetGameData();
  WriteSaves(10);
  Open(false);
  for (int i = 1; i <= 3; ++i) {
    // The arrow lies at 460, 207 from the origin. The button is marked as held again for each
    // frame, and each frame scrolls one row.
    mEngine.mMouse.SetPosition(X0() + kW - 70, Y0() + kH - 195);
    game.mLeftDown = 1;
    Frame();
    EXPECT_EQ(mDialog.mFirstRow, i);
  }
  EXPECT_EQ(game.mDragging, 1);
  // The drag begun on the arrow is still on when this click is read, so no row is selected and the
  // row stays at -1.
  ClickRow(1);
  game.mLeftDown = 0;
  Frame();
  EXPECT_EQ(mDialog.mSelectedRow, -1) << "a click is ignored while the button is held from an arrow";
}

// The loader checks the whole save before the dialog changes anything: here
// (no world: no scene to enter, no hero prototype) even a save of the writer is
// refused, and so are a save that is gone and files that are no saves. The
// dialog stays open and says so, the music plays on, nothing is asked for.
// (A save that loads is followed through the dialog in the menu scenarios.)
TEST_F(FileDialogTest, ASaveTheLoaderRefusesKeepsTheDialogOpenAndTheMusicPlaying) {
  cGameData& game = GetGameData();
  fake::SoundEngine sound;
  enum Kind { kGone, kNoSave, kRefused };
  for (Kind kind : {kGone, kNoSave, kRefused}) {
    SCOPED_TRACE(kind == kGone ? "gone" : kind == kNoSave ? "no save" : "refused");
    WriteSaves(2);  // files that are no saved games: they name no scene
    // Writing anew would make s1 the newest save and move it to row 0. Dated day 99 as before, it
    // stays in row 1, where the click expects it.
    if (kind != kNoSave) WriteRealSaveAt(u"s1", 102, kYear2010 + 86400 * 99);
    game.mLoadSavedGame = 0;
    game.mRequestedScene = 0;
    // With 101 as the current scene and 0 as the last and the requested one, any scene change
    // begun by the load would show in the checks below.
    game.mCurrentScene = 101;
    game.mLastScene = 0;
    Open(true);
    ClickRow(1);
    Frame();
    // Removed only after the list was read and the row selected, so the dialog still offers a save
    // that no longer exists.
    if (kind == kGone) fs::remove(mSaveFolder / "save_s1.game");
    game.mMusic = sound.Play2D("m.ogg", true, false, true);
    auto* music = static_cast<fake::Sound*>(game.mMusic);
    // Muted by hand to stand for the open dialog; a refused load must not lift it.
    game.MuteAudio(true);
    const int refusals = mLog.Count("Saved game s1 refused");
    ClickButton(35);
    Frame();
    EXPECT_EQ(mLog.Count("Saved game s1 refused"), refusals + 1);
    EXPECT_EQ(game.mLoadSavedGame, 0);
    EXPECT_EQ(game.GetRequestedScene(), 0);
    EXPECT_EQ(game.GetLastScene(), 0);
    EXPECT_EQ(game.mFileDialogOpen, 1);
    EXPECT_EQ(game.mMusic, music);
    EXPECT_FALSE(music->mStopped);
    EXPECT_TRUE(game.IsPaused()) << "the audio stays as the open dialog had it";
    EXPECT_EQ(mEngine.mRenderer.TextDraws().empty(), false);
    bool said = false;
    for (const fake::Draw& d : mEngine.mRenderer.TextDraws()) said = said || d.text == gGuiText[20];
    EXPECT_TRUE(said) << "the dialog says the save cannot be loaded";
    // Another row: the note goes until the next refusal.
    ClickRow(0);
    Frame();
    said = false;
    for (const fake::Draw& d : mEngine.mRenderer.TextDraws()) said = said || d.text == gGuiText[20];
    EXPECT_FALSE(said);
    // The pause and the music are undone for the next kind, whose sound is made anew.
    game.MuteAudio(false);
    game.mMusic = nullptr;
    mDialog.Show(false);
  }
}

TEST_F(FileDialogTest, EscapeAndAClickOutsideCloseTheDialog) {
  cGameData& game = GetGameData();
  for (bool escape : {true, false}) {
    Open(true);
    // Cleared after opening, so the 1 found later was set by the closing.
    game.mFileListDirty = 0;
    if (escape) game.mEscapePressed = 1;
    else Click(mDialog.mThumbRect[0] + 10, mDialog.mThumbRect[1] + 10);  // the thumbnail panel is outside
    Frame();
    EXPECT_EQ(game.mFileDialogOpen, 0);
    EXPECT_EQ(game.mFileListDirty, 1);
    // The key is used up, so the same press does not act a second time.
    EXPECT_EQ(game.mEscapePressed, 0);
    mDialog.Show(false);
  }
}

// The developer's flags after a load: only with "debug" in config.cfg; the
// heading and ';' rows are passed over, '*' ends the table, column 2 sets
// (not 0) or removes (0) the flag of column 1.
class AfterLoadFlagsTest : public menu_test::MenuTest {
 protected:
  void TearDown() override {
    GetConfig().mDebug = mOldDebug;
    MenuTest::TearDown();
  }
  void WriteTable() {
    // In the row starting with ';' the columns are shifted, so a reader that did not skip it would
    // take "2" for the flag's name; that is why "2" is among the absent flags. The 17 shows that
    // values other than 1 set a flag too.
    sheet_test::WriteBytes(mDir.Path() / "data/debug_info/debug_flags_after_load.csv",
                           sheet_test::Utf16Bytes("id;flag;value\r\n"
                                                  "1;tutorial;0\r\n"
                                                  ";2;commented;1\r\n"
                                                  "3;money_cheat;1\r\n"
                                                  "4;cheat_count;17\r\n"
                                                  "*;end;\r\n"
                                                  "5;after_the_end;1\r\n"));
  }
  // Read when the fixture is built, before the test body changes the setting.
  bool mOldDebug = GetConfig().mDebug;
};

TEST_F(AfterLoadFlagsTest, TheTableSetsAndRemovesFlagsOnlyWithDebugOn) {
  struct Case {
    const char* what;
    bool debug, table;
    std::vector<std::string> present, absent;
    int notFoundLines;
  } cases[] = {
      {"debug off, with a table", false, true, {"tutorial"}, {"money_cheat", "cheat_count"}, 0},
      {"debug off, no table", false, false, {"tutorial"}, {"money_cheat"}, 0},
      {"debug on, with a table", true, true, {"money_cheat", "cheat_count"},
       {"tutorial", "commented", "2", "after_the_end", "end"}, 0},
      {"debug on, no table", true, false, {"tutorial"}, {"money_cheat"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the table of the case before, so the cases without one really have none.
    fs::remove_all(mDir.Path() / "data/debug_info");
    if (c.table) WriteTable();
    GetConfig().mDebug = c.debug;
    GetStory().ClearFlags();
    // Set beforehand, so its removal by the table's 0 can be seen, and its survival shows that no
    // table was applied.
    GetStory().SetFlag("tutorial");
    GetGameData().mDebugOpen = 1;
    const int before = mLog.Count("File debug_flags_after_load.csv not found");
    cSaveGameLoader::ApplyDebugFlags();
    for (const std::string& flag : c.present) EXPECT_TRUE(GetStory().FlagPresent(flag)) << flag;
    for (const std::string& flag : c.absent) EXPECT_FALSE(GetStory().FlagPresent(flag)) << flag;
    // With debug off even a missing table leaves no log line.
    EXPECT_EQ(mLog.Count("File debug_flags_after_load.csv not found") - before, c.notFoundLines);
    // A missing table closes the debug menu; otherwise it stays as it was.
    EXPECT_EQ(GetGameData().mDebugOpen, c.notFoundLines ? 0 : 1);
  }
}

}  // namespace
