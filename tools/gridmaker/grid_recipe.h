// Byte grids drawn from rectangles: each cell of a grid holds one code
// (0..255). The phone's district map is such a grid, one byte per pixel of
// the map, row by row from the top.
//
// A recipe:
//   // a comment
//   grid NAME WxH [fill=CODE]     starts a grid written as the file NAME
//   rect X Y W H CODE              sets the cells of that rectangle (later rects win)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gridrecipe {

struct Grid {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> cells;  // width x height, row by row
};

// Reads a recipe. False with a message naming the line when it is not
// well-formed: an unknown command, a number that is not one, a rectangle
// outside its grid, a code beyond 0..255, a file name that is not plain.
bool Parse(const std::string& text, std::vector<Grid>& grids, std::string& error);

}  // namespace gridrecipe
