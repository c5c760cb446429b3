/*
 * Checks the order in which the pool hands out handles and that bad releases cannot disturb it. A
 * new or reset pool counts up from 0, and a released handle goes to the front, so it is the next
 * one taken. A release of a handle that is not out must change nothing, since a handle listed
 * twice would later go to two owners.
 */
#include "script/handle_pool.h"

#include <gtest/gtest.h>

#include <vector>

TEST(HandlePool, HandsOutAscendingAfterResetAndLastReleasedFirst) {
  HandlePool pool;
  for (int i = 0; i < HandlePool::kCount; ++i) ASSERT_EQ(pool.Take(), i);
  EXPECT_EQ(pool.Peek(), -1);
  EXPECT_EQ(pool.Take(), -1);

  pool.Release(10);
  pool.Release(3);
  EXPECT_EQ(pool.Peek(), 3);
  EXPECT_EQ(pool.Take(), 3);
  EXPECT_EQ(pool.Take(), 10);
  EXPECT_EQ(pool.Take(), -1);

  pool.Reset();
  EXPECT_EQ(pool.FreeCount(), HandlePool::kCount);
  EXPECT_EQ(pool.Take(), 0);
}

TEST(HandlePool, BadReleasesLeaveTheFreeListIntact) {
  struct Case {
    const char* what;
    std::vector<int> releases;  // after taking handles 0..4
    std::vector<int> nextTakes;
  };
  // In the last case 0 to 4 are out; releasing 1 and then 3 puts 3 before 1, the second 1 changes
  // nothing, and the takes give 3, 1 and the unused 5.
  const Case cases[] = {
      {"double release", {2, 2}, {2, 5, 6}},
      {"release of a never-taken handle", {100}, {5, 6}},
      {"release out of range", {-1, 175, 32767}, {5, 6}},
      {"two handles, the first released again", {1, 3, 1}, {3, 1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandlePool pool;
    for (int i = 0; i < 5; ++i) pool.Take();
    for (int h : c.releases) pool.Release(h);
    const int freeBefore = pool.FreeCount();
    for (int expected : c.nextTakes) EXPECT_EQ(pool.Take(), expected);
    EXPECT_EQ(pool.FreeCount(), freeBefore - static_cast<int>(c.nextTakes.size()));
  }
}

TEST(HandlePool, AllHandlesComeBackAfterChurn) {
  HandlePool pool;
  std::vector<int> taken;
  for (int round = 0; round < 3; ++round) {
    while (pool.Peek() >= 0) taken.push_back(pool.Take());
    for (size_t i = 0; i < taken.size(); i += 2) pool.Release(taken[i]);
    for (size_t i = 0; i < taken.size(); i += 2) pool.Release(taken[i]);  // again: ignored
    // The list must hold exactly the handles still out, or the releases after the loop would miss
    // some.
    std::vector<int> kept;
    for (size_t i = 1; i < taken.size(); i += 2) kept.push_back(taken[i]);
    taken = kept;
  }
  for (int h : taken) pool.Release(h);
  EXPECT_EQ(pool.FreeCount(), HandlePool::kCount);
  std::vector<bool> seen(HandlePool::kCount, false);
  for (int i = 0; i < HandlePool::kCount; ++i) {
    const int h = pool.Take();
    ASSERT_GE(h, 0);
    // FreeCount alone would not show a handle listed twice, so each one taken is marked.
    EXPECT_FALSE(seen[h]) << "handle " << h << " handed out twice";
    seen[h] = true;
  }
}
