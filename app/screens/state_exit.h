// The last state of a run: when the game has been finished it scrolls the
// credits ("credits.txt" in the configured language) upward in two columns
// over a background picture until they have passed or Escape is pressed;
// otherwise it ends at once, which ends the game loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/process.h"

class iTexture;

class cStateExit : public iProcess {
 public:
  // Limits of the credits text: the whole text, the lines, one line.
  static constexpr size_t kMaxTextUnits = 4095;
  static constexpr size_t kMaxLines = 256;
  static constexpr size_t kMaxLineUnits = 255;
  // Pixels between two credits rows; scroll step and its period.
  static constexpr int kRowHeight = 35;
  static constexpr int kScrollPixels = 2;
  static constexpr double kScrollPeriodMs = 66.0;

  cStateExit() : iProcess(u"cStateExit") {}
  virtual ~cStateExit();
  cStateExit(const cStateExit&) = delete;
  cStateExit& operator=(const cStateExit&) = delete;

  bool Init(void* arg) override;
  // One frame; false ends the state. arg: the cPPApp.
  bool Update(void* arg) override;
  // The current scene becomes 0; pictures still held are freed.
  void Exit(void* arg) override;

  // Reads the credits text and the background for the screen width.
  void LoadCredits();
  // Draws one page of credits; true once the text has scrolled away.
  bool DrawCredits();

  const std::vector<std::u16string>& GetLines() const { return mLines; }
  int GetScroll() const { return mScroll; }
  bool IsLoaded() const { return mLoaded != 0; }
  iTexture* GetBackground(int widthClass) const { return mBackground[widthClass]; }
  // 0 for 1024, 1 for 1280, 2 for any other width.
  static int WidthClass(int width);

 private:
  void FreePictures(int widthClass);

  double mLastTick = 0.0;
  uint8_t mLoaded = 0;
  std::u16string mCreditsText;
  std::vector<std::u16string> mLines;
  int mScroll = 0;
  iTexture* mBackground[3] = {};
  iTexture* mForeground[3] = {};
};
