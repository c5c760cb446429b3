// levelmaker: writes a scene's level file and image-group list from a text
// recipe, and prints a level file as text. Run "levelmaker --help".
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "scene/level_file.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  levelmaker RECIPE OUTDIR   writes OUTDIR/level<N>.db and OUTDIR/load_list_<N>\n"
    "  levelmaker dump LEVELFILE  prints the level as text\n"
    "Recipe lines ('//' starts a comment):\n"
    "  scene N                    scene number (100..998)\n"
    "  size W H                   grid of W x H cells (1..256 each)\n"
    "  bounds L T R B             view bounds in cells\n"
    "  group NAME COUNT           an image group: NAME000.dds .. (COUNT 1..100)\n"
    "  piece NAME IMAGE L T R B DX DY   a piece of a picture; IMAGE is GROUP:I or an id\n"
    "  floor X Y W H PIECE[,PIECE2] [walk=N] [terrain=N] [colour=0xAARRGGBB]\n"
    "                             bottom tiles of a rectangle (two pieces alternate)\n"
    "  stack X Y PIECE|- [floor=PIECE] [elevation=N] [walk=N] [flags=N] [terrain=N]\n"
    "                             a tile on top of the cell's stack\n"
    "  object X Y PIECE|- [flags=N]   the object layer of the cell's bottom tile (the tile\n"
    "                             an animated object at elevation 0 is found on)\n"
    "  walk X Y W H N             walk flag of the bottom tiles of a rectangle\n"
    "Exit status: 0 written, 1 refused (the reason on standard error), 2 bad usage.\n";

// A view needs room for the largest screen (1440 wide, 1024 high): the bounds
// must span 2 * (1024 / 40) + 4 cells down and 1440 / 40 across.
constexpr int kRoomDown = 2 * (1024 / 40) + 4;
// The integer divisions give 54 down and 36 across; Validate compares the bounds with both.
constexpr int kRoomAcross = 1440 / 40;

// `first` is the id of the group's image 0. Ids run on through the groups in recipe order: counts
// of 10 and 5 give first ids 0 and 10, and a third group would start at 15. LoadList writes the
// groups in the same order, so reordering one without the other would shift the ids.
struct Group {
  std::string name;
  int count = 0;
  uint32_t first = 0;
};

// The state that ApplyLine builds up line by line. `pieces` maps a name to its index in
// level.mInfos, and `images` is the number of images in the groups so far, which is also the next
// free id. A scene of 0 and the two flags let Validate tell what the recipe left out.
struct Recipe {
  int scene = 0;
  bool sized = false, bounded = false;
  Scene::LevelData level;
  std::vector<Group> groups;
  std::map<std::string, uint32_t> pieces;
  uint32_t images = 0;
};

// Being noreturn, it lets functions such as Number end in a call to it without returning a value.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// Base 0 accepts prefixes: 0x10 is 16, and 010 is octal 8. The whole word must be used up, so
// "12x" is refused. What std::stol throws for text without digits or a value too large is
// swallowed, so that both end in the same message with the line number.
long Number(int line, const std::string& text) {
  try {
    size_t used = 0;
    const long v = std::stol(text, &used, 0);
    if (used == text.size()) return v;
  } catch (const std::exception&) {
  }
  Fail(line, "not a number: " + text);
}

// Both ends are allowed. Callers narrow the result to types such as uint8_t or int16_t, and the
// range given here is what keeps those casts from wrapping.
long Ranged(int line, const std::string& text, long lo, long hi) {
  const long v = Number(line, text);
  if (v < lo || v > hi) Fail(line, text + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

bool SafeName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

// Options NAME=VALUE after the fixed words of a line.
std::map<std::string, std::string> Options(int line, const std::vector<std::string>& words, size_t from,
                                           std::initializer_list<const char*> known) {
  std::map<std::string, std::string> out;
  for (size_t i = from; i < words.size(); ++i) {
    const size_t eq = words[i].find('=');
    if (eq == std::string::npos) Fail(line, "expected NAME=VALUE: " + words[i]);
    const std::string key = words[i].substr(0, eq);
    bool ok = false;
    for (const char* k : known) ok |= key == k;
    if (!ok) Fail(line, "unknown option " + key);
    // The value is all that follows the first '=', and a repeated option keeps its last value. An
    // empty value gets through here but is refused by Number or Piece later.
    out[key] = words[i].substr(eq + 1);
  }
  return out;
}

// Gives an index into level.mInfos. Lines are applied in order, so a piece has to be defined above
// the line that uses it.
uint32_t Piece(int line, const Recipe& r, const std::string& name) {
  const auto it = r.pieces.find(name);
  if (it == r.pieces.end()) Fail(line, "no piece named " + name);
  return it->second;
}

// Returns the cell's entry itself, so callers can fill it: the index of its bottom tile, or
// kNoIndex while it is empty. Cells lie row by row; in a grid 10 wide, cell (3, 2) is entry 23.
// The reference points into mCells and stays good while mTiles grows.
uint32_t& CellOf(int line, Recipe& r, long x, long y) {
  const Scene::MapHeader& h = r.level.mHeader;
  if (!r.sized) Fail(line, "size must come first");
  if (x < 0 || y < 0 || x >= h.mWidth || y >= h.mHeight)
    Fail(line, "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the grid");
  return r.level.mCells[size_t(y) * h.mWidth + x];
}

// Creates the tile if the cell is empty, so asking for a tile can change the level. The reference
// points into mTiles and may dangle once another tile is added; use it before the next call.
Scene::MapTile& BottomTile(int line, Recipe& r, long x, long y) {
  uint32_t& cell = CellOf(line, r, x, y);
  if (cell == Scene::kNoIndex) {
    cell = uint32_t(r.level.mTiles.size());
    r.level.mTiles.emplace_back();
  }
  return r.level.mTiles[cell];
}

// Expects at least five words, which the callers' need() ensures. The corner is not compared with
// the grid here; CellOf does that for each cell as the rectangle is walked.
void Rect(int line, const std::vector<std::string>& w, long& x, long& y, long& cx, long& cy) {
  x = Number(line, w[1]);
  y = Number(line, w[2]);
  cx = Ranged(line, w[3], 1, Scene::kMaxLevelSide);
  cy = Ranged(line, w[4], 1, Scene::kMaxLevelSide);
}

// Applies one line to the recipe; `w` must hold at least the command word. Order matters: `size`
// comes before anything that touches cells, and groups and pieces before their use. A later line
// overwrites what an earlier one set on the same tile.
void ApplyLine(int line, Recipe& r, const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  // `n` counts the command word as well, hence n - 1 in the message.
  auto need = [&](size_t n) {
    if (w.size() < n) Fail(line, cmd + " needs " + std::to_string(n - 1) + " values");
  };
  if (cmd == "scene") {
    need(2);
    r.scene = int(Ranged(line, w[1], 100, 998));
  } else if (cmd == "size") {
    need(3);
    // A second assign would empty the cells while the tiles already made stayed in mTiles, with no
    // cell leading to them.
    if (r.sized) Fail(line, "size given twice");
    r.level.mHeader.mWidth = int(Ranged(line, w[1], 1, Scene::kMaxLevelSide));
    r.level.mHeader.mHeight = int(Ranged(line, w[2], 1, Scene::kMaxLevelSide));
    r.level.mCells.assign(size_t(r.level.mHeader.mWidth) * r.level.mHeader.mHeight, Scene::kNoIndex);
    r.sized = true;
  } else if (cmd == "bounds") {
    need(5);
    Scene::MapHeader& h = r.level.mHeader;
    h.mLeft = int(Number(line, w[1]));
    h.mTop = int(Number(line, w[2]));
    h.mRight = int(Number(line, w[3]));
    h.mBottom = int(Number(line, w[4]));
    r.bounded = true;
  } else if (cmd == "group") {
    need(3);
    if (!SafeName(w[1])) Fail(line, "a group name uses only letters, digits, '_' and '-': " + w[1]);
    for (const Group& g : r.groups)
      if (g.name == w[1]) Fail(line, "group " + w[1] + " given twice");
    // LoadList writes the last image number in two digits, so 100 images, numbered 0 to 99, are
    // the most that fit.
    const int count = int(Ranged(line, w[2], 1, 100));
    r.groups.push_back({w[1], count, r.images});
    r.images += count;
  } else if (cmd == "piece") {
    need(9);
    if (r.pieces.count(w[1])) Fail(line, "piece " + w[1] + " given twice");
    Scene::TileInfo p;
    const size_t colon = w[2].find(':');
    if (colon == std::string::npos) {
      // A bare id must belong to a group already given. Before the first group the range is 0..-1,
      // so any id is refused.
      p.mImageId = uint32_t(Ranged(line, w[2], 0, long(r.images) - 1));
    } else {
      const std::string group = w[2].substr(0, colon);
      const Group* g = nullptr;
      for (const Group& each : r.groups)
        if (each.name == group) g = &each;
      if (!g) Fail(line, "no group named " + group);
      // The number is relative to the group: with a first id of 10, image 3 becomes id 13.
      p.mImageId = g->first + uint32_t(Ranged(line, w[2].substr(colon + 1), 0, g->count - 1));
    }
    p.mLeft = int(Number(line, w[3]));
    p.mTop = int(Number(line, w[4]));
    p.mRight = int(Number(line, w[5]));
    p.mBottom = int(Number(line, w[6]));
    if (p.mLeft < 0 || p.mTop < 0 || p.mRight < p.mLeft || p.mBottom < p.mTop) Fail(line, "empty source rectangle");
    p.mOffsetX = int16_t(Ranged(line, w[7], -32768, 32767));
    p.mOffsetY = int16_t(Ranged(line, w[8], -32768, 32767));
    // The size before push_back is the index the new record is about to get.
    r.pieces[w[1]] = uint32_t(r.level.mInfos.size());
    r.level.mInfos.push_back(p);
  } else if (cmd == "floor") {
    need(6);
    long x, y, cx, cy;
    Rect(line, w, x, y, cx, cy);
    std::vector<uint32_t> pieces;
    std::stringstream list(w[5]);
    for (std::string name; std::getline(list, name, ',');) pieces.push_back(Piece(line, r, name));
    if (pieces.empty()) Fail(line, "floor needs a piece");
    const auto opt = Options(line, w, 6, {"walk", "terrain", "colour"});
    for (long j = y; j < y + cy; ++j)
      for (long i = x; i < x + cx; ++i) {
        // This call also refuses cells outside the grid, so i and j are known not to be negative
        // when they pick the piece below.
        Scene::MapTile& t = BottomTile(line, r, i, j);
        // Two pieces A and B give a chessboard: (0, 0) gets A, (1, 0) and (0, 1) get B, and (1, 1)
        // gets A again. The pattern hangs on grid coordinates, so neighbouring rectangles with the
        // same list join without a break.
        t.mFloor = pieces[size_t(i + j) % pieces.size()];
        // Without the option the flag becomes 1, even where an earlier line had set it, so a
        // `walk` line must follow the `floor` it corrects. Terrain and colour, by contrast, keep
        // their old values when not given.
        t.mWalk = uint8_t(opt.count("walk") ? Ranged(line, opt.at("walk"), 0, 255) : 1);
        if (opt.count("terrain")) t.mTerrain = int8_t(Ranged(line, opt.at("terrain"), -128, 127));
        if (opt.count("colour")) t.mTileColor = uint32_t(Ranged(line, opt.at("colour"), 0, 0xFFFFFFFFL));
        t.mCurrentColor = t.mTileColor;
      }
  } else if (cmd == "stack") {
    need(4);
    const long x = Number(line, w[1]), y = Number(line, w[2]);
    const auto opt = Options(line, w, 4, {"floor", "elevation", "walk", "flags", "terrain"});
    Scene::MapTile t;
    t.mObject = w[3] == "-" ? Scene::kNoIndex : Piece(line, r, w[3]);
    if (opt.count("floor")) t.mFloor = Piece(line, r, opt.at("floor"));
    if (opt.count("elevation")) t.mElevation = uint8_t(Ranged(line, opt.at("elevation"), 0, 255));
    if (opt.count("walk")) t.mWalk = uint8_t(Ranged(line, opt.at("walk"), 0, 255));
    if (opt.count("flags")) t.mFlags = uint16_t(Ranged(line, opt.at("flags"), 0, 0xFFFF));
    if (opt.count("terrain")) t.mTerrain = int8_t(Ranged(line, opt.at("terrain"), -128, 127));
    // The new tile's index is fixed before the tile is added, so that the cell or the tile below
    // can be linked to it first; the push_back at the end must follow without another tile in
    // between.
    const uint32_t index = uint32_t(r.level.mTiles.size());
    uint32_t& cell = CellOf(line, r, x, y);
    // In an empty cell the new tile becomes the bottom one, and later `floor`, `object` and `walk`
    // lines then act on it.
    if (cell == Scene::kNoIndex) {
      cell = index;
    } else {
      // Follows mNext up to the last tile. If the cell leads to tile 4 and that to tile 9, a new
      // tile 12 is hung on tile 9.
      uint32_t top = cell;
      while (r.level.mTiles[top].mNext != Scene::kNoIndex) top = r.level.mTiles[top].mNext;
      r.level.mTiles[top].mNext = index;
    }
    r.level.mTiles.push_back(t);
  } else if (cmd == "object") {
    need(4);
    const long x = Number(line, w[1]), y = Number(line, w[2]);
    const auto opt = Options(line, w, 4, {"flags"});
    // An empty cell gets a bottom tile here. Looking up the piece afterwards adds no tiles, so the
    // reference stays valid.
    Scene::MapTile& t = BottomTile(line, r, x, y);
    t.mObject = w[3] == "-" ? Scene::kNoIndex : Piece(line, r, w[3]);
    if (opt.count("flags")) t.mFlags = uint16_t(Ranged(line, opt.at("flags"), 0, 0xFFFF));
  } else if (cmd == "walk") {
    need(6);
    long x, y, cx, cy;
    Rect(line, w, x, y, cx, cy);
    const uint8_t walk = uint8_t(Ranged(line, w[5], 0, 255));
    // Going through BottomTile, this also creates tiles in the empty cells of the rectangle, not
    // just flags on existing ones.
    for (long j = y; j < y + cy; ++j)
      for (long i = x; i < x + cx; ++i) BottomTile(line, r, i, j).mWalk = walk;
  } else {
    Fail(line, "unknown command " + cmd);
  }
}

Recipe ReadRecipe(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  Recipe r;
  int number = 0;
  for (std::string text; std::getline(in, text);) {
    // Blank and comment lines count too, so the number in an error matches the line in a text
    // editor.
    ++number;
    const size_t comment = text.find("//");
    if (comment != std::string::npos) text.resize(comment);
    std::istringstream words(text);
    std::vector<std::string> w;
    // Splitting at white space also drops the carriage return that a file with CRLF line ends may
    // leave on each line.
    for (std::string word; words >> word;) w.push_back(word);
    if (!w.empty()) ApplyLine(number, r, w);
  }
  return r;
}

// Everything the game relies on, checked before anything is written.
void Validate(const Recipe& r) {
  if (r.scene == 0) throw std::runtime_error("the recipe names no scene");
  if (!r.sized) throw std::runtime_error("the recipe gives no size");
  if (!r.bounded) throw std::runtime_error("the recipe gives no view bounds");
  if (r.groups.empty()) throw std::runtime_error("the recipe names no image group");
  if (r.level.mTiles.empty()) throw std::runtime_error("the level has no tiles");
  const Scene::MapHeader& h = r.level.mHeader;
  // The two sums measure the bounds along the grid's diagonals. Bounds 0 0 45 9 give exactly 54
  // and 36 and pass; a square 0 0 50 50 gives 100 but 0 and is refused, however large it is made.
  if ((h.mRight + h.mBottom) - (h.mLeft + h.mTop) < kRoomDown || (h.mRight - h.mBottom) - (h.mLeft - h.mTop) < kRoomAcross)
    throw std::runtime_error("the view bounds leave no room for a 1440 x 1024 screen: need (R+B)-(L+T) >= " +
                             std::to_string(kRoomDown) + " and (R-B)-(L-T) >= " + std::to_string(kRoomAcross));
  const std::string problem = Scene::CheckLevel(r.level);
  if (!problem.empty()) throw std::runtime_error(problem);
}

// A group of 10 images gives "grp 09", four blanks and the name: the number is that of the last
// image, not the count. The name is added outside the small buffer, so its length does not matter.
// A line with just "*" ends the list.
std::string LoadList(const Recipe& r) {
  std::string out;
  for (const Group& g : r.groups) {
    char line[32];
    std::snprintf(line, sizeof line, "grp %02d    ", g.count - 1);
    out += line + g.name + "\r\n";
  }
  return out + "*\r\n";
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // The bytes go to a temporary file beside the target, which is then renamed over it, so a failed
  // write leaves the previous file as it was. The inner block closes the stream before the rename.
  const std::filesystem::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open is caught here as well, because it leaves the stream in a failed state.
    if (!out.flush()) throw std::runtime_error("cannot write " + tmp.string());
  }
  std::filesystem::rename(tmp, path);
}

int Make(const std::string& recipePath, const std::filesystem::path& dir) {
  const Recipe r = ReadRecipe(recipePath);
  Validate(r);
  const std::vector<uint8_t> bytes = Scene::WriteLevelBytes(r.level);
  // The file must read back as the game reads it, to the same records.
  Scene::LevelData back;
  Scene::LevelReport report;
  // A mere warning is enough to refuse. Writing the read-back level again and comparing bytes
  // shows that no field was lost or changed on the way. All this comes before the directory is
  // created, so a refused recipe leaves no output.
  if (!Scene::ReadLevelBytes(bytes.data(), bytes.size(), back, report) || !report.mWarnings.empty() ||
      Scene::WriteLevelBytes(back) != bytes)
    throw std::runtime_error("the written level does not read back: " + report.mError);
  std::filesystem::create_directories(dir);
  WriteFile(dir / Scene::LevelFileName(r.scene), std::string(bytes.begin(), bytes.end()));
  WriteFile(dir / ("load_list_" + std::to_string(r.scene)), LoadList(r));
  return 0;
}

int Dump(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // The extra parentheses keep this from being parsed as the declaration of a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Scene::LevelData level;
  Scene::LevelReport report;
  const bool ok = Scene::ReadLevelBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), level, report);
  // Warnings are printed before the result is tested, so they show up even when reading fails.
  // They go to standard error, leaving just the level's text on standard output.
  for (const std::string& w : report.mWarnings) std::fprintf(stderr, "levelmaker: warning: %s\n", w.c_str());
  if (!ok) throw std::runtime_error(report.mError);
  std::fputs(Scene::DumpLevel(level).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    // The word "dump" is tested first, so a recipe file of that name has to be given with a path,
    // such as ./dump.
    if (std::string(argv[1]) == "dump") return Dump(argv[2]);
    return Make(argv[1], argv[2]);
  } catch (const std::exception& e) {
    // Errors thrown below Make and Dump end up here and turn into exit status 1.
    std::fprintf(stderr, "levelmaker: %s\n", e.what());
    return 1;
  }
}
