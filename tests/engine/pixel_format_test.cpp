// Texel coding of the 16-bit formats with five and four bits a channel, to and
// from 0xAARRGGBB words.
#include <gtest/gtest.h>

#include <cstdio>

#include "pixel_format.h"

namespace {

// These tests feed single 16-bit texels and short rows through DecodeRow and EncodeRow and compare
// the resulting words as eight-digit hex strings, so that a failure shows the channels. Table
// cases pin each direction by itself against literal values. The round trips then run both
// directions on words whose channels survive the loss of low bits, so the output has to equal the
// input exactly.
std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

struct PackedCase {
  D3DFORMAT format;
  uint16_t stored;
  uint32_t word;
};

// Five bits widen to eight by repeating their top bits below: in 0x8210 green is 16, and (16 << 3)
// | (16 >> 2) = 0x84. Four bits repeat whole, so 5 becomes 0x55.
TEST(PixelFormat, SixteenBitTexelsDecodeWithTheirOwnAlpha) {
  const PackedCase cases[] = {
      {D3DFMT_X1R5G5B5, 0x001F, 0xFF0000FFu},
      {D3DFMT_X1R5G5B5, 0x7C00, 0xFFFF0000u},
      {D3DFMT_X1R5G5B5, 0x0000, 0xFF000000u},  // the top bit is not alpha
      {D3DFMT_X1R5G5B5, 0x8210, 0xFF008484u},
      {D3DFMT_A1R5G5B5, 0x83E0, 0xFF00FF00u},
      {D3DFMT_A1R5G5B5, 0x7FFF, 0x00FFFFFFu},
      {D3DFMT_A4R4G4B4, 0xF35A, 0xFF3355AAu},
      {D3DFMT_A4R4G4B4, 0x0F00, 0x00FF0000u},
      {D3DFMT_A4R4G4B4, 0x8421, 0x88442211u},
      {D3DFMT_X4R4G4B4, 0x0F00, 0xFFFF0000u},
      {D3DFMT_X4R4G4B4, 0x1234, 0xFF223344u},
  };
  for (const PackedCase& c : cases) {
    // A texel lies in memory low byte first, whatever the byte order of the host.
    const uint8_t bytes[2] = {uint8_t(c.stored), uint8_t(c.stored >> 8)};
    uint32_t word = 0;
    quillonu::pixel::DecodeRow(c.format, bytes, &word, 1);
    EXPECT_EQ(Hex(word), Hex(c.word)) << "format " << c.format << " texel " << Hex(c.stored);
  }
}

// Low bits are cut, not rounded: 0x80FF8040 gives 31, 16 and 8, which pack to 0x7E08, and alpha
// 0x80 sets the top bit for 0xFE08.
TEST(PixelFormat, SixteenBitTexelsEncodeTheTopBitsOfEachChannel) {
  const PackedCase cases[] = {
      {D3DFMT_A1R5G5B5, 0xFE08, 0x80FF8040u},
      {D3DFMT_A1R5G5B5, 0x7E08, 0x7FFF8040u},  // alpha below half: clear
      {D3DFMT_X1R5G5B5, 0xFE08, 0x00FF8040u},  // no alpha kept: the top bit set
      {D3DFMT_A4R4G4B4, 0x8F84, 0x80FF8040u},
      {D3DFMT_A4R4G4B4, 0x0F84, 0x0FFF8040u},
      {D3DFMT_X4R4G4B4, 0xFF84, 0x00FF8040u},
  };
  for (const PackedCase& c : cases) {
    uint8_t bytes[2] = {0, 0};
    quillonu::pixel::EncodeRow(c.format, &c.word, bytes, 1);
    EXPECT_EQ(Hex(uint32_t(bytes[0] | (bytes[1] << 8))), Hex(c.stored)) << "format " << c.format << " word "
                                                                         << Hex(c.word);
  }
}

TEST(PixelFormat, SixteenBitRowsSurviveARoundTrip) {
  // Words whose channels the formats hold exactly.
  const uint32_t words[4] = {0xFFFFFFFFu, 0xFF000000u, 0xFF8484FFu, 0xFF08F700u};
  for (D3DFORMAT f : {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5}) {
    uint8_t packed[8];
    uint32_t back[4];
    quillonu::pixel::EncodeRow(f, words, packed, 4);
    quillonu::pixel::DecodeRow(f, packed, back, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Hex(back[i]), Hex(words[i])) << "format " << f << " texel " << i;
  }
  // A channel survives four bits only if its two hex digits are equal, as in 0x88 or 0xCC. Alpha
  // varies here because this format stores it in full.
  const uint32_t words4[4] = {0xFFFFFFFFu, 0x00000000u, 0x88442211u, 0xCC99EE33u};
  uint8_t packed[8];
  uint32_t back[4];
  quillonu::pixel::EncodeRow(D3DFMT_A4R4G4B4, words4, packed, 4);
  quillonu::pixel::DecodeRow(D3DFMT_A4R4G4B4, packed, back, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Hex(back[i]), Hex(words4[i])) << "texel " << i;
}

}  // namespace
