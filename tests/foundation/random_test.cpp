// The game's seedable random generator.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/random.h"

namespace {

// Draws numbers from one shared generator and checks that a seed fixes the sequence, that values
// stay in range and that a scoped seed leaves the outer sequence undisturbed. Draw takes no seed,
// so its result depends on the seed set and the draws made before it, and each test seeds first.
std::vector<int> Draw(int n) {
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back(plat::Rand());
  return values;
}

TEST(RandomTest, TheSameSeedGivesTheSameSequenceAndAnotherSeedAnother) {
  plat::cScopedRandomSeed scope(7);
  const std::vector<int> first = Draw(64);
  plat::SeedRandom(7);
  EXPECT_EQ(Draw(64), first);
  plat::SeedRandom(8);
  EXPECT_NE(Draw(64), first);
}

TEST(RandomTest, ValuesCoverTheClassicRangeAndNoMore) {
  plat::cScopedRandomSeed scope(1);
  int low = plat::kRandMax, high = 0;
  for (int v : Draw(20000)) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, plat::kRandMax);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // 20000 draws of 15 bits reach both ends of the range closely.
  EXPECT_LT(low, 64);
  // The seed is fixed, so a pass or failure repeats on every run.
  EXPECT_GT(high, plat::kRandMax - 64);
}

TEST(RandomTest, RandBelowStaysInItsRangeReachesEveryValueAndTakesNoDrawForAnEmptyRange) {
  plat::cScopedRandomSeed scope(3);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    const int v = plat::RandBelow(10);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 10u);

  plat::SeedRandom(3);
  const int next = plat::Rand();
  plat::SeedRandom(3);
  EXPECT_EQ(plat::RandBelow(0), 0);
  EXPECT_EQ(plat::RandBelow(-5), 0);
  EXPECT_EQ(plat::Rand(), next);  // the empty ranges drew nothing
}

TEST(RandomTest, ScopedSeedRestoresTheSequenceThatWasRunning) {
  plat::SeedRandom(11);
  // One draw moves the sequence off its start, so a scope that merely seeded 11 again on leaving
  // would fail here.
  plat::Rand();
  const std::vector<int> expected = [] {
    plat::cScopedRandomSeed probe(11);  // replays the same state in isolation
    plat::Rand();
    return Draw(5);
  }();
  {
    plat::cScopedRandomSeed scope(99);
    Draw(17);
  }
  EXPECT_EQ(Draw(5), expected);
}

}  // namespace
