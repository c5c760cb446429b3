// The grid recipe reader behind gridmaker (the phone's district map): cells
// filled by rectangles, and every malformed recipe refused with its line.
#include <gtest/gtest.h>

#include "tools/gridmaker/grid_recipe.h"

namespace {

// Cell (2, 1) lies in both rectangles: the first sets it to 68, the second replaces that with 9.
// The second grid names no fill and so starts at 0.
TEST(GridRecipe, RectanglesFillTheirCellsAndLaterOnesWin) {
  std::vector<gridrecipe::Grid> grids;
  std::string error;
  ASSERT_TRUE(gridrecipe::Parse("// two grids\n"
                                "grid a.dat 4x3 fill=7\n"
                                "rect 1 0 2 2 68   // a comment\n"
                                "rect 2 1 2 2 9\n"
                                "\n"
                                "grid b.dat 2x1\n",
                                grids, error))
      << error;
  ASSERT_EQ(grids.size(), 2u);
  EXPECT_EQ(grids[0].name, "a.dat");
  EXPECT_EQ(grids[0].width, 4);
  EXPECT_EQ(grids[0].height, 3);
  // Row by row from the top.
  EXPECT_EQ(grids[0].cells, (std::vector<uint8_t>{7, 68, 68, 7,  //
                                                  7, 68, 9, 9,   //
                                                  7, 7, 9, 9}));
  EXPECT_EQ(grids[1].cells, (std::vector<uint8_t>{0, 0}));
}

TEST(GridRecipe, MalformedRecipesAreRefusedNamingTheLine) {
  // Lines count from 1 across the whole recipe, with the grid line included. The size limit looks
  // at the far edge as well as the origin: width 5 from x = 0 does not fit in 4 columns. An empty
  // recipe has no line to blame, so its message carries no number.
  const std::pair<const char*, const char*> cases[] = {
      {"", "no grid"},
      {"rect 0 0 1 1 5\n", "line 1: rect before the first grid"},
      {"grid g 4x4\nrect 0 0 5 1 5\n", "line 2: rectangle outside the grid"},
      {"grid g 4x4\nrect -1 0 1 1 5\n", "line 2: rectangle outside the grid"},
      {"grid g 4x4\nrect 0 0 0 1 5\n", "line 2: rectangle outside the grid"},
      {"grid g 4x4\nrect 0 0 1 1 256\n", "line 2: code outside 0..255: 256"},
      {"grid g 4x4\nrect 0 x 1 1 2\n", "line 2: not a number: x"},
      {"grid g 4x4\nrect 0 0 1 1\n", "line 2: rect X Y W H CODE"},
      {"grid g 0x4\n", "line 1: bad size 0x4"},
      {"grid g 4by4\n", "line 1: bad size 4by4"},
      {"grid g 4x4 fill=300\n", "line 1: bad fill fill=300"},
      {"grid ../g 4x4\n", "line 1: not a plain file name: ../g"},
      {"grid a/b 4x4\n", "line 1: not a plain file name: a/b"},
      {"grid g 4x4\ncircle 1 1 1 1\n", "line 2: unknown command circle"},
  };
  for (const auto& [recipe, message] : cases) {
    // Each case gets new outputs, so a message left by an earlier case cannot satisfy a later one.
    std::vector<gridrecipe::Grid> grids;
    std::string error;
    EXPECT_FALSE(gridrecipe::Parse(recipe, grids, error)) << recipe;
    // The full text is compared, so rewording a message in the reader means changing it here too.
    EXPECT_EQ(error, message) << recipe;
  }
}

}  // namespace
