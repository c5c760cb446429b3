// Where a person stands on the scene's cell grid, where it walks, how fast, and
// which of the 16 directions it faces. Positions are float cells: the integer
// part names the cell, cell centres are at + 0.5. A planned walk is a list of
// points whose last element is the next point to walk to.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "character/clips/clip_handle.h"
#include "character/clips/clip_player.h"

namespace Scene {
class cMap;
}

// Facing direction 0..15 of the vector from (fromX, fromY) to (toX, toY): one
// direction per 22.5-degree sector of the angle of (dx, -dy); 14 faces +x,
// 10 faces -y, 6 faces -x and 2 faces +y.
int DirectionFromVector(float toX, float toY, float fromX, float fromY);
// Pixel offset of a point inside its cell's diamond.
void CellFractionToPixel(float x, float y, int& px, int& py);
// Straight-line distance of two points.
float GetDistance(float x1, float y1, float x2, float y2);

class CharacterMovement {
 public:
  // Cells per frame while no clip has given a frame count.
  static constexpr float kDefaultSpeed = 1.0f / 8.0f;
  static constexpr float kRunFactor = 1.8f;

  CharacterMovement();
  ~CharacterMovement();
  CharacterMovement(const CharacterMovement&) = delete;
  CharacterMovement& operator=(const CharacterMovement&) = delete;

  float GetX() const { return mX; }
  float GetY() const { return mY; }
  void SetPosition(float x, float y) { mX = x, mY = y; }
  float GetDestinationX() const { return mDestinationX; }
  float GetDestinationY() const { return mDestinationY; }
  void SetSavedPoint(float x, float y) { mSavedX = x, mSavedY = y; }
  float GetSavedX() const { return mSavedX; }
  float GetSavedY() const { return mSavedY; }
  int GetAnimationState() const { return mAnimationState; }
  void SetAnimationState(int state) { mAnimationState = state; }
  static bool IsWalkingMode(int animationState) { return animationState == 1 || animationState == 2; }
  bool IsWalking() const { return IsWalkingMode(mAnimationState); }
  // Ends the walking posture; the path stays (see Character::ClearPath).
  void StopWalking();
  // The motion and posture a stop ended are not taken up again when a speech
  // line ends (Character::ShowSpeechText brings back the saved ones).
  void ForgetStoppedMotion() { mPreviousMotionMode = mMotionMode, mSavedAnimationState = mAnimationState; }

  // Speed from the frame count of the walk clip's sequence: one walk cycle
  // covers one cell; running is kRunFactor faster. 0 frames keeps the default.
  void UpdateSpeed(int frameCount);
  float GetSpeed() const { return mSpeed; }

  int GetDirection() const { return mDirection; }
  // Stores a direction 0..15 (others are refused) and shows that sequence of
  // the clip; false when refused or the clip has no such sequence.
  bool SetDirection(int direction);
  bool TurnToward(float x, float y) { return SetDirection(DirectionFromVector(x, y, mX, mY)); }

  void SetDrawOffset(int x, int y) { mDrawOffsetX = x, mDrawOffsetY = y; }
  int GetPixelOffsetX() const { return mPixelOffsetX; }
  int GetPixelOffsetY() const { return mPixelOffsetY; }
  void RefreshPixelOffset() { CellFractionToPixel(mX, mY, mPixelOffsetX, mPixelOffsetY); }
  int GetDrawX() const { return mScreenX; }
  int GetDrawY() const { return mScreenY; }
  void SetScreenPosition(int x, int y) { mScreenX = x, mScreenY = y; }

  // The planned walk.
  bool HasPath() const { return !mPathX.empty(); }
  const std::vector<float>& GetPathX() const { return mPathX; }
  const std::vector<float>& GetPathY() const { return mPathY; }
  void ClearPathPoints() {
    mPathX.clear();
    mPathY.clear();
  }
  // Takes the next path point as the segment to walk: turns toward it and
  // splits the way into steps of the current speed.
  void StartNextSegment();

  // ---- path requests (one shared search workspace, see path_finder.h) -------
  // Plans a walk from the position to the destination: the strictest walk
  // rules first, then two looser ones. True when the path holds a walk: the
  // destination first, then cell centres back toward the person. A
  // destination within 0.2 of the position, in cell column 0 or outside the
  // grid, or a position outside the grid, gives false and an empty path.
  bool RequestPath(float destX, float destY, int personId);
  // One strict search that leaves the path alone (a probe for a random walk).
  bool CanReach(float destX, float destY, int personId);
  // A path of the destination alone, whatever lies between.
  void SetStraightPath(float destX, float destY);
  // Rebuilds the shared walkability grid for one search at strictness 2
  // (standing persons, places, foreign terrain blocked), 1 or 0 (walk flags
  // only).
  void BuildWalkGrid(float destX, float destY, int personId, int strictness);
  // One frame of walking; true when the walk is over (no point left, or the
  // next point lies on a cell that cannot be walked on).
  bool StepAlongPath(int personId);
  // Another walking person (not the hero) on this cell faces the same way
  // within 15 pixels of this one.
  bool IsFollowingWalker(int personId) const;

  Scene::cMap* GetLevel() const { return mLevel; }
  void SetLevel(Scene::cMap* level) { mLevel = level; }
  int GetOwnerId() const { return mOwnerId; }
  void SetOwnerId(int id) { mOwnerId = id; }

  void LogPathNotFound(float destX, float destY) const;

  // ---- clips ------------------------------------------------------------------
  static constexpr int kClipStates = 140;
  cClipPlayer& GetClipPlayer() { return *mClipPlayer; }
  const cClipPlayer& GetClipPlayer() const { return *mClipPlayer; }
  // The clip handle of an animation state (states outside 0..139 share 0).
  ClipHandle& GetClipHandle(int state);
  ClipHandle* GetCurrentClipHandle() const { return mCurrentClip; }
  const std::string& GetClipName() const { return mClipName; }

  // ---- data (the save game and the movement code of Character read them) ----
  Scene::cMap* mLevel = nullptr;  // not owned
  std::vector<float> mPathX, mPathY;
  int mAnimationState = 0;
  int mSavedAnimationState = 0;
  int mMotionMode = 2;
  int mPreviousMotionMode = 2;
  int mOwnerId = 0;
  bool mPathEnded = false;
  float mX = 0.0f, mY = 0.0f;
  float mDestinationX = 0.0f, mDestinationY = 0.0f;
  int mDirection = 0;
  int mDrawOffsetX = 0, mDrawOffsetY = 0;
  int mScreenX = 0, mScreenY = 0;
  int mPixelOffsetX = 0, mPixelOffsetY = 0;
  int mStepCount = 0;
  float mSpeed = kDefaultSpeed;
  bool mSaveFlagA = false, mSaveFlagB = false;
  float mSavedX = 0.0f, mSavedY = 0.0f;
  int mStepCounter = 0;
  float mStepX = 0.0f, mStepY = 0.0f;
  bool mTrace = false;  // path requests make a straight path

  std::unique_ptr<cClipPlayer> mClipPlayer;
  std::array<ClipHandle, kClipStates> mClipHandles;
  ClipHandle* mCurrentClip = nullptr;
  std::string mClipName;          // the animation name of the moment, e.g. "waitstand"
  std::string mPreviousClipName;  // the one before the last clip choice
};
