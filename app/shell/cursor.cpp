/*
 * Shows the pointer from one picture sheet and a table of hot spots, both filled by Load. Update
 * takes over the mouse position and marks an animation step as due; Draw uses the mark up, so the
 * speed is not tied to the frame rate. The wait animation shuts Draw off through mCursorBusy in
 * the game data until its last picture has passed.
 */
#include "app/shell/cursor.h"

#include <algorithm>

#include "app/shell/config.h"
#include "app/files/csv_table.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/files/log.h"
#include "app/shell/text_colors.h"
#include "app/shell/text_wrap.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "platform/text/text.h"
#include "quillonu/font.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"

namespace {

// Drawing alpha of an alpha on the scale where 16 is opaque.
int32_t DrawAlpha(int alpha16) { return (alpha16 >> 4) * 255; }

std::u16string FrameName(const std::u16string& kind, int32_t frame) {
  return kind + txt::FormatW(u"%04d.png", frame);
}

}  // namespace

CCursor::CCursor() {
  mFrameTimer.Start();
  mWaitTimer.Restart();
}

CCursor& GetCursor() {
  static CCursor cursor;
  return cursor;
}

bool CCursor::Load() {
  gRenderer2D->SetColor(0);
  bool loaded = mSheet.Load(kSheetFolder);
  gRenderer2D->SetColor(0xFFFFFFFFu);

  LoadHotSpots();
  mActionCode = 115;
  return loaded;
}

bool CCursor::LoadHotSpots() {
  // Emptied before the table is opened, so after a failed read each lookup gives 0, 0 and pictures
  // hang by their top left corner.
  mHotSpotX.clear();
  mHotSpotY.clear();
  // The table lies in the sheet's folder: its archive first, then the loose file.
  cCsvTable table;
  if (table.LoadPacked(std::u16string(kSheetFolder) + u".pkg", u"cursor.csv") || table.Load(kHotSpotTable)) {
    while (table.NextRow()) {
      std::string first = table.GetCell(0);
      // A star in the first cell ends the table. Comment rows are passed over without an entry, so
      // a hot spot's index counts data rows only.
      if (!first.empty() && first[0] == '*') break;
      if (table.IsCommentRow() || (!first.empty() && first[0] == ';')) continue;
      // A hot spot is a pixel of a cursor picture; anything else is moved onto
      // the nearest such pixel, so the drawing position cannot overflow.
      const int readX = table.GetInt(1), readY = table.GetInt(2);
      bool moved = false;
      const int x = WithinRange(readX, 0, kMaxHotSpot, moved);
      const int y = WithinRange(readY, 0, kMaxHotSpot, moved);
      if (moved) {
        GetLog().Warning(u"CCursor::Load - hot spot %d of cursor.csv (%d, %d) lies outside 0..%d; taken as %d, %d",
                         int(mHotSpotX.size()), readX, readY, kMaxHotSpot, x, y);
      }
      mHotSpotX.push_back(x);
      mHotSpotY.push_back(y);
    }
    return true;
  }
  GetLog().Error(u"CCursor::Load - file not find: ");
  return false;
}

void CCursor::SetCursor(const std::u16string& kind, int32_t hotSpot) {
  mKind = kind;
  mHotSpot = hotSpot;
}

int32_t CCursor::HotSpotX(int32_t index) const {
  return index >= 0 && size_t(index) < mHotSpotX.size() ? mHotSpotX[size_t(index)] : 0;
}

int32_t CCursor::HotSpotY(int32_t index) const {
  return index >= 0 && size_t(index) < mHotSpotY.size() ? mHotSpotY[size_t(index)] : 0;
}

void CCursor::Update() {
  mMouseX = gMouse->GetX();
  mMouseY = gMouse->GetY();
  // While a step is still unused no other is added, so after a long pause the animation moves on
  // by one picture instead of racing.
  if (!mAdvanceFrame && mFrameTimer.TimeSinceStart() > 0.05) {
    mFrameTimer.Restart();
    mAdvanceFrame = true;
  }
}

void CCursor::Draw(int alpha16) {
  cGameData& game = GetGameData();
  if (game.mTransitRunning || game.mCursorBusy) return;
  std::u16string name = FrameName(mKind, mFrame);
  // No picture count is stored: the first missing number is the end. With pictures 0 to 3, drawing
  // 3 with a step due sets mFrame to 4, and the next call finds no picture and draws 0.
  if (mSheet.HasImage(name.c_str())) {
    if (mAdvanceFrame) {
      ++mFrame;
      mAdvanceFrame = false;
    }
  } else {
    // Past the kind's last picture: back to its first one.
    mFrame = 0;
    name = FrameName(mKind, 0);
    if (mSheet.HasImage(name.c_str())) {
      if (mAdvanceFrame) ++mFrame;
    } else {
      // A kind without a picture 0 shows the standard pointer.
      name = u"standard0000.png";
    }
    mAdvanceFrame = false;
  }
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  int32_t a = DrawAlpha(alpha16);
  // Puts the hot spot on the mouse: at 400, 300 with hot spot 5, 7 the picture starts at 395, 293.
  mSheet.Draw(name.c_str(), mMouseX - HotSpotX(mHotSpot), mMouseY - HotSpotY(mHotSpot), 0, 0, 255, 255, 255, a);
}

void CCursor::StartWaitAnimation() {
  GetGameData().mCursorBusy = 1;
  mWaitFrame = 0;
}

void CCursor::DrawWaitAnimation(int alpha16) {
  cGameData& game = GetGameData();
  std::u16string name = txt::FormatW(u"ga%04d.png", mWaitFrame);
  if (mWaitTimer.TimeSinceStart() > 0.017) {
    mWaitTimer.Restart();
    ++mWaitFrame;
    // Pictures 0 to 5 are shown; the step to 6 ends the wait, draws nothing and lets Draw work
    // again.
    if (mWaitFrame > 5) {
      game.mCursorBusy = 0;
      return;
    }
  }
  mSheet.Draw(name.c_str(), game.mScrollX - 25, game.mScrollY - 25, 0, 0, 255, 255, 255, DrawAlpha(alpha16));
}

void CCursor::DrawExitArrow(int32_t x, int32_t y, int32_t alpha, int32_t direction) {
  const char16_t* name = nullptr;
  switch (direction) {
    case 1: name = u"raum_51.png"; break;
    case 3: name = u"raum_53.png"; break;
    case 7: name = u"raum_57.png"; break;
    case 9: name = u"raum_59.png"; break;
    default: return;
  }
  if (!mSheet.HasImage(name)) return;
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  mSheet.Draw(name, x - HotSpotX(kExitArrowHotSpot) + 40, y - HotSpotY(kExitArrowHotSpot), 0, 0, 255, 255, 255, alpha);
}

void CCursor::DrawHint(const char16_t* text, int32_t maxWidth) {
  if (!gFont10Bold) return;  // no font: no hint
  cGameData& game = GetGameData();
  int32_t x = mMouseX + 30;
  // WrapText leaves its lines in the game data, so they must be used before another text is
  // wrapped.
  WrapText(game, false, text, maxWidth, gFont10Bold);
  int32_t lines = game.mWrappedLineCount;
  int widest = 0;
  int size[2] = {0, 0};
  for (int32_t i = 0; i < lines; ++i) {
    gFont10Bold->MeasureText(game.mWrappedLines[size_t(i)].c_str(), size);
    widest = std::max(widest, size[0]);
  }
  int32_t h = size[1];
  int32_t boxWidth = widest + 5;
  int32_t screenWidth = GetConfig().mScreenWidth;
  // On a 1024 wide screen, with the mouse at 900 and a box of 205, x is 930 and the box would end
  // at 1135, so x moves to 819.
  if (x + boxWidth > screenWidth) x = screenWidth - boxWidth;
  int32_t top = mMouseY - 16 * lines;
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  GetGuiSymbols().DrawHintBox(x, top, boxWidth + 13, h * lines, lines);
  gRenderer2D->SetColor(MakeColor(255, 0, 0, 0));
  for (int32_t i = 0; i < lines; ++i) {
    gRenderer2D->DrawFontText(gFont10Bold, x + 5, top + 16 * i + 2, game.mWrappedLines[size_t(i)].c_str(),
                              TextAlign::Left);
  }
}

// cPPApp::ShutDown calls this before CloseEngine: the cursor is a static object that outlives the
// engine, so its pictures have to go first.
void CCursor::Release() {
  mSheet.Clear();
  mHotSpotX.clear();
  mHotSpotY.clear();
}
