/*
 * Searches from the start with a queue ordered by cost so far plus estimate, and returns when the
 * target itself is taken off, because only then is its cost final. Cells are numbered y * size +
 * x, and best holds the cheapest cost found for each, with -1 for not reached.
 */
#include "textbook_astar.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <vector>

namespace character_test {

int TextbookPathCost(int size, const std::function<bool(int, int)>& blocked, int sx, int sy, int tx, int ty) {
  auto inside = [size](int x, int y) { return x >= 0 && y >= 0 && x < size && y < size; };
  auto isBlocked = [&](int x, int y) { return !inside(x, y) || blocked(x, y); };
  auto h = [&](int x, int y) {
    const int dx = std::abs(x - tx), dy = std::abs(y - ty);
    // For dx 3 and dy 1 this gives 30 + 4 = 34, the same as two straight steps and one diagonal.
    return 10 * std::max(dx, dy) + 4 * std::min(dx, dy);
  };
  // Only the target must be free; a search may begin on a blocked cell.
  if (isBlocked(tx, ty) || !inside(sx, sy)) return -1;
  std::vector<int> best(static_cast<size_t>(size * size), -1);
  using Entry = std::pair<int, int>;  // f, cell
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  best[static_cast<size_t>(sy * size + sx)] = 0;
  open.push({h(sx, sy), sy * size + sx});
  while (!open.empty()) {
    const auto [f, cell] = open.top();
    open.pop();
    const int x = cell % size, y = cell / size;
    const int g = best[static_cast<size_t>(cell)];
    // The queue cannot lower an entry in place, so a cheaper way pushes the cell again.
    if (f > g + h(x, y)) continue;  // an outdated entry
    if (x == tx && y == ty) return g;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dy) continue;
        const int a = x + dx, b = y + dy;
        if (isBlocked(a, b)) continue;
        if (dx && dy && (isBlocked(a, y) || isBlocked(x, b))) continue;
        const int ng = g + (dx && dy ? 14 : 10);
        int& known = best[static_cast<size_t>(b * size + a)];
        if (known < 0 || ng < known) {
          known = ng;
          open.push({ng + h(a, b), b * size + a});
        }
      }
    }
  }
  return -1;
}

}  // namespace character_test
