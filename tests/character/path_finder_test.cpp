// A* on fixture grids: the cells it hands out, its refusals, and the cost of
// its ways against a textbook A*.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "character/path_finder.h"
#include "grid_fixture.h"
#include "rule_astar.h"
#include "textbook_astar.h"

namespace {

using character_test::GridPicture;
using Points = std::vector<std::pair<float, float>>;

struct Found {
  bool ok = false;
  Points points;  // after the destination, as handed out
};

Found Search(const GridPicture& grid, float sx, float sy, float tx, float ty) {
  cPathFinder& finder = GetPathFinder();
  grid.ApplyTo(finder);
  std::vector<float> px{tx}, py{ty};
  Found result;
  result.ok = finder.FindPath(sx, sy, tx, ty, px, py);
  EXPECT_EQ(px.size(), py.size());
  for (size_t i = 1; i < px.size(); ++i) result.points.emplace_back(px[i], py[i]);
  return result;
}

Found SearchCentres(const GridPicture& grid) {
  return Search(grid, grid.startX + 0.5f, grid.startY + 0.5f, grid.targetX + 0.5f, grid.targetY + 0.5f);
}

// Walks the way start -> handed-out cells (as centres, last first) ->
// destination in small steps and fails on any blocked cell touched.
void ExpectWalkable(const GridPicture& grid, const Found& found) {
  Points way{{grid.startX + 0.5f, grid.startY + 0.5f}};
  for (auto it = found.points.rbegin(); it != found.points.rend(); ++it)
    way.emplace_back(it->first + 0.5f, it->second + 0.5f);
  way.emplace_back(grid.targetX + 0.5f, grid.targetY + 0.5f);
  for (size_t i = 1; i < way.size(); ++i) {
    const float dx = way[i].first - way[i - 1].first, dy = way[i].second - way[i - 1].second;
    for (int s = 0; s <= 1000; ++s) {
      const float x = way[i - 1].first + dx * s / 1000.0f, y = way[i - 1].second + dy * s / 1000.0f;
      // Where the way turns it may pass exactly through the corner point of a
      // blocked cell, never through its inside.
      const bool corner = std::fabs(x - std::round(x)) < 1e-4f && std::fabs(y - std::round(y)) < 1e-4f;
      if (corner) continue;
      ASSERT_FALSE(grid.Blocked(static_cast<int>(x), static_cast<int>(y))) << "segment " << i << " at " << x << ","
                                                                           << y;
    }
  }
}

TEST(PathFinderTest, AStraightRunIsHandedOutCellByCellFromTheTargetSide) {
  const GridPicture grid({
      "........",
      ".S....T.",
      "........",
  });
  const Found found = SearchCentres(grid);
  ASSERT_TRUE(found.ok);
  EXPECT_EQ(found.points, (Points{{5, 1}, {4, 1}, {3, 1}, {2, 1}}));
  EXPECT_EQ(GetPathFinder().GetLastCost(), 50);
}

TEST(PathFinderTest, AtATurnTheCornerCellOfARunIsLeftOut) {
  // The only way runs down column 1, then right along row 3.
  const GridPicture grid({
      "#S######",
      "#.######",
      "#.######",
      "#.....T#",
      "########",
  });
  const Found found = SearchCentres(grid);
  ASSERT_TRUE(found.ok);
  // From the target back: (5,3) (4,3) (3,3) (2,3) along the row; the corner
  // (1,3) leaves row 3 for its parent (1,2), so it is left out; then (1,2) and
  // (1,1) down the column.
  EXPECT_EQ(found.points, (Points{{5, 3}, {4, 3}, {3, 3}, {2, 3}, {1, 2}, {1, 1}}));
  EXPECT_EQ(GetPathFinder().GetLastCost(), 80);
}

TEST(PathFinderTest, NoDiagonalStepCutsTheCornerOfABlockedCell) {
  // A diagonal from S to T would pass the corner of the blocked cell.
  const GridPicture grid({
      "....",
      ".S#.",
      "..T.",
      "....",
  });
  const Found found = SearchCentres(grid);
  ASSERT_TRUE(found.ok);
  EXPECT_EQ(GetPathFinder().GetLastCost(), 20);
  ASSERT_EQ(found.points.size(), 1u);
  EXPECT_EQ(found.points[0], std::make_pair(1.0f, 2.0f));  // down first, then right
  ExpectWalkable(grid, found);
}

TEST(PathFinderTest, StartAndTargetInOneCellSucceedWithNothingAppended) {
  const GridPicture grid({"...", ".S.", "..."});
  const Found found = Search(grid, 1.1f, 1.2f, 1.9f, 1.8f);
  EXPECT_TRUE(found.ok);
  EXPECT_TRUE(found.points.empty());
}

struct RefusalCase {
  const char* name;
  float sx, sy, tx, ty;
};

class PathFinderRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(PathFinderRefusalTest, FindsNothingAndAppendsNothing) {
  const GridPicture grid({
      ".....#...",
      ".....#...",
      ".....#...",
      ".....#.#.",
  });
  const RefusalCase& c = GetParam();
  const Found found = Search(grid, c.sx, c.sy, c.tx, c.ty);
  EXPECT_FALSE(found.ok);
  EXPECT_TRUE(found.points.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathFinderRefusalTest,
    testing::Values(RefusalCase{"WalledOff", 1.5f, 1.5f, 7.5f, 1.5f}, RefusalCase{"BlockedTarget", 1.5f, 1.5f, 5.5f, 2.5f},
                    RefusalCase{"TargetOutsideTheLevel", 1.5f, 1.5f, 20.5f, 20.5f},
                    RefusalCase{"NegativeStart", -3.0f, 5.0f, 1.5f, 1.5f},
                    RefusalCase{"NegativeTarget", 1.5f, 1.5f, 2.5f, -0.5f},
                    RefusalCase{"StartPastTheGrid", 256.0f, 1.0f, 1.5f, 1.5f},
                    RefusalCase{"TargetPastTheGrid", 1.5f, 1.5f, 1.5f, 300.0f},
                    RefusalCase{"NotANumber", std::nanf(""), 1.0f, 1.5f, 1.5f}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Fixture grids on which the game's A* must find a way as cheap as the
// textbook's, and every handed-out way must be walkable.
struct CompareCase {
  const char* name;
  std::vector<std::string> picture;
};

class PathFinderCompareTest : public testing::TestWithParam<CompareCase> {};

TEST_P(PathFinderCompareTest, CostsWhatTheTextbookAStarCostsAndIsWalkable) {
  const GridPicture grid(GetParam().picture);
  const Found found = SearchCentres(grid);
  const int expected = character_test::TextbookPathCost(
      cPathFinder::kSize, [&](int x, int y) { return grid.Blocked(x, y); }, grid.startX, grid.startY, grid.targetX,
      grid.targetY);
  ASSERT_GT(expected, 0);
  ASSERT_TRUE(found.ok);
  EXPECT_EQ(GetPathFinder().GetLastCost(), expected);
  ExpectWalkable(grid, found);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathFinderCompareTest,
                         testing::Values(CompareCase{"Open",
                                                     {
                                                         "S.........",
                                                         "..........",
                                                         "..........",
                                                         "..........",
                                                         "..........",
                                                         ".........T",
                                                     }},
                                         CompareCase{"Wall",
                                                     {
                                                         "..........",
                                                         "..S.#.....",
                                                         "....#.....",
                                                         "....#..T..",
                                                         "....#.....",
                                                         "..........",
                                                     }},
                                         CompareCase{"Maze",
                                                     {
                                                         "S.#.......",
                                                         "#.#.#####.",
                                                         "..#.#...#.",
                                                         ".##.#.#.#.",
                                                         "....#.#T#.",
                                                         "###.#.###.",
                                                         "....#.....",
                                                         ".####.###.",
                                                         "..........",
                                                     }},
                                         CompareCase{"Pocket",
                                                     {
                                                         "...........",
                                                         ".#########.",
                                                         ".#.......#.",
                                                         ".#...T...#.",
                                                         ".#.......#.",
                                                         ".####.####.",
                                                         "...........",
                                                         ".....S.....",
                                                     }}),
                         [](const testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

// Which of several equally cheap ways the search hands out, and which way at
// all where the distance estimate misleads it, follows from the order of its
// open list on equal F. The game's search must hand out, cell for cell, what
// the rule-by-rule search hands out, on whole 256 x 256 grids.
struct SameWayCase {
  const char* name;
  int blockedPercent;  // random walls; 0 = none
  bool maze;           // walls across every fourth row with a gap at alternate ends
  unsigned seed;
};

class PathFinderSameWayTest : public testing::TestWithParam<SameWayCase> {};

TEST_P(PathFinderSameWayTest, HandsOutTheWayOfTheRuleByRuleSearch) {
  const SameWayCase& c = GetParam();
  constexpr int kSize = cPathFinder::kSize;
  std::mt19937 random(c.seed);
  std::vector<char> blocked(size_t(kSize * kSize), 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      bool wall = static_cast<int>(random() % 100) < c.blockedPercent;
      if (c.maze && y % 4 == 3) wall = (y / 4) % 2 == 0 ? x < kSize - 3 : x >= 3;
      blocked[size_t(y * kSize + x)] = wall;
    }
  }
  cPathFinder& finder = GetPathFinder();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) finder.SetBlocked(x, y, blocked[size_t(y * kSize + x)] != 0);
  const auto isBlocked = [&](int x, int y) { return blocked[size_t(y * kSize + x)] != 0; };

  // Far and near pairs of points, both ways round; a blocked target is freed
  // so that most searches have a way to find.
  int longWays = 0;
  for (int round = 0; round < 12; ++round) {
    const float sx = float(random() % kSize) + 0.5f, sy = float(random() % kSize) + 0.5f;
    float tx = float(random() % kSize) + 0.25f, ty = float(random() % kSize) + 0.75f;
    if (round % 3 == 0) {
      tx = std::min(sx + float(random() % 24), 255.25f);
      ty = std::min(sy + float(random() % 24), 255.75f);
    }
    blocked[size_t(int(ty) * kSize + int(tx))] = 0;
    finder.SetBlocked(int(tx), int(ty), false);
    const character_test::RulePath expected = character_test::RuleAStar(isBlocked, sx, sy, tx, ty);
    std::vector<float> px{tx}, py{ty};
    const bool found = finder.FindPath(sx, sy, tx, ty, px, py);
    SCOPED_TRACE("from " + std::to_string(sx) + "," + std::to_string(sy) + " to " + std::to_string(tx) + "," +
                 std::to_string(ty));
    ASSERT_EQ(found, expected.found);
    if (!found) continue;
    EXPECT_EQ(finder.GetLastCost(), expected.cost);
    EXPECT_EQ(std::vector<float>(px.begin() + 1, px.end()), expected.x);
    EXPECT_EQ(std::vector<float>(py.begin() + 1, py.end()), expected.y);
    if (expected.x.size() > 8) ++longWays;
  }
  EXPECT_GT(longWays, 2) << "the grid left too few long ways to compare";
}

INSTANTIATE_TEST_SUITE_P(Cases, PathFinderSameWayTest,
                         testing::Values(SameWayCase{"Open", 0, false, 1}, SameWayCase{"SparseWalls", 10, false, 2},
                                         SameWayCase{"DenseWalls", 30, false, 3}, SameWayCase{"Maze", 0, true, 4},
                                         SameWayCase{"MazeWithRubble", 4, true, 5}),
                         [](const testing::TestParamInfo<SameWayCase>& info) { return std::string(info.param.name); });

}  // namespace
