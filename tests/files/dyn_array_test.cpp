#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "quillonu/dyn_array.h"

// Lets a huge allocation fail with null under the address sanitizer too, so the
// out-of-memory path can be tested.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

struct Tile {
  int32_t kind;
  float height;
  uint8_t flags[6];
};

TEST(DynArrayTest, ResizeRoundsUpToFourAndZeroesNewSlots) {
  dyn_array<Tile> a;
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_EQ(a.GetData(), nullptr);
  a.Resize(5);
  ASSERT_EQ(a.GetCount(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(a.GetData()[i].kind, 0);
    EXPECT_EQ(a.GetData()[i].height, 0.0f);
  }
  a.GetData()[4].kind = 44;
  a.GetData()[6].kind = 66;
  Tile* block = a.GetData();
  a.Resize(8);  // already 8 slots: nothing changes
  EXPECT_EQ(a.GetData(), block);
  EXPECT_EQ(a.GetData()[6].kind, 66);
  a.Resize(3);  // shrinking keeps the first elements
  EXPECT_EQ(a.GetCount(), 4u);
  EXPECT_EQ(a.GetData()[0].kind, 0);
  a.Resize(0);
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(DynArrayTest, AtGrowsToHoldTheIndexAndKeepsContent) {
  dyn_array<char16_t> text(3);
  EXPECT_EQ(text.GetCount(), 4u);
  *text.At(0) = u'a';
  *text.At(9) = u'z';
  EXPECT_EQ(text.GetCount(), 12u);
  EXPECT_EQ(*text.At(0), u'a');
  EXPECT_EQ(*text.At(5), u'\0');
  EXPECT_EQ(*text.At(9), u'z');
  EXPECT_EQ(text.GetCount(), 12u);

  dyn_array<char16_t> moved(std::move(text));
  EXPECT_EQ(moved.GetCount(), 12u);
  EXPECT_EQ(text.GetCount(), 0u);
  EXPECT_EQ(*moved.At(9), u'z');
  moved.clear();
  EXPECT_EQ(moved.GetData(), nullptr);
}

TEST(DynArrayTest, RunningOutOfMemoryThrowsTheTextAndKeepsTheArray) {
  for (size_t n : {SIZE_MAX, SIZE_MAX / 8, size_t(1) << 60}) {
    dyn_array<uint32_t> a(4);
    *a.At(1) = 7;
    try {
      a.Resize(n);
      FAIL() << "no exception for " << n;
    } catch (const char* message) {
      EXPECT_STREQ(message, "dyn_array: Insufficient memory");
    }
    EXPECT_EQ(a.GetCount(), 4u);
    EXPECT_EQ(*a.At(1), 7u);
  }
}

TEST(DynArrayTest, IndexWithoutAFittingCountThrowsAndKeepsTheArray) {
  // Indices of no array that memory can hold, among them a -1 turned into an
  // index: the array is never freed or left short behind the caller's back.
  for (size_t i : {static_cast<size_t>(-1), SIZE_MAX - 1, SIZE_MAX / 2}) {
    dyn_array<uint32_t> a(4);
    *a.At(2) = 9;
    uint32_t* block = a.GetData();
    EXPECT_THROW(a.At(i), const char*) << i;
    EXPECT_EQ(a.GetData(), block);
    EXPECT_EQ(a.GetCount(), 4u);
    EXPECT_EQ(*a.At(2), 9u);
  }
}

}  // namespace
