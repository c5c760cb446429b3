/*
 * Reads a recipe line by line and paints the byte grids as it goes. A grid line appends a filled
 * grid and a rect line writes into the grid added last, so the order of lines decides where a rect
 * lands and which one shows on top. The first bad line ends the parse; the grids read so far stay
 * in the output, so callers must go by the result.
 */
#include "tools/gridmaker/grid_recipe.h"

#include <cstdlib>
#include <sstream>

namespace gridrecipe {

namespace {

bool ToInt(const std::string& word, int& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  // A stop before the end of the word refuses input like "12a". The range also catches overflow,
  // where strtol returns its largest or smallest long, and keeps the sums in Parse small enough
  // for an int.
  if (*end != '\0' || v < -1000000 || v > 1000000) return false;
  out = int(v);
  return true;
}

bool ToCode(const std::string& word, int& out) { return ToInt(word, out) && out >= 0 && out <= 255; }

bool PlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The name is joined to an output directory, so separators are refused. The cast matters where
  // char is signed: bytes above 127 would be negative and count as control characters.
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

}  // namespace

bool Parse(const std::string& text, std::vector<Grid>& grids, std::string& error) {
  grids.clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Returns false so that a check can report and leave in one statement.
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (const size_t comment = line.find("//"); comment != std::string::npos) line.erase(comment);
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) continue;
    if (words[0] == "grid") {
      if (words.size() < 3 || words.size() > 4) return fail("grid NAME WxH [fill=CODE]");
      Grid g;
      g.name = words[1];
      if (!PlainName(g.name)) return fail("not a plain file name: " + g.name);
      const size_t x = words[2].find('x');
      // The order matters: ToInt must have filled width and height before the range tests read
      // them.
      if (x == std::string::npos || !ToInt(words[2].substr(0, x), g.width) ||
          !ToInt(words[2].substr(x + 1), g.height) || g.width < 1 || g.height < 1 || g.width > 4096 ||
          g.height > 4096)
        return fail("bad size " + words[2]);
      int fill = 0;
      if (words.size() == 4 && (words[3].rfind("fill=", 0) != 0 || !ToCode(words[3].substr(5), fill)))
        return fail("bad fill " + words[3]);
      g.cells.assign(size_t(g.width) * size_t(g.height), uint8_t(fill));
      grids.push_back(std::move(g));
    } else if (words[0] == "rect") {
      if (grids.empty()) return fail("rect before the first grid");
      int v[5];
      if (words.size() != 6) return fail("rect X Y W H CODE");
      for (int i = 0; i < 4; ++i)
        if (!ToInt(words[size_t(i) + 1], v[i])) return fail("not a number: " + words[size_t(i) + 1]);
      if (!ToCode(words[5], v[4])) return fail("code outside 0..255: " + words[5]);
      Grid& g = grids.back();
      // The end may touch the border: in a grid 64 wide, X=60 with W=4 fits and W=5 does not.
      if (v[0] < 0 || v[1] < 0 || v[2] < 1 || v[3] < 1 || v[0] + v[2] > g.width || v[1] + v[3] > g.height)
        return fail("rectangle outside the grid");
      for (int y = v[1]; y < v[1] + v[3]; ++y)
        for (int x = v[0]; x < v[0] + v[2]; ++x) g.cells[size_t(y) * size_t(g.width) + size_t(x)] = uint8_t(v[4]);
    } else {
      return fail("unknown command " + words[0]);
    }
  }
  if (grids.empty()) {
    error = "no grid";
    return false;
  }
  return true;
}

}  // namespace gridrecipe
