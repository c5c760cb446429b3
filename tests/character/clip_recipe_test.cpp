// The clip maker's recipes: what a recipe draws into each frame, how frames
// are cut to their visible box around the pivot, and the mistakes it refuses.
#include <gtest/gtest.h>

#include <string>

#include "character/clips/clip.h"
#include "character/clips/clip_parser.h"
#include "tools/clipmaker/clip_file.h"
#include "tools/clipmaker/clip_recipe.h"
#include "tools/imagekit/font.h"

namespace {

clipfile::Clip Render(const std::string& text, size_t which = 0) {
  cliprecipe::ClipRecipe r = cliprecipe::ParseClipRecipe(text, "test.clip");
  imagekit::Fonts fonts;
  return cliprecipe::RenderClip(r, r.clips.at(which), fonts);
}

TEST(ClipRecipe, FramesAreCutToTheirVisibleBoxAndThePivotFollows) {
  // A 10 x 6 block whose left edge moves with the frame and whose top moves
  // with the direction, on a 64 x 48 canvas with the pivot at (30, 40).
  const clipfile::Clip c = Render(
      "set C 200\n"
      "clip Anna WaitStand suffix=Book fps=6 frames=3 size=64x48 pivot=30x40\n"
      "rect 10+F*2 10+D 10 6 rgba(C,0,0,255)\n"
      "sound frames=0,2 id=7\n");
  EXPECT_EQ(clipfile::FileName(c), "annawaitstandbook.mrx");
  EXPECT_EQ(c.fps, 6);
  ASSERT_EQ(c.sequences.size(), 16u);
  for (int d : {0, 9, 15}) {
    for (int f = 0; f < 3; ++f) {
      const clipfile::Frame& fr = c.sequences[d].frames[f];
      // The box spans from the block's corner to the pivot.
      const int x0 = 10 + 2 * f, y0 = 10 + d;
      EXPECT_EQ(fr.width, 30 - x0 + 1) << d << "/" << f;
      EXPECT_EQ(fr.height, 40 - y0 + 1) << d << "/" << f;
      EXPECT_EQ(fr.pivotX, 30 - x0);
      EXPECT_EQ(fr.pivotY, 40 - y0);
      // Top-left pixel: the block, red (B, G, R, A).
      EXPECT_EQ(fr.bgra[0], 0);
      EXPECT_EQ(fr.bgra[2], 200);
      EXPECT_EQ(fr.bgra[3], 255);
      // The pivot's pixel lies outside the block: transparent.
      EXPECT_EQ(fr.bgra[(size_t(fr.pivotY) * fr.width + fr.pivotX) * 4 + 3], 0);
    }
    EXPECT_EQ(c.sequences[d].sounds, (std::vector<std::pair<int, int>>{{0, 7}, {2, 7}}));
  }
}

TEST(ClipRecipe, AnEmptyFrameIsThePivotPixelAndDefinesAreUsedInPlace) {
  const clipfile::Clip c = Render(
      "define dot\n"
      "circle 5 5 3 #00ff00\n"
      "enddefine\n"
      "clip a b fps=4 frames=2 size=20x20 pivot=12x14 dirs=8\n"
      "set SHOW F\n"
      "repeat K SHOW\n"
      "use dot\n"
      "end\n");
  ASSERT_EQ(c.sequences.size(), 8u);
  const clipfile::Frame& empty = c.sequences[3].frames[0];
  EXPECT_EQ(empty.width, 1);
  EXPECT_EQ(empty.height, 1);
  EXPECT_EQ(empty.pivotX, 0);
  EXPECT_EQ(empty.pivotY, 0);
  const clipfile::Frame& dot = c.sequences[3].frames[1];
  EXPECT_GE(dot.width, 10);
  EXPECT_EQ(dot.pivotX, dot.width - 1);
  // The written file parses with its eight directions (sequences 8..11 are
  // there without frames).
  const std::string bytes = clipfile::WriteClip(c);
  std::unique_ptr<cClip> clip(
      Zel::Parser::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), 16));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetMask(), 0x0FFF);
  EXPECT_NE(clip->GetSequence(7)->GetCodeStream(), nullptr);
  EXPECT_EQ(clip->GetSequence(8)->GetFrameCount(), 0);
  EXPECT_EQ(clip->GetSequence(3)->GetRect(1).width, dot.width);
  // Same recipe, same bytes.
  EXPECT_EQ(clipfile::WriteClip(Render("clip a b fps=4 frames=2 size=20x20 pivot=12x14\ncircle 5 5 3 #00ff00\n")),
            clipfile::WriteClip(Render("clip a b fps=4 frames=2 size=20x20 pivot=12x14\ncircle 5 5 3 #00ff00\n")));
}

class ClipRecipeRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(ClipRecipeRefuses, AMistakeWithItsLine) {
  try {
    cliprecipe::ParseClipRecipe(GetParam(), "bad.clip");
    FAIL() << "accepted: " << GetParam();
  } catch (const imagekit::RecipeError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("bad.clip:", 0), 0u) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, ClipRecipeRefuses,
    ::testing::Values("clip a\n", "clip a b fps=4 frames=2 pivot=1x1\n", "clip a b fps=4 frames=2 size=300x20 pivot=1x1\n",
                      "clip a b fps=4 frames=2 size=20x20\n", "clip a b fps=4 frames=2 size=20x20 pivot=20x5\n",
                      "clip a b fps=0 frames=2 size=20x20 pivot=1x1\n", "clip a b fps=4 frames=0 size=20x20 pivot=1x1\n",
                      "clip a b fps=4 frames=2 size=20x20 pivot=1x1 dirs=12\n",
                      "clip ../a b fps=4 frames=2 size=20x20 pivot=1x1\n",
                      "clip a b suffix=x.y fps=4 frames=2 size=20x20 pivot=1x1\n",
                      "clip a b fps=4 frames=2 size=20x20 pivot=1x1 speed=3\n",
                      "sound frames=1 id=2\n", "clip a b fps=4 frames=2 size=20x20 pivot=1x1\nsound frames=2 id=2\n",
                      "clip a b fps=4 frames=2 size=20x20 pivot=1x1\nsound id=2\n", "rect 0 0 1 1 #fff\n",
                      "use nothing\n", "define x\nrect 0 0 1 1 #ffffff\n", "enddefine\n", "define x\ndefine y\n"));

}  // namespace
