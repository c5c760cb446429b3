/*
 * Turns positions on the cell grid into facing directions, pixel offsets and walking steps.
 * StartNextSegment joins these: it reads the next path point, turns the person and its clip, then
 * divides the distance by the speed UpdateSpeed left. A speed change therefore affects only
 * segments started afterwards.
 */
#include "character/character_movement.h"

#include <cmath>

int DirectionFromVector(float toX, float toY, float fromX, float fromY) {
  const float dx = toX - fromX, dy = toY - fromY;
  // Both axis cases return early, which keeps dy / dx from dividing by zero. Two equal points give
  // 14.
  if (dy == 0.0f) return dx >= 0.0f ? 14 : 6;
  if (dx == 0.0f) return dy > 0.0f ? 2 : 10;
  float a = std::atan(dy / dx) * 57.29578f;
  if (dx > 0 && dy > 0) {
    // atan covers only -90 to 90 degrees, so each quadrant is shifted into 0 to 360 with y
    // flipped. From (0, 0) to (1, 1) gives 45, then 315, which is direction 0.
    a = 360.0f - a;
  } else if (dx < 0 && dy > 0) {
    a = 180.0f - a;
  } else if (dx > 0 && dy < 0) {
    a = 0.0f - a;
  } else {
    a = 180.0f - a;
  }
  if (a >= 326.125f && a < 348.375f) return 15;
  if (a >= 348.375f || a < 11.125f) return 14;
  if (a < 33.375f) return 13;
  if (a < 56.125f) return 12;
  if (a < 78.375f) return 11;
  if (a < 101.125f) return 10;
  if (a < 123.375f) return 9;
  if (a < 146.125f) return 8;
  if (a < 168.375f) return 7;
  if (a < 191.0f) return 6;
  if (a < 213.375f) return 5;
  if (a < 236.125f) return 4;
  if (a < 258.375f) return 3;
  if (a < 281.125f) return 2;
  if (a < 303.375f) return 1;
  return 0;
}

void CellFractionToPixel(float x, float y, int& px, int& py) {
  const float fx = x - std::floor(x), fy = y - std::floor(y);
  px = static_cast<int>((fx - fy) * 40.0f + 40.0f);
  py = static_cast<int>((fx + fy) * 20.0f + 49.0f);
}

float GetDistance(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

CharacterMovement::CharacterMovement() : mClipPlayer(std::make_unique<cClipPlayer>()) { RefreshPixelOffset(); }

ClipHandle& CharacterMovement::GetClipHandle(int state) {
  if (state < 0 || state >= kClipStates) state = 0;
  return mClipHandles[static_cast<size_t>(state)];
}

CharacterMovement::~CharacterMovement() = default;

void CharacterMovement::StopWalking() {
  // Saved before the overwrite; a second call in a row stores 2 here.
  mPreviousMotionMode = mMotionMode;
  mAnimationState = 0;
  mMotionMode = 2;
}

void CharacterMovement::UpdateSpeed(int frameCount) {
  mSpeed = frameCount > 0 ? 1.0f / static_cast<float>(frameCount) : kDefaultSpeed;
  if (mAnimationState == 2) mSpeed *= kRunFactor;
}

bool CharacterMovement::SetDirection(int direction) {
  if (direction < 0 || direction > 15) return false;
  mDirection = direction;
  return mClipPlayer->SetSequence(direction);
}

void CharacterMovement::StartNextSegment() {
  if (mPathX.empty()) return;
  const float px = mPathX.back(), py = mPathY.back();
  TurnToward(px, py);
  const float distance = GetDistance(px, py, mX, mY);
  // Rounding down stretches the steps so that they end on the point: 1.3 cells at speed 0.125 make
  // 10 steps of 0.13.
  mStepCount = mSpeed > 0.0f ? static_cast<int>(std::floor(distance / mSpeed)) : 0;
  mStepCounter = 0;
  if (mStepCount > 0) {
    mStepX = (px - mX) / static_cast<float>(mStepCount);
    mStepY = (py - mY) / static_cast<float>(mStepCount);
  } else {
    mStepX = mStepY = 0.0f;
  }
  mPathX.pop_back();
  mPathY.pop_back();
}
