/*
 * Steps the scene's animated records and draws its visible cells, lit by one ambient colour.
 * ScaleAmbientForFade derives mAmbient from the level's colour and the running fade, so it has to
 * run before the two passes for them to show that frame's light. Each pass sets the view's origin
 * and hands WalkCells a lambda that draws one tile; the floor pass also leaves light points in the
 * tiles. The fades are driven by flags in the shared game data and the story.
 */
#include "scene/game_logic.h"

#include <cmath>
#include <cstdio>

#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace Scene {

namespace {
// The help mini-dialog that closes the story.
constexpr int kClosingDialog = 777;
}  // namespace

cGameLogic::cGameLogic() { Reset(); }

void cGameLogic::Reset() {
  cGameData& game = GetGameData();
  game.mDayFlag = 0;    // fade-in
  game.mNightFlag = 0;  // blackout
  mLightLevel = 16;
}

// ---- level animations -------------------------------------------------------------

namespace {

// "%3d:%3d:<what>" of a cell with its blanks made "0": (97, 5) gives 097:005:<what>.
std::string DoorFlag(int x, int y, const char* what) {
  char text[64];
  std::snprintf(text, sizeof text, "%3d:%3d:%s", x, y, what);
  std::string flag = text;
  for (char& c : flag)
    if (c == ' ') c = '0';
  return flag;
}

}  // namespace

void cGameLogic::UpdateLevelAnimations() {
  if (!mLevel) return;
  for (int r = 0; r < mLevel->mAnimationCount; ++r) {
    LevelAnimation& a = mLevel->mAnimations[r];
    // At most one step per call: a long frame is not made up for, as the timer restarts from now.
    if (a.mTimer.TimeSinceStart() < a.mFrameTime) continue;
    const int f = a.mFrame;
    // The record's sounds on their frames, at its cell, once each (a stopped
    // record on a sound frame plays it at every due step).
    for (int s = 0; s < 2; ++s)
      if (f == a.mSoundFrames[s] && a.mSoundIds[s] > 0) GetGameData().PlaySoundAt(a.mX, a.mY, a.mSoundIds[s], 0);
    // A record without frames stays on frame 0.
    if (a.mFrameCount > 0) {
      const int e = a.mMaxFrame - 1;
      switch (a.mMode) {
        case 0:
          // Mode 0 runs once and stops. "opened" is set on arrival at the last frame, "closed"
          // already when leaving it, before the frames have run down.
          if (a.mStep == 1 && f >= e) {
            a.mStep = 0;
            GetStory().SetFlag(DoorFlag(a.mX, a.mY, "opened"));
          } else if (a.mStep == -1) {
            if (f == e) GetStory().SetFlag(DoorFlag(a.mX, a.mY, "closed"));
            if (f == a.mMinFrame) a.mStep = 0;
          }
          a.mFrame += a.mStep;
          break;
        case 1: {
          bool hold = false;
          for (int h = 0; h < 3 && !hold; ++h) {
            // A hold names a frame and how many due steps to stay on it: with 2, the counter holds
            // at 1 and 2, and at 3 it returns to 0 and the frame moves on. A negative frame
            // switches the hold off.
            if (a.mHolds[h][0] < 0 || a.mHolds[h][0] != f) continue;
            if (++a.mHoldCounters[h] <= a.mHolds[h][1]) hold = true;
            else a.mHoldCounters[h] = 0;
          }
          // Leaves the switch only, so the timer below still restarts.
          if (hold) break;
          if (a.mStep == 1 && f >= e) a.mFrame = a.mMinFrame;
          else if (a.mStep == -1 && f == a.mMinFrame) a.mFrame = e;
          else a.mFrame += a.mStep;
          break;
        }
        case 2:
          // Turns at both ends without showing them twice: frames 0 to 3 run 0, 1, 2, 3, 2, 1, 0,
          // 1.
          if (a.mStep == 1 && f >= e) a.mStep = -1;
          if (a.mStep == -1 && f == a.mMinFrame) a.mStep = 1;
          a.mFrame += a.mStep;
          break;
        default: break;
      }
      // Whatever the mode, the frame stays among the record's frames.
      if (a.mFrame < 0 || a.mFrame >= a.mFrameCount) a.mFrame = a.mFrame < 0 ? 0 : a.mFrameCount - 1;
    }
    // Tested after the step and whatever the mode: on frame 5 the record of this cell is set going
    // upward, even if it had stopped.
    if (a.mX == 111 && a.mY == 104 && a.mFrame == 5) a.mStep = 1;
    a.mTimer.Restart();
  }
}

// ---- fades --------------------------------------------------------------------------

void cGameLogic::ScaleAmbientForFade() {
  cGameData& game = GetGameData();
  mAmbient = mLevel ? mLevel->mAmbientColor : ArgbColor(0xFFFFFFFFu);
  if (!game.mDayFlag && !game.mNightFlag) return;
  const uint32_t v = mAmbient.value;
  uint32_t out = 0;
  // Sixteenths of each byte, alpha included: 200 at level 8 becomes 100, and level 16 changes
  // nothing. The fade steps afterwards, so a new level shows in the next call.
  for (int shift = 0; shift < 32; shift += 8) out |= ((((v >> shift) & 0xFF) * uint32_t(mLightLevel)) >> 4) << shift;
  mAmbient = ArgbColor(out);
  if (game.mNightFlag) BlackoutStep();
  else FadeInStep();
}

void cGameLogic::FadeInStep() {
  if (mLightLevel < 16) ++mLightLevel;
  if (mLightLevel < 16) return;
  GetGameData().mDayFlag = 0;
  Story& story = GetStory();
  if (story.FlagPresent("day_night_day")) {
    story.RemoveFlag("day_night_day");
    story.SetFlag("end_of_day_night_day");
  }
}

void cGameLogic::BlackoutStep() {
  cGameData& game = GetGameData();
  Story& story = GetStory();
  const bool dayNightDay = story.FlagPresent("day_night_day");
  const bool timed = dayNightDay || story.FlagPresent("day_night");
  if (!timed) {
    // A blackout without its story flag (removed by a script, or a saved
    // game's globals) would keep the scene dark and its clicks away for ever:
    // the light comes back.
    game.mNightFlag = 0;
    game.mDayFlag = 1;
    return;
  }
  // The timer starts with the first darkening step, so the delay includes the darkening itself;
  // both full dark and the end of the delay are needed.
  if (mLightLevel == 0 && timed && mBlackoutTimer.TimeSinceStart() > game.mBlackoutDelay) {
    game.mNightFlag = 0;
    if (dayNightDay) {
      game.mDayFlag = 1;
    } else {
      game.mDayFlag = 0;
      story.SetFlag("final");
      // The story is over: the closing dialog runs over the scene, and its
      // end sets "ENDE".
      if (mLevel) mLevel->StartMonchDialog(kClosingDialog, 0);
    }
    // Without this the next blackout would not restart its timer.
    story.RemoveFlag("timer_hdh");
    return;
  }
  if (mLightLevel > 0) --mLightLevel;
  if (timed && !story.FlagPresent("timer_hdh")) {
    story.SetFlag("timer_hdh");
    mBlackoutTimer.Restart();
  }
}

// ---- drawing passes -------------------------------------------------------------

void cGameLogic::SetPassOrigin() {
  mScreenWidth = mView->GetScreenWidth();
  mScreenHeight = mView->GetScreenHeight();
  mColumns = mView->GetTilesAcross() + 1;
  mRows = mView->GetTilesDown() + 10;
  // GetMouseCell reads this origin, so it must be set before the mouse cell is worked out.
  mView->SetOrigin(-40 - mView->GetPixelX(), -69 - mView->GetPixelY());
  // The cell under the mouse, for the hover and the debug line.
  if (gMouse) {
    float x = 0, y = 0;
    GetMouseCell(gMouse->GetX(), gMouse->GetY(), x, y);
    GetCursor().SetCell(x, y);
  }
}

template <class Draw>
void cGameLogic::WalkCells(int rows, Draw draw) {
  const int ox = mView->GetOriginX(), oy = mView->GetOriginY();
  int vx = mView->GetViewX(), vy = mView->GetViewY();
  // Cell x only grows along a row and never falls from row to row, so once a row starts past the
  // map's width nothing further can be on it.
  for (int r = 0; r < rows && vx < mLevel->GetWidth(); ++r) {
    const int x0 = ox + (r % 2 ? 40 : 0), y = oy + 20 * r;
    // The row starts at (view x + ceil(r / 2), view y + floor(r / 2)).
    const int rx = vx, ry = vy;
    for (int c = 0; c < mColumns; ++c) {
      const int x = x0 + 80 * c;
      if (x >= mScreenWidth) break;
      // One column to the right is one cell up in x and one down in y. From view cell (10, 10),
      // row 3 and column 1 give cell (13, 10), drawn 120 pixels right of the origin and 60 below
      // it.
      const int cx = rx + c, cy = ry - c;
      bool first = true;
      for (MapTile* t = mLevel->GetCell(cx, cy); t; t = mLevel->GetNextTile(*t)) {
        const int drawnY = y - 49 * t->mElevation;
        // Skips this tile only: another of the stack can lie at a visible height. The next one
        // drawn then still counts as the first.
        if (drawnY > mScreenHeight || drawnY < -89) continue;
        draw(cx, cy, x, drawnY, *t, first);
        first = false;
      }
    }
    if (r % 2 == 0) ++vx;
    else ++vy;
  }
}

void cGameLogic::DrawLayer(int x, int y, const TileInfo& info, uint32_t image) {
  iTexture* texture = mLevel->GetImage(image);
  if (!texture) return;
  gRenderer2D->SetTexture(texture);
  gRenderer2D->DrawTextureRegion(info.mLeft, info.mTop, x + info.mOffsetX, y + info.mOffsetY,
                                 info.mRight - info.mLeft + 1, info.mBottom - info.mTop + 1);
}

void cGameLogic::DrawFloorLayer(int cx, int cy, int x, int y, const TileInfo& floor, MapTile& tile) {
  uint32_t image = floor.mImageId;
  // Cleared on every floor pass, or a light point found at night would stay by day.
  tile.mLightPoint = 0;
  if (!GetGameData().mNightFlag && IsNightHour(mHour) && tile.mNightFloorImage != 0 &&
      GetStory().FlagPresent("night")) {
    gRenderer2D->SetColor(ArgbColor(0xFFFFFFFFu));
    image = uint32_t(tile.mNightFloorImage);
    // Persons standing here are lit by a nearby light point.
    const int light = GetGameData().FindLightPointNear(cx, cy);
    if (light > 0) tile.mLightPoint = uint8_t(light);
  }
  DrawLayer(x, y, floor, image);
}

void cGameLogic::DrawObjectLayer(int x, int y, const TileInfo& object, MapTile& tile) {
  TileInfo info = object;
  // An animated tile shows its part of the record's current frame.
  if (tile.mAnimation < mLevel->mAnimationCount) {
    const LevelAnimation& a = mLevel->mAnimations[tile.mAnimation];
    // Macros count from 1. Without a macro or a piece for this frame the tile keeps its ordinary
    // picture.
    const LevelMacro* macro = a.mMacro >= 1 && a.mMacro <= kMaxMacros ? &mLevel->mMacros[a.mMacro] : nullptr;
    if (const MacroPiece* piece = macro ? macro->Piece(a.mFrame, tile.mFrameSlot) : nullptr) {
      info = {piece->mLeft, piece->mTop, piece->mRight, piece->mBottom, piece->mOffsetX, piece->mOffsetY,
              uint32_t(int32_t(piece->mImage))};
    }
  }
  uint32_t image = info.mImageId;
  // The night image replaces even that of an animated piece, but the region and offsets stay the
  // piece's.
  if (!GetGameData().mNightFlag && IsNightHour(mHour) && tile.mNightObjectImage != 0) {
    gRenderer2D->SetColor(ArgbColor(0xFFFFFFFFu));
    image = uint32_t(tile.mNightObjectImage);
  }
  DrawLayer(x, y, info, image);
}

void cGameLogic::DrawFloorPass() {
  if (!mLevel || !mView || !gRenderer2D) return;
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  SetPassOrigin();
  WalkCells(mRows, [&](int cx, int cy, int x, int y, MapTile& t, bool) {
    if (const TileInfo* floor = mLevel->GetTileInfo(t.mFloor)) {
      // Set for each layer, as the night pictures leave the colour white.
      gRenderer2D->SetColor(mAmbient);
      DrawFloorLayer(cx, cy, x, y, *floor, t);
    }
    const TileInfo* object = mLevel->GetTileInfo(t.mObject);
    if (object && (t.mFlags & 0x40)) {
      gRenderer2D->SetColor(mAmbient);
      DrawObjectLayer(x, y, *object, t);
    }
  });
}

void cGameLogic::DrawObjectPass() {
  if (!mLevel || !mView || !gRenderer2D) return;
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  SetPassOrigin();
  WalkCells(mRows + 2, [&](int cx, int cy, int x, int y, MapTile& t, bool first) {
    if (first) AddQuestArrows(cx, cy, x, y);
    const TileInfo* object = mLevel->GetTileInfo(t.mObject);
    if (object && !(t.mFlags & 0x40) && !IsHiddenByStory(object->mImageId)) {
      gRenderer2D->SetColor(mAmbient);
      DrawObjectLayer(x, y, *object, t);
    }
    // After the tile's object and before the rows in front, so persons cover the one and can be
    // covered by the others.
    DrawOccupants(x, y, cx, cy, t);
  });
  DrawQuestArrows();
  if (GetGameData().mShowDebugPlaces) DrawDebugPlaces();
  DrawNamePlates();
}

void cGameLogic::GetMouseCell(int mx, int my, float& x, float& y) const {
  const int ox = mView->GetOriginX(), oy = mView->GetOriginY();
  // Inverse of the steps in WalkCells: one cell in x moves 40 right and 20 down, one in y 40 left
  // and 20 down. The diamond's top corner, 40 right of and 49 below the cell's draw point, gives
  // whole numbers; its middle adds 0.5 to both.
  x = float(mView->GetViewX() + (mx + 2 * my - (ox + 40) - (2 * oy + 98)) / 80.0);
  y = float(mView->GetViewY() + (2 * my - mx - (2 * oy + 98) + (ox + 40)) / 80.0);
}

}  // namespace Scene
