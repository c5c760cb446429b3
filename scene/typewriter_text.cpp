/*
 * Update advances the text by one smoothed time step per call and Draw only reads the result. The
 * blink timer runs throughout, while the text passes through three stages in order: revealing,
 * holding, fading. Once the fade ends, Update returns at once. The box follows the measured width
 * of the shown letters.
 */
#include "scene/typewriter_text.h"

#include <algorithm>

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/process.h"
#include "quillonu/font.h"
#include "quillonu/renderer.h"

namespace Scene {

cTypewriterText::cTypewriterText(std::u16string text, iFont* font, int blinkMs, int letterMs, int holdMs)
    : mBlinkPeriod(blinkMs / 1000.0),
      mLetterDelay(letterMs / 1000.0),
      mHold(holdMs / 1000.0),
      mText(std::move(text)),
      mFont(font) {
  mY = GetConfig().GetHeight() - 200;
  PlaceBox(float(mX), float(mY + FontSize() - kBoxSize));
  mSamples.fill(0.02);
  // The sum must match the filled samples, since Update only adjusts it by differences.
  mSampleSum = 0.02 * kSamples;
  mLastTime = GetFrameTimer().GetTime();
}

cTypewriterText::cTypewriterText(int, int, iFont* font, int blinkMs, int letterMs, int holdMs)
    : cTypewriterText(u"N/A", font, blinkMs, letterMs, holdMs) {}

int cTypewriterText::FontSize() const { return mFont ? mFont->GetSize() : 0; }

void cTypewriterText::PlaceBox(float x, float y) {
  const float x1 = x + kBoxSize, y1 = y + kBoxSize;
  // GetBox reads the right edge from index 2 and the bottom from index 5, so this corner order
  // matters.
  mBox = {x, y, x1, y, x1, y1, x, y, x1, y1, x, y1};
}

void cTypewriterText::RevealNext() {
  ++mRevealed;
  mShown = mText.substr(0, mRevealed);
  int size[2] = {0, 0};
  if (mFont) mFont->MeasureText(mShown.c_str(), size);
  PlaceBox(float(mX + size[0]), float(mY + FontSize() - kBoxSize));
}

void cTypewriterText::Update() {
  if (mDone) return;
  const double now = GetFrameTimer().GetTime();
  const double dt = std::clamp(now - mLastTime, 0.01, 0.1);
  // The new step replaces the oldest one: a first step of 0.1 makes the sum 0.16 + 0.1 - 0.02 =
  // 0.24, an average of 0.03.
  mSampleSum += dt - mSamples[size_t(mSampleIndex)];
  mSamples[size_t(mSampleIndex)] = dt;
  mSampleIndex = (mSampleIndex + 1) % kSamples;
  const double step = mSampleSum / kSamples;

  mBlinkTimer += step;
  if (mBlinkTimer > mBlinkPeriod) {
    mBlinkTimer -= mBlinkPeriod;
    mBlinkPhase ^= 1;
  }
  if (mRevealed < mText.size()) {
    mLetterTimer += step;
    if (mLetterTimer > mLetterDelay) {
      // The surplus carries over: with a 50 ms delay and 0.02 s steps, the third call reveals a
      // letter and keeps 0.01.
      mLetterTimer -= mLetterDelay;
      RevealNext();
    }
  } else if (mHold > 0.0) {
    mHold -= step;
  } else {
    // The cast truncates, so 0.02 takes off 2. The smallest step, 0.01, still takes off 1, so the
    // fade always ends.
    const int alpha = int(mColor.value >> 24) - int(step * 128.0);
    // The last positive alpha stays when the fade ends.
    if (alpha <= 0) mDone = true;
    else mColor.value = (mColor.value & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
  }
  mLastTime = now;
}

void cTypewriterText::Draw() const {
  if (!gRenderer2D) return;
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  const uint32_t rgb = mColor.value & 0x00FFFFFFu;
  gRenderer2D->SetColor(ArgbColor(rgb | (((mColor.value >> 24) / 16) << 24)));
  gRenderer2D->DrawFontText(mFont, mX, mY, mShown.c_str(), 0);
  if (mBlinkPhase == 0) gRenderer2D->SetColor(ArgbColor(rgb));
}

void cTypewriterText::SetPosition(int x, int y) {
  mX = x;
  mY = y;
  if (mRevealed > 0) {
    // Stepping back lets RevealNext show the same letters again and place the box from the new
    // position.
    --mRevealed;
    RevealNext();
  } else {
    PlaceBox(float(mX), float(mY + FontSize() - kBoxSize));
  }
}

}  // namespace Scene
