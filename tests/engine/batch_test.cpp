// How the render queue hands a frame to the device: runs of quads with one
// texture, texts of one atlas in one call, the scissor only for text that
// reaches past its rectangle, binds and array pointers only on a change, and
// vertex colours on a context that cannot read them as BGRA.
#include <algorithm>
#include <string>
#include <vector>

#include "device.h"
#include "engine_fixture.h"
#include "engine_state.h"
#include "gl.h"
#include "render_queue.h"
#include "renderer.h"
#include "texture.h"

using namespace enginetest;

namespace {

class BatchTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // 8 x 8 textures whose left and right halves differ, so that a quad
    // drawn with the other texture or with its coordinates mixed up shows.
    mA = Halves(0xFFFF0000u, 0xFF00FF00u);
    mB = Halves(0xFF0000FFu, 0xFFFFFFFFu);
  }
  void TearDown() override {
    delete mA;
    delete mB;
    EngineTest::TearDown();
  }
  iTexture* Halves(uint32_t left, uint32_t right) {
    iTexture* t = renderer->CreateTexture(8, 8);
    auto* bits = static_cast<uint32_t*>(t->Lock(nullptr, 0));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) bits[y * 8 + x] = x < 4 ? left : right;
    t->Unlock();
    return t;
  }
  void Quad(iTexture* texture, int x, int y) {
    renderer->SetTexture(texture);
    RECT dest{x, y, x + 8, y + 8};
    renderer->DrawTexture(nullptr, &dest, nullptr, 0.0f);
  }
  const quillonu::cRenderQueue::FlushStats& Stats() { return quillonu::Device().Queue().LastFlush(); }

  iTexture* mA = nullptr;
  iTexture* mB = nullptr;
};

// A line, then quads with the textures A, A, B, B, A: three runs, each quad
// in its place with its own texture, after a prefix that leaves the first
// quad's vertices at an offset that is or is not a multiple of four.
TEST_F(BatchTest, RunsOfQuadsAfterALineShowEveryQuadWithItsTexture) {
  struct Case {
    const char* name;
    int linePoints;  // 2: one line (first quad at vertex 2), 3: a strip of two, 4: two lines
    bool strip;
    unsigned lines;
  } cases[] = {{"one line", 2, false, 1}, {"strip of two lines", 3, true, 2}, {"two lines", 4, false, 2}};
  const Vertex2D points[4] = {{0, 1}, {63, 1}, {0, 3}, {63, 3}};
  const int xs[5] = {0, 12, 24, 36, 48};
  for (const Case& c : cases) {
    Frame(0xFF000000u, [&] {
      renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
      renderer->SetColor(0xFFFFFF00u);
      renderer->DrawLines(points, c.lines, c.strip);
      renderer->SetColor(0xFFFFFFFFu);
      iTexture* order[5] = {mA, mA, mB, mB, mA};
      for (int i = 0; i < 5; ++i) Quad(order[i], xs[i], 20);
    });
    const std::vector<uint32_t> px = Capture();
    auto at = [&](int x, int y) { return Hex(px[size_t(y) * kWidth + x]); };
    EXPECT_EQ(at(30, 1), "FFFFFF00") << c.name << ": the line";
    const char* left[5] = {"FFFF0000", "FFFF0000", "FF0000FF", "FF0000FF", "FFFF0000"};
    const char* right[5] = {"FF00FF00", "FF00FF00", "FFFFFFFF", "FFFFFFFF", "FF00FF00"};
    for (int i = 0; i < 5; ++i) {
      for (int y : {20, 27}) {
        EXPECT_EQ(at(xs[i], y), left[i]) << c.name << ", quad " << i << " row " << y;
        EXPECT_EQ(at(xs[i] + 3, y), left[i]) << c.name << ", quad " << i << " row " << y;
        EXPECT_EQ(at(xs[i] + 4, y), right[i]) << c.name << ", quad " << i << " row " << y;
        EXPECT_EQ(at(xs[i] + 7, y), right[i]) << c.name << ", quad " << i << " row " << y;
      }
      EXPECT_EQ(at(xs[i] + 9, 24), "FF000000") << c.name << ": the gap after quad " << i;
      EXPECT_EQ(at(xs[i] + 3, 19), "FF000000") << c.name << ": above quad " << i;
      EXPECT_EQ(at(xs[i] + 3, 28), "FF000000") << c.name << ": below quad " << i;
    }
    // The line, then one call for each run of one texture.
    EXPECT_EQ(Stats().drawCalls, 4) << c.name;
    EXPECT_EQ(Stats().textureBinds, 4) << c.name << ": none, A, B, A";
  }
}

// Four sheet pages, the page changing every one to three quads, as a scene
// draws its tiles: a texture is bound only when it changes and the array
// pointers stay where they are.
TEST_F(BatchTest, InterleavedPagesBindOnlyOnAChange) {
  iTexture* pages[4] = {mA, mB, Halves(0xFF808080u, 0xFF00FFFFu), Halves(0xFFFF00FFu, 0xFF000080u)};
  const int runs[] = {1, 3, 2, 1, 2, 3, 1, 1, 2};
  std::vector<int> quadPage;
  for (size_t r = 0; r < sizeof runs / sizeof runs[0]; ++r)
    for (int k = 0; k < runs[r]; ++k) quadPage.push_back(int(r % 4));
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFFFFFFFFu);
    for (size_t i = 0; i < quadPage.size(); ++i) Quad(pages[quadPage[i]], int(i % 6) * 10, int(i / 6) * 10);
  });
  const int count = int(sizeof runs / sizeof runs[0]);
  EXPECT_EQ(Stats().drawCalls, count);
  EXPECT_EQ(Stats().textureBinds, count);
  EXPECT_EQ(Stats().pointerSetups, 1) << "every quad lies at a multiple of four vertices";
  const uint32_t leftOf[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFF808080u, 0xFFFF00FFu};
  const std::vector<uint32_t> px = Capture();
  for (size_t i = 0; i < quadPage.size(); ++i) {
    const int x = int(i % 6) * 10, y = int(i / 6) * 10;
    EXPECT_TRUE(Near(px[size_t(y + 4) * kWidth + x + 1], leftOf[quadPage[i]], 1)) << "quad " << i;
  }
  delete pages[2];
  delete pages[3];
}

// Untextured quads read the white texture; text in between ends with the
// binding its state began with. Either way the next quad shows its own texture.
TEST_F(BatchTest, QuadsAroundWhiteDrawsAndTextKeepTheirTextures) {
  iFont* font = renderer->CreateD3DXFont(u"calibri", 10, 0);
  ASSERT_NE(font, nullptr);
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFFFFFFFFu);
    Quad(mA, 0, 0);
    Quad(nullptr, 10, 0);
    Quad(mA, 20, 0);
    renderer->DrawFontText(font, 0, 30, u"x", TextAlign::Left);
    Quad(mB, 30, 0);
    renderer->DrawFontText(font, 20, 30, u"x", TextAlign::Left);
    Quad(mB, 40, 0);
    Quad(mA, 50, 0);
  });
  EXPECT_EQ(Hex(Pixel(1, 1)), "FFFF0000");
  EXPECT_EQ(Hex(Pixel(11, 1)), "FFFFFFFF");
  EXPECT_EQ(Hex(Pixel(21, 1)), "FFFF0000");
  EXPECT_EQ(Hex(Pixel(31, 1)), "FF0000FF");
  EXPECT_EQ(Hex(Pixel(41, 1)), "FF0000FF");
  EXPECT_EQ(Hex(Pixel(51, 1)), "FFFF0000");
  delete font;
}

class TextBatchTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    mFont = renderer->CreateD3DXFont(u"calibri", 8, 0);
    ASSERT_NE(mFont, nullptr);
  }
  void TearDown() override {
    delete mFont;
    BatchTest::TearDown();
  }
  // Columns of the back buffer with ink (any channel above 100) between rows top and bottom.
  std::vector<bool> InkColumns(int top, int bottom) {
    const std::vector<uint32_t> px = Capture();
    std::vector<bool> ink(kWidth, false);
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t p = px[size_t(y) * kWidth + x];
        if (Red(p) > 100 || Green(p) > 100 || Blue(p) > 100) ink[size_t(x)] = true;
      }
    return ink;
  }
  iFont* mFont = nullptr;
};

TEST_F(TextBatchTest, LinesOfOneFontAreOneCallWithoutScissor) {
  Frame(0xFF000000u, [&] {
    renderer->SetColor(0xFFFFFFFFu);
    for (int line = 0; line < 5; ++line) renderer->DrawFontText(mFont, 2, line * 9, u"Hello", TextAlign::Left);
    // The shadowed form queues its shadow and its text, one after the other.
    renderer->DrawFontTextShadowed(mFont, 30, 38, u"Hi", TextAlign::Left);
  });
  EXPECT_EQ(Stats().drawCalls, 1);
  EXPECT_EQ(Stats().scissors, 0);
  for (int line = 0; line < 5; ++line) {
    const std::vector<bool> ink = InkColumns(line * 9, line * 9 + 9);
    EXPECT_TRUE(ink[3] || ink[4]) << "line " << line << " starts at x 2";
  }
}

TEST_F(TextBatchTest, OnlyALineThatReachesPastItsRectangleIsCut) {
  const char16_t* wide = u"WWWWWWWWWWWWWWWWWW";
  struct Case {
    const char* name;
    const char16_t* text;
    int x;
    int alignment;
    int calls;  // of the three lines: plain, this one, plain
    int scissors;
  } cases[] = {
      {"inside its span", u"WW", 10, TextAlign::Left, 1, 0},
      {"past the right edge of the back buffer: the viewport cuts it", wide, 50, TextAlign::Left, 1, 0},
      {"right-aligned and wider than its span", wide, 12, TextAlign::Right, 3, 1},
      {"left of the back buffer", wide, -6, TextAlign::Left, 1, 0},
  };
  for (const Case& c : cases) {
    Frame(0xFF000000u, [&] {
      renderer->SetColor(0xFFFFFFFFu);
      renderer->DrawFontText(mFont, 2, 0, u"WW", TextAlign::Left);
      renderer->DrawFontText(mFont, c.x, 16, c.text, c.alignment);
      renderer->DrawFontText(mFont, 2, 32, u"WW", TextAlign::Left);
    });
    EXPECT_EQ(Stats().drawCalls, c.calls) << c.name;
    EXPECT_EQ(Stats().scissors, c.scissors) << c.name;
    const std::vector<bool> ink = InkColumns(16, 30);
    const int from = std::max(0, c.x);
    for (int x = 0; x < from; ++x) EXPECT_FALSE(ink[size_t(x)]) << c.name << ": column " << x;
    EXPECT_TRUE(ink[size_t(from)] || ink[size_t(from) + 1]) << c.name;
    // The lines around it are whole: no scissor stays behind.
    for (int top : {0, 32}) {
      const std::vector<bool> around = InkColumns(top, top + 12);
      EXPECT_TRUE(around[3] || around[4]) << c.name << ": line at " << top;
    }
  }
}

TEST_F(TextBatchTest, FontsOfTwoAtlasesAndDrawsBetweenSplitTheCalls) {
  iFont* other = renderer->CreateD3DXFont(u"calibri", 12, 0);
  ASSERT_NE(other, nullptr);
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFFFFFFFFu);
    renderer->DrawFontText(mFont, 0, 0, u"ab", TextAlign::Left);
    renderer->DrawFontText(mFont, 0, 10, u"cd", TextAlign::Left);
    renderer->DrawFontText(other, 20, 0, u"ef", TextAlign::Left);  // another atlas
    Quad(mA, 50, 0);
    renderer->DrawFontText(other, 20, 20, u"gh", TextAlign::Left);
    renderer->DrawFontText(other, 20, 30, u"ij", TextAlign::Left);
  });
  EXPECT_EQ(Stats().drawCalls, 4) << "ab cd | ef | quad | gh ij";
  EXPECT_EQ(Hex(Pixel(51, 1)), "FFFF0000");
  for (int top : {0, 10, 20, 30}) {
    const std::vector<bool> ink = InkColumns(top, top + 9);
    const int from = top == 0 || top == 10 ? 0 : 20;
    EXPECT_NE(std::find(ink.begin() + from, ink.begin() + from + 12, true), ink.begin() + from + 12) << "row " << top;
  }
  delete other;
}

// Vertex colours on a context without BGRA vertex arrays are swizzled: every
// way a colour reaches a vertex shows the same colour as on one with them.
class ColorLayoutTest : public TextBatchTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    TextBatchTest::SetUp();
    mSaved = quillonu::gl::vertexBgra;
    quillonu::gl::vertexBgra = GetParam();
  }
  void TearDown() override {
    quillonu::gl::vertexBgra = mSaved;
    TextBatchTest::TearDown();
  }
  bool mSaved = true;
};

TEST_P(ColorLayoutTest, EveryColourPathShowsItsColour) {
  const unsigned maxSize = quillonu::Device().Caps().MaxTextureWidth;
  quillonu::Device().SetMaxTextureSize(64);
  iTexture* tiled = renderer->CreateTexture(100, 8);  // wider than the largest texture: drawn at once
  quillonu::Device().SetMaxTextureSize(maxSize);
  ASSERT_TRUE(static_cast<quillonu::cTexture*>(tiled)->IsTiled());
  auto* bits = static_cast<uint32_t*>(tiled->Lock(nullptr, 0));
  for (int i = 0; i < 100 * 8; ++i) bits[i] = 0xFFFFFFFFu;
  tiled->Unlock();
  // A tiled texture is drawn at once, in the blend mode the device has then.
  Frame(0xFF000000u, [&] { renderer->SetBlendMode(BlendMode::AlphaBlendModulate); });
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetTexture(nullptr);
    renderer->SetColor(0xFFFF0000u);
    RECT quad{0, 0, 8, 8};
    renderer->DrawTexture(nullptr, &quad, nullptr, 0.0f);
    const ArgbColor corners[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
    renderer->SetCornerColors(corners);
    RECT second{10, 0, 18, 8};
    renderer->DrawTexture(nullptr, &second, nullptr, 0.0f);
    renderer->SetCornerColors(nullptr);
    const ColorVertex2D line[2] = {{0, 12, 0xFF00FF00u}, {63, 12, 0xFF00FF00u}};
    renderer->DrawColorLines(line, 1, false);
    const ColorVertex2D tri[3] = {{20, 0, 0xFFFFFF00u}, {40, 0, 0xFFFFFF00u}, {20, 10, 0xFFFFFF00u}};
    const uint16_t indices[3] = {0, 1, 2};
    renderer->DrawColorTriangles(tri, 1, indices, 3);
    renderer->SetColor(0xFFFF00FFu);
    renderer->SetTexture(tiled);
    RECT strip{0, 40, 100, 48};
    renderer->DrawTexture(nullptr, &strip, nullptr, 0.0f);
    renderer->SetTexture(nullptr);
    renderer->SetColor(0xFF00FFFFu);
    renderer->DrawFontText(mFont, 2, 18, u"HHH", TextAlign::Left);
  });
  const std::vector<uint32_t> px = Capture();
  auto at = [&](int x, int y) { return Hex(px[size_t(y) * kWidth + x]); };
  EXPECT_EQ(at(4, 4), "FFFF0000") << "current colour";
  EXPECT_EQ(at(14, 4), "FF0000FF") << "corner colours";
  EXPECT_EQ(at(50, 12), "FF00FF00") << "coloured line";
  EXPECT_EQ(at(22, 2), "FFFFFF00") << "indexed coloured triangle";
  EXPECT_EQ(at(4, 44), "FFFF00FF") << "tiled texture";
  bool cyan = false, other = false;
  for (int y = 18; y < 34; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t p = px[size_t(y) * kWidth + x];
      if (Red(p) < 30 && Green(p) < 30 && Blue(p) < 30) continue;
      if (Red(p) < 30 && Green(p) > 200 && Blue(p) > 200) cyan = true;
      else if (Red(p) > 60) other = true;
    }
  EXPECT_TRUE(cyan) << "text colour";
  EXPECT_FALSE(other) << "no text pixel with red in it";
  delete tiled;
}

INSTANTIATE_TEST_SUITE_P(BgraOrNot, ColorLayoutTest, ::testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Bgra") : std::string("Swizzled");
                         });

TEST(VertexColourLayout, Bgra32OrTheExtension) {
  using quillonu::gl::VertexBgraSupported;
  struct Case {
    const char* version;
    const char* extensions;
    bool bgra;
  } cases[] = {
      {"2.1 Mesa 22.3.6", "GL_ARB_multitexture GL_EXT_vertex_array_bgra GL_EXT_bgra", true},
      {"2.1", "GL_ARB_vertex_array_bgra", true},
      {"2.1", "GL_EXT_bgra GL_ARB_vertex_array_bgra_more", false},
      {"2.1", "GL_EXT_bgra", false},
      {"3.1.0 NVIDIA", "", false},
      {"3.2.0", "", true},
      {"4.5 (Compatibility Profile) Mesa", nullptr, true},
      {"10.0", "", true},
      {nullptr, nullptr, false},
      {"", "XGL_ARB_vertex_array_bgra", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VertexBgraSupported(c.version, c.extensions), c.bgra)
        << (c.version ? c.version : "null") << " / " << (c.extensions ? c.extensions : "null");
}

TEST_F(BatchTest, TheContextsOwnLayoutIsCheckedAtCreation) {
  const bool expected =
      quillonu::gl::VertexBgraSupported(reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                        reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
  EXPECT_EQ(quillonu::gl::vertexBgra, expected);
  // A context that cannot read BGRA is noticed again by the next creation.
  quillonu::gl::vertexBgra = !expected;
  ASSERT_EQ(device->Create(mWindow, kWidth, kHeight, 32, false), S_OK);
  renderer->CreateBlendStates();
  EXPECT_EQ(quillonu::gl::vertexBgra, expected);
}

}  // namespace
