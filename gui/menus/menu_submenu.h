// The icon bar at the left edge (slot 12): suitcase, letters, laptop, phone,
// map, music player, hints and game menu, the slot of the selected item, and
// the player's guidance: the welcome window, the tutorial arrows and step,
// the quest hints and the hint panel. It also draws items lying on the
// ground and the scene's masks from its second sheet.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gui/menu_prototype.h"

namespace Scene {

class MenuSubmenu : public MenuPrototype {
 public:
  static constexpr int32_t kMaxHints = 50;

  MenuSubmenu();
  void Init() override;
  void Release() override;
  void Update() override;

  // The key of the current tutorial step ("" when none).
  static std::u16string ChooseTutorialHint();
  // One frame of an animated arrow: 0 up, 1 left, 2 down; other directions
  // draw nothing but the animation still runs.
  void DrawTutorialArrow(int32_t x, int32_t y, int32_t direction);
  // Draws a caption button; true (the click consumed) when clicked.
  bool CaptionButton(const char16_t* hoverPicture, const char16_t* normalPicture, const char16_t* text, int32_t x,
                     int32_t y, int32_t w, int32_t h);
  void DrawWelcome();
  void RebuildQuestHints();
  void DrawHintPanel();
  void UpdateIconTooltip(int32_t icon);
  void HandleIconClick(int32_t icon);
  bool DrawBlinkingIcon(int32_t icon, const char16_t* overPicture);
  void CloseAllMenus();
  void DrawItemIcon(int32_t item, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t a);
  void DrawMask(int32_t n, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t a);

  std::array<std::u16string, kMaxHints> mHintTexts;
  int32_t mHintCount = 0;
  int32_t mHintFirstLine = 0;
  int32_t mArrowFrame = 0;
  int32_t mBoxIcon = -1, mLaptopIcon = -1, mMailIcon = -1, mPhoneIcon = -1, mMp3Icon = -1, mMapIcon = -1,
          mMenuIcon = -1, mAskIcon = -1;
  std::array<int32_t, 10> mIconX = {};
  std::array<int32_t, 10> mIconY = {};
  std::array<std::u16string, 10> mIconNames;
  int32_t mIconCount = 0;
  nUtil::cTimer mMailBlinkTimer;
  nUtil::cTimer mPhoneBlinkTimer;
  nUtil::cTimer mArrowTimer;
  uint8_t mMailBlinkOn = 0;
  uint8_t mPhoneBlinkOn = 0;
  // A notice for the player (a save that failed): the first line of the hint
  // panel until the panel is closed.
  std::u16string mNotice;

 private:
  void AddHint(const std::u16string& hint);
};

// After a quest opened, changed or closed: the icon bar's quest hints are
// rebuilt while the bar shows them (nothing otherwise, nor without menus).
void RefreshQuestHints();

// Tells the player something that just happened, such as a save that could
// not be written: the hint panel opens on its hints page with the text as its
// first line, which stays until the player closes the panel.
void ShowHintNotice(const std::u16string& text);

}  // namespace Scene
