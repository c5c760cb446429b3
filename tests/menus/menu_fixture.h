// A menu test: its own program folder on the fake clock and the recording
// engine, fake fonts in the program's font globals, the click, open and mode
// bytes of the game data cleared and no story flags.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "fake_engine.h"
#include "platform/text/text.h"
#include "gamedata/game_data.h"
#include "character/character.h"
#include "gamedata/save_game_loader.h"
#include "gamedata/save_game_writer.h"
#include "gamedata/story.h"
#include "menu_env.h"

namespace menu_test {

class MenuTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    for (auto& [global, font] : Fonts()) *global = font;
    ResetGameData();
    GetStory().ClearFlags();
    // The real writer saves into the test's own user folder.
    cGameData& g = GetGameData();
    mOldSaveFolder = g.mSaveFolder;
    g.mSaveFolder = g.mUserFolder + u"/save";
    mSaveDir = std::filesystem::path(txt::Utf16ToUtf8(g.mSaveFolder));
    std::filesystem::create_directories(mSaveDir);
  }
  void TearDown() override {
    for (auto& [global, font] : Fonts()) *global = nullptr;
    ResetGameData();
    GetStory().ClearFlags();
    cGameData& g = GetGameData();
    if (g.mHero == &mHero) g.mHero = nullptr;
    g.mSaveFolder = mOldSaveFolder;
  }

  // Gives the game a hero, without which the writer saves nothing.
  void GiveHero() { GetGameData().mHero = &mHero; }
  // The names of the saved games in the save folder ("save_<name>.game"), sorted.
  std::vector<std::u16string> SavedGames() const {
    std::vector<std::u16string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mSaveDir)) {
      const std::string file = entry.path().filename().string();
      if (file.size() > 10 && file.rfind("save_", 0) == 0 && file.ends_with(".game"))
        names.push_back(txt::Utf8ToUtf16(file.substr(5, file.size() - 10)));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // A real saved game made by the writer in `scene` under `name`.
  void WriteRealSave(const std::u16string& name, int scene) {
    cGameData& g = GetGameData();
    Character* hero = g.mHero;
    const int current = g.GetCurrentScene();
    const std::u16string saveName = g.mSaveName;
    GiveHero();
    g.SetCurrentScene(scene);
    g.mSaveName = name;
    ASSERT_TRUE(GetSaveGameWriter().Save());
    g.mSaveName = saveName;
    g.SetCurrentScene(current);
    g.mHero = hero;
  }

  static void ResetGameData() {
    cGameData& g = GetGameData();
    for (uint8_t* flag :
         {&g.mInventoryOpen, &g.mEventsOpen, &g.mSubmenuOpen, &g.mDialogOpen, &g.mStudyOpen, &g.mTimeOpen,
          &g.mFileDialogOpen, &g.mMainOpen, &g.mOptionsOpen, &g.mF1Open, &g.mPersonChoiceOpen, &g.mShopOpen,
          &g.mAviOpen, &g.mLaboratoryOpen, &g.mChangeOpen, &g.mBoxOpen, &g.mPostOpen, &g.mSmsOpen, &g.mTestOpen,
          &g.mPuzzleOpen, &g.mPlanetOpen, &g.mMp3Open, &g.mKeyOpen, &g.mLappyOpen, &g.mHelpOpen, &g.mMapOpen,
          &g.mDebugOpen, &g.mLogOpen, &g.mContextOpen, &g.mSpeechOpen, &g.mSureOpen, &g.mLeftClick, &g.mLeftDown,
          &g.mWheelUp, &g.mWheelDown, &g.mAmbientFading, &g.mNightFlag, &g.mPaused, &g.mMouseOverMenu}) {
      *flag = 0;
    }
    g.mHoverText.clear();
  }

  // Moves the mouse and presses a click for the next menu frame.
  void Click(int x, int y) {
    mEngine.mMouse.SetPosition(x, y);
    GetGameData().mLeftClick = 1;
    GetGameData().mLeftDown = 1;
  }

  struct MenuImage {
    std::string name;
    int width, height;
  };
  // A sheet data/gui/interface/menu/<sheet> in the program folder; image i
  // lies on page i % 10 at x = 64 * (i / 10), so that ImageDraws tells the
  // images apart by page and source.
  void WriteMenuSheet(const std::string& sheet, const std::vector<MenuImage>& images) {
    std::vector<sheet_test::SheetImage> parts;
    auto& pages = mSheetPages[sheet];
    for (size_t i = 0; i < images.size(); ++i) {
      const MenuImage& m = images[i];
      parts.push_back({m.name, "", m.width, m.height, {{int(i % 10), int(i / 10) * 64, 0, m.width, m.height, 0, 0}}});
      pages[m.name] = int(i);
    }
    sheet_test::WriteSheet(mDir.Path() / "data/gui/interface/menu" / sheet, std::min(int(images.size()), 10), parts);
  }
  // Draws of an image of a sheet written by WriteMenuSheet since the last clear.
  std::vector<fake::Draw> ImageDraws(const std::string& sheet, const std::string& image) const {
    const int i = mSheetPages.at(sheet).at(image);
    std::vector<fake::Draw> out;
    for (const fake::Draw& d :
         mEngine.mRenderer.TextureDraws("IMG 256 256 " + sheet + "/page" + std::to_string(i % 10) + ".png"))
      if (d.source.left == (i / 10) * 64) out.push_back(d);
    return out;
  }
  // Text draws of a text since the last clear.
  std::vector<fake::Draw> TextDraws(const std::u16string& text) const {
    std::vector<fake::Draw> out;
    for (const fake::Draw& d : mEngine.mRenderer.TextDraws())
      if (d.text == text) out.push_back(d);
    return out;
  }
  // GUI text n becomes `text` for the test.
  static void SetGuiText(int n, const std::u16string& text) {
    std::fill(std::begin(gGuiText[n]), std::end(gGuiText[n]), char16_t(0));
    std::copy(text.begin(), text.end(), gGuiText[n]);
  }
  static void SetGuiText(int n, const std::string& text) { SetGuiText(n, txt::Utf8ToUtf16(text)); }
  // Gives every GUI text a text of its own: "gui<n>".
  static void NumberGuiTexts() {
    for (int n = 0; n < kGuiTextCount; ++n) SetGuiText(n, "gui" + std::to_string(n));
  }

  std::map<std::string, std::map<std::string, int>> mSheetPages;
  Character mHero{130, 130};
  std::filesystem::path mSaveDir;
  std::u16string mOldSaveFolder;

  fake::Font mFont10Bold{10, 1}, mFont12{12, 0}, mFont13{13, 0}, mFont15Bold{15, 1}, mFont16{16, 0},
      mFont16Bold{16, 1}, mFont16BoldB{16, 1}, mFont20Bold{20, 1};

 private:
  std::vector<std::pair<iFont**, iFont*>> Fonts() {
    return {{&gFont10Bold, &mFont10Bold}, {&gFont12, &mFont12},       {&gFont13, &mFont13},
            {&gFont15Bold, &mFont15Bold}, {&gFont16, &mFont16},       {&gFont16Bold, &mFont16Bold},
            {&gFont16BoldB, &mFont16BoldB}, {&gFont20Bold, &mFont20Bold}};
  }
};

}  // namespace menu_test
