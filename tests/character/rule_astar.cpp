/*
 * Runs an A* search over a 256 x 256 cell grid and returns the bends of the path from target back
 * to start. Cells pass from unseen (0) to open (1) to closed (2) in `list`; the heap holds item
 * ids, and the item vectors hold each id's cell, F and H. A round closes the top item, then opens
 * or re-parents its neighbours, until the target is open or the heap runs empty. The parents are
 * then walked back to build the result.
 */
#include "rule_astar.h"

#include <cstdlib>

namespace character_test {

RulePath RuleAStar(const std::function<bool(int, int)>& blockedInside, float startX, float startY, float targetX,
                   float targetY) {
  constexpr int kSize = 256;
  RulePath result;
  // The bounds are tested first, so neither the callback nor the index from at() sees a cell
  // outside the grid.
  auto blocked = [&](int x, int y) { return x < 0 || y < 0 || x >= kSize || y >= kSize || blockedInside(x, y); };
  // Written as a negated "in range" so that NaN, which fails each comparison, is refused too. It
  // must precede the casts: -0.5 would truncate to cell 0.
  if (!(startX >= 0 && startY >= 0 && targetX >= 0 && targetY >= 0)) return result;
  if (!(startX < kSize && startY < kSize && targetX < kSize && targetY < kSize)) return result;
  const int sx = static_cast<int>(startX), sy = static_cast<int>(startY);
  const int tx = static_cast<int>(targetX), ty = static_cast<int>(targetY);
  if (sx == tx && sy == ty) {
    result.found = true;
    return result;
  }
  if (blocked(tx, ty)) return result;

  const auto at = [](int x, int y) { return static_cast<size_t>(y * kSize + x); };
  std::vector<int> list(kSize * kSize, 0), g(kSize * kSize, 0), parentX(kSize * kSize), parentY(kSize * kSize);
  std::vector<int> itemX{0}, itemY{0}, itemF{0}, itemH{0};  // item 0 is never used
  std::vector<int> heap{0};                                 // heap[1..count]
  const auto F = [&](size_t position) { return itemF[static_cast<size_t>(heap[position])]; };
  const auto swap = [&](size_t a, size_t b) { std::swap(heap[a], heap[b]); };
  const auto rise = [&](size_t m, bool ties) {
    while (m != 1 && (ties ? F(m) <= F(m / 2) : F(m) < F(m / 2))) {
      swap(m, m / 2);
      m /= 2;
    }
  };
  // Four straight steps per cell distance: a diagonal neighbour has H 20 although the step costs
  // 14, so the path found need not be the cheapest.
  const auto h = [&](int x, int y) { return 10 * (std::abs(x - tx) + std::abs(y - ty)); };

  itemX.push_back(sx);
  itemY.push_back(sy);
  itemH.push_back(h(sx, sy));
  itemF.push_back(h(sx, sy));
  heap.push_back(1);
  list[at(sx, sy)] = 1;

  while (true) {
    size_t count = heap.size() - 1;
    if (count == 0) return result;
    const int top = heap[1];
    const int px = itemX[static_cast<size_t>(top)], py = itemY[static_cast<size_t>(top)];
    list[at(px, py)] = 2;
    heap[1] = heap[count];
    heap.pop_back();
    --count;
    for (size_t u = 1;;) {
      size_t v = u;
      if (2 * u + 1 <= count) {
        if (F(u) >= F(2 * u)) v = 2 * u;
        if (F(v) >= F(2 * u + 1)) v = 2 * u + 1;
      } else if (2 * u <= count) {
        if (F(u) >= F(2 * u)) v = 2 * u;
      }
      if (v == u) break;
      swap(u, v);
      u = v;
    }
    for (int b = py - 1; b <= py + 1; ++b) {
      for (int a = px - 1; a <= px + 1; ++a) {
        if (blocked(a, b) || list[at(a, b)] == 2) continue;
        const bool diagonal = a != px && b != py;
        // A diagonal step needs both cells beside it free, so a path can't cut a corner.
        if (diagonal && (blocked(a, py) || blocked(px, b))) continue;
        const int cost = g[at(px, py)] + (diagonal ? 14 : 10);
        if (list[at(a, b)] == 0) {
          itemX.push_back(a);
          itemY.push_back(b);
          itemH.push_back(h(a, b));
          itemF.push_back(cost + h(a, b));
          g[at(a, b)] = cost;
          parentX[at(a, b)] = px;
          parentY[at(a, b)] = py;
          heap.push_back(static_cast<int>(itemX.size() - 1));
          rise(heap.size() - 1, true);
          list[at(a, b)] = 1;
        } else if (cost < g[at(a, b)]) {
          parentX[at(a, b)] = px;
          parentY[at(a, b)] = py;
          g[at(a, b)] = cost;
          for (size_t m = 1; m < heap.size(); ++m) {
            const size_t item = static_cast<size_t>(heap[m]);
            if (itemX[item] == a && itemY[item] == b) {
              itemF[item] = cost + itemH[item];
              rise(m, false);
              break;
            }
          }
        }
      }
    }
    // The search stops once the target is opened, without waiting for it to reach the top.
    if (list[at(tx, ty)] == 1) break;
  }

  result.found = true;
  result.cost = g[at(tx, ty)];
  float lastX = targetX, lastY = targetY;  // the destination the caller put first
  for (int x = parentX[at(tx, ty)], y = parentY[at(tx, ty)]; !(x == sx && y == sy);) {
    const int qx = parentX[at(x, y)], qy = parentY[at(x, y)];
    // Drops a cell in line with the last kept point when its parent leaves that line: after (5,5),
    // cell (5,4) with parent (4,3) is skipped.
    const bool leaveOut = (static_cast<float>(x) == lastX && qx != x) || (static_cast<float>(y) == lastY && qy != y);
    if (!leaveOut) {
      result.x.push_back(static_cast<float>(x));
      result.y.push_back(static_cast<float>(y));
      lastX = static_cast<float>(x);
      lastY = static_cast<float>(y);
    }
    x = qx;
    y = qy;
  }
  return result;
}

}  // namespace character_test
