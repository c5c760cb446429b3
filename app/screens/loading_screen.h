// The picture shown while a scene loads: the plain form (background, logo,
// progress bar with caption and percentage) or the travel form (a world map on
// which a row of dots moves from one country to another). Every progress
// report redraws and presents the whole screen when the screen is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/page_manager.h"

class cLoadingScreen {
 public:
  struct Point {
    double x = 0.0;
    double y = 0.0;
  };
  // Seconds between two dots of a trip.
  static constexpr double kStepSeconds = 0.5;
  // Pixels per step along the longer axis.
  static constexpr int kStepPixels = 22;

  // travelType -1: the plain form; 1..12: a trip (7 and 8 have no route).
  explicit cLoadingScreen(int travelType);
  ~cLoadingScreen();
  cLoadingScreen(const cLoadingScreen&) = delete;
  cLoadingScreen& operator=(const cLoadingScreen&) = delete;

  void SetCaption(const std::u16string& caption) { mCaption = caption; }
  void SetTotal(int total) { mTotal = total > 1 ? total : 1; }
  // Clamps to 0..total and redraws.
  void SetProgress(int value);
  // Advances by at least one and redraws.
  void Advance(int count);
  void ReleaseImages();
  // Draws and presents one frame, or marks the screen done when it is not
  // shown for this pair of scenes.
  void Redraw();
  // Reports full progress until the screen is done (a trip has reached its
  // end), for at most maxSeconds of real time. True when it got done.
  bool RunToEnd(double maxSeconds = 30.0);

  bool IsDone() const { return mDone != 0; }
  int GetValue() const { return mValue; }
  int GetTotal() const { return mTotal; }
  int GetTravelType() const { return mTravelType; }
  bool HasRoute() const { return mHasRoute; }
  int GetSteps() const { return mSteps; }
  int GetStepIndex() const { return mStepIndex; }
  const std::vector<Point>& GetTrail() const { return mTrail; }
  Point GetFrom() const { return mFrom; }
  Point GetTo() const { return mTo; }
  Point GetStep() const { return mStep; }
  // Whether the screen is drawn for the current pair of scenes.
  static bool IsShownForScenes();

 private:
  void LoadPictures();
  void TravelStep();
  void DrawPlain();
  void DrawTravel();

  std::u16string mCaption;
  TextureRef mBackground;
  TextureRef mLogo;
  TextureRef mBarFrame;
  TextureRef mBarFill;
  TextureRef mTrailPoint;
  TextureRef mTargetPoint;
  int mTotal = 1;
  int mValue = 0;
  std::vector<Point> mTrail;
  int mTravelType = -1;
  double mLastStepTime = 0.0;
  Point mFrom;
  Point mTo;
  Point mCurrent;
  Point mStep;
  int mSteps = 0;
  int mStepIndex = 0;
  uint8_t mDone = 0;
  bool mHasRoute = false;
};

// The loading screen that exists now, or null.
cLoadingScreen* GetLoadingScreen();
