/*
 * Clears a frame, draws one quad and reads pixels back to show that a rectangle's right and bottom
 * edges are exclusive: 19 is red, 20 isn't.
 */
#include "engine_fixture.h"
using namespace enginetest;
TEST_F(EngineTest, ClearAndQuad) {
  Frame(0xFF102030u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFFFF0000u);
    RECT r{10, 10, 20, 20};
    renderer->DrawTexture(nullptr, &r, nullptr, 0);
  });
  EXPECT_EQ(Hex(Pixel(0, 0)), "FF102030");
  EXPECT_EQ(Hex(Pixel(10, 10)), "FFFF0000");
  EXPECT_EQ(Hex(Pixel(19, 19)), "FFFF0000");
  EXPECT_EQ(Hex(Pixel(20, 20)), "FF102030");
  EXPECT_EQ(Hex(Pixel(9, 10)), "FF102030");
}
