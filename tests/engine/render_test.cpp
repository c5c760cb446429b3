// Golden-pixel tests of the renderer on the offscreen GL context: blend modes,
// colour key, corner colours, rotation, lines, indexed draws, depth, and the
// render queue's ordering and ownership rules.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "device.h"
#include "engine_fixture.h"
#include "engine_state.h"
#include "render_queue.h"
#include "test_images.h"

using namespace enginetest;

namespace {

// The blend modes as the device computes them, channel by channel in 0..1:
// stage 0 gives a colour S and alpha A from texel T and diffuse D, the alpha
// test keeps A >= ref, the blend unit mixes S with the background B.
uint32_t ReferenceBlend(int mode, uint32_t texel, uint32_t diffuse, uint32_t background) {
  auto ch = [](uint32_t c, int shift) { return double((c >> shift) & 255) / 255.0; };
  const double ta = ch(texel, 24), da = ch(diffuse, 24);
  // From mode 8 on, the alpha is the product of texture and diffuse alpha; below that the diffuse
  // alpha has no effect.
  const bool modulateAlpha = mode >= 8;
  const double a = modulateAlpha ? ta * da : ta;
  // Modes 10 and 11 let only full alpha through; the others drop nothing but alpha below 1/255.
  const double ref = mode >= 10 ? 1.0 : 1.0 / 255.0;
  // The small margin keeps an alpha that equals the threshold from failing through floating-point
  // error. A dropped pixel leaves the background as it was.
  if (a + 1e-6 < ref) return background;
  uint32_t out = 0xFF000000u;
  // Blue, green and red in turn; alpha is not blended but fixed at 0xFF in the result.
  for (int shift = 0; shift <= 16; shift += 8) {
    const double t = ch(texel, shift), d = ch(diffuse, shift), b = ch(background, shift);
    double s;
    switch (mode) {
      case 1: case 7: case 9: case 11: s = t * d; break;
      case 3: s = std::min(1.0, t + d); break;
      case 5: s = std::max(0.0, t - d); break;
      // The even modes from 0 to 10 take the texture colour alone and ignore the diffuse colour.
      default: s = t; break;
    }
    double r;
    switch (mode) {
      case 2: case 3: r = s + b; break;
      // Source and background are both weighted by one minus themselves. With s = 0xC0 and b =
      // 0x40 in mode 4, 0.753 * 0.247 + 0.251 * 0.749 = 0.374, which is 95 of 255.
      case 4: case 5: r = s * (1 - s) + b * (1 - b); break;
      case 6: case 7: r = s * s + b * b; break;
      // Ordinary alpha blending. With texture alpha 0x80 and diffuse alpha 0xC0, a is 0.378, so
      // red 0xC0 over 0x40 gives about 112.
      case 8: case 9: r = s * a + b * (1 - a); break;
      default: r = s; break;
    }
    // The clamp stands for the saturation of the blend unit: in mode 2, 0xC0 over 0x40 sums to 256
    // and ends as 255.
    out |= uint32_t(std::lround(std::clamp(r, 0.0, 1.0) * 255.0)) << shift;
  }
  return out;
}

struct BlendCase {
  int mode;
  uint32_t texel;
  uint32_t diffuse;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to name a failing
// parameter; without it the case would be printed as raw bytes.
void PrintTo(const BlendCase& c, std::ostream* os) {
  *os << "mode " << c.mode << " texel " << Hex(c.texel) << " diffuse " << Hex(c.diffuse);
}

class BlendModeTest : public EngineTest, public ::testing::WithParamInterface<BlendCase> {};

// The three channels differ, so a swap of red and blue in blending or read-back would change the
// result.
constexpr uint32_t kBackground = 0xFF406080u;

TEST_P(BlendModeTest, MatchesTheModeOverAKnownBackground) {
  const BlendCase c = GetParam();
  iTexture* texture = Load(SolidPng(4, 4, c.texel));
  ASSERT_NE(texture, nullptr);
  Frame(kBackground, [&] {
    renderer->SetBlendMode(c.mode);
    renderer->SetColor(c.diffuse);
    renderer->SetTexture(texture);
    // The quad covers pixels 8 to 23 both ways, so (12, 12) is inside and (30, 30) is well clear
    // of it.
    RECT dest{8, 8, 24, 24};
    renderer->DrawTexture(nullptr, &dest, nullptr, 0.0f);
  });
  const uint32_t expected = ReferenceBlend(c.mode, c.texel, c.diffuse, kBackground);
  // The tolerance is there because the reference works in doubles and rounds once at the end,
  // while the device may round at several stages.
  EXPECT_TRUE(Near(Pixel(12, 12), expected, 3)) << "mode " << c.mode << ": " << Hex(Pixel(12, 12)) << " expected "
                                                << Hex(expected);
  EXPECT_EQ(Hex(Pixel(30, 30)), Hex(kBackground)) << "outside the quad";
  delete texture;
}

// Mode 5 has a darker diffuse colour than the rest so that its subtraction stays above zero in all
// channels: 0xC0 - 0x40, 0x80 - 0x40 and 0x40 - 0x20. With 0x808080, green and blue would end at
// zero and hide an error.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, BlendModeTest,
    ::testing::Values(BlendCase{0, 0x80C08040u, 0xC0808080u}, BlendCase{1, 0x80C08040u, 0xC0808080u},
                      BlendCase{2, 0x80C08040u, 0xC0808080u}, BlendCase{3, 0x80C08040u, 0xC0808080u},
                      BlendCase{4, 0x80C08040u, 0xC0808080u}, BlendCase{5, 0x80C08040u, 0xC0404020u},
                      BlendCase{6, 0x80C08040u, 0xC0808080u}, BlendCase{7, 0x80C08040u, 0xC0808080u},
                      BlendCase{8, 0x80C08040u, 0xC0808080u}, BlendCase{9, 0x80C08040u, 0xC0808080u},
                      // Alpha test at 255: a translucent result is dropped, an opaque one replaces.
                      BlendCase{10, 0x80C08040u, 0xC0808080u}, BlendCase{10, 0xFFC08040u, 0xFF808080u},
                      BlendCase{11, 0x80C08040u, 0xC0808080u}, BlendCase{11, 0xFFC08040u, 0xFF808080u},
                      // Alpha 0 is dropped by every mode's alpha test.
                      BlendCase{0, 0x00C08040u, 0xFF808080u}, BlendCase{9, 0xFFC08040u, 0x00808080u}));

TEST_F(EngineTest, UntexturedDrawsReadTheTextureAsOpaqueWhite) {
  struct Case {
    int mode;
    uint32_t color;
    uint32_t expected;
  } cases[] = {
      {BlendMode::AlphaBlendModulate, 0xFF20A040u, 0xFF20A040u},  // white x colour = colour
      {BlendMode::ReplaceModulate, 0xFF20A040u, 0xFF20A040u},
      {BlendMode::Replace, 0xFF20A040u, 0xFFFFFFFFu},  // the texture alone: white
  };
  for (const Case& c : cases) {
    Frame(0xFF000000u, [&] {
      renderer->SetBlendMode(c.mode);
      renderer->SetColor(c.color);
      renderer->SetTexture(nullptr);
      // The vertices carry the same colour as SetColor, so the expected value does not depend on
      // which of the two the draw uses. Pixel (5, 5) lies well inside the slanted edge, which runs
      // along x + y = 42.
      const ColorVertex2D tri[3] = {{2, 2, c.color}, {40, 2, c.color}, {2, 40, c.color}};
      renderer->DrawColorTriangles(tri, 1, nullptr, 0);
    });
    EXPECT_EQ(Hex(Pixel(5, 5)), Hex(c.expected)) << "mode " << c.mode;
  }
}

// The key is matched against the whole word, alpha included: 0x80FFFFFF is not removed by key
// 0xFFFFFFFF. A matching texel becomes invisible and shows the blue background; key 0 removes none
// of these texels.
TEST_F(EngineTest, ColourKeyOfTheCurrentColourAtLoadTime) {
  // white, red, half-transparent white, black
  const std::vector<uint8_t> png = MakePng(4, 1, {0xFFFFFFFFu, 0xFFFF0000u, 0x80FFFFFFu, 0xFF000000u});
  struct Case {
    uint32_t key;
    uint32_t firstTexel;  // what the white texel shows over blue
  } cases[] = {{0xFFFFFFFFu, 0xFF0000FFu}, {0u, 0xFFFFFFFFu}, {0xFF000000u, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    iTexture* texture = Load(png, c.key);
    ASSERT_NE(texture, nullptr);
    Frame(0xFF0000FFu, [&] {
      renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
      renderer->SetColor(0xFFFFFFFFu);
      renderer->SetTexture(texture);
      // The image is drawn at its own size, so pixels 0 to 3 of the top row show texels 0 to 3.
      RECT dest{0, 0, 4, 1};
      renderer->DrawTexture(nullptr, &dest, nullptr, 0.0f);
    });
    EXPECT_EQ(Hex(Pixel(0, 0)), Hex(c.firstTexel)) << "key " << Hex(c.key);
    EXPECT_EQ(Hex(Pixel(1, 0)), "FFFF0000");
    EXPECT_TRUE(Near(Pixel(2, 0), 0xFF8080FFu)) << Hex(Pixel(2, 0));  // not equal to any key: blended
    // The black texel vanishes only under the black key. Under the other two it must stay opaque
    // black.
    EXPECT_EQ(Hex(Pixel(3, 0)), c.key == 0xFF000000u ? "FF0000FF" : "FF000000");
    delete texture;
  }
}

TEST_F(EngineTest, CornerColoursMakeAGradientAndAreCopied) {
  // The order is top left, top right, bottom right, bottom left, clockwise as the four corner
  // checks below read it.
  ArgbColor corners[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetTexture(nullptr);
    renderer->SetCornerColors(corners);
    // The caller's array may change or go away after the call.
    std::fill(std::begin(corners), std::end(corners), ArgbColor(0xFF000000u));
    RECT dest{0, 0, 64, 48};
    renderer->DrawTexture(nullptr, &dest, nullptr, 0.0f);
    renderer->SetCornerColors(nullptr);
  });
  // Corner pixels are not exactly the corner colours, because their centres lie a little inside
  // the quad. Half a pixel of 48 rows already mixes in about 255 * 0.5 / 48 = 2.7 levels of the
  // neighbouring corner.
  EXPECT_TRUE(Near(Pixel(0, 0), 0xFFFF0000u, 8)) << Hex(Pixel(0, 0));
  EXPECT_TRUE(Near(Pixel(63, 0), 0xFF00FF00u, 8)) << Hex(Pixel(63, 0));
  EXPECT_TRUE(Near(Pixel(63, 47), 0xFF0000FFu, 8)) << Hex(Pixel(63, 47));
  EXPECT_TRUE(Near(Pixel(0, 47), 0xFFFFFFFFu, 8)) << Hex(Pixel(0, 47));
  // Along the top edge red fades into green.
  const uint32_t middle = Pixel(32, 0);
  // Halfway along the edge both channels should be near 127; the wide range only rules out a flat
  // or badly skewed gradient.
  EXPECT_GT(Red(middle), 90);
  EXPECT_LT(Red(middle), 165);
  EXPECT_GT(Green(middle), 90);
  EXPECT_LT(Green(middle), 165);
}

TEST_F(EngineTest, QuadCoversExactlyItsDestinationAndSamplesTexelCentres) {
  // A 4x2 texture of distinct texels drawn at twice its size.
  const std::vector<uint32_t> texels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                                        0xFF00FFFFu, 0xFFFF00FFu, 0xFF808080u, 0xFFFFFFFFu};
  const std::vector<uint8_t> png = MakePng(4, 2, texels);
  iTexture* texture = Load(png);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), 4u);
  EXPECT_EQ(texture->GetHeight(), 2u);
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFFFFFFFFu);
    renderer->SetTexture(texture);
    // The destination is 8 by 4 pixels, so a texel covers a block of 2 by 2. Pixel (13, 12) has x
    // = 3 and y = 2, which picks texel 1 * 4 + 1 = 5, the magenta one.
    RECT dest{10, 10, 18, 14};
    renderer->DrawTexture(nullptr, &dest, nullptr, 0.0f);
  });
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Hex(Pixel(10 + x, 10 + y)), Hex(texels[size_t(y / 2) * 4 + size_t(x / 2)])) << x << "," << y;
  // Right and bottom of the rectangle are exclusive: column 18 and row 14 must still show the
  // background, as must column 9 and row 9 on the other sides. A shift of one pixel in any
  // direction fails here.
  for (int x = 9; x <= 18; ++x) {
    EXPECT_EQ(Hex(Pixel(x, 9)), "FF000000");
    EXPECT_EQ(Hex(Pixel(x, 14)), "FF000000");
  }
  EXPECT_EQ(Hex(Pixel(9, 11)), "FF000000");
  EXPECT_EQ(Hex(Pixel(18, 11)), "FF000000");
  delete texture;
}

TEST_F(EngineTest, SourceRectangleAlonePlacesTheImagePartAtItsOwnPosition) {
  // The image is a single colour, so this test checks where the part lands and not which texels it
  // shows.
  const std::vector<uint32_t> texels(16 * 16, 0xFF00FF00u);
  iTexture* texture = Load(MakePng(16, 16, texels));
  ASSERT_NE(texture, nullptr);
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFFFFFFFFu);
    renderer->SetTexture(texture);
    // With no destination the source coordinates serve as screen coordinates. The part covers x 4
    // to 9 and y 6 to 11, since right and bottom are exclusive.
    RECT source{4, 6, 10, 12};
    renderer->DrawTexture(&source, nullptr, nullptr, 0.0f);
  });
  EXPECT_EQ(Hex(Pixel(4, 6)), "FF00FF00");
  EXPECT_EQ(Hex(Pixel(9, 11)), "FF00FF00");
  EXPECT_EQ(Hex(Pixel(3, 6)), "FF000000");
  EXPECT_EQ(Hex(Pixel(10, 11)), "FF000000");
  delete texture;
}

TEST_F(EngineTest, RotatedQuadTurnsClockwiseAboutItsCentre) {
  // A 40x10 bar turned by 90 degrees about (30, 25) stands 10 wide and 40 high.
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFFFFFFFFu);
    renderer->SetTexture(nullptr);
    // Without a pivot the centre of the rectangle is used, here (30, 25). The turned bar spans x
    // 25 to 35 and y 5 to 45, so (12, 25) and (48, 25), inside the unturned bar, must be empty.
    RECT dest{10, 20, 50, 30};
    renderer->DrawTexture(nullptr, &dest, nullptr, 90.0f);
  });
  EXPECT_EQ(Hex(Pixel(30, 8)), "FFFFFFFF");
  EXPECT_EQ(Hex(Pixel(30, 42)), "FFFFFFFF");
  EXPECT_EQ(Hex(Pixel(12, 25)), "FF000000");
  EXPECT_EQ(Hex(Pixel(48, 25)), "FF000000");
  // Turned about a given pivot: the top-left corner (10, 20) about (10, 20)
  // by 90 degrees sends the bar downwards to the left of x = 10.
  Frame(0xFF000000u, [&] {
    // Blend mode and colour are not set again: this frame relies on them carrying over from the
    // one before.
    renderer->SetTexture(nullptr);
    RECT dest{20, 5, 40, 10};
    // The pivot is in screen coordinates, here the bar's own top-left corner (20, 5). With y
    // pointing down, a clockwise quarter turn sends an offset (dx, dy) to (-dy, dx), so the 20 by
    // 5 bar ends up at x 15 to 20 and y 5 to 25.
    const float pivot[2] = {20.0f, 5.0f};
    renderer->DrawTexture(nullptr, &dest, pivot, 90.0f);
  });
  EXPECT_EQ(Hex(Pixel(17, 15)), "FFFFFFFF");
  EXPECT_EQ(Hex(Pixel(25, 7)), "FF000000");
}

TEST_F(EngineTest, LineListAgainstLineStrip) {
  const Vertex2D points[4] = {{5, 5}, {30, 5}, {30, 30}, {5, 30}};
  struct Case {
    bool strip;
    uint32_t onSecondSegment;  // (30, 20): the second line of a strip, nothing of a list
  } cases[] = {{true, 0xFFFFFFFFu}, {false, 0xFF000000u}};
  for (const Case& c : cases) {
    Frame(0xFF000000u, [&] {
      renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
      renderer->SetColor(0xFFFFFFFFu);
      // The count is in lines, not points. Both cases use up the same four points: a strip joins
      // them into three lines, a list pairs them into two, 0-1 and 2-3.
      renderer->DrawLines(points, c.strip ? 3 : 2, c.strip);
    });
    EXPECT_EQ(Hex(Pixel(15, 5)), "FFFFFFFF") << "first line";
    EXPECT_EQ(Hex(Pixel(15, 30)), "FFFFFFFF") << "last line";
    EXPECT_EQ(Hex(Pixel(30, 20)), Hex(c.onSecondSegment)) << (c.strip ? "strip" : "list");
  }
}

TEST_F(EngineTest, IndexedDrawsUseTheirOwnVertices) {
  // Two indexed draws in one frame: each index names a vertex of its own command.
  const ColorVertex2D left[4] = {{2, 2, 0xFFFF0000u}, {20, 2, 0xFFFF0000u}, {20, 20, 0xFFFF0000u}, {2, 20, 0xFFFF0000u}};
  const ColorVertex2D right[4] = {{30, 2, 0xFF00FF00u}, {50, 2, 0xFF00FF00u}, {50, 20, 0xFF00FF00u}, {30, 20, 0xFF00FF00u}};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->DrawColorTriangles(left, 2, indices, 4);
    // The same indices serve both draws. If they were not moved on to this command's vertices, the
    // left square would be drawn twice and (40, 15) would stay black.
    renderer->DrawColorTriangles(right, 2, indices, 4);
  });
  EXPECT_EQ(Hex(Pixel(10, 15)), "FFFF0000");
  EXPECT_EQ(Hex(Pixel(40, 15)), "FF00FF00");
  EXPECT_EQ(Hex(Pixel(25, 10)), "FF000000");
}

TEST_F(EngineTest, DepthKeepsTheLargerValueInFrontWhateverTheOrder) {
  struct Case {
    // With equal depths the later draw wins, so the depth test has to let equal values pass;
    // otherwise flat drawing in call order would break.
    float first, second;
    uint32_t expected;
  } cases[] = {{6.0f, 2.0f, 0xFFFF0000u}, {2.0f, 6.0f, 0xFF00FF00u}, {2.0f, 2.0f, 0xFF00FF00u}};
  for (const Case& c : cases) {
    Frame(0xFF000000u, [&] {
      renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
      renderer->SetTexture(nullptr);
      // The squares overlap from 15 to 30. Pixel (20, 20) is in both and shows the winner, while
      // (35, 35) belongs to the second alone and must be green even when that one lies behind.
      RECT a{5, 5, 30, 30}, b{15, 15, 40, 40};
      renderer->SetDepth(c.first);
      renderer->SetColor(0xFFFF0000u);
      renderer->DrawTexture(nullptr, &a, nullptr, 0.0f);
      renderer->SetDepth(c.second);
      renderer->SetColor(0xFF00FF00u);
      renderer->DrawTexture(nullptr, &b, nullptr, 0.0f);
    });
    EXPECT_EQ(Hex(Pixel(20, 20)), Hex(c.expected)) << c.first << " then " << c.second;
    EXPECT_EQ(Hex(Pixel(35, 35)), "FF00FF00");
  }
}

TEST_F(EngineTest, SetDepthMapsOntoZ) {
  struct Case {
    float depth, z;
  } cases[] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.1f}, {10.0f, 0.9f}, {25.0f, 0.9f}};
  for (const Case& c : cases) {
    renderer->SetDepth(c.depth);
    EXPECT_NEAR(quillonu::gDepthZ, c.z, 1e-6) << c.depth;
  }
}

TEST_F(EngineTest, BlendChangeBetweenTwoDrawsTakesEffectBetweenThemAtFlush) {
  Frame(0xFF202020u, [&] {
    renderer->SetTexture(nullptr);
    renderer->SetBlendMode(BlendMode::Add);
    // Black has no effect here, because this mode adds the texture alone, which reads as white
    // when none is set.
    renderer->SetColor(0xFF000000u);
    RECT a{0, 0, 20, 20};
    renderer->DrawTexture(nullptr, &a, nullptr, 0.0f);  // adds white
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    // The device state between the two draws does not matter: the queue replays the change.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    RECT b{10, 0, 30, 20};
    renderer->SetColor(0x80000000u);
    renderer->DrawTexture(nullptr, &b, nullptr, 0.0f);  // half black over what is there
  });
  // The three pixels show the first quad alone, the overlap, and the second quad alone. Alpha 0x80
  // leaves 127/255 of what lies below: white 255 becomes 0x7F, and the background 0x20 becomes
  // 0x10. Had the second mode applied to both draws, (5, 5) would not be white.
  EXPECT_EQ(Hex(Pixel(5, 5)), "FFFFFFFF");
  EXPECT_TRUE(Near(Pixel(15, 5), 0xFF7F7F7Fu)) << Hex(Pixel(15, 5));
  EXPECT_TRUE(Near(Pixel(25, 5), 0xFF101010u)) << Hex(Pixel(25, 5));
}

TEST_F(EngineTest, BlendModeRequestsAreQueuedOnceAndOutOfRangeIgnored) {
  auto& queue = quillonu::Device().Queue();
  // The scene is opened by hand instead of through Frame so that the queue can be counted before
  // EndScene empties it.
  ASSERT_EQ(device->BeginScene(), S_OK);
  // Starting from a different mode makes the next request a real change; otherwise the count might
  // not move at all.
  renderer->SetBlendMode(BlendMode::Replace);
  const int before = queue.BlendCommandCount();
  renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
  renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
  EXPECT_EQ(queue.BlendCommandCount(), before + 1);
  // Valid modes run from 0 to 11. The values just outside, -1 and 12, must neither change the
  // current mode nor add a command.
  for (int mode : {-1, 12, 1000}) {
    renderer->SetBlendMode(mode);
    EXPECT_EQ(quillonu::gBlendMode, BlendMode::AlphaBlendModulate) << mode;
  }
  EXPECT_EQ(queue.BlendCommandCount(), before + 1);
  ASSERT_EQ(device->EndScene(), S_OK);
  EXPECT_EQ(queue.CommandCount(), 0u);
}

TEST_F(EngineTest, CreateBlendStatesResetsTheColourButKeepsTheMode) {
  renderer->SetBlendMode(BlendMode::Add);
  renderer->SetColor(0xFF123456u);
  renderer->ReleaseBlendStates();
  renderer->CreateBlendStates();
  // The colour set above is gone and opaque white takes its place, while the mode outlives the
  // release and the new creation.
  EXPECT_EQ(uint32_t(quillonu::gCurrentColor), 0xFFFFFFFFu);
  EXPECT_EQ(quillonu::gBlendMode, BlendMode::Add);
  // The kept mode is the one the device applies: black adds nothing.
  Frame(0xFF204060u, [&] {
    renderer->SetTexture(nullptr);
    // The dark vertex colour tells the modes apart: a modulating mode would leave 0x101010 at the
    // tested pixel, while adding the white texture saturates it to white.
    const ColorVertex2D tri[3] = {{0, 0, 0xFF101010u}, {60, 0, 0xFF101010u}, {0, 40, 0xFF101010u}};
    renderer->DrawColorTriangles(tri, 1, nullptr, 0);
  });
  EXPECT_EQ(Hex(Pixel(5, 5)), "FFFFFFFF");  // mode 2 selects the (white) texture and adds it
}

TEST_F(EngineTest, PrimitiveCountsFollowThePrimitiveType) {
  const Vertex2D p[6] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}, {20, 20}, {30, 30}};
  struct Case {
    D3DPRIMITIVETYPE type;
    // The count is in vertices, unlike the line and triangle counts of DrawLines and
    // DrawTriangles. A list of lines needs two and a fan three, so smaller counts are refused, as
    // are an unknown type and a count of zero.
    unsigned count;
    bool drawn;
  } cases[] = {{D3DPT_POINTLIST, 3, true},     {D3DPT_LINELIST, 4, true},      {D3DPT_LINELIST, 1, false},
               {D3DPT_LINESTRIP, 4, true},     {D3DPT_LINESTRIP, 1, false},    {D3DPT_TRIANGLELIST, 6, true},
               {D3DPT_TRIANGLELIST, 2, false}, {D3DPT_TRIANGLEFAN, 2, false},  {D3DPT_TRIANGLESTRIP, 3, true},
               {99, 6, false},                 {D3DPT_TRIANGLEFAN, 0, false}};
  auto& queue = quillonu::Device().Queue();
  for (const Case& c : cases) {
    // No frame is open, so accepted commands pile up from row to row, and only the difference
    // across one call is compared.
    const size_t before = queue.CommandCount();
    EXPECT_EQ(renderer->DrawPrimitive(c.type, p, c.count), c.drawn) << c.type << "/" << c.count;
    EXPECT_EQ(queue.CommandCount(), before + (c.drawn ? 1 : 0));
  }
  EXPECT_FALSE(renderer->DrawPrimitive(D3DPT_LINELIST, nullptr, 4));
  // The accepted draws were never meant to reach the screen; clearing drops them unflushed.
  queue.Clear();
}

TEST_F(EngineTest, PrimitiveDrawsShowTheirShapes) {
  const ColorVertex2D fan[4] = {{5, 5, 0xFF00FF00u}, {25, 5, 0xFF00FF00u}, {25, 25, 0xFF00FF00u}, {5, 25, 0xFF00FF00u}};
  const Vertex2D lines[4] = {{40, 5}, {60, 5}, {40, 20}, {60, 20}};
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    // Only the lines take this red. The fan carries its own green in its vertices, so the checks
    // also show that the two colour sources are kept apart.
    renderer->SetColor(0xFFFF0000u);
    EXPECT_TRUE(renderer->DrawColorPrimitive(D3DPT_TRIANGLEFAN, fan, 4));
    EXPECT_TRUE(renderer->DrawPrimitive(D3DPT_LINELIST, lines, 4));
  });
  EXPECT_EQ(Hex(Pixel(15, 15)), "FF00FF00");
  EXPECT_EQ(Hex(Pixel(50, 5)), "FFFF0000");
  EXPECT_EQ(Hex(Pixel(50, 20)), "FFFF0000");
  // Halfway between the two lines nothing may be drawn; a strip would have run a slanted line from
  // (60, 5) to (40, 20) through here.
  EXPECT_EQ(Hex(Pixel(50, 12)), "FF000000");
}

TEST_F(EngineTest, EveryPrimitiveSlotWithAndWithoutIndices) {
  // Corners in the order TL, TR, BL, BR: as a plain fan they leave out the
  // upper right of the square; the indices 0 1 3 2 make it whole.
  constexpr ArgbColor kCurrent = 0xFFFF00FFu, kPoint = 0xFFFFFF00u;
  const Vertex2D plain[4] = {{5, 5}, {25, 5}, {5, 25}, {25, 25}};
  const ColorVertex2D colored[4] = {{5, 5, kPoint}, {25, 5, kPoint}, {5, 25, kPoint}, {25, 25, kPoint}};
  // u = 0.25 samples the cyan texel of the texture.
  const TexVertex2D textured[4] = {{5, 5, 0.25f, 0.5f}, {25, 5, 0.25f, 0.5f}, {5, 25, 0.25f, 0.5f},
                                   {25, 25, 0.25f, 0.5f}};
  const ColorTexVertex2D both[4] = {{5, 5, 0.25f, 0.5f, kPoint}, {25, 5, 0.25f, 0.5f, kPoint},
                                    {5, 25, 0.25f, 0.5f, kPoint}, {25, 25, 0.25f, 0.5f, kPoint}};
  const uint16_t order[4] = {0, 1, 3, 2};
  iTexture* texture = Load(MakePng(2, 1, {0xFF00FFFFu, 0xFFFFFFFFu}));
  ASSERT_NE(texture, nullptr);
  const D3DPRIMITIVETYPE fan = D3DPT_TRIANGLEFAN;
  struct Case {
    const char* name;
    // One callable covers both forms of a slot: a null pointer selects the plain call, otherwise
    // the indices go to the indexed one.
    std::function<bool(const uint16_t*)> draw;
    // The current texture and colour are set for all four slots, so this value shows which of them
    // a slot uses. Plain points must show the bare current colour, although a cyan texture is
    // selected.
    uint32_t shown;
  } cases[] = {
      {"points", [&](const uint16_t* i) { return i ? renderer->DrawIndexedPrimitive(fan, plain, 4, i, 0)
                                                   : renderer->DrawPrimitive(fan, plain, 4); },
       kCurrent},
      {"coloured points", [&](const uint16_t* i) { return i ? renderer->DrawIndexedColorPrimitive(fan, colored, 4, i, 0)
                                                            : renderer->DrawColorPrimitive(fan, colored, 4); },
       kPoint},
      {"textured points", [&](const uint16_t* i) { return i ? renderer->DrawIndexedTexPrimitive(fan, textured, 4, i, 0)
                                                            : renderer->DrawTexPrimitive(fan, textured, 4); },
       0xFF0000FFu},  // cyan x magenta
      {"coloured textured points",
       [&](const uint16_t* i) { return i ? renderer->DrawIndexedColorTexPrimitive(fan, both, 4, i, 0)
                                         : renderer->DrawColorTexPrimitive(fan, both, 4); },
       0xFF00FF00u},  // cyan x yellow
  };
  for (const Case& c : cases) {
    for (const uint16_t* indices : {static_cast<const uint16_t*>(nullptr), order}) {
      bool drawn = false;
      Frame(0xFF000000u, [&] {
        renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
        renderer->SetTexture(texture);
        renderer->SetColor(kCurrent);
        // An earlier command, so that this one's vertices do not start at 0.
        const Vertex2D away[2] = {{40, 40}, {60, 40}};
        renderer->DrawLines(away, 1, false);
        drawn = c.draw(indices);
      });
      const std::string what = std::string(c.name) + (indices ? " with indices" : " without indices");
      EXPECT_TRUE(drawn) << what;
      // Pixel (8, 20) is covered with either vertex order, so it tests the colour. Pixel (22, 12)
      // lies in the part the plain fan leaves out and is filled only when the indices are
      // followed.
      EXPECT_EQ(Hex(Pixel(8, 20)), Hex(c.shown)) << what;
      EXPECT_EQ(Hex(Pixel(22, 12)), indices ? Hex(c.shown) : "FF000000") << what;
      // The line comes out in the unmixed current colour, so the selected texture must not reach
      // it, nor may the following draw disturb its vertices.
      EXPECT_EQ(Hex(Pixel(50, 40)), Hex(kCurrent)) << what << ": the earlier command";
    }
  }
  delete texture;
}

TEST_F(EngineTest, TextureFilterPointOrLinear) {
  // A red and a blue texel stretched over 32 pixels: point sampling shows
  // only the two colours, linear filtering mixes them in the middle.
  iTexture* texture = Load(MakePng(2, 1, {0xFFFF0000u, 0xFF0000FFu}));
  ASSERT_NE(texture, nullptr);
  struct Case {
    int mode;
    bool linear;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, false}, {-1, false}, {0, false}};
  for (const Case& c : cases) {
    renderer->SetTextureFilter(c.mode);
    Frame(0xFF000000u, [&] {
      renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
      renderer->SetColor(0xFFFFFFFFu);
      renderer->SetTexture(texture);
      RECT dest{0, 0, 32, 4};
      renderer->DrawTexture(nullptr, &dest, nullptr, 0.0f);
    });
    // These two pixels touch the border between the texels, where linear mixing is nearly even: at
    // pixel 15 about 53 percent red and 47 percent blue, roughly 135 and 119, both above the limit
    // of 96.
    const uint32_t left = Pixel(15, 2), right = Pixel(16, 2);
    if (c.linear) {
      EXPECT_TRUE(Red(left) > 96 && Blue(left) > 96) << "mode " << c.mode << ": " << Hex(left);
      EXPECT_TRUE(Red(right) > 96 && Blue(right) > 96) << "mode " << c.mode << ": " << Hex(right);
    } else {
      EXPECT_EQ(Hex(left), "FFFF0000") << "mode " << c.mode;
      EXPECT_EQ(Hex(right), "FF0000FF") << "mode " << c.mode;
      EXPECT_EQ(Hex(Pixel(0, 2)), "FFFF0000") << "mode " << c.mode;
    }
  }
  delete texture;
}

TEST_F(EngineTest, TexturedPrimitivesUseTheCurrentTexture) {
  iTexture* texture = Load(MakePng(2, 1, {0xFFFF0000u, 0xFF0000FFu}));
  ASSERT_NE(texture, nullptr);
  // Left half samples u = 0.25 (red), right half u = 0.75 (blue).
  const TexVertex2D left[3] = {{0, 0, 0.25f, 0.5f}, {30, 0, 0.25f, 0.5f}, {0, 40, 0.25f, 0.5f}};
  const ColorTexVertex2D right[3] = {{34, 0, 0.75f, 0.5f, 0xFFFFFFFFu}, {64, 0, 0.75f, 0.5f, 0xFFFFFFFFu},
                                     {64, 40, 0.75f, 0.5f, 0xFFFFFFFFu}};
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFFFFFFFFu);
    renderer->SetTexture(texture);
    renderer->DrawTexTriangles(left, 1, nullptr, 0);
    renderer->DrawColorTexTriangles(right, 1, nullptr, 0);
  });
  EXPECT_EQ(Hex(Pixel(5, 5)), "FFFF0000");
  EXPECT_EQ(Hex(Pixel(60, 5)), "FF0000FF");
  delete texture;
}

TEST_F(EngineTest, TextureDeletedWhileQueuedIsStillDrawnSafely) {
  iTexture* texture = Load(SolidPng(4, 4, 0xFF00FF00u));
  ASSERT_NE(texture, nullptr);
  // Taken while the texture exists, as the figure that must drop at once when it is deleted, not
  // only at the flush.
  const unsigned memoryWith = device->GetTextureMemory();
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFFFFFFFFu);
    renderer->SetTexture(texture);
    RECT dest{0, 0, 8, 8};
    renderer->DrawTexture(nullptr, &dest, nullptr, 0.0f);
    delete texture;  // before EndScene
    // Deleting the selected texture also deselects it, so that later draws do not pick up a
    // dangling pointer.
    EXPECT_EQ(quillonu::gCurrentTexture, nullptr);
    EXPECT_LT(device->GetTextureMemory(), memoryWith);
  });
  // The draw was queued before the deletion and runs at the end of the scene, so the queue has to
  // keep the image alive until then.
  EXPECT_EQ(Hex(Pixel(4, 4)), "FF00FF00");
}

TEST_F(EngineTest, IndexedDrawWithAnIndexPastItsVerticesIsNotQueued) {
  const Vertex2D p[3] = {{0, 0}, {10, 0}, {0, 10}};
  const uint16_t bad[3] = {0, 1, 7};
  auto& queue = quillonu::Device().Queue();
  const size_t before = queue.CommandCount();
  // One triangle over three vertices allows indices 0 to 2. The 7 makes the whole command be
  // refused, since it would reach into vertices of other commands or past the end of the buffer.
  renderer->DrawTriangles(p, 1, bad, 3);
  EXPECT_EQ(queue.CommandCount(), before);
}

TEST_F(EngineTest, FlushWithoutBuffersKeepsTheCommands) {
  auto& queue = quillonu::Device().Queue();
  // Releasing the blend states also takes away the queue's buffers, which is the state this test
  // needs.
  renderer->ReleaseBlendStates();
  ASSERT_FALSE(queue.HasBuffers());
  ASSERT_EQ(device->BeginScene(), S_OK);
  const Vertex2D p[2] = {{0, 0}, {10, 10}};
  renderer->DrawLines(p, 1, false);
  // A flush that cannot draw reports false and leaves the line queued, so the same command goes
  // out once the buffers are back.
  EXPECT_FALSE(queue.Flush());
  EXPECT_EQ(queue.CommandCount(), 1u);
  renderer->CreateBlendStates();
  EXPECT_TRUE(queue.Flush());
  EXPECT_EQ(queue.CommandCount(), 0u);
  device->EndScene();
}

TEST_F(EngineTest, QueueGrowsPastItsBuffersAndStillDrawsEverything) {
  // More vertices than the initial buffer holds: the buffers are made anew.
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetTexture(nullptr);
    renderer->SetColor(0xFF0000FFu);
    // 600 quads of four vertices make 2400. They are one pixel each, laid out in rows of 64, so
    // the last one, number 599, falls on (23, 9).
    for (int i = 0; i < 600; ++i) {
      RECT r{i % 64, (i / 64) % 48, i % 64 + 1, (i / 64) % 48 + 1};
      renderer->DrawTexture(nullptr, &r, nullptr, 0.0f);
    }
  });
  EXPECT_EQ(Hex(Pixel(0, 0)), "FF0000FF");
  EXPECT_EQ(Hex(Pixel(599 % 64, 599 / 64)), "FF0000FF");
  // Pixel (25, 9) lies just beyond the last quad; a stray or misplaced quad after the buffers grew
  // could show up here.
  EXPECT_EQ(Hex(Pixel(600 % 64 + 1, 600 / 64)), "FF000000");
}

}  // namespace

namespace {

TEST_F(EngineTest, QueuedVerticesOfQuadsAndLines) {
  auto& queue = quillonu::Device().Queue();
  // This test reads the vertices straight from the queue and never flushes, so it must start from
  // an empty one for the indices 0 to 3 to be its own.
  queue.Clear();
  renderer->SetDepth(2.0f);
  renderer->SetColor(0xFF00FF00u);
  iTexture* texture = renderer->CreateTexture(100, 50);
  renderer->SetTexture(texture);
  renderer->DrawTexture(nullptr, nullptr, nullptr, 0.0f);
  // A reference, not a copy: the later checks rely on it following the queue through Clear and new
  // draws.
  const auto& v = queue.Vertices();
  ASSERT_EQ(v.size(), 4u);
  // Quads are moved by half a pixel up and left, because Direct3D 9 puts pixel centres at whole
  // coordinates; the shift lines texel centres up with them. With no rectangles the 100 by 50
  // image lies at the origin, corners in clockwise order from the top left.
  const float expected[4][4] = {{-0.5f, -0.5f, 0, 0}, {99.5f, -0.5f, 1, 0}, {99.5f, 49.5f, 1, 1}, {-0.5f, 49.5f, 0, 1}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].u, expected[i][2]) << i;
    EXPECT_FLOAT_EQ(v[i].v, expected[i][3]) << i;
    EXPECT_FLOAT_EQ(v[i].z, 0.1f);
    EXPECT_FLOAT_EQ(v[i].rhw, 1.0f);
    EXPECT_EQ(uint32_t(v[i].diffuse), 0xFF00FF00u);
  }
  // Turned by 90 degrees about the centre (60, 45) of (10, 20, 110, 70).
  queue.Clear();
  RECT dest{10, 20, 110, 70};
  renderer->DrawTexture(nullptr, &dest, nullptr, 90.0f);
  ASSERT_EQ(v.size(), 4u);
  // The shifted corner is (-50.5, -25.5) from the centre, and the quarter turn makes that (25.5,
  // -50.5), so the vertex lands at (85.5, -5.5). The centre itself comes from the rectangle before
  // the half-pixel shift.
  EXPECT_NEAR(v[0].x, 60.0f + 25.5f, 1e-3);  // top-left (9.5, 19.5) goes to the top-right side
  EXPECT_NEAR(v[0].y, 45.0f - 50.5f, 1e-3);
  delete texture;

  queue.Clear();
  const Vertex2D p[6] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
  renderer->DrawLines(p, 3, true);
  EXPECT_EQ(v.size(), 4u) << "a strip of three lines has four points";
  EXPECT_FLOAT_EQ(v[3].x, 3.0f) << "lines are not shifted";
  queue.Clear();
  renderer->DrawLines(p, 3, false);
  EXPECT_EQ(v.size(), 6u);
  // Missing points or a count of zero add nothing, so the size stays at the six vertices of the
  // list above.
  renderer->DrawLines(nullptr, 3, false);
  renderer->DrawLines(p, 0, false);
  EXPECT_EQ(v.size(), 6u);
  queue.Clear();
}

}  // namespace
