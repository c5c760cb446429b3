// Colour packing and the named text colours.
#include "app/shell/text_colors.h"

#include <gtest/gtest.h>

namespace {

TEST(TextColors, MakeColorPacksArgb) {
  struct Case {
    uint32_t a, r, g, b, want;
  };
  // Alpha goes in the top byte, then red, green and blue: 128, 1, 2, 3 become 80 01 02 03. An
  // alpha of 0 leaves the colour bytes untouched.
  for (Case c : {Case{128, 1, 2, 3, 0x80010203u}, Case{255, 0, 0, 0, 0xFF000000u}, Case{0, 255, 255, 255, 0x00FFFFFFu},
                 Case{255, 251, 215, 157, 0xFFFBD79Du}}) {
    EXPECT_EQ(MakeColor(c.a, c.r, c.g, c.b), c.want);
  }
  // A default-constructed colour is opaque white.
  EXPECT_EQ(uint32_t(ArgbColor()), 0xFFFFFFFFu);
}

TEST(TextColors, TableHoldsTheTwelveEntries) {
  const cTextColors fresh;
  const cTextColors::Rgb want[cTextColors::kCount] = {
      {255, 255, 255}, {193, 36, 36},   {244, 44, 44}, {204, 225, 34}, {224, 245, 54}, {92, 200, 122},
      {155, 255, 245}, {150, 180, 210}, {0, 100, 0},   {0, 255, 0},    {8, 158, 220},  {13, 177, 245}};
  for (int i = 0; i < cTextColors::kCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fresh.Get(i).r, want[i].r);
    EXPECT_EQ(fresh.Get(i).g, want[i].g);
    EXPECT_EQ(fresh.Get(i).b, want[i].b);
  }
  // Entry 3 is 204, 225, 34, or CC E1 22 in hex; without an alpha argument the colour comes out
  // opaque.
  EXPECT_EQ(fresh.Color(cTextColors::kCredits), 0xFFCCE122u);
}

TEST(TextColors, DialogColourChangesOnlyItsEntryAndStays) {
  cTextColors table;
  table.SetDialogColor(1, 2, 3);
  EXPECT_EQ(table.Color(6), 0xFF010203u);
  EXPECT_EQ(table.Color(5), MakeColor(255, 92, 200, 122));
  EXPECT_EQ(table.Color(7), MakeColor(255, 150, 180, 210));
  // The second call replaces the first: 10, 20, 30 read back as 0A 14 1E, with the given 0x80 as
  // alpha.
  table.SetDialogColor(10, 20, 30);
  EXPECT_EQ(table.Color(6, 0x80), 0x800A141Eu);
}

TEST(TextColors, GlobalTableIsReady) {
  ASSERT_NE(gTextColors, nullptr);
  EXPECT_EQ(gTextColors->Color(10), MakeColor(255, 8, 158, 220));
}

}  // namespace
