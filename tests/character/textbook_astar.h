// A textbook A* for comparison: std::priority_queue, the octile distance as
// heuristic (never more than the true cost), the game's step costs (10
// straight, 14 diagonal) and its rule that a diagonal step may not cut a
// blocked corner. It returns the cost of a cheapest way, or -1.
#pragma once

#include <functional>

namespace character_test {

// blocked(x, y) for cells of a size x size grid.
int TextbookPathCost(int size, const std::function<bool(int, int)>& blocked, int sx, int sy, int tx, int ty);

}  // namespace character_test
