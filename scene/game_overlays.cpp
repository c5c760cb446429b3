// The overlays of the running scene: the news ticker, the debug lines and
// the debug paint of places and exits with its cell diamonds and labels.
#include <algorithm>

#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_colors.h"
#include "app/shell/text_wrap.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "platform/text/text.h"
#include "quillonu/font.h"
#include "quillonu/renderer.h"
#include "scene/game_clock.h"
#include "scene/game_logic.h"
#include "scene/map_scroller.h"

namespace Scene {

namespace {

// Cells painted for one rectangle of the debug overlay at most.
constexpr int kMaxDebugCells = 1024;

// Gives 0 for a missing font or an empty text, so callers may measure without checking either
// first.
int TextWidth(iFont* font, const std::u16string& text) {
  if (!font || text.empty()) return 0;
  int size[2] = {0, 0};
  font->MeasureText(text.c_str(), size);
  return size[0];
}

}  // namespace

// Both sizes come from the map view once there is one; before that the configured size stands in,
// so the overlays can be laid out without a view.
int cGameLogic::ScreenWidth() const { return mView ? mView->GetScreenWidth() : GetConfig().GetWidth(); }
int cGameLogic::ScreenHeight() const { return mView ? mView->GetScreenHeight() : GetConfig().GetHeight(); }

// ---- news ticker ----------------------------------------------------------------

void cGameLogic::DrawNewsTicker() {
  cGameData& game = GetGameData();
  // With no news or no renderer the position does not advance either: the ticker moves only in
  // frames that draw it.
  if (!game.mNewsPending || !gRenderer2D) return;
  const int w = ScreenWidth(), h = ScreenHeight();
  FillRect(0.0f, float(h - 40), w, 40, 255, 0, 0, 100);
  // The inner band is inset 40 pixels at each side, the width of the end caps, and 4 pixels above
  // and below.
  FillRect(40.0f, float(h - 36), w - 80, 32, 255, 0, 0, 150);
  // Two pixels a frame to the left; off once the whole line has left the
  // screen (it is still drawn in that frame).
  game.mNewsIndex -= 2;
  if (game.mNewsIndex < -TextWidth(gFont13, game.mNewsText)) game.mNewsPending = 0;
  game.mNewsY = h - 30;
  gRenderer2D->SetColor(MakeColor(255, 200, 200, 255));
  if (gFont13) gRenderer2D->DrawFontText(gFont13, game.mNewsIndex, game.mNewsY, game.mNewsText.c_str(), TextAlign::Left);
  // The end caps cover the line where it enters and leaves.
  FillRect(float(w - 40), float(h - 40), 40, 40, 255, 0, 0, 100);
  FillRect(0.0f, float(h - 40), 40, 40, 255, 0, 0, 100);
}

// ---- debug lines ------------------------------------------------------------------

void cGameLogic::DrawDebugInfo() {
  cGameData& game = GetGameData();
  if (!GetConfig().mDebug || !gRenderer2D) return;
  // OnKeyQuickSave sets mStepCounter together with the thumbnail request, so the lines also stay
  // away while that counter is positive.
  if (game.mDialogOpen || game.mSpeechOpen || game.mContextOpen || game.mStepCounter > 0) return;
  const int scene = game.GetCurrentScene();
  std::u16string line1 =
      txt::FormatW(u"scene [%d] [%s] XY[%5.2f/%5.2f] center: [%d/%d]", scene, game.GetSceneName(scene).c_str(),
                   double(GetCursor().GetX()), double(GetCursor().GetY()), game.mListenerX, game.mListenerY);
  // UpdateHover resets mHoverPlace to -1 when it starts its search, so 0 is a real scene number
  // here and must pass the test.
  if (game.mHoverPlace >= 0)
    line1 += txt::FormatW(u" exit to [%d][%s]", game.mHoverPlace, game.GetSceneName(game.mHoverPlace).c_str());
  const cGameClock& clock = GetGameClock();
  const int vx = mView ? mView->GetViewX() : 0, vy = mView ? mView->GetViewY() : 0;
  const std::u16string line2 = txt::FormatW(u"game time: [%02d:%02d] examen %d  corner (%d/%d )", clock.GetPlayHours(),
                                            clock.GetPlayMinutes(), game.mCurrentExam, vx + 18, vy + 3);
  if (!gFont16Bold) return;
  const int h = ScreenHeight();
  gRenderer2D->SetColor(MakeColor(255, 255, 255, 0));
  gRenderer2D->DrawFontText(gFont16Bold, 130, h - 56, line1.c_str(), TextAlign::Left);
  gRenderer2D->DrawFontText(gFont16Bold, 130, h - 36, line2.c_str(), TextAlign::Left);
}

// ---- debug paint of places and exits ----------------------------------------

void cGameLogic::DrawCellDiamond(int x, int y, int red, int green, int blue) {
  // Only the top left corner of the 80 by 40 box is tested: a cell whose corner lies at x = -10 is
  // skipped whole, although part of it would reach the screen.
  if (x < 0 || x > ScreenWidth() || y < 0 || y > ScreenHeight()) return;
  // The two triangles share the vertical edge at x + 40 and together make the diamond.
  const int32_t leftX[3] = {x, x + 40, x + 40}, leftY[3] = {y + 20, y, y + 40};
  const int32_t rightX[3] = {x + 40, x + 80, x + 40}, rightY[3] = {y, y + 20, y + 40};
  FillTriangle(leftX, leftY, 105, red, green, blue);
  FillTriangle(rightX, rightY, 105, red, green, blue);
}

// The box grows upwards from y, 20 pixels a line. Two lines at y = 100 give a box from 60 to 105
// with the texts at 65 and 85. The renderer must exist; DrawDebugPlaces checks it.
void cGameLogic::DrawDebugLabel(int x, int y, const std::u16string& text, int maxWidth) {
  if (x < 0 || x > ScreenWidth() || y < 0 || y > ScreenHeight()) return;
  cGameData& game = GetGameData();
  // The wrapped lines land in the shared game data and replace what was there, so they must be
  // used before the next WrapText.
  WrapText(game, false, text.c_str(), maxWidth, gFont12);
  // The line count is kept apart from the array, so it is limited to the array's size before it
  // serves as an index bound.
  const int n = std::clamp(int(game.mWrappedLineCount), 0, int(game.mWrappedLines.size()));
  int widest = 0;
  for (int i = 0; i < n; ++i) widest = std::max(widest, TextWidth(gFont12, game.mWrappedLines[size_t(i)]));
  const int w = widest + 5;
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  FillRect(float(x + 40), float(y - 20 * n), w + 10, 20 * n + 5, 255, 200, 200, 255);
  gRenderer2D->SetColor(MakeColor(155, 55, 55, 0));
  DrawRectFrame(RECT{x + 40, y - 20 * n, x + 40 + w + 10, y + 5});
  gRenderer2D->SetColor(MakeColor(mAmbient.value >> 24, 50, 50, 150));
  if (!gFont12) return;
  for (int i = 0; i < n; ++i)
    gRenderer2D->DrawFontText(gFont12, x + 45, y - 20 * n + 5 + 20 * i, game.mWrappedLines[size_t(i)].c_str(),
                              TextAlign::Left);
}

// One cell further in x goes 40 pixels right and 20 down, one further in y 40 left and 20 down.
// The final -40 and -20 step from the cell's centre to its box corner. With the view at 10/10 and
// no pixel offset, cell 12/11 gives x = 0, y = 40. Needs mView.
void cGameLogic::DebugCellCorner(int cellX, int cellY, int& x, int& y) const {
  const int vx = mView->GetViewX(), vy = mView->GetViewY();
  x = 40 * ((cellX - cellY) - (vx - vy)) - 40 - mView->GetPixelX();
  y = 20 * ((cellX + cellY) - (vx + vy)) - 20 - mView->GetPixelY();
}

// Paints the single cell x/y first, then the rectangle with both its borders included. A rectangle
// with swapped borders paints nothing beyond that first cell.
void cGameLogic::PaintDebugCells(int x, int y, int x1, int y1, int x2, int y2, int red, int green, int blue) {
  int sx = 0, sy = 0;
  DebugCellCorner(x, y, sx, sy);
  DrawCellDiamond(sx, sy, red, green, blue);
  // A rectangle from a table may be huge: its first cells only.
  int painted = 0;
  for (int cy = y1; cy <= y2 && painted < kMaxDebugCells; ++cy) {
    // Cells off the screen count towards the limit too. A rectangle of 100 by 100 cells stops
    // after ten full rows and 24 cells of the next.
    for (int cx = x1; cx <= x2 && painted < kMaxDebugCells; ++cx, ++painted) {
      DebugCellCorner(cx, cy, sx, sy);
      DrawCellDiamond(sx, sy, red, green, blue);
    }
  }
}

// The colours tell the sorts apart: white for vip places, cyan for places of kind "r", green for
// kind "s", magenta for exits. mCurrentPlaceName is changed on the way and not put back.
void cGameLogic::DrawDebugPlaces() {
  if (!mView || !gRenderer2D) return;
  cGameData& game = GetGameData();
  const int scene = game.GetCurrentScene();
  int lx = 0, ly = 0;
  auto label = [&](int cellX, int cellY, const std::u16string& text) {
    DebugCellCorner(cellX, cellY, lx, ly);
    // Adding 20 sets the label at the cell's middle height; DrawDebugLabel itself moves 40 to the
    // right, to the centre column.
    DrawDebugLabel(lx, ly + 20, text, 200);
  };
  // Flag and mEnabled are not looked at, so places that UpdateHover would refuse are painted as
  // well.
  for (const VipPlaceRecord& v : game.mVipPlaces) {
    if (v.mScene != scene) continue;
    game.mCurrentPlaceName = v.mName;
    PaintDebugCells(v.mLeft, v.mTop, v.mLeft, v.mTop, v.mRight, v.mBottom, 255, 255, 255);
    label(v.mLeft, v.mTop, txt::Utf8ToUtf16(v.mName));
  }
  for (const PlaceRecord& p : game.mPlaces) {
    if (p.mScene != scene) continue;
    // The type query and the two calls below take no argument: they work on the place named here,
    // so the name must be set first.
    game.mCurrentPlaceName = p.mName;
    const std::string kind = game.GetCurrentPlaceType();
    if (kind == "r") {
      if (!game.TargetCurrentPlace()) continue;
      // Route point 0 is the single cell, points 1 and 2 are the rectangle's corners.
      PaintDebugCells(int(game.mRouteX[0]), int(game.mRouteY[0]), int(game.mRouteX[1]), int(game.mRouteY[1]),
                      int(game.mRouteX[2]), int(game.mRouteY[2]), 0, 255, 255);
    } else if (kind == "s") {
      if (!game.ResolveCurrentPlace()) continue;
      // Here the route points are separate cells, their number held within the arrays.
      const int count = std::clamp(int(game.mRouteCount), 0, cGameData::kRoutePoints);
      for (int i = 0; i < count; ++i) {
        int sx = 0, sy = 0;
        DebugCellCorner(int(game.mRouteX[size_t(i)]), int(game.mRouteY[size_t(i)]), sx, sy);
        DrawCellDiamond(sx, sy, 0, 255, 0);
      }
    } else {
      continue;
    }
    // Reached only by kinds "r" and "s" whose call succeeded; the others have left through
    // continue.
    label(int(game.mRouteX[0]), int(game.mRouteY[0]), txt::Utf8ToUtf16(p.mName));
  }
  const Story& story = GetStory();
  for (const ExitRecord& e : game.mExits) {
    // A flag of "-" means no condition. DrawExitArrows applies the same test but also asks for the
    // exit area, so an exit can be painted here without having an arrow.
    if (e.mSet != scene || (e.mFlag != "-" && !story.FlagPresent(e.mFlag))) continue;
    // The exit's arrow cell (columns "exit x", "exit y") and its rectangle.
    PaintDebugCells(e.mExitX, e.mExitY, e.mLeft, e.mTop, e.mRight, e.mBottom, 255, 0, 255);
    label(e.mExitX, e.mExitY,
          txt::FormatW(u"Exit to %d # %s # direction %d", e.mTarget, game.GetSceneName(e.mTarget).c_str(), e.mDirection));
  }
}

}  // namespace Scene
