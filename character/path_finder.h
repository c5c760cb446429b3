// A* path finding on the 256 x 256 cell grid of a scene. Searches run one at a
// time on the game thread and keep nothing between them, so every person
// shares one search workspace (GetPathFinder) instead of carrying its own
// 1.5 MB of grids; a person keeps only its path points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Scene {
class cMap;
}

class cPathFinder {
 public:
  static constexpr int kSize = 256;
  static constexpr int kCells = kSize * kSize;
  static constexpr int kStraightCost = 10;
  static constexpr int kDiagonalCost = 14;

  cPathFinder();
  ~cPathFinder();
  cPathFinder(const cPathFinder&) = delete;
  cPathFinder& operator=(const cPathFinder&) = delete;

  // The level of the search in progress (kept for the walk-grid builder).
  void SetMap(Scene::cMap* level) { mLevel = level; }
  Scene::cMap* GetMap() const { return mLevel; }

  // The walkability grid: 1 = blocked, anything else free.
  void FillGrid(uint8_t value);
  void SetBlocked(int x, int y, bool blocked) {
    if (InBounds(x, y)) mGrid[Index(x, y)] = blocked ? 1 : 0;
  }
  // Cells outside the grid count as blocked.
  bool IsBlocked(int x, int y) const { return !InBounds(x, y) || mGrid[Index(x, y)] == 1; }

  // A* from the start point's cell to the target point's cell. On success the
  // cells between them (neither end) are appended to the path vectors, from
  // the target toward the start, leaving out the cells inside straight runs
  // (see the definition); the vectors must already hold the destination. A
  // start or target outside the grid, or a blocked target, finds nothing.
  bool FindPath(float startX, float startY, float targetX, float targetY, std::vector<float>& pathX,
                std::vector<float>& pathY);

  // Cost of the way the last successful search found (10 a straight step, 14 a
  // diagonal one); 0 when start and target shared a cell.
  int GetLastCost() const { return mLastCost; }

  static bool InBounds(int x, int y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }

 private:
  static int Index(int x, int y) { return (y << 8) | x; }

  struct Workspace;
  std::unique_ptr<Workspace> mWork;
  uint8_t* mGrid = nullptr;
  Scene::cMap* mLevel = nullptr;
  int mLastCost = 0;
  bool mSearching = false;
};

// The one search workspace shared by every person.
cPathFinder& GetPathFinder();
