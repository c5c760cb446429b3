// The game's own mouse cursor: pictures from the sheet "data/gui/cursor" with
// hot spots from cursor.csv, the animation of the current kind, the short wait
// animation, the scene-exit arrows and the hint box beside the pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/process.h"
#include "gui/page_manager.h"

class CCursor {
 public:
  static constexpr const char16_t* kSheetFolder = u"data/gui/cursor";
  static constexpr const char16_t* kHotSpotTable = u"data/gui/cursor/cursor.csv";
  static constexpr int kExitArrowHotSpot = 26;
  // Hot spots of cursor.csv lie within 0..kMaxHotSpot on both axes.
  static constexpr int kMaxHotSpot = 255;

  CCursor();
  CCursor(const CCursor&) = delete;
  CCursor& operator=(const CCursor&) = delete;

  // Loads the sheet and the hot-spot table; false when the sheet is missing
  // (a missing table only logs).
  bool Load();
  // Reads the hot-spot table cursor.csv (archive of the sheet, else the loose
  // file) in place of the hot spots held; false (logged) when neither opens.
  bool LoadHotSpots();
  // Hot spot of a picture index; 0, 0 for an index the table has no row for.
  int32_t HotSpotX(int32_t index) const;
  int32_t HotSpotY(int32_t index) const;
  // Kind name (pictures "<kind>%04d.png") and hot-spot index; the frame stays.
  void SetCursor(const std::u16string& kind, int32_t hotSpot);
  uint16_t GetActionCode() const { return mActionCode; }
  void SetActionCode(uint16_t code) { mActionCode = code; }
  // The action code of edge scrolling.
  static constexpr uint16_t kScrollCode = 111;
  bool IsScrolling() const { return mActionCode == kScrollCode; }
  // Who decided the cursor of this frame: 0 free (reset at the end of every
  // game frame), 1 nothing decided and the cursor layer draws none, 2 decided
  // (later hover code leaves it and the cursor layer draws it).
  void SetClaim(int32_t claim) { mClaim = claim; }
  int32_t GetClaim() const { return mClaim; }
  // A copy of the current kind name.
  std::u16string GetName() const { return mKind; }
  void SetCell(float x, float y) {
    mCellX = x;
    mCellY = y;
  }
  float GetX() const { return mCellX; }
  float GetY() const { return mCellY; }

  // Follows the engine mouse; marks the next animation frame due every 0.05 s.
  void Update();
  // Draws the current kind at the mouse (alpha16: 16 = opaque).
  void Draw(int alpha16);
  void StartWaitAnimation();
  void DrawWaitAnimation(int alpha16);
  // The arrow of a scene exit in direction 1, 3, 7 or 9.
  void DrawExitArrow(int32_t x, int32_t y, int32_t alpha, int32_t direction);
  // The word-wrapped hint box above and right of the mouse, kept on screen.
  void DrawHint(const char16_t* text, int32_t maxWidth);
  // Frees the sheet and the hot-spot tables.
  void Release();

  // Called every 0.04 s by the cursor synchronisation.
  void SetClock(double time) { mClock = time; }
  double GetClock() const { return mClock; }

  int32_t GetMouseX() const { return mMouseX; }
  int32_t GetMouseY() const { return mMouseY; }
  int32_t GetFrame() const { return mFrame; }
  int32_t GetWaitFrame() const { return mWaitFrame; }
  const std::u16string& GetKind() const { return mKind; }
  int32_t GetHotSpot() const { return mHotSpot; }
  size_t GetHotSpotCount() const { return mHotSpotX.size(); }
  CPageManager& GetSheet() { return mSheet; }

 private:
  float mCellX = 0.0f;
  float mCellY = 0.0f;
  uint16_t mActionCode = 0;
  std::u16string mKind;
  CPageManager mSheet;
  int32_t mMouseX = 0;
  int32_t mMouseY = 0;
  int32_t mFrame = 0;
  int32_t mHotSpot = 0;
  std::vector<int32_t> mHotSpotX;
  std::vector<int32_t> mHotSpotY;
  int32_t mWaitFrame = 0;
  nUtil::cTimer mFrameTimer;
  nUtil::cTimer mWaitTimer;
  bool mAdvanceFrame = true;
  double mClock = 0.0;
  int32_t mClaim = 0;
};

// The one cursor, created on first use.
CCursor& GetCursor();
