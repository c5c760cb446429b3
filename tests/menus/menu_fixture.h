// A menu test: its own program folder on the fake clock and the recording
// engine, fake fonts in the program's font globals, the click, open and mode
// bytes of the game data cleared and no story flags.
#pragma once

#include "app/shell/game_app.h"
#include "fake_engine.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "menu_env.h"

namespace menu_test {

class MenuTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    for (auto& [global, font] : Fonts()) *global = font;
    ResetGameData();
    GetStory().ClearFlags();
  }
  void TearDown() override {
    for (auto& [global, font] : Fonts()) *global = nullptr;
    ResetGameData();
    GetStory().ClearFlags();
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

  fake::Font mFont10Bold{10, 1}, mFont12{12, 0}, mFont13{13, 0}, mFont15Bold{15, 1}, mFont16{16, 0},
      mFont16Bold{16, 1}, mFont16BoldB{16, 1};

 private:
  std::vector<std::pair<iFont**, iFont*>> Fonts() {
    return {{&gFont10Bold, &mFont10Bold}, {&gFont12, &mFont12},       {&gFont13, &mFont13},
            {&gFont15Bold, &mFont15Bold}, {&gFont16, &mFont16},       {&gFont16Bold, &mFont16Bold},
            {&gFont16BoldB, &mFont16BoldB}};
  }
};

}  // namespace menu_test
