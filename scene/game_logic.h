// The per-frame logic of the running scene: steps the level animations, works
// out the frame's ambient colour (with the day/night blackout and the fade-in)
// and draws the scene in two passes over the visible cells, floor first, then
// the objects row by row from the back. It owns nothing: the level and the
// view belong to the in-game state.
#pragma once

#include "app/shell/process.h"
#include "quillonu/color.h"

namespace Scene {

class cMap;
class cMapScroller;
struct MapTile;
struct TileInfo;

class cGameLogic {
 public:
  cGameLogic();

  // Light level 16, fades cleared; called when a scene is entered.
  void Reset();
  void SetMap(cMap* level) { mLevel = level; }
  void SetScroller(cMapScroller* view) { mView = view; }

  void UpdateLevelAnimations();
  void ScaleAmbientForFade();
  void DrawFloorPass();
  void DrawObjectPass();

  // ---- pointing (hover.cpp) ------------------------------------------------------
  // Decides what the mouse points at on the cell: an exit, a vip place, a
  // walkable floor; writes the cursor's action code, kind and claim and the
  // game data's hover fields.
  void UpdateHover(MapTile& tile, int cellX, int cellY);
  // Action code 120 and the walk-out cursor of the direction; true.
  bool SetExitCursor(int direction);
  // The cell under the mouse goes into the cursor; the hover runs on it when
  // it has a tile with a floor layer and the cursor is not claimed yet.
  void HoverMouseCell();
  void DrawExitArrows();
  void DrawExitLabel();
  void DrawCursorLayer();
  int GetArrowAlpha() const { return mArrowAlpha; }

  // The cell under a screen point for the current pass origin.
  void GetMouseCell(int mouseX, int mouseY, float& x, float& y) const;

  // The hour of the game clock the night pictures follow (23 to 4: night).
  void SetHour(int hour) { mHour = hour; }
  static bool IsNightHour(int hour) { return hour >= 23 || hour < 5; }

  int GetLightLevel() const { return mLightLevel; }
  ArgbColor GetAmbient() const { return mAmbient; }
  int GetColumns() const { return mColumns; }
  int GetRows() const { return mRows; }

 private:
  // Calls draw(cellX, cellY, screenX, drawnY, tile, firstOfCell) for every tile
  // of the visible cells, rows back to front, each stack bottom first.
  template <class Draw>
  void WalkCells(int rows, Draw draw);
  void SetPassOrigin();
  void DrawLayer(int x, int y, const TileInfo& info, uint32_t image);
  void DrawFloorLayer(int x, int y, const TileInfo& floor, MapTile& tile);
  void DrawObjectLayer(int x, int y, const TileInfo& object, MapTile& tile);
  void FadeInStep();
  void BlackoutStep();

  cMap* mLevel = nullptr;
  cMapScroller* mView = nullptr;
  int mLightLevel = 16;
  nUtil::cTimer mBlackoutTimer;
  int mScreenWidth = 0, mScreenHeight = 0;
  int mColumns = 0, mRows = 0;
  int mHour = 12;
  ArgbColor mAmbient{0xFFFFFFFFu};
  nUtil::cTimer mArrowPulseTimer;
  int mArrowAlpha = 255;
  int mArrowAlphaStep = -1;
};

}  // namespace Scene
