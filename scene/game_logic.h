// The per-frame logic of the running scene: steps the level animations, works
// out the frame's ambient colour (with the day/night blackout and the fade-in)
// and draws the scene in two passes over the visible cells, floor first, then
// the objects row by row from the back. It owns nothing: the level and the
// view belong to the in-game state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  // The wait animation where the player last sent the hero, over the floor.
  void DrawWaitAnimation();
  void DrawExitLabel();
  void DrawCursorLayer();
  int GetArrowAlpha() const { return mArrowAlpha; }

  // ---- quest hints (quest_hints.cpp) ---------------------------------------------
  struct QuestArrow {
    int x, y, kind;  // kind 0 from above, 1 from the left, 2 pointing down
  };
  struct MaskCell {
    int x, y, mask;  // mask 0 one cell, 1..9 the pieces of a larger outline
  };
  // The arrows of the early quests for a visited cell at its screen point.
  void AddQuestArrows(int cellX, int cellY, int screenX, int screenY);
  // Draws and forgets the arrows collected by the object pass.
  void DrawQuestArrows();
  // The arrow over a person just drawn at its draw point (x, y): person 61
  // while the first quest leads to it (kind 2, 80 pixels above).
  void DrawPersonQuestArrow(int uid, int x, int y);
  // The arrows drawn over persons since the last floor pass.
  const std::vector<QuestArrow>& GetPersonArrows() const { return mPersonArrows; }
  // Outlines around the places named by received messages of the scene.
  void DrawQuestPlaceMasks();
  // The outline pieces of a place's rectangle, x outer, y inner.
  static std::vector<MaskCell> PlaceMaskCells(int x1, int y1, int x2, int y2);
  // An object the story keeps hidden (image 146 before "all_certificats"
  // around scene 164, image 377 before "Q7_CLOSE" around scene 101).
  static bool IsHiddenByStory(uint32_t imageId);
  const std::vector<QuestArrow>& GetQuestArrows() const { return mQuestArrows; }
  // The masks drawn by the last DrawQuestPlaceMasks.
  const std::vector<MaskCell>& GetDrawnMasks() const { return mDrawnMasks; }

  // Overlays in screen coordinates (game_overlays.cpp): the news ticker at
  // the bottom while a news line runs, the two debug lines with the
  // configuration's debug switch, and the debug paint of the scene's places
  // and exits (drawn by the object pass while mShowDebugPlaces is set).
  void DrawNewsTicker();
  void DrawDebugInfo();
  void DrawDebugPlaces();
  // A translucent diamond over the cell whose top-left corner is (x, y);
  // nothing when that corner lies off the screen.
  void DrawCellDiamond(int x, int y, int red, int green, int blue);
  // A framed label whose anchor is (x, y), wrapped to maxWidth; nothing when
  // the anchor lies off the screen.
  void DrawDebugLabel(int x, int y, const std::u16string& text, int maxWidth);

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
  void DrawFloorLayer(int cx, int cy, int x, int y, const TileInfo& floor, MapTile& tile);
  void DrawObjectLayer(int x, int y, const TileInfo& object, MapTile& tile);
  void DrawOccupants(int x, int y, int cx, int cy, const MapTile& tile);
  void FadeInStep();
  void BlackoutStep();
  int ScreenWidth() const;
  int ScreenHeight() const;
  // The top-left corner of a cell's diamond for the debug paint.
  void DebugCellCorner(int cellX, int cellY, int& x, int& y) const;
  // Paints the cell (x, y) and the cells of the rectangle (x1, y1)-(x2, y2).
  void PaintDebugCells(int x, int y, int x1, int y1, int x2, int y2, int red, int green, int blue);

  cMap* mLevel = nullptr;
  cMapScroller* mView = nullptr;
  int mLightLevel = 16;
  nUtil::cTimer mBlackoutTimer;
  int mScreenWidth = 0, mScreenHeight = 0;
  int mColumns = 0, mRows = 0;
  int mHour = 12;
  ArgbColor mAmbient{0xFFFFFFFFu};
  nUtil::cTimer mArrowPulseTimer;
  std::vector<QuestArrow> mQuestArrows;
  std::vector<QuestArrow> mPersonArrows;
  std::vector<MaskCell> mDrawnMasks;
  nUtil::cTimer mTutorialArrowTimer;
  int mTutorialArrowFrame = 0;
  int mArrowAlpha = 255;
  int mArrowAlphaStep = -1;
};

}  // namespace Scene
