// The per-frame logic of the running scene: steps the level animations, works
// out the frame's ambient colour (with the day/night blackout and the fade-in)
// and draws the scene in two passes over the visible cells, floor first, then
// the objects row by row from the back. It owns nothing: the level and the
// view belong to the in-game state.
#pragma once

#include <cstdint>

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

  // ---- persons (person_drawing.cpp) ------------------------------------------
  // One person of a cell's occupant slots, drawn only from the cell it stands
  // in: its clip frame through the frame-texture pool, lit like the cell.
  void DrawPerson(int uid, int x, int y, int cx, int cy, int elevation, uint32_t tileColor);
  // Persons standing behind objects once more, faintly, over the objects.
  void DrawSeeThroughPersons();
  // The name plate of every drawn person under the mouse.
  void DrawNamePlates();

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
  void DrawOccupants(int x, int y, int cx, int cy, const MapTile& tile);
  // The cell under the mouse goes to the cursor (the hero's click-walk reads it).
  void StoreMouseCell();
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
};

}  // namespace Scene
