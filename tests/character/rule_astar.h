// The game's A* written out rule by rule, for comparison with the game's path
// finder: items numbered in the order their cells are opened, a 1-based binary
// heap of item ids, the ties of equal F settled as the game settles them (a new
// item rises past parents of equal F, a re-parented one only past larger; a
// sinking entry changes place with a child of equal F, the right child before
// the left), and a re-parented item found by scanning the heap. Plain vectors,
// no shortcuts: slow, but every rule is in sight.
#pragma once

#include <functional>
#include <vector>

namespace character_test {

struct RulePath {
  bool found = false;
  int cost = 0;
  std::vector<float> x, y;  // as the game hands them out, after the destination
};

// blocked(x, y) for the cells of the 256 x 256 grid; cells outside it are
// blocked. Start and target are points in cells, as the game's search takes.
RulePath RuleAStar(const std::function<bool(int, int)>& blocked, float startX, float startY, float targetX,
                   float targetY);

}  // namespace character_test
