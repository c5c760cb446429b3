#include "character/path_finder.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint8_t kNoList = 0, kOpenList = 1, kClosedList = 2;

// The eight neighbours in the order a search visits them: row above, own
// row, row below, each from left to right.
constexpr int kNeighbourX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kNeighbourY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
}  // namespace

// Open items are numbered from 1 in the order their cells are opened, at most
// one per cell in one search. Everything a search reads about one cell sits in
// one 16-byte record, and the heap keeps each item's F beside its id, so the
// comparisons that order it read one array.
struct cPathFinder::Workspace {
  struct Cell {
    // The list state and the search it belongs to, in one word: untouched
    // cells are on no list, so no search has to clear the table first.
    uint32_t mark;
    int32_t g;
    int32_t item;  // the open item of the cell
    uint8_t parentX, parentY;
  };
  struct Entry {
    int32_t f;
    int32_t item;
  };
  struct Item {
    int32_t cell;
    int32_t heapPos;  // where the item sits in the heap
  };

  uint8_t grid[kCells];
  Cell cells[kCells];
  Entry heap[kCells + 1];  // 1-based binary min-heap
  Item items[kCells + 1];
  int32_t heapCount = 0;
  uint32_t search = 0;
  int targetX = 0, targetY = 0;

  uint8_t ListOf(int cell) const {
    const uint32_t m = cells[cell].mark;
    return (m >> 2) == search ? static_cast<uint8_t>(m & 3u) : kNoList;
  }
  void SetList(int cell, uint8_t state) { cells[cell].mark = search << 2 | state; }
  int32_t H(int x, int y) const { return kStraightCost * (std::abs(x - targetX) + std::abs(y - targetY)); }

  // Puts the entry at position m and lets it rise: past parents of larger F,
  // and past parents of equal F too when `ties` is set. The entry is carried
  // in hand and each parent it passes moves down into the hole once.
  void Rise(int m, Entry moving, bool ties) {
    while (m != 1) {
      const Entry parent = heap[m >> 1];
      if (ties ? moving.f > parent.f : moving.f >= parent.f) break;
      heap[m] = parent;
      items[parent.item].heapPos = m;
      m >>= 1;
    }
    heap[m] = moving;
    items[moving.item].heapPos = m;
  }

  // Takes the top item off and sinks the last entry from the top: at each
  // level the left child is taken when its F is not larger than the entry's,
  // then the right child when its F is not larger than the one taken so far.
  int32_t PopTop() {
    const int32_t top = heap[1].item;
    const Entry moving = heap[heapCount];
    --heapCount;
    int u = 1;
    while (true) {
      const int left = 2 * u, right = left + 1;
      int v = u;
      int32_t smallest = moving.f;
      if (left <= heapCount && smallest >= heap[left].f) {
        v = left;
        smallest = heap[left].f;
      }
      if (right <= heapCount && smallest >= heap[right].f) v = right;
      if (v == u) break;
      heap[u] = heap[v];
      items[heap[u].item].heapPos = u;
      u = v;
    }
    if (heapCount > 0) {
      heap[u] = moving;
      items[moving.item].heapPos = u;
    }
    return top;
  }
};

cPathFinder::cPathFinder() : mWork(std::make_unique<Workspace>()) {
  mGrid = mWork->grid;
  FillGrid(0);
}

cPathFinder::~cPathFinder() = default;

void cPathFinder::FillGrid(uint8_t value) { std::memset(mWork->grid, value, sizeof(mWork->grid)); }

bool cPathFinder::FindPath(float startX, float startY, float targetX, float targetY, std::vector<float>& pathX,
                           std::vector<float>& pathY) {
  // Searches never nest: the workspace is shared.
  assert(!mSearching);
  if (!(startX >= 0.0f && startY >= 0.0f && targetX >= 0.0f && targetY >= 0.0f)) return false;
  if (!(startX < kSize && startY < kSize && targetX < kSize && targetY < kSize)) return false;
  const int sx = static_cast<int>(startX), sy = static_cast<int>(startY);
  const int tx = static_cast<int>(targetX), ty = static_cast<int>(targetY);
  mLastCost = 0;
  if (sx == tx && sy == ty) return true;
  if (IsBlocked(tx, ty)) return false;

  mSearching = true;
  Workspace& w = *mWork;
  if (++w.search >= (1u << 30)) {  // the counter ran out: start the marks afresh
    for (Workspace::Cell& cell : w.cells) cell.mark = 0;
    w.search = 1;
  }
  w.targetX = tx;
  w.targetY = ty;
  const int startCell = Index(sx, sy), targetCell = Index(tx, ty);
  w.cells[startCell].g = 0;
  w.cells[startCell].item = 1;
  w.items[1] = {startCell, 1};
  w.heap[1] = {w.H(sx, sy), 1};
  w.heapCount = 1;
  int lastItem = 1;
  w.SetList(startCell, kOpenList);

  bool found = false;
  while (w.heapCount > 0 && !found) {
    const int here = w.items[w.PopTop()].cell;
    const int px = here & (kSize - 1), py = here >> 8;
    w.SetList(here, kClosedList);
    const int32_t gHere = w.cells[here].g;
    // Away from the grid's border no neighbour can lie outside it.
    const bool inner = px > 0 && py > 0 && px < kSize - 1 && py < kSize - 1;
    for (int k = 0; k < 8; ++k) {
      const int a = px + kNeighbourX[k], b = py + kNeighbourY[k];
      if (!inner && !InBounds(a, b)) continue;
      const int cell = Index(a, b);
      if (w.grid[cell] == 1) continue;
      const uint8_t state = w.ListOf(cell);
      if (state == kClosedList) continue;
      const bool diagonal = a != px && b != py;
      if (diagonal && (w.grid[Index(a, py)] == 1 || w.grid[Index(px, b)] == 1)) continue;
      const int32_t g = gHere + (diagonal ? kDiagonalCost : kStraightCost);
      Workspace::Cell& c = w.cells[cell];
      if (state != kOpenList) {
        const int item = ++lastItem;
        c.mark = w.search << 2 | kOpenList;
        c.g = g;
        c.item = item;
        c.parentX = static_cast<uint8_t>(px);
        c.parentY = static_cast<uint8_t>(py);
        w.items[item].cell = cell;
        w.Rise(++w.heapCount, {g + w.H(a, b), item}, true);
        // The target is never expanded: once open, the way to it is known.
        if (cell == targetCell) found = true;
      } else if (g < c.g) {
        c.parentX = static_cast<uint8_t>(px);
        c.parentY = static_cast<uint8_t>(py);
        c.g = g;
        // Each open cell has one item, so its heap position is known.
        w.Rise(w.items[c.item].heapPos, {g + w.H(a, b), c.item}, false);
      }
    }
  }

  if (found) {
    mLastCost = w.cells[targetCell].g;
    // From the target's parent back to the start's child; inside a straight
    // run only the cells where the way turns are kept.
    int x = w.cells[targetCell].parentX, y = w.cells[targetCell].parentY;
    for (int steps = 0; !(x == sx && y == sy) && steps < kCells; ++steps) {
      const Workspace::Cell& c = w.cells[Index(x, y)];
      const int qx = c.parentX, qy = c.parentY;
      const float lx = pathX.empty() ? -1.0f : pathX.back();
      const float ly = pathY.empty() ? -1.0f : pathY.back();
      const bool leaveOut = (static_cast<float>(x) == lx && qx != x) || (static_cast<float>(y) == ly && qy != y);
      if (!leaveOut) {
        pathX.push_back(static_cast<float>(x));
        pathY.push_back(static_cast<float>(y));
      }
      x = qx;
      y = qy;
    }
  }
  mSearching = false;
  return found;
}

cPathFinder& GetPathFinder() {
  static cPathFinder finder;
  return finder;
}
