// A one-line screen text that appears letter by letter with a blinking box
// behind the last letter, stays for a while once complete and then fades out.
// Every time step is smoothed over the last eight frames and kept within
// 0.01 .. 0.1 s.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "quillonu/color.h"

class iFont;

namespace Scene {

class cTypewriterText {
 public:
  // Times in milliseconds.
  cTypewriterText(std::u16string text, iFont* font, int blinkMs, int letterMs, int holdMs);
  // The line of a scene entry: the text "N/A"; the two numbers are not used.
  cTypewriterText(int, int, iFont* font, int blinkMs, int letterMs, int holdMs);

  void Update();
  void Draw() const;
  void SetPosition(int x, int y);

  const std::u16string& GetShownText() const { return mShown; }
  const std::u16string& GetText() const { return mText; }
  unsigned GetRevealed() const { return mRevealed; }
  int GetBlinkPhase() const { return mBlinkPhase; }
  double GetHoldTime() const { return mHold; }
  double GetSmoothedStep() const { return mSampleSum / kSamples; }
  uint32_t GetAlpha() const { return mColor.value >> 24; }
  bool IsDone() const { return mDone; }
  int GetX() const { return mX; }
  int GetY() const { return mY; }
  // The box behind the last letter: left, top, right, bottom.
  std::array<float, 4> GetBox() const { return {mBox[0], mBox[1], mBox[2], mBox[5]}; }

 private:
  static constexpr int kSamples = 8;
  static constexpr int kBoxSize = 30;
  void PlaceBox(float x, float y);
  void RevealNext();
  int FontSize() const;

  int mX = 150;
  int mY = 0;
  std::array<float, 12> mBox = {};  // two triangles of (x, y) points
  double mBlinkPeriod = 0.0;
  double mBlinkTimer = 0.0;
  int mBlinkPhase = 1;
  std::array<double, kSamples> mSamples = {};
  double mSampleSum = 0.0;
  int mSampleIndex = 0;
  double mLastTime = 0.0;
  double mLetterDelay = 0.0;
  double mLetterTimer = 0.0;
  double mHold = 0.0;
  std::u16string mText;
  std::u16string mShown;
  unsigned mRevealed = 0;
  ArgbColor mColor{0xFFFFFF7Du};
  iFont* mFont = nullptr;
  bool mDone = false;
};

}  // namespace Scene
