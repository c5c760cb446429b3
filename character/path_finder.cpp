#include "character/path_finder.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {
enum : uint8_t { kNoList = 0, kOpenList = 1, kClosedList = 2 };
}

// Cells fit in a byte per axis; open items are numbered from 1, at most one per
// cell in one search. The heap keeps each item's F beside its id, so the
// comparisons that order it read one array.
struct cPathFinder::Workspace {
  uint8_t grid[kCells];
  // A cell's list state and the search it belongs to, in one word: untouched
  // cells are on no list, so no search has to clear the whole table first.
  uint32_t mark[kCells];
  uint32_t search = 0;

  uint8_t ListOf(int cell) const {
    const uint32_t m = mark[cell];
    return (m >> 2) == search ? static_cast<uint8_t>(m & 3u) : kNoList;
  }
  void SetList(int cell, uint8_t state) { mark[cell] = search << 2 | state; }
  uint8_t parentX[kCells];
  uint8_t parentY[kCells];
  int32_t g[kCells];
  struct Entry {
    int32_t f;
    int32_t item;
  };
  Entry heap[kCells + 1];  // 1-based binary min-heap
  uint8_t itemX[kCells + 1];
  uint8_t itemY[kCells + 1];
  int32_t itemH[kCells + 1];
  int32_t heapPos[kCells + 1];  // where each item sits in the heap
  int32_t cellItem[kCells];     // the item of an open cell
  int32_t heapCount = 0;
};

cPathFinder::cPathFinder() : mWork(std::make_unique<Workspace>()) {
  mGrid = mWork->grid;
  FillGrid(0);
}

cPathFinder::~cPathFinder() = default;

void cPathFinder::FillGrid(uint8_t value) { std::memset(mWork->grid, value, sizeof(mWork->grid)); }

// Both moves below carry the moving entry in hand and shift the others into
// the hole it leaves, writing each entry and its heap position once per level.
void cPathFinder::SinkFrom(int u) {
  Workspace& w = *mWork;
  const Workspace::Entry moving = w.heap[u];
  while (true) {
    int v = u;
    int32_t smallest = moving.f;
    const int left = 2 * u, right = 2 * u + 1;
    if (left <= w.heapCount && smallest >= w.heap[left].f) {
      v = left;
      smallest = w.heap[left].f;
    }
    if (right <= w.heapCount && smallest >= w.heap[right].f) v = right;
    if (v == u) break;
    w.heap[u] = w.heap[v];
    w.heapPos[w.heap[u].item] = u;
    u = v;
  }
  w.heap[u] = moving;
  w.heapPos[moving.item] = u;
}

// A new item rises past parents of equal F; a re-parented one only past larger.
void cPathFinder::RiseFrom(int m, bool ties) {
  Workspace& w = *mWork;
  const Workspace::Entry moving = w.heap[m];
  while (m != 1) {
    const int32_t parent = w.heap[m / 2].f;
    if (ties ? moving.f > parent : moving.f >= parent) break;
    w.heap[m] = w.heap[m / 2];
    w.heapPos[w.heap[m].item] = m;
    m /= 2;
  }
  w.heap[m] = moving;
  w.heapPos[moving.item] = m;
}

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
    std::memset(w.mark, 0, sizeof(w.mark));
    w.search = 1;
  }
  w.g[Index(sx, sy)] = 0;
  int lastItem = 1;
  w.heapCount = 1;
  w.heapPos[1] = 1;
  w.cellItem[Index(sx, sy)] = 1;
  w.itemX[1] = static_cast<uint8_t>(sx);
  w.itemY[1] = static_cast<uint8_t>(sy);
  w.itemH[1] = kStraightCost * (std::abs(sx - tx) + std::abs(sy - ty));
  w.heap[1] = {w.itemH[1], 1};
  w.SetList(Index(sx, sy), kOpenList);

  bool found = false;
  while (w.heapCount > 0) {
    const int top = w.heap[1].item;
    const int px = w.itemX[top], py = w.itemY[top];
    w.SetList(Index(px, py), kClosedList);
    w.heap[1] = w.heap[w.heapCount];
    w.heapPos[w.heap[1].item] = 1;
    --w.heapCount;
    SinkFrom(1);

    const int32_t gHere = w.g[Index(px, py)];
    // Away from the grid's border no neighbour can lie outside it.
    const bool inner = px > 0 && py > 0 && px < kSize - 1 && py < kSize - 1;
    for (int b = py - 1; b <= py + 1; ++b) {
      for (int a = px - 1; a <= px + 1; ++a) {
        if (!inner && !InBounds(a, b)) continue;
        const int cell = Index(a, b);
        if (w.grid[cell] == 1) continue;
        const uint8_t state = w.ListOf(cell);
        if (state == kClosedList) continue;
        const bool diagonal = a != px && b != py;
        if (diagonal && (w.grid[Index(a, py)] == 1 || w.grid[Index(px, b)] == 1)) continue;
        const int32_t cost = diagonal ? kDiagonalCost : kStraightCost;
        if (state != kOpenList) {
          const int item = ++lastItem;
          ++w.heapCount;
          w.heapPos[item] = w.heapCount;
          w.cellItem[cell] = item;
          w.itemX[item] = static_cast<uint8_t>(a);
          w.itemY[item] = static_cast<uint8_t>(b);
          w.g[cell] = gHere + cost;
          w.itemH[item] = kStraightCost * (std::abs(a - tx) + std::abs(b - ty));
          w.heap[w.heapCount] = {w.g[cell] + w.itemH[item], item};
          w.parentX[cell] = static_cast<uint8_t>(px);
          w.parentY[cell] = static_cast<uint8_t>(py);
          RiseFrom(w.heapCount, true);
          w.SetList(cell, kOpenList);
        } else if (gHere + cost < w.g[cell]) {
          w.parentX[cell] = static_cast<uint8_t>(px);
          w.parentY[cell] = static_cast<uint8_t>(py);
          w.g[cell] = gHere + cost;
          // Each open cell has one item, so its heap position is known.
          const int item = w.cellItem[cell];
          const int at = w.heapPos[item];
          w.heap[at].f = w.g[cell] + w.itemH[item];
          RiseFrom(at, false);
        }
      }
    }
    if (w.ListOf(Index(tx, ty)) == kOpenList) {
      found = true;
      break;
    }
  }

  if (found) {
    mLastCost = w.g[Index(tx, ty)];
    // From the target's parent back to the start's child; inside a straight
    // run only the cells where the way turns are kept.
    int x = w.parentX[Index(tx, ty)], y = w.parentY[Index(tx, ty)];
    for (int steps = 0; !(x == sx && y == sy) && steps < kCells; ++steps) {
      const int qx = w.parentX[Index(x, y)], qy = w.parentY[Index(x, y)];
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
