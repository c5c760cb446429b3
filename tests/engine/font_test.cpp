// Outline fonts: measuring, alignment and clipping of queued text, order and
// depth of text in the frame, glyph-atlas fonts.
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "device.h"
#include "engine_fixture.h"
#include "engine_state.h"
#include "font.h"
#include "render_queue.h"

using namespace enginetest;

namespace {

// Checks fonts in two ways: by drawing a frame on the 64x48 target and looking for pixels that
// differ from the background, and by reading the vertices or the command count of the device's
// render queue without presenting anything. Fonts from CreateD3DXFont go with DrawFontText, fonts
// from CreateAtlasFont with DrawAtlasText. The fixture holds one 12 pt font for the tests, and a
// test that makes more fonts deletes them itself. Colour, depth and shadow are renderer state that
// stays set between calls, so the tests set what they depend on before drawing.
class FontTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    font = renderer->CreateD3DXFont(u"calibri", 12, 0);
    ASSERT_NE(font, nullptr);
  }
  // The font is registered with the device as a listener, so it is deleted before the base class
  // closes the engine.
  void TearDown() override {
    delete font;
    EngineTest::TearDown();
  }
  // Columns and rows that hold text pixels (anything not the background).
  struct Box {
    // The edges start inside out, so the first ink pixel sets all four. Without ink right stays
    // -1, which is what empty() tests. All four edges are inclusive.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
  };
  // Captures once and scans that copy, since Pixel() would read the whole back buffer again for
  // each point. Alpha is masked off, so only a change of colour counts as ink.
  Box Ink(uint32_t background) {
    Box b;
    const std::vector<uint32_t> pixels = Capture();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if ((pixels[size_t(y) * kWidth + x] & 0xFFFFFF) != (background & 0xFFFFFF)) {
          b.left = std::min(b.left, x);
          b.right = std::max(b.right, x);
          b.top = std::min(b.top, y);
          b.bottom = std::max(b.bottom, y);
        }
    return b;
  }
  iFont* font = nullptr;
};

TEST_F(FontTest, MeasuresWidestLineAndAllLines) {
  // Starting at -1 shows that the zeros for empty text are written, not left over.
  int size[2] = {-1, -1};
  font->MeasureText(u"", size);
  EXPECT_EQ(size[0], 0);
  EXPECT_EQ(size[1], 0);
  font->MeasureText(nullptr, size);
  EXPECT_EQ(size[0], 0);
  font->MeasureText(u"a", nullptr);  // no crash, nothing to fill

  int a[2], bc[2], both[2], ab[2], b[2];
  font->MeasureText(u"a", a);
  font->MeasureText(u"bc", bc);
  font->MeasureText(u"a\nbc", both);
  font->MeasureText(u"ab", ab);
  font->MeasureText(u"b", b);
  EXPECT_GT(a[0], 0);
  EXPECT_GT(a[1], 0);
  EXPECT_GT(bc[0], a[0]);
  EXPECT_EQ(both[0], bc[0]) << "width of the widest line";
  EXPECT_EQ(both[1], 2 * a[1]) << "height of two lines";
  EXPECT_EQ(ab[0], a[0] + b[0]) << "advances add up";
  int crlf[2];
  font->MeasureText(u"a\r\nbc", crlf);
  EXPECT_EQ(crlf[1], both[1]) << "CR LF is one line break";
  EXPECT_EQ(font->GetSize(), 12);
  EXPECT_EQ(std::u16string(font->GetFaceName()), u"calibri");
}

TEST_F(FontTest, HeightFollowsPointsAt96Dpi) {
  // 16 pt is 21 pixels of em height: the line is taller than 21 and the
  // 12 pt line is 3/4 of it, give or take a pixel of rounding.
  iFont* big = renderer->CreateD3DXFont(u"calibri", 16, 0);
  ASSERT_NE(big, nullptr);
  int small[2], large[2];
  font->MeasureText(u"Hg", small);
  big->MeasureText(u"Hg", large);
  EXPECT_GE(large[1], 21);
  // 12 / 16 is 0.75. If the large line were 26 pixels high, 19.5 would be expected and 18 to 21
  // accepted.
  EXPECT_NEAR(double(small[1]), large[1] * 0.75, 1.5);
  iFont* bold = renderer->CreateD3DXFont(u"calibri", 16, FontStyle::Bold);
  ASSERT_NE(bold, nullptr);
  int boldSize[2];
  bold->MeasureText(u"Hello World", boldSize);
  // Measures the other string into the same array, so that both weights are compared on the same
  // text.
  big->MeasureText(u"Hello World", large);
  EXPECT_GT(boldSize[0], large[0]) << "bold is wider";
  delete bold;
  delete big;
}

TEST_F(FontTest, AlignmentWithinTheSpanToTheRightEdge) {
  int size[2];
  font->MeasureText(u"Wi", size);
  // The span runs from x = 10 to the right edge at 64, 54 pixels. Text 20 pixels wide would start
  // at 10 on the left, at 44 on the right and at 10 + (54 - 20) / 2 = 27 centred.
  struct Case {
    int alignment;
    int expectedLeft;
  } cases[] = {{TextAlign::Left, 10}, {TextAlign::Right, kWidth - size[0]}, {TextAlign::Center, 10 + (kWidth - 10 - size[0]) / 2}};
  for (const Case& c : cases) {
    Frame(0xFF000000u, [&] {
      renderer->SetColor(0xFFFFFFFFu);
      renderer->DrawFontText(font, 10, 5, u"Wi", c.alignment);
    });
    Box box = Ink(0xFF000000u);
    ASSERT_FALSE(box.empty()) << "alignment " << c.alignment;
    // The first ink of a glyph need not lie exactly at its pen position, hence the two pixels of
    // slack.
    EXPECT_NEAR(box.left, c.expectedLeft, 2) << "alignment " << c.alignment;
    EXPECT_LE(box.right, c.expectedLeft + size[0]) << "alignment " << c.alignment;
    EXPECT_GE(box.top, 5);
    EXPECT_LT(box.bottom, 5 + size[1]);
  }
}

TEST_F(FontTest, TextIsClippedToItsSpan) {
  // Left-aligned past the right edge: nothing wraps or spills.
  Frame(0xFF000000u, [&] {
    renderer->SetColor(0xFFFFFFFFu);
    // The span is only the columns 56 to 63. Eight wide letters overrun it, so ink must reach the
    // last column, and a second line of text would show up in the check of box.bottom.
    renderer->DrawFontText(font, kWidth - 8, 2, u"WWWWWWWW", TextAlign::Left);
  });
  Box box = Ink(0xFF000000u);
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.left, kWidth - 8);
  EXPECT_EQ(box.right, kWidth - 1);
  EXPECT_LT(box.bottom, 2 + 20);
  // Right-aligned and wider than its span: cut at its left end.
  Frame(0xFF000000u, [&] {
    renderer->SetColor(0xFFFFFFFFu);
    // Set against the right edge, this text would begin far left of 30. The cut must fall exactly
    // on column 30, with no tolerance.
    renderer->DrawFontText(font, 30, 2, u"WWWWWWWWWWWW", TextAlign::Right);
  });
  box = Ink(0xFF000000u);
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.left, 30);
}

TEST_F(FontTest, TextTakesTheCurrentColourAndItsShadow) {
  Frame(0xFF000000u, [&] {
    renderer->SetColor(0xFFFF0000u);
    renderer->SetShadowColor(0xFF00FF00u);
    renderer->SetShadowOffset(3, 0);
    renderer->DrawFontTextShadowed(font, 5, 5, u"HH", TextAlign::Left);
  });
  // The shadow shows three pixels right of the text, where the text has no ink.
  const std::vector<uint32_t> pixels = Capture();
  bool red = false, green = false;
  for (uint32_t p : pixels) {
    // Smoothed edges are mixtures, so a pixel counts as red only when it is bright and its green
    // is under a quarter of its red: at red 200, green must be below 50.
    if (Red(p) > 160 && Green(p) < Red(p) / 4) red = true;
    if (Green(p) > 160 && Red(p) < Green(p) / 4) green = true;
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(green);
  EXPECT_EQ(uint32_t(quillonu::gCurrentColor), 0xFFFF0000u) << "colour restored";
  int dx = 0, dy = 0;
  renderer->GetShadowOffset(&dx, &dy);
  EXPECT_EQ(dx, 3);
  EXPECT_EQ(dy, 0);
  renderer->SetShadowColorRGBA(1, 2, 3, 4);
  // The arguments come as red, green, blue, alpha and are packed with alpha on top: 1, 2, 3, 4
  // gives 0x04010203.
  EXPECT_EQ(uint32_t(renderer->GetShadowColor()), 0x04010203u);
}

TEST_F(FontTest, TextDrawsInQueueOrderAndIgnoresDepth) {
  // The quad fills the whole target, so queue order alone decides the result: text queued after it
  // shows, text queued before it is covered.
  struct Case {
    bool textFirst;
    bool textVisible;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    Frame(0xFF000000u, [&] {
      renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
      renderer->SetTexture(nullptr);
      auto quad = [&] {
        renderer->SetDepth(10.0f);  // in front of everything drawn lower
        renderer->SetColor(0xFF0000FFu);
        RECT all{0, 0, kWidth, kHeight};
        renderer->DrawTexture(nullptr, &all, nullptr, 0.0f);
      };
      auto text = [&] {
        renderer->SetColor(0xFFFFFFFFu);
        renderer->DrawFontText(font, 5, 5, u"WWW", TextAlign::Left);
      };
      if (c.textFirst) {
        text();
        quad();
      } else {
        quad();
        text();
      }
      // Takes back the quad's depth of 10, so that the next case does not begin with it.
      renderer->SetDepth(2.0f);
    });
    // The quad has replaced the black of the clear everywhere, so ink is measured against its
    // blue.
    Box box = Ink(0xFF0000FFu);
    EXPECT_EQ(!box.empty(), c.textVisible) << (c.textFirst ? "text first" : "text last");
  }
}

TEST_F(FontTest, FontDeletedWhileItsTextIsQueuedIsSafe) {
  iFont* extra = renderer->CreateD3DXFont(u"calibri", 20, 0);
  ASSERT_NE(extra, nullptr);
  const size_t listeners = quillonu::Device().ListenerCount();
  Frame(0xFF000000u, [&] {
    renderer->SetColor(0xFFFFFFFFu);
    renderer->DrawFontText(extra, 2, 2, u"WW", TextAlign::Left);
    // The text is queued but not yet drawn at this point. The queue must therefore keep whatever
    // it needs to draw it without the font object, while the font leaves the device's listeners at
    // once.
    delete extra;
    EXPECT_EQ(quillonu::Device().ListenerCount(), listeners - 1);
  });
  EXPECT_FALSE(Ink(0xFF000000u).empty());
}

TEST_F(FontTest, WrongKindOfFontOrNullDrawsNothing) {
  iFont* atlas = renderer->CreateAtlasFont(u"calibri", 12, 0);
  ASSERT_NE(atlas, nullptr);
  auto& queue = quillonu::Device().Queue();
  // The two kinds of font are not interchangeable in the draw calls. An unchanged command count
  // shows that each call returned before it queued anything, so no frame is needed.
  const size_t before = queue.CommandCount();
  renderer->DrawFontText(atlas, 0, 0, u"x", 0);
  renderer->DrawFontText(nullptr, 0, 0, u"x", 0);
  renderer->DrawFontText(font, 0, 0, nullptr, 0);
  renderer->DrawAtlasText(font, 0, 0, u"x", 1.0f, 0);
  EXPECT_EQ(queue.CommandCount(), before);
  delete atlas;
}

TEST_F(FontTest, ManyGlyphsOutgrowTheGlyphAtlas) {
  std::u16string text;
  // Collects the 350 codes from 0x21 to 0x17E. At 40 pt, about 53 pixels of em height, they need
  // far more glyph space than ordinary text.
  for (char16_t c = 0x21; c < 0x17F; ++c) text.push_back(c);
  iFont* big = renderer->CreateD3DXFont(u"calibri", 40, 0);
  ASSERT_NE(big, nullptr);
  Frame(0xFF000000u, [&] {
    renderer->SetColor(0xFFFFFFFFu);
    // Repeats the whole set starting at 0, -20 and -40 and then asks for W once more, so glyphs
    // are looked up again after the full set has been requested.
    for (int i = 0; i < 3; ++i) renderer->DrawFontText(big, -20 * i, 0, text.c_str(), TextAlign::Left);
    renderer->DrawFontText(big, 0, 0, u"W", TextAlign::Left);
  });
  EXPECT_FALSE(Ink(0xFF000000u).empty());
  delete big;
}

// With no font installed (a fontconfig configuration that names no folder),
// creation gives no font and says why on the engine's error stream.
class FontWithoutFontsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id in the name keeps test processes that run side by side from sharing or
    // deleting each other's file.
    mConf = std::filesystem::temp_directory_path() / ("velmora_no_fonts_" + std::to_string(getpid()) + ".conf");
    std::ofstream(mConf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("FONTCONFIG_FILE")) mOld = old;
    setenv("FONTCONFIG_FILE", mConf.c_str(), 1);
    // Fontconfig keeps its configuration once loaded. Without this call it would go on using the
    // installed fonts despite the new variable.
    ASSERT_TRUE(FcInitReinitialize());
  }
  void TearDown() override {
    if (mOld.empty())
      unsetenv("FONTCONFIG_FILE");
    else
      setenv("FONTCONFIG_FILE", mOld.c_str(), 1);
    // The variable is restored first, so this reload brings the real fonts back for the tests that
    // follow in the same process.
    FcInitReinitialize();
    std::filesystem::remove(mConf);
    EngineTest::TearDown();
  }
  std::filesystem::path mConf;
  std::string mOld;
};

TEST_F(FontWithoutFontsTest, CreationFailsAndIsReported) {
  struct Case {
    const char16_t* face;
    int points;
    int style;
    const char* said;
  };
  // The face names are used nowhere else: a match found earlier is kept.
  for (const Case& c : {Case{u"no-such-face", 12, 0, "font \"no-such-face\" 16 px cannot be created: no font matched"},
                        Case{u"no-such-face", 12, 3, "font \"no-such-face\" 16 px bold italic cannot be created: no font matched"},
                        Case{u"zero-face", 0, 0, "font \"zero-face\" 0 px cannot be created: the size is not positive"}}) {
    testing::internal::CaptureStderr();
    iFont* plain = renderer->CreateD3DXFont(c.face, c.points, c.style);
    iFont* atlas = renderer->CreateAtlasFont(c.face, c.points, c.style);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(plain, nullptr) << c.said;
    EXPECT_EQ(atlas, nullptr) << c.said;
    EXPECT_NE(said.find(std::string("Quillon DLL: ") + c.said), std::string::npos) << said;
  }
  // This fixture creates no font of its own, so one listener here would mean that a failed
  // creation had stayed registered.
  EXPECT_EQ(quillonu::Device().ListenerCount(), 0u);
}

TEST(FontWithoutDevice, CreationFailsAndLeavesNoListener) {
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
  // Only hands out the interfaces. Create is not called, so the renderer exists but has no working
  // device to make fonts on.
  InitEngine(kEngineInterfaceVersion, &device, &renderer);
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->CreateD3DXFont(u"calibri", 12, 0), nullptr);
  EXPECT_EQ(renderer->CreateAtlasFont(u"calibri", 12, 0), nullptr);
  EXPECT_EQ(quillonu::Device().ListenerCount(), 0u);
}

// ---------------------------------------------------------------- glyph atlas

TEST_F(FontTest, AtlasSizeFollowsThePointSize) {
  // The atlas grows in steps: 14 pt still fits 512x256, 15 pt needs 1024x512 and 41 pt 2048x1024.
  // When the device allows only 1024, the 41 pt atlas becomes 1024x1024 and its glyphs are made at
  // half scale.
  struct Case {
    int points;
    unsigned maxTexture;
    unsigned width, height;
    float scale;
  } cases[] = {{14, 16384, 512, 256, 1.0f}, {15, 16384, 1024, 512, 1.0f}, {41, 16384, 2048, 1024, 1.0f},
               {41, 1024, 1024, 1024, 0.5f}, {10, 16384, 512, 256, 1.0f}};
  for (const Case& c : cases) {
    // Overrides the device's own limit, so the expected sizes do not depend on the graphics driver
    // that runs the test.
    quillonu::Device().SetMaxTextureSize(c.maxTexture);
    iFont* f = renderer->CreateAtlasFont(u"calibri", c.points, 0);
    ASSERT_NE(f, nullptr);
    auto* atlas = dynamic_cast<quillonu::cGlyphAtlasFont*>(f);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->AtlasWidth(), c.width) << c.points << " pt";
    EXPECT_EQ(atlas->AtlasHeight(), c.height) << c.points << " pt";
    EXPECT_FLOAT_EQ(atlas->AtlasScale(), c.scale);
    delete f;
  }
}

TEST_F(FontTest, AtlasHalfScaleRendersGlyphsAtHalfHeight) {
  // At 41 pt the atlas wants a width of 2048. The limit of 1024 forces the half scale and 4096
  // leaves it whole, so the same face and size give two line heights to compare.
  quillonu::Device().SetMaxTextureSize(1024);
  iFont* half = renderer->CreateAtlasFont(u"calibri", 41, 0);
  quillonu::Device().SetMaxTextureSize(4096);
  iFont* full = renderer->CreateAtlasFont(u"calibri", 41, 0);
  ASSERT_NE(half, nullptr);
  ASSERT_NE(full, nullptr);
  int h[2], f[2];
  half->MeasureText(u"M", h);
  full->MeasureText(u"M", f);
  EXPECT_NEAR(double(h[1]), f[1] / 2.0, 1.0);
  delete half;
  delete full;
}

TEST_F(FontTest, CodePageChoosesTheSecondBlock) {
  // A code page selects the 256-character block that joins the basic one: Cyrillic pages 0x400,
  // Central European pages 0x100, Greek pages 0x300. Western 1252 and an unspecified page give 0.
  struct Case {
    int codePage;
    unsigned base;
  } cases[] = {{1251, 0x400}, {866, 0x400}, {1250, 0x100}, {852, 0x100}, {1253, 0x300}, {737, 0x300},
               {1252, 0}, {0, 0}};
  for (const Case& c : cases) {
    iFont* f = renderer->CreateAtlasFontEx(u"calibri", 12, 0, c.codePage, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dynamic_cast<quillonu::cGlyphAtlasFont*>(f)->BlockBase(), c.base) << c.codePage;
    delete f;
  }
  // The characters 32 to 255 fill the entries 0 to 223, and the second block starts at 224. Only
  // the low byte counts there, so 0x410 and 0x110 both give 224 + 16 = 240; the font's block base
  // tells which of them the entry holds.
  EXPECT_EQ(quillonu::cGlyphAtlasFont::EntryOf(0x410), 224 + 0x10);
  EXPECT_EQ(quillonu::cGlyphAtlasFont::EntryOf(0x110), 224 + 0x10);
  EXPECT_EQ(quillonu::cGlyphAtlasFont::EntryOf(u'A'), 'A' - 32);
}

TEST_F(FontTest, AtlasTextMeasuresAndQueuesTrianglesWithItsCornerColours) {
  iFont* f = renderer->CreateAtlasFont(u"calibri", 12, 0);
  ASSERT_NE(f, nullptr);
  int one[2], two[2];
  f->MeasureText(u"ab", one);
  f->MeasureText(u"ab\nabc", two);
  EXPECT_GT(one[0], 0);
  EXPECT_GT(two[0], one[0]);
  EXPECT_EQ(two[1], 2 * one[1]);

  auto& queue = quillonu::Device().Queue();
  // Empties the queue, so that the vertices counted below come from this text alone.
  queue.Clear();
  // The colours differ only in their lowest byte, which then names the corner a vertex belongs to:
  // 1 bottom-left, 2 top-left, 3 top-right, 4 bottom-right.
  const ArgbColor colors[4] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
  renderer->SetCornerColors(colors);
  renderer->DrawAtlasText(f, 10, 20, u"M", 2.0f, 0);
  renderer->SetCornerColors(nullptr);
  const auto& v = queue.Vertices();
  ASSERT_EQ(v.size(), 6u);
  // bottom-left, top-left, bottom-right; top-right, bottom-right, top-left
  const uint32_t order[6] = {1, 2, 4, 3, 4, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(uint32_t(v[size_t(i)].diffuse) & 0xFF, order[i]) << i;
  // Vertices sit half a pixel up and left of the requested position, as Direct3D 9 needs for
  // texels to fall on pixels: 10 becomes 9.5 and 20 becomes 19.5.
  EXPECT_FLOAT_EQ(v[1].x, 9.5f);
  EXPECT_FLOAT_EQ(v[1].y, 19.5f);
  EXPECT_NEAR(v[0].y - v[1].y, 2.0 * one[1], 0.01) << "scaled twice the line height";
  queue.Clear();
  delete f;
}

TEST_F(FontTest, ShadowedAtlasTextQueuesTheShadowFirstInTheShadowColour) {
  iFont* f = renderer->CreateAtlasFont(u"calibri", 12, 0);
  ASSERT_NE(f, nullptr);
  auto& queue = quillonu::Device().Queue();
  queue.Clear();
  renderer->SetShadowColor(0xFF112233u);
  renderer->SetShadowOffset(3, 2);
  renderer->SetColor(0xFF445566u);
  renderer->DrawAtlasTextShadowed(f, 10, 20, u"M", 1.0f, 0);
  const auto& v = queue.Vertices();
  ASSERT_EQ(v.size(), 12u) << "two glyphs of six vertices";
  // Vertex 1 of each glyph is its top-left corner.
  EXPECT_FLOAT_EQ(v[1].x, 12.5f);
  // The shadow takes the offset and the half pixel together: 10 + 3 - 0.5 = 12.5 across and 20 + 2
  // - 0.5 = 21.5 down.
  EXPECT_FLOAT_EQ(v[1].y, 21.5f);
  EXPECT_EQ(uint32_t(v[1].diffuse), 0xFF112233u);
  // The text's own glyph starts at vertex 6, so its top-left corner is vertex 7, without the
  // offset.
  EXPECT_FLOAT_EQ(v[7].x, 9.5f);
  EXPECT_FLOAT_EQ(v[7].y, 19.5f);
  EXPECT_EQ(uint32_t(v[7].diffuse), 0xFF445566u);
  EXPECT_EQ(uint32_t(quillonu::gCurrentColor), 0xFF445566u) << "colour restored";
  queue.Clear();
  // Sets a black shadow at (1, 1) again, so that this test's values are not left behind.
  renderer->SetShadowOffset(1, 1);
  renderer->SetShadowColor(0xFF000000u);
  delete f;
}

TEST_F(FontTest, AtlasTextShowsInTheCurrentBlendMode) {
  iFont* f = renderer->CreateAtlasFont(u"calibri", 20, FontStyle::Bold);
  ASSERT_NE(f, nullptr);
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFF00FF00u);
    renderer->DrawAtlasText(f, 4, 4, u"WWW", 1.0f, 0);
  });
  Box box = Ink(0xFF000000u);
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.left, 4);
  bool green = false;
  // Only solid glyph pixels pass, not faint edges. Low red shows that the white glyph was
  // multiplied by the current green.
  for (uint32_t p : Capture()) green |= Green(p) > 200 && Red(p) < 30;
  EXPECT_TRUE(green);
  delete f;
}

TEST_F(FontTest, LongFaceNamesAreCutForAtlasFonts) {
  std::u16string name(200, u'x');
  iFont* f = renderer->CreateAtlasFont(name.c_str(), 12, 0);
  ASSERT_NE(f, nullptr);  // an unknown face falls back to a default one
  // Of the 200 characters asked for, 79 are kept, and the name handed back is the shortened one.
  EXPECT_EQ(std::u16string(f->GetFaceName()).size(), 79u);
  delete f;
}

}  // namespace
