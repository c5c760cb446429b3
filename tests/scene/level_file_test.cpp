/*
 * Checks the level reader and writer against each other and against chunk files assembled by hand.
 * A good level goes from SmallLevel through WriteLevelBytes or LevelChunks into bytes, then
 * through Read into a second level, which is compared by field or by writing it out again. For
 * damaged input a test alters the level or a chunk payload before the chunks are joined, then
 * looks at the error text and at what is left in the output level. The tests share no state, and
 * the level file names and the text dump come last.
 */
#include "scene/level_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/files/file.h"
#include "scene/level_builder.h"

using namespace scene_test;
using Scene::kNoIndex;

namespace {

bool Read(const std::string& bytes, Scene::LevelData& level, Scene::LevelReport& report) {
  return Scene::ReadLevelBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), level, report);
}

// Keeps zero bytes, since the string is built from the range and not from a C string.
std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(LevelFile, WrittenLevelReadsBackRecordForRecord) {
  Scene::LevelData level = SmallLevel(3, 2, 2);
  // Index 4 is cell (1, 1) of the 3 wide grid. Its tile 4 stays in the list with no cell reaching
  // it, and the reader must still accept the level and return 8 tiles.
  level.mCells[4] = kNoIndex;  // a cell without tiles
  level.mTiles[1].mTerrain = -3;
  level.mTiles[1].mTileColor = 0x80112233;
  level.mTiles[2].mAnimation = 7;
  const std::vector<uint8_t> bytes = Scene::WriteLevelBytes(level);
  // HEAD + INFO (2 x 24) + TILE (8 x 76) + BASE (6 x 4), each with its 8-byte header.
  ASSERT_EQ(bytes.size(), 8 + 24 + 8 + 48 + 8 + 8 * 76 + 8 + 24u);
  // The explicit length 8 is needed because the literal holds zero bytes. 0x18 is 24, the header
  // size, stored low byte first.
  EXPECT_EQ(Str(bytes).substr(0, 8), std::string("HEAD\x18\0\0\0", 8));

  Scene::LevelData back;
  Scene::LevelReport report;
  ASSERT_TRUE(Read(Str(bytes), back, report)) << report.mError;
  EXPECT_TRUE(report.mWarnings.empty());
  EXPECT_EQ(back.mHeader.mWidth, 3);
  EXPECT_EQ(back.mHeader.mRight, 3);
  EXPECT_EQ(back.mCells, level.mCells);
  ASSERT_EQ(back.mTiles.size(), 8u);
  EXPECT_EQ(back.mTiles[1].mTerrain, -3);
  EXPECT_EQ(back.mTiles[1].mTileColor, 0x80112233u);
  EXPECT_EQ(back.mTiles[2].mAnimation, 7);
  // The stack on cell (0, 0): bottom tile 0, then 6, then 7, whose next is none.
  EXPECT_EQ(back.mTiles[0].mNext, 6u);
  EXPECT_EQ(back.mTiles[6].mNext, 7u);
  EXPECT_EQ(back.mTiles[7].mNext, kNoIndex);
  EXPECT_EQ(back.mInfos[1].mOffsetY, -11);
  // Equal bytes also cover the record fields that are not compared one by one above.
  EXPECT_EQ(Scene::WriteLevelBytes(back), bytes);
}

TEST(LevelFile, UnknownChunksAreSkippedAndAnEmptyChunkEndsTheReading) {
  const Scene::LevelData level = SmallLevel(2, 2);
  LevelChunks c(level);
  // An unknown chunk between known ones is skipped whole.
  Scene::LevelData back;
  Scene::LevelReport report;
  // The 7 byte payload shows that chunks are not padded: INFO starts at the very next byte.
  ASSERT_TRUE(Read(Chunk("HEAD", c.head) + Chunk("NOTE", "abcdefg") + Chunk("INFO", c.info) + Chunk("TILE", c.tile) +
                       Chunk("BASE", c.base),
                   back, report))
      << report.mError;
  EXPECT_EQ(back.mTiles.size(), 4u);
  // A chunk of size 0 ends the file: the junk and the BASE after it are never read.
  EXPECT_FALSE(Read(Chunk("HEAD", c.head) + Chunk("INFO", c.info) + Chunk("TILE", c.tile) + Chunk("NOTE", "") +
                        "junk junk" + Chunk("BASE", c.base),
                    back, report));
  // The level still held four cells from the read before, so a missing chunk must be noticed from
  // this file and not from what the output already contains.
  EXPECT_EQ(report.mError, "the level has no BASE chunk");
  // Chunks may come in any order.
  ASSERT_TRUE(Read(Chunk("BASE", c.base) + Chunk("TILE", c.tile) + Chunk("INFO", c.info) + Chunk("HEAD", c.head),
                   back, report))
      << report.mError;
}

TEST(LevelFile, PartRecordsAtAChunksEndAreSkippedWithAWarning) {
  const Scene::LevelData level = SmallLevel(2, 2);
  LevelChunks c(level);
  c.tile += std::string(10, '\x55');  // 4 records and 10 bytes
  // One byte short of a third 24 byte record: 48 + 23 = 71 bytes still give 2 pieces.
  c.info += std::string(23, '\x55');
  Scene::LevelData back;
  Scene::LevelReport report;
  ASSERT_TRUE(Read(c.File(), back, report)) << report.mError;
  EXPECT_EQ(back.mTiles.size(), 4u);
  EXPECT_EQ(back.mInfos.size(), 2u);
  EXPECT_EQ(report.mWarnings.size(), 2u);
  EXPECT_EQ(Scene::WriteLevelBytes(back), Scene::WriteLevelBytes(level));
}

// Every broken file is refused with a reason, leaves the level empty and
// never reads or writes outside its arrays (the suite runs under ASan).
TEST(LevelFile, BrokenFilesAreRefused) {
  // make may change the chunks, the level or both, and returns the file. The chunks are copies, so
  // a change to the level has no effect until its payload is rebuilt with Bytes.
  struct Case {
    const char* name;
    std::function<std::string(LevelChunks&, Scene::LevelData&)> make;
    const char* error;  // the start of the reason
  };
  auto fileOf = [](LevelChunks& c, Scene::LevelData&) { return c.File(); };
  // The inner lambda captures w and h by value because it is called long after withHeader has
  // returned.
  auto withHeader = [](int w, int h) {
    return [w, h](LevelChunks& c, Scene::LevelData& l) {
      l.mHeader.mWidth = w;
      l.mHeader.mHeight = h;
      c.head = Bytes(&l.mHeader, sizeof l.mHeader);
      return c.File();
    };
  };
  const Case cases[] = {
      {"file of 8 bytes", [](LevelChunks&, Scene::LevelData&) { return std::string("HEAD\0\0\0\0", 8); },
       "cMapLoader::Init -> DB not found!"},
      {"empty file", [](LevelChunks&, Scene::LevelData&) { return std::string(); }, "cMapLoader::Init"},
      {"HEAD of 4 bytes: no height",
       [&](LevelChunks& c, Scene::LevelData& l) {
         // Four bytes hold just the width, so the height reads as 0 and the size check refuses the
         // level.
         c.head.resize(4);
         return fileOf(c, l);
       },
       "level size 2 x 0"},
      {"width 0", withHeader(0, 2), "level size 0 x 2"},
      {"width 300", withHeader(300, 2), "level size 300 x 2"},
      {"height -1", withHeader(2, -1), "level size 2 x -1"},
      {"grid larger than the matrix", withHeader(2, 3), "scene matrix holds 4 cells"},
      {"BASE shorter than the grid",
       [&](LevelChunks& c, Scene::LevelData& l) {
         // 12 bytes are 3 cell indices, one fewer than the 2 x 2 grid needs.
         c.base.resize(12);
         return fileOf(c, l);
       },
       "scene matrix holds 3 cells"},
      {"no HEAD",
       [](LevelChunks& c, Scene::LevelData&) { return Chunk("INFO", c.info) + Chunk("TILE", c.tile) + Chunk("BASE", c.base); },
       "the level has no HEAD chunk"},
      {"BASE longer than the file",
       [](LevelChunks& c, Scene::LevelData&) {
         return Chunk("HEAD", c.head) + Chunk("INFO", c.info) + Chunk("TILE", c.tile) + Chunk("BASE", c.base, 1000);
       },
       "chunk BASE claims 1000 bytes, the file has 16 left"},
      {"TILE cut short by the end of the file",
       [](LevelChunks& c, Scene::LevelData&) {
         // TILE goes last so that the cut falls into its payload: 4 x 76 = 304 bytes claimed, 299
         // left.
         const std::string file = Chunk("HEAD", c.head) + Chunk("INFO", c.info) + Chunk("BASE", c.base) + Chunk("TILE", c.tile);
         return file.substr(0, file.size() - 5);
       },
       "chunk TILE claims 304 bytes, the file has 299 left"},
      {"cell index past the tiles",
       [&](LevelChunks& c, Scene::LevelData& l) {
         l.mCells[3] = 4;
         c.base = Bytes(l.mCells);
         return fileOf(c, l);
       },
       "cell (1, 1) reaches tile 4 past the 4 tiles"},
      {"next index past the tiles",
       [&](LevelChunks& c, Scene::LevelData& l) {
         // Tile 2 is the bottom tile of cell 2, which is (0, 1), so the error names the cell whose
         // stack leads to the bad index.
         l.mTiles[2].mNext = 99;
         c.tile = Bytes(l.mTiles);
         return fileOf(c, l);
       },
       "cell (0, 1) reaches tile 99"},
      {"floor piece past the pieces",
       [&](LevelChunks& c, Scene::LevelData& l) {
         l.mTiles[1].mFloor = 2;
         c.tile = Bytes(l.mTiles);
         return fileOf(c, l);
       },
       "tile 1 names a tile piece past the 2 pieces"},
      {"object piece past the pieces, no INFO at all",
       [&](LevelChunks& c, Scene::LevelData&) {
         // A missing INFO is not an error by itself. It leaves no pieces, so floor piece 0 of tile
         // 0 is already out of range.
         return Chunk("HEAD", c.head) + Chunk("TILE", c.tile) + Chunk("BASE", c.base);
       },
       "tile 0 names a tile piece past the 0 pieces"},
      {"cycle in a stack",
       [&](LevelChunks& c, Scene::LevelData& l) {
         // Tile 1 follows itself; without a check for repeated tiles the walk up this stack would
         // not end.
         l.mTiles[1].mNext = 1;
         c.tile = Bytes(l.mTiles);
         return fileOf(c, l);
       },
       "cell (1, 0) reaches tile 1 a second time"},
      {"tile shared by two cells",
       [&](LevelChunks& c, Scene::LevelData& l) {
         l.mCells[3] = 0;
         c.base = Bytes(l.mCells);
         return fileOf(c, l);
       },
       "cell (1, 1) reaches tile 0 a second time"},
      {"tile reached from a cell and a stack",
       [&](LevelChunks& c, Scene::LevelData& l) {
         // Tile 3 is first reached through the stack of cell (0, 0), then as the bottom of cell
         // (1, 1). The error falls on the later cell, so reached tiles must be remembered from one
         // cell to the next.
         l.mTiles[0].mNext = 3;
         c.tile = Bytes(l.mTiles);
         return fileOf(c, l);
       },
       "cell (1, 1) reaches tile 3 a second time"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Built anew for each case, because make changes both the level and its chunks.
    Scene::LevelData level = SmallLevel(2, 2);
    LevelChunks chunks(level);
    const std::string bytes = k.make(chunks, level);
    // Starts filled, so the checks for emptiness below prove that a refused read clears the old
    // contents.
    Scene::LevelData back = SmallLevel(1, 1);
    Scene::LevelReport report;
    EXPECT_FALSE(Read(bytes, back, report));
    // rfind with position 0 matches at the start alone, which lets a case give just the beginning
    // of the reason.
    EXPECT_EQ(report.mError.rfind(k.error, 0), 0u) << report.mError;
    EXPECT_TRUE(back.mTiles.empty() && back.mCells.empty() && back.mInfos.empty());
    EXPECT_EQ(back.mHeader.mWidth, 0);
  }
}

// A header of other than 24 bytes is a warning: the first 24 bytes count and
// the rest of the chunk is skipped, so the chunks after it are still read.
TEST(LevelFile, AHeaderOfAnotherSizeIsReadWithAWarning) {
  const Scene::LevelData level = SmallLevel(2, 2);
  for (const std::string tail : {std::string("XXXX"), std::string(100, '\x7f')}) {
    LevelChunks c(level);
    c.head += tail;
    Scene::LevelData back;
    Scene::LevelReport report;
    ASSERT_TRUE(Read(c.File(), back, report)) << report.mError;
    ASSERT_EQ(report.mWarnings, std::vector<std::string>{"cMapLoader::LoadHeader -> Invalid chunk size"});
    // The extra bytes leave no trace: the header is written back with its usual 24 bytes.
    EXPECT_EQ(Scene::WriteLevelBytes(back), Scene::WriteLevelBytes(level));
  }
  // A short header keeps what it has; the fields it lacks are 0.
  LevelChunks c(level);
  // 20 bytes hold five of the six fields. Width and height survive, so the level still loads, and
  // just mBottom is lost.
  c.head.resize(20);
  Scene::LevelData back;
  Scene::LevelReport report;
  ASSERT_TRUE(Read(c.File(), back, report)) << report.mError;
  EXPECT_EQ(report.mWarnings.size(), 1u);
  EXPECT_EQ(back.mHeader.mWidth, 2);
  EXPECT_EQ(back.mHeader.mRight, level.mHeader.mRight);
  EXPECT_EQ(back.mHeader.mBottom, 0);
}

TEST(LevelFile, TheLargestGridIsAccepted) {
  // 256 cells a side must pass, while the width of 300 above is refused. TILE alone takes 65536 x
  // 76 bytes here.
  const Scene::LevelData level = SmallLevel(256, 256);
  Scene::LevelData back;
  Scene::LevelReport report;
  ASSERT_TRUE(Read(Str(Scene::WriteLevelBytes(level)), back, report)) << report.mError;
  EXPECT_EQ(back.mCells.size(), 65536u);
}

TEST(LevelFile, FileNamesPadTheSceneToThreeColumns) {
  // The padding is spaces, not zeros, and a three digit scene leaves no gap.
  EXPECT_EQ(Scene::LevelFileName(7), "level  7.db");
  EXPECT_EQ(Scene::LevelFileName(12), "level 12.db");
  EXPECT_EQ(Scene::LevelFileName(123), "level123.db");
}

TEST(LevelFile, DumpShowsHeaderPiecesTilesAndStacks) {
  Scene::LevelData level = SmallLevel(2, 1, 1);
  // Leaves cell (1, 0) without tiles; the last check expects no row for it in the dump.
  level.mCells[1] = kNoIndex;
  const std::string text = Scene::DumpLevel(level);
  EXPECT_NE(text.find("head 2 1 bounds 0 0 2 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("info 1 image 1 src 0 0 79 99 draw 0 -11\n"), std::string::npos) << text;
  // Tile 2 is the extra one stacked on tile 0. It has no floor piece, which the dump shows as a
  // dash.
  EXPECT_NE(text.find("tile 2 floor - object 1 walk 0 flags 0x00 elevation 1"), std::string::npos) << text;
  // The cell's column and row come first, then its stack from the bottom up: tile 0, then tile 2.
  EXPECT_NE(text.find("cell 0 0 0 2\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("cell 1 0"), std::string::npos) << text;
}

}  // namespace
