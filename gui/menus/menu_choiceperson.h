// Hero choice and intro (slot 2): between the start menu's "new game" and the
// start of the game it settles the hero and plays the intro: the title picture
// giving way to the intro picture, the intro text of the configured language
// scrolling up over it, a closing line; then it tells the start menu that the
// new game may begin. While open without a request it draws nothing.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/shell/process.h"
#include "gui/menu_prototype.h"

namespace Scene {

class MenuChoiceperson : public MenuPrototype {
 public:
  static constexpr const char16_t* kSheet = u"data/gui/interface/menu/menu_intro";
  static constexpr const char* kIntroMusic = "data/sound/music/intro.ogg";
  static constexpr int32_t kMaxLines = 1024;
  static constexpr int32_t kLineHeight = 34;
  static constexpr int32_t kTextWidth = 720;
  // The hero of a new game: person 130.
  static constexpr int32_t kHeroCode = 9;

  MenuChoiceperson() : MenuPrototype(0, 0, 0, 0) {}
  ~MenuChoiceperson() override;
  void Init() override;
  void Update() override;

  // The text, then a pause and the closing line.
  void IntroStep();
  // The pictures for the screen width, the text of the language and the music.
  void LoadIntro();
  // One frame of the text phase.
  void DrawIntro();

  uint8_t mIntroRunning = 0;
  CPageManager mIntroPage;
  std::array<int32_t, 3> mTint{255, 255, 255};
  nUtil::cTimer mIntroTimer;
  uint8_t mIntroDone = 0;
  std::vector<std::u16string> mLines;
  int32_t mEndStage = 0;
  int32_t mLineCount = 0;
  int32_t mChosen = -1;
  int32_t mScrollY = 0;
  int32_t mTitleAlpha = 255;
  int32_t mIntroAlpha = 0;
  int32_t mScreenWidth = 0;  // the width the intro pictures were chosen for
};

}  // namespace Scene
