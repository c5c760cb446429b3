// Bitmap fonts: the chunk reader, the checks of every chunk, glyph lookups,
// measuring and drawing.
#include <cstring>

#include "bitmap_font.h"
#include "engine_state.h"
#include "engine_fixture.h"

using namespace enginetest;

namespace {

// A chunk is four tag bytes, the payload size as 32 bits with the low byte first, then the
// payload. The size leaves out the eight bytes before it: Chunk("ABCD", {1, 2, 3, 4}) gives twelve
// bytes with the size 4. The tag must have at least four characters, since tag + 4 is read without
// a check.
std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> b(tag, tag + 4);
  const uint32_t size = uint32_t(payload.size());
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(size >> (8 * i)));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// The magic takes eight bytes, laid out like a chunk with an empty payload.
std::vector<uint8_t> Header() { return {'F', 'N', 'T', '_', 0, 0, 0, 0}; }

// Glyphs: 0 = (0,0)-(3,7), 1 = (4,0)-(5,7), 2 = (6,0)-(11,7).
std::vector<uint8_t> Sofs(int entries = 3) {
  // Each row is left, top, right, bottom, and the right and bottom edges belong to the glyph. So
  // the widths are 3 - 0 + 1 = 4, 5 - 4 + 1 = 2 and 11 - 6 + 1 = 6, and the height is 7 - 0 + 1 =
  // 8; the expected values below rest on these.
  const uint16_t rects[3][4] = {{0, 0, 3, 7}, {4, 0, 5, 7}, {6, 0, 11, 7}};
  std::vector<uint8_t> p;
  // An entry takes eight bytes, so the default table has 24. More than three entries would repeat
  // the rows through i % 3.
  for (int i = 0; i < entries; ++i)
    for (uint16_t v : rects[i % 3]) {
      p.push_back(uint8_t(v));
      p.push_back(uint8_t(v >> 8));
    }
  return Chunk("SOFS", p);
}

// 'A' -> 0, 'B' -> 1, 'w' -> 2, 0x80 -> 1, 0xA0 -> 2, 'C' -> 7 (past the table).
std::vector<uint8_t> Smap(size_t size = 256) {
  // 255 stands for a character without a glyph; with three glyphs it is also an index past the
  // table.
  std::vector<uint8_t> map(size, 255);
  // Entries are set only in a full map, so a map of another size never gets a write past its end.
  if (size == 256) {
    map['A'] = 0;
    map['B'] = 1;
    map['w'] = 2;
    map[0x80] = 1;
    map[0xA0] = 2;
    map['C'] = 7;
  }
  return Chunk("SMAP", map);
}

// White opaque A4R4G4B4 texels.
std::vector<uint8_t> Text(size_t bytes = 512) { return Chunk("TEXT", std::vector<uint8_t>(bytes, 0xFF)); }

// The version fills bytes 0 to 3, the flags bytes 6 and 7, the line height byte 10 and the space
// width byte 11. In the cases below flag 0x04 turns on the line height, 0x08 the space width and
// 0x10 DXT5 texels. The size checks let a test build a chunk too short for its later fields.
std::vector<uint8_t> Info(uint32_t version, uint16_t flags, uint8_t lineHeight, uint8_t spaceWidth, size_t size = 64) {
  std::vector<uint8_t> p(size, 0);
  for (int i = 0; i < 4 && size >= 4; ++i) p[size_t(i)] = uint8_t(version >> (8 * i));
  if (size >= 8) {
    p[6] = uint8_t(flags);
    p[7] = uint8_t(flags >> 8);
  }
  if (size >= 12) {
    p[10] = lineHeight;
    p[11] = spaceWidth;
  }
  return Chunk("INFO", p);
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class BitmapFontTest : public EngineTest {
 protected:
  // The caller owns the font and has to delete it; a refused file gives null.
  iBitmapFont* Load(const std::vector<uint8_t>& file) {
    return renderer->LoadBitmapFontFromMemory(file.data(), unsigned(file.size()));
  }
};

TEST_F(BitmapFontTest, LoadsOrRefusesByItsChunks) {
  std::vector<uint8_t> past = Text();
  past[4] = 0xFF;  // TEXT says 255 + 512 bytes
  // Bytes 4 and 5 are the low bytes of the size, which now reads 0xFF + 0x0F * 256 = 4095 while
  // only 512 payload bytes follow.
  past[5] = 0x0F;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool loads;
  } cases[] = {
      {"in order", Join({Header(), Sofs(), Smap(), Text()}), true},
      {"reversed", Join({Header(), Text(), Smap(), Sofs()}), true},
      {"unknown chunk skipped", Join({Header(), Sofs(), Chunk("JUNK", {1, 2, 3}), Text(), Smap()}), true},
      {"no SMAP", Join({Header(), Sofs(), Text()}), false},
      {"no SOFS", Join({Header(), Smap(), Text()}), false},
      {"no TEXT", Join({Header(), Sofs(), Smap()}), false},
      {"SOFS twice instead of SMAP", Join({Header(), Sofs(), Sofs(), Text()}), false},
      {"no magic", Join({Sofs(), Smap(), Text()}), false},
      {"SMAP of 255 bytes", Join({Header(), Sofs(), Smap(255), Text()}), false},
      {"SMAP of 257 bytes", Join({Header(), Sofs(), Smap(257), Text()}), false},
      {"SOFS not a multiple of 8", Join({Header(), Chunk("SOFS", std::vector<uint8_t>(12, 1)), Smap(), Text()}), false},
      {"TEXT past the end", Join({Header(), Sofs(), Smap(), past}), false},
      {"unknown chunk past the end", Join({Header(), Sofs(), Smap(), Text(), {'J', 'U', 'N', 'K', 99, 0, 0, 0, 1}}), false},
      {"header only", Header(), false},
  };
  for (const Case& c : cases) {
    iBitmapFont* f = Load(c.file);
    EXPECT_EQ(f != nullptr, c.loads) << c.name;
    // EXPECT_EQ does not end the test, so a font that failed to load must not be used here;
    // deleting null below does nothing.
    if (f) {
      EXPECT_EQ(f->GetHeight(), 8) << c.name;
    }
    delete f;
  }
  EXPECT_EQ(renderer->LoadBitmapFontFromMemory(nullptr, 100), nullptr);
  const std::vector<uint8_t> good = Join({Header(), Sofs(), Smap(), Text()});
  EXPECT_EQ(renderer->LoadBitmapFontFromMemory(good.data(), 0), nullptr);
}

TEST_F(BitmapFontTest, InfoChunkSetsSpaceAndLineOnlyWhenCurrent) {
  struct Case {
    const char* name;
    std::vector<uint8_t> info;
    int space, line;
  } cases[] = {
      {"no INFO", {}, 6, 8},  // the width of 'w' and the glyph height
      {"old INFO ignored", Info(32, 0x0C, 12, 3), 6, 8},
      {"current INFO", Info(64, 0x0C, 12, 3), 3, 12},
      {"only the line", Info(100, 0x04, 10, 3), 6, 10},
      {"INFO of 8 bytes ignored", Info(64, 0x0C, 12, 3, 8), 6, 8},
  };
  for (const Case& c : cases) {
    // For the "no INFO" case the info vector is empty and Join adds nothing. The INFO of 8 bytes
    // does carry version 64 and the flags, but ends before bytes 10 and 11, so the defaults stay.
    iBitmapFont* f = Load(Join({Header(), c.info, Sofs(), Smap(), Text()}));
    ASSERT_NE(f, nullptr) << c.name;
    // static_cast checks nothing at run time; it relies on the loader making a cBitmapFont.
    auto* bf = static_cast<quillonu::cBitmapFont*>(f);
    EXPECT_EQ(bf->SpaceWidth(), c.space) << c.name;
    EXPECT_EQ(bf->LineHeight(), c.line) << c.name;
    EXPECT_EQ(bf->GetGlyphWidth(' '), c.space) << c.name;
    delete f;
  }
}

TEST_F(BitmapFontTest, TextureIsTheSmallestSquareThatHoldsTheTexels) {
  struct Case {
    // An A4R4G4B4 texel takes 2 bytes, DXT5 16 bytes for a block of 4 x 4, or 1 byte per texel.
    // 5000 bytes are thus 2500 texels, too many for 32 x 32 but not for 64 x 64, or 5000 DXT5
    // texels, too many for 64 x 64.
    size_t bytes;
    bool dxt5;
    // The side is a power of two and at least 4 here: 8 bytes are only 4 texels, yet the side is 4
    // and not 2. 33 bytes are one more than 4 x 4 texels hold, which gives 8.
    unsigned side;
    D3DFORMAT format;
  } cases[] = {{5000, false, 64, D3DFMT_A4R4G4B4}, {5000, true, 128, D3DFMT_DXT5}, {8, false, 4, D3DFMT_A4R4G4B4},
               {33, false, 8, D3DFMT_A4R4G4B4}, {16, true, 4, D3DFMT_DXT5}};
  for (const Case& c : cases) {
    iBitmapFont* f = Load(Join({Header(), Info(64, c.dxt5 ? 0x10 : 0, 0, 0), Sofs(), Smap(), Text(c.bytes)}));
    ASSERT_NE(f, nullptr) << c.bytes;
    iTexture* t = static_cast<quillonu::cBitmapFont*>(f)->GetTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWidth(), c.side) << c.bytes << (c.dxt5 ? " DXT5" : "");
    EXPECT_EQ(t->GetHeight(), c.side);
    EXPECT_EQ(t->GetFormat(), c.format);
    delete f;
  }
}

TEST_F(BitmapFontTest, GlyphLookups) {
  iBitmapFont* f = Load(Join({Header(), Info(64, 0x08, 0, 3), Sofs(), Smap(), Text()}));
  ASSERT_NE(f, nullptr);
  auto* bf = static_cast<quillonu::cBitmapFont*>(f);
  struct Case {
    int c;
    int width;
    // Width and rectangle are separate answers: a space has a width but nothing to draw.
    bool hasRect;
  } cases[] = {
      {'A', 4, true}, {'B', 2, true}, {'w', 6, true}, {' ', 3, false}, {'Z', 0, false},
      {'C', 0, false},     // index past the glyph table: no glyph
      {0x410, 6, false},   // width reads map entry 0xA0; no rectangle above 255
      {-5, 0, false},      {300000, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bf->GetGlyphWidth(c.c), c.width) << c.c;
    EXPECT_EQ(f->HasGlyph(c.c), c.width > 0) << c.c;
    RECT r{};
    EXPECT_EQ(bf->GetGlyphRect(c.c, &r), c.hasRect) << c.c;
  }
  RECT r{};
  ASSERT_TRUE(bf->GetGlyphRect('w', &r));
  EXPECT_EQ(r.left, 6);
  // The right edge comes back as stored, 11 and not 12, so a caller must add 1 to get the width.
  EXPECT_EQ(r.right, 11);
  EXPECT_EQ(r.bottom, 7);
  delete f;
}

TEST_F(BitmapFontTest, MeasuresLinesWithUnmappedCharactersAsSpaces) {
  iBitmapFont* f = Load(Join({Header(), Info(64, 0x0C, 10, 3), Sofs(), Smap(), Text()}));
  ASSERT_NE(f, nullptr);
  // A line's width is the sum of its glyph widths, and the widest line counts: "A?B" is 4 + 3 + 2
  // = 9, "A\nww" is the larger of 4 and 12. Empty text is still one line high. For 0x410 measuring
  // reads another map entry than GetGlyphWidth, so it gets 2 here and 6 there.
  struct Case {
    const char16_t* text;
    int width, height;
  } cases[] = {
      {u"", 0, 10},
      {u"AB", 6, 10},
      {u"A?B", 9, 10},     // '?' has no glyph: a space
      {u"AB\nw", 6, 20},
      {u"A\nww", 12, 20},
      {u"\x0410", 2, 10},  // above 255: map entry 0x80 (glyph 1)
      {u"C", 3, 10},       // index past the table: a space
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that the zero width of the empty text was really written.
    int size[2] = {-1, -1};
    f->MeasureText(c.text, size);
    EXPECT_EQ(size[0], c.width);
    EXPECT_EQ(size[1], c.height);
  }
  int untouched[2] = {7, 7};
  f->MeasureText(nullptr, untouched);
  EXPECT_EQ(untouched[0], 7);
  delete f;
}

TEST_F(BitmapFontTest, DrawsGlyphsWithASpaceWideGapForUnmappedOnes) {
  iBitmapFont* f = Load(Join({Header(), Info(64, 0x0C, 8, 3), Sofs(), Smap(), Text()}));
  ASSERT_NE(f, nullptr);
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFF00FF00u);
    renderer->DrawBitmapText(f, 10, 10, u"A?B\nB");
  });
  // 'A' grows the destination by right - left = 3, the gap by 3, 'B' by 1.
  for (int x : {10, 12}) EXPECT_EQ(Hex(Pixel(x, 12)), "FF00FF00") << x;
  // Drawing advances by right - left, one less than the measured width, so the drawn text is 3 + 3
  // + 1 = 7 columns wide where MeasureText would count 9.
  for (int x : {13, 15}) EXPECT_EQ(Hex(Pixel(x, 12)), "FF000000") << x;
  EXPECT_EQ(Hex(Pixel(16, 12)), "FF00FF00");
  EXPECT_EQ(Hex(Pixel(17, 12)), "FF000000");
  // Row 17 is the eighth row. With bottom - top = 7 as the height it would stay black; the line
  // height of 8 fills it.
  EXPECT_EQ(Hex(Pixel(10, 17)), "FF00FF00") << "stretched to the line height";
  // The second line starts at 10 + 8 = 18 and goes back to column 10.
  EXPECT_EQ(Hex(Pixel(10, 20)), "FF00FF00") << "second line";
  EXPECT_EQ(Hex(Pixel(11, 20)), "FF000000");
  EXPECT_EQ(quillonu::gCurrentTexture, static_cast<quillonu::cBitmapFont*>(f)->GetTexture());
  delete f;
  // Without this reset the global would point at a deleted texture.
  EXPECT_EQ(quillonu::gCurrentTexture, nullptr) << "the deleted font's texture is no longer current";
}

TEST_F(BitmapFontTest, ShadowedTextDrawsTheShadowFirstAndKeepsTheColour) {
  iBitmapFont* f = Load(Join({Header(), Info(64, 0x0C, 8, 3), Sofs(), Smap(), Text()}));
  ASSERT_NE(f, nullptr);
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetShadowColor(0xFFFF0000u);
    renderer->SetShadowOffset(2, 1);
    renderer->SetColor(0xFF00FF00u);
    renderer->DrawBitmapTextShadowed(f, 10, 10, u"A");
    EXPECT_EQ(uint32_t(quillonu::gCurrentColor), 0xFF00FF00u) << "colour restored";
  });
  // 'A' covers columns 10..12 of rows 10..17; its shadow 12..14 of rows 11..18, beneath it.
  struct Case {
    // (12, 12) lies in both glyph and shadow and must be green, which fails if the shadow is drawn
    // last. (13, 11) and (14, 18) are shadow alone, the last two points are outside both.
    int x, y;
    uint32_t shown;
  } cases[] = {{10, 10, 0xFF00FF00u}, {12, 12, 0xFF00FF00u}, {13, 11, 0xFFFF0000u},
               {14, 18, 0xFFFF0000u}, {10, 18, 0xFF000000u}, {15, 11, 0xFF000000u}};
  for (const Case& c : cases) EXPECT_EQ(Hex(Pixel(c.x, c.y)), Hex(c.shown)) << c.x << "," << c.y;
  // The offset and colour live in the renderer, so they are set to other values than this test's
  // before it ends.
  renderer->SetShadowOffset(1, 1);
  renderer->SetShadowColor(0xFF000000u);
  delete f;
}

TEST_F(BitmapFontTest, LoadsFromAFileAndStopsAtItsEnd) {
  const std::string path = testing::TempDir() + "engine_font.fnt";
  const std::vector<uint8_t> file = Join({Header(), Sofs(), Smap(), Text()});
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  // Each byte becomes one char16_t, which gives the right path as long as it is plain ASCII.
  const std::u16string wide(path.begin(), path.end());
  iBitmapFont* f = renderer->LoadBitmapFont(wide.c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetHeight(), 8);
  delete f;
  // The same file cut inside its TEXT chunk.
  out = std::fopen(path.c_str(), "wb");
  // TEXT is the last chunk, so 412 of its 512 payload bytes are left while its size still says
  // 512.
  std::fwrite(file.data(), 1, file.size() - 100, out);
  std::fclose(out);
  EXPECT_EQ(renderer->LoadBitmapFont(wide.c_str()), nullptr);
  std::remove(path.c_str());
  EXPECT_EQ(renderer->LoadBitmapFont(u"/nonexistent/font.fnt"), nullptr);
}

TEST(ChunkStreamTest, MemoryStreamRefusesToReadPastItsEnd) {
  // The second chunk claims 9 bytes but only 2 follow.
  const std::vector<uint8_t> data = Join({Chunk("ABCD", {1, 2, 3, 4}), {'E', 'F', 'G', 'H', 9, 0, 0, 0, 1, 2}});
  quillonu::ChunkStream s;
  ASSERT_TRUE(s.OpenMemory(data.data(), data.size()));
  ASSERT_TRUE(s.NextHeader());
  EXPECT_EQ(s.Tag(), quillonu::ChunkTag('A', 'B', 'C', 'D'));
  uint8_t payload[4] = {};
  // ReadPayload gets no length: it copies Size() bytes, so the buffer must be at least that large.
  EXPECT_TRUE(s.ReadPayload(payload));
  EXPECT_EQ(payload[3], 4);
  ASSERT_TRUE(s.NextHeader());
  EXPECT_EQ(s.Size(), 9u);
  uint8_t big[9];
  EXPECT_FALSE(s.ReadPayload(big));
  EXPECT_FALSE(s.ReadPayload(nullptr));
  EXPECT_EQ(s.Remaining(), 2u) << "a refused read does not move on";
  // Two bytes cannot hold a header of eight. The failure also zeroes tag and size, so the last
  // chunk is not mistaken for a new one.
  EXPECT_FALSE(s.NextHeader());
  EXPECT_EQ(s.Tag(), 0u);
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_FALSE(s.OpenMemory(nullptr, 4));
  EXPECT_FALSE(s.OpenMemory(data.data(), 0));
}

}  // namespace
