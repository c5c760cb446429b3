// Small walk grids drawn as text for the path tests: '#' blocked, anything
// else free; 'S' marks the start cell and 'T' the target cell. The picture's
// top-left character is cell (0, 0), x to the right, y downwards; every cell
// outside the picture is blocked.
#pragma once

#include <string>
#include <vector>

#include "character/path_finder.h"

namespace character_test {

struct GridPicture {
  std::vector<std::string> rows;
  int startX = -1, startY = -1, targetX = -1, targetY = -1;

  explicit GridPicture(std::vector<std::string> picture) : rows(std::move(picture)) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
      for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x) {
        const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (c == 'S') startX = x, startY = y;
        if (c == 'T') targetX = x, targetY = y;
      }
    }
  }
  bool Blocked(int x, int y) const {
    if (y < 0 || y >= static_cast<int>(rows.size())) return true;
    const std::string& row = rows[static_cast<size_t>(y)];
    return x < 0 || x >= static_cast<int>(row.size()) || row[static_cast<size_t>(x)] == '#';
  }
  void ApplyTo(cPathFinder& finder) const {
    finder.FillGrid(1);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
      for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x)
        finder.SetBlocked(x, y, Blocked(x, y));
  }
};

}  // namespace character_test
