/*
 * Shows loading progress by redrawing from inside the load itself. Progress calls clamp the value
 * and go through Redraw, which first asks whether this pair of scenes gets a screen, then lets a
 * trip take a step and draws one of the two forms. The constructor picks the pictures, works out
 * the trip and registers the object as the one GetLoadingScreen returns. mDone is what ends the
 * wait in RunToEnd: it is set by the last dot of a trip, by a full bar, by a pair of scenes
 * without a screen or by the time limit.
 */
#include "app/screens/loading_screen.h"

#include <cmath>
#include <cstdlib>

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/files/file_manager.h"
#include "app/shell/game_app.h"
#include "app/files/log.h"
#include "app/shell/process.h"
#include "app/shell/text_colors.h"
#include "gamedata/game_data.h"
#include "platform/clock.h"
#include "platform/text/text.h"
#include "quillonu/font.h"
#include "quillonu/graphics_device.h"
#include "quillonu/renderer.h"

namespace {

cLoadingScreen* gCurrentLoadingScreen = nullptr;

struct Route {
  int type;
  const char* from;
  const char* to;
};

// The names are compared exactly with CountryRecord::mName, so their spelling here has to match
// the country data.
constexpr Route kRoutes[] = {
    {1, "london", "usa"},     {2, "usa", "london"},     {3, "london", "japan"},   {4, "japan", "london"},
    {5, "london", "germany"}, {6, "germany", "london"}, {9, "london", "egypet"},  {10, "egypet", "london"},
    {11, "london", "mexico"}, {12, "mexico", "london"},
};

// Map point of a country for a screen width: the first countries row with
// that key and name; (0, 0) when there is none.
cLoadingScreen::Point CountryPoint(int key, const char* name) {
  for (const CountryRecord& c : GetGameData().mCountries) {
    if (c.mKey == key && c.mName == name) return {double(c.mX), double(c.mY)};
  }
  return {};
}

const Route* FindRoute(int type) {
  for (const Route& r : kRoutes) {
    if (r.type == type) return &r;
  }
  return nullptr;
}

// A picture file as a texture, loaded with the colour key off. `background`
// also logs a file that opened but gave no texture.
TextureRef LoadPicture(const char16_t* path, bool background) {
  bool opened = false;
  iTexture* texture = LoadPictureFile(path, &opened);
  if (!texture) {
    if (opened && background) GetLog().Write(u" +++++  IMAGE from load_screens %s not found!", path);
    return TextureRef();
  }
  return TextureRef(texture);
}

// A width outside these three gives null, and the screen is then drawn without a background.
const char16_t* ByWidth(int width, const char16_t* w1024, const char16_t* w1280, const char16_t* w1440) {
  switch (width) {
    case 1024: return w1024;
    case 1280: return w1280;
    case 1440: return w1440;
    default: return nullptr;
  }
}

void DrawWhole(iTexture* texture, int x, int y, int w, int h) {
  gRenderer2D->SetTexture(texture);
  gRenderer2D->DrawTextureRegion(0, 0, x, y, w, h);
}

}  // namespace

cLoadingScreen* GetLoadingScreen() { return gCurrentLoadingScreen; }

cLoadingScreen::cLoadingScreen(int travelType) : mTravelType(travelType) {
  LoadPictures();
  if (travelType != -1) {
    if (const Route* route = FindRoute(travelType)) {
      int key = GetConfig().mScreenWidth;
      mFrom = CountryPoint(key, route->from);
      mTo = CountryPoint(key, route->to);
      mHasRoute = true;
    }
    mCurrent = mFrom;
    // The longer axis decides the number of steps. For 230 by 100 pixels, 230 / 22 gives 10 and
    // 100 / 22 gives 4, so the trip has 10 steps of 23 by 10 pixels each.
    int stepsX = int(std::fabs(mFrom.x - mTo.x) / kStepPixels);
    int stepsY = int(std::fabs(mFrom.y - mTo.y) / kStepPixels);
    mSteps = stepsX > stepsY ? stepsX : stepsY;
    // Two points closer than one step apart (or no route at all) make a trip
    // of no steps; it ends with the load instead of dividing by zero.
    if (mSteps > 0) mStep = {(mTo.x - mFrom.x) / mSteps, (mTo.y - mFrom.y) / mSteps};
  }
  gCurrentLoadingScreen = this;
  mDone = 0;
  mLastStepTime = GetFrameTimer().GetTime();
  mTrail.clear();
  mStepIndex = 0;
}

cLoadingScreen::~cLoadingScreen() {
  // A newer screen may have registered itself in the meantime, and its pointer must stay.
  if (gCurrentLoadingScreen == this) gCurrentLoadingScreen = nullptr;
  mTrail.clear();
  ReleaseImages();
}

void cLoadingScreen::LoadPictures() {
  int width = GetConfig().mScreenWidth;
  if (mTravelType == -1) {
    if (const char16_t* bg = ByWidth(width, u"data/gui/images/first1024.dds", u"data/gui/images/first1280.dds",
                                     u"data/gui/images/first1440.dds")) {
      mBackground = LoadPicture(bg, true);
    }
    mLogo = LoadPicture(u"data/gui/images/menu_loading_logo.dds", false);
    mBarFrame = LoadPicture(u"data/gui/images/menu_loading_balken1.dds", false);
    mBarFill = LoadPicture(u"data/gui/images/menu_loading_balken2.dds", false);
  } else {
    if (const char16_t* map = ByWidth(width, u"data/gui/images/map1024.dds", u"data/gui/images/map1280.dds",
                                      u"data/gui/images/map1440.dds")) {
      mBackground = LoadPicture(map, true);
    }
    mTrailPoint = LoadPicture(u"data/gui/images/point2.png", false);
    mTargetPoint = LoadPicture(u"data/gui/images/point1.png", false);
  }
  gRenderer2D->SetColor(0xFFFFFFFFu);
}

void cLoadingScreen::ReleaseImages() {
  mBackground.Release();
  mLogo.Release();
  mBarFrame.Release();
  mBarFill.Release();
  mTrailPoint.Release();
  mTargetPoint.Release();
}

void cLoadingScreen::SetProgress(int value) {
  mValue = value < 0 ? 0 : (value > mTotal ? mTotal : value);
  Redraw();
}

void cLoadingScreen::Advance(int count) { SetProgress(mValue + (count > 1 ? count : 1)); }

bool cLoadingScreen::IsShownForScenes() {
  cGameData& game = GetGameData();
  if (game.mLoadSavedGame) return true;
  int current = game.GetCurrentScene();
  int last = game.GetLastScene();
  // Unless a saved game is loading, going from scene 158 to 202, 302 and so on up to 702 shows the
  // screen, and so does the way back to 158 from a scene above 200. Going from 158 to 203 or 802
  // does not.
  if (last == 158 && current % 100 == 2 && current >= 202 && current <= 702) return true;
  return current == 158 && last > 200;
}

// The first dot lies on mFrom and the last one a step short of mTo, as the index is used before it
// is raised. With 10 steps the dots use indexes 0 to 9, and the tenth call sets mDone.
void cLoadingScreen::TravelStep() {
  mCurrent = {mFrom.x + mStepIndex * mStep.x, mFrom.y + mStepIndex * mStep.y};
  ++mStepIndex;
  if (mStepIndex == mSteps) mDone = 1;
  mTrail.push_back(mCurrent);
}

void cLoadingScreen::Redraw() {
  if (!IsShownForScenes()) {
    mDone = 1;
    return;
  }
  bool travel = mTravelType != -1;
  if (travel && !mDone && mSteps > 0) {
    // The main loop does not run during a load: the screen ticks the clock itself.
    cFrameTimer& timer = GetFrameTimer();
    timer.Tick();
    double now = timer.GetTime();
    // At most one dot per redraw: after a long gap between progress reports the wait starts again
    // from now, with no catching up.
    if (now - mLastStepTime > kStepSeconds) {
      mLastStepTime = now;
      TravelStep();
    }
  }
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0);
  gGraphicsDevice->BeginScene();
  gRenderer2D->SetDepth(2.0f);
  if (travel) DrawTravel();
  else DrawPlain();
  gGraphicsDevice->EndScene();
  gGraphicsDevice->Present();
  // A screen without a trip to show is done once the load is complete.
  if ((!travel || mSteps == 0) && mValue >= mTotal) mDone = 1;
}

void cLoadingScreen::DrawPlain() {
  const int W = GetConfig().mScreenWidth;
  const int H = GetConfig().mScreenHeight;
  if (iTexture* bg = mBackground.Get()) {
    gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
    gRenderer2D->SetColor(0xFFFFFFFFu);
    RECT screen{0, 0, W, H};
    gRenderer2D->SetTexture(bg);
    gRenderer2D->DrawTexture(nullptr, &screen, nullptr, 0.0f);
    if (iTexture* logo = mLogo.Get()) DrawWhole(logo, W / 2 - 394, H / 5, 788, 303);
  }
  // Half of the bar's 659 pixels is 329, which centres it. At a height of 768, H / 5 is 153 and
  // the bar's top is at 462.
  const int barX = W / 2 - 329;
  const int barY = H - 2 * (H / 5);
  gRenderer2D->SetColor(0xFFFFFFFFu);
  if (iTexture* frame = mBarFrame.Get()) DrawWhole(frame, barX, barY, 659, 63);
  // Both conversions cut off the fraction: 1 of 3 gives 33 percent, and 33 * 659 / 100 gives 217
  // pixels. SetTotal keeps mTotal at 1 or more, so the division is by a positive number.
  const int percent = int(float(mValue) / float(mTotal) * 100.0f);
  const int fill = percent * 659 / 100;
  if (iTexture* bar = mBarFill.Get()) DrawWhole(bar, barX, barY, fill, 63);

  if (!gFont16Bold) return;  // the bar without its percentage
  std::u16string text = txt::FormatW(u"%s: %3d%%", mCaption.c_str(), percent);
  int size[2] = {0, 0};
  gFont16Bold->MeasureText(text.c_str(), size);
  const int ty = H - 2 * (H / 5) - 20;
  const int x = W / 2 - size[0] / 2;
  const int y = ty - 10 - size[1] / 2;
  gRenderer2D->SetColor(MakeColor(255, 0, 0, 40));
  gRenderer2D->DrawFontText(gFont16Bold, x + 2, y + 2, text.c_str(), TextAlign::Left);
  gRenderer2D->SetColor(MakeColor(255, 185, 203, 253));
  gRenderer2D->DrawFontText(gFont16Bold, x, y, text.c_str(), TextAlign::Left);
}

void cLoadingScreen::DrawTravel() {
  const int W = GetConfig().mScreenWidth;
  const int H = GetConfig().mScreenHeight;
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  gRenderer2D->SetColor(0xFFFFFFFFu);
  if (iTexture* map = mBackground.Get()) {
    RECT screen{0, 0, W, H};
    gRenderer2D->SetTexture(map);
    gRenderer2D->DrawTexture(nullptr, &screen, nullptr, 0.0f);
  }
  // A trip without a route has no points to mark.
  if (!mHasRoute) return;
  if (iTexture* pin = mTargetPoint.Get()) DrawWhole(pin, int(mTo.x), int(mTo.y), 35, 34);
  if (iTexture* dot = mTrailPoint.Get()) {
    for (const Point& p : mTrail) DrawWhole(dot, int(p.x), int(p.y), 25, 25);
  }
}

// A plain screen is done after one pass, while a trip needs more than half a second for each dot
// left: 10 steps take over 5 seconds. Past the limit mDone is set all the same, so a later IsDone
// does not keep a caller waiting.
bool cLoadingScreen::RunToEnd(double maxSeconds) {
  plat::iClock& clock = plat::GetClock();
  const double end = clock.Milliseconds() + maxSeconds * 1000.0;
  while (!IsDone()) {
    if (clock.Milliseconds() >= end) {
      GetLog().Warning(u"cLoadingScreen: the loading screen did not finish in time");
      mDone = 1;
      return false;
    }
    // Full progress is reported again in each pass because a trip moves on only through Redraw;
    // the sleep keeps the loop from spinning.
    SetProgress(mTotal);
    if (!IsDone()) clock.Sleep(10.0);
  }
  return true;
}
