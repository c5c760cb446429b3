// Textures: DDS formats read by the engine, DXT pictures (never keyed), exact
// sizes, Lock and Unlock, tiled textures and the texture-memory count.
#include <cstring>

#include "device.h"
#include "engine_fixture.h"
#include "engine_state.h"
#include "texture.h"
#include "test_images.h"

using namespace enginetest;

namespace {

// Adds a draw at the texture's own size, so that texel (x, y) lands on pixel (x, y) and can be
// read back with Pixel.
class TextureTest : public EngineTest {
 protected:
  // Draws the texture 1:1 at (0, 0) in Replace mode (or the given mode) over background.
  void DrawAt00(iTexture* texture, uint32_t background, int mode = BlendMode::Replace) {
    Frame(background, [&] {
      renderer->SetBlendMode(mode);
      renderer->SetColor(0xFFFFFFFFu);
      renderer->SetTexture(texture);
      RECT dest{0, 0, int(texture->GetWidth()), int(texture->GetHeight())};
      renderer->DrawTexture(nullptr, &dest, nullptr, 0.0f);
    });
  }
};

// A texel with its stored bytes, low byte first, and the opaque pixel that must come out over
// black.
struct DdsCase {
  D3DFORMAT format;
  std::vector<uint8_t> texel;  // one texel as stored
  uint32_t shown;              // how it shows in Replace mode
};

void PrintTo(const DdsCase& c, std::ostream* os) { *os << "format " << c.format << " shows " << Hex(c.shown); }

class DdsFormatTest : public TextureTest, public ::testing::WithParamInterface<DdsCase> {};

TEST_P(DdsFormatTest, ReadsTheTexelsOfTheFormat) {
  const DdsCase& c = GetParam();
  std::vector<uint8_t> level0;
  for (int i = 0; i < 4; ++i) level0.insert(level0.end(), c.texel.begin(), c.texel.end());
  iTexture* t = Load(MakeDds(c.format, 2, 2, level0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetFormat(), c.format);
  EXPECT_EQ(t->GetWidth(), 2u);
  DrawAt00(t, 0xFF000000u);
  EXPECT_EQ(Hex(Pixel(1, 1)), Hex(c.shown)) << "format " << c.format;
  delete t;
}

// Stored bytes are low byte first: 5A F3 is 0xF35A, so alpha F, red 3, green 5 and blue A, and
// each digit doubles to FF, 33, 55 and AA. 00 FC is 0xFC00, the alpha bit and five red bits.
INSTANTIATE_TEST_SUITE_P(
    Formats, DdsFormatTest,
    ::testing::Values(DdsCase{D3DFMT_A8R8G8B8, {0x30, 0x60, 0x90, 0xFF}, 0xFF906030u},
                      DdsCase{D3DFMT_X8R8G8B8, {0x30, 0x60, 0x90, 0x00}, 0xFF906030u},  // X: alpha ignored
                      DdsCase{D3DFMT_A4R4G4B4, {0x5A, 0xF3}, 0xFF3355AAu},
                      DdsCase{D3DFMT_R5G6B5, {0x00, 0xF8}, 0xFFFF0000u},
                      DdsCase{D3DFMT_R5G6B5, {0xE0, 0x07}, 0xFF00FF00u},
                      DdsCase{D3DFMT_X1R5G5B5, {0x1F, 0x00}, 0xFF0000FFu},
                      DdsCase{D3DFMT_A1R5G5B5, {0x00, 0xFC}, 0xFFFF0000u}));

TEST_F(TextureTest, DxtPicturesAreNeverKeyedAndKeepTheCurrentColour) {
  // DXT1 in its three-colour mode: blue, red, their mean and transparent.
  std::vector<uint8_t> dxt1;
  const int idx1[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
  // The order of the two colours selects the mode: 0x001F is not above 0xF800, so index 2 is their
  // mean and index 3 is transparent. Swapped, the block would have four opaque colours.
  ColorBlock(dxt1, 0x001F, 0xF800, idx1);
  // DXT5: alphas 255, 0 and 6/7 of 255 over a red block.
  std::vector<uint8_t> dxt5 = {255, 0};
  uint64_t alphaBits = 0;
  const int aidx[16] = {0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0};
  // Sixteen 3-bit indices make 48 bits, stored as six bytes with texel 0 lowest. As the first
  // alpha is above the second, index 2 means (6 * 255 + 0) / 7, about 218 (DA).
  for (int i = 0; i < 16; ++i) alphaBits |= uint64_t(aidx[i]) << (3 * i);
  for (int i = 0; i < 6; ++i) dxt5.push_back(uint8_t(alphaBits >> (8 * i)));
  const int zero[16] = {};
  ColorBlock(dxt5, 0xF800, 0x001F, zero);
  // DXT3: explicit 4-bit alphas F, 0, 8, F per row over a green block.
  std::vector<uint8_t> dxt3;
  for (int row = 0; row < 4; ++row) {
    // The low nibble comes first: 0F gives F and 0 to texels 0 and 1, F8 gives 8 and F to texels 2
    // and 3.
    dxt3.push_back(0x0F);
    dxt3.push_back(0xF8);
  }
  ColorBlock(dxt3, 0x07E0, 0x0000, zero);

  // Blending over black turns alpha into brightness: a green texel with alpha 8 of 15 shows as 88.
  struct Case {
    D3DFORMAT format;
    std::vector<uint8_t> blocks;
    uint32_t shown[4];  // texels 0-3 of the first row, alpha-blended over black
  } cases[] = {
      {D3DFMT_DXT1, dxt1, {0xFF0000FFu, 0xFFFF0000u, 0xFF7F007Fu, 0xFF000000u}},
      {D3DFMT_DXT5, dxt5, {0xFFFF0000u, 0xFF000000u, 0xFFDA0000u, 0xFFFF0000u}},
      {D3DFMT_DXT3, dxt3, {0xFF00FF00u, 0xFF000000u, 0xFF008800u, 0xFF00FF00u}},
  };
  for (const Case& c : cases) {
    renderer->SetColor(0xFFFFFFFFu);  // a key that would match white texels
    const std::vector<uint8_t> file = MakeDds(c.format, 4, 4, c.blocks);
    iTexture* t = renderer->LoadTextureFromMemory(file.data(), unsigned(file.size()), 0, D3DPOOL_MANAGED, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(uint32_t(quillonu::gCurrentColor), 0xFFFFFFFFu) << "colour restored after a DXT load";
    EXPECT_EQ(t->GetFormat(), c.format);
    DrawAt00(t, 0xFF000000u, BlendMode::AlphaBlendModulate);
    for (int x = 0; x < 4; ++x)
      EXPECT_TRUE(Near(Pixel(x, 0), c.shown[x], 2)) << "format " << c.format << " texel " << x << ": "
                                                    << Hex(Pixel(x, 0));
    delete t;
  }
}

TEST_F(TextureTest, WhiteDxtTexelsStayWhiteUnderAWhiteKey) {
  std::vector<uint8_t> blocks;
  const int zero[16] = {};
  ColorBlock(blocks, 0xFFFF, 0x0000, zero);
  iTexture* t = Load(MakeDds(D3DFMT_DXT1, 4, 4, blocks), 0xFFFFFFFFu);
  ASSERT_NE(t, nullptr);
  DrawAt00(t, 0xFF000000u, BlendMode::AlphaBlendModulate);
  // If the key were applied, the white texels would turn transparent and the black background
  // would show.
  EXPECT_EQ(Hex(Pixel(2, 2)), "FFFFFFFF");
  delete t;
}

extern "C" int stbi_write_bmp_to_func(void (*)(void*, void*, int), void*, int, int, int, const void*);
extern "C" int stbi_write_tga_to_func(void (*)(void*, void*, int), void*, int, int, int, const void*);
extern "C" int stbi_write_jpg_to_func(void (*)(void*, void*, int), void*, int, int, int, const void*, int);

TEST_F(TextureTest, BmpTgaAndJpegLoad) {
  // 8 x 8 pixels, red on the left half and blue on the right, as RGB bytes.
  std::vector<uint8_t> rgb(8 * 8 * 3, 0);
  // Adds 0 for the red byte or 2 for the blue one: pixel 5 is in column 5, so byte 5 * 3 + 2 = 17
  // is set.
  for (int i = 0; i < 64; ++i) rgb[size_t(i) * 3 + ((i % 8) < 4 ? 0 : 2)] = 255;
  // The writers may deliver a file in pieces, so each call appends to the vector passed as
  // context. The lambda captures nothing, which lets it convert to the C function pointer.
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  std::vector<uint8_t> bmp, tga, jpg;
  stbi_write_bmp_to_func(sink, &bmp, 8, 8, 3, rgb.data());
  stbi_write_tga_to_func(sink, &tga, 8, 8, 3, rgb.data());
  stbi_write_jpg_to_func(sink, &jpg, 8, 8, 3, rgb.data(), 100);
  struct Case {
    const char* name;
    const std::vector<uint8_t>* file;
    int tolerance;
  } cases[] = {{"bmp", &bmp, 0}, {"tga", &tga, 0}, {"jpeg", &jpg, 40}};
  // The samples lie away from the edge between columns 3 and 4, where lossy JPEG can mix red and
  // blue; it still gets a tolerance of 40.
  for (const Case& c : cases) {
    iTexture* t = Load(*c.file);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->GetWidth(), 8u) << c.name;
    DrawAt00(t, 0xFF000000u);
    EXPECT_TRUE(Near(Pixel(1, 1), 0xFFFF0000u, c.tolerance)) << c.name << " " << Hex(Pixel(1, 1));
    EXPECT_TRUE(Near(Pixel(6, 6), 0xFF0000FFu, c.tolerance)) << c.name << " " << Hex(Pixel(6, 6));
    delete t;
  }
}

// Damaged picture files give no texture or an empty one, never a picture of
// garbage: the game then names the file in its log.
TEST_F(TextureTest, DamagedPicturesGiveNoPicture) {
  std::vector<uint8_t> rgb(8 * 8 * 3, 200);
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  std::vector<uint8_t> tga;
  stbi_write_tga_to_func(sink, &tga, 8, 8, 3, rgb.data());
  const std::vector<uint8_t> png = SolidPng(8, 8, 0xFF336699u);
  const std::vector<uint8_t> dds = MakeDds(D3DFMT_A8R8G8B8, 8, 8, std::vector<uint8_t>(8 * 8 * 4, 0x7F));
  auto cut = [](const std::vector<uint8_t>& f, size_t n) { return std::vector<uint8_t>(f.begin(), f.begin() + n); };
  // Works on a copy. From offset 41 it spares the PNG signature (8 bytes), the IHDR chunk (25) and
  // the next chunk's length and type (8), so the picture's size still reads correctly and only
  // what follows is damaged.
  auto flipped = [](std::vector<uint8_t> f, size_t from) {
    for (size_t i = from; i < f.size(); ++i) f[i] ^= 0xA5;
    return f;
  };
  std::vector<uint8_t> ddsBadMagic = dds;
  ddsBadMagic[0] = 'X';
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  // TGA pixels begin at byte 18, so one cut leaves 20 bytes of them. The DDS is 128 + 256 = 384
  // bytes: the cut at 60 falls in the header and the one at 284 leaves 156 of the 256 texel bytes.
  const Case cases[] = {
      {"png cut after its header", cut(png, 40)},
      {"png with its data scrambled", flipped(png, 41)},
      {"png signature only", cut(png, 8)},
      {"tga cut inside its header", cut(tga, 10)},
      {"tga cut inside its pixels", cut(tga, 18 + 20)},
      {"dds with a wrong magic", ddsBadMagic},
      {"dds cut inside its header", cut(dds, 60)},
      {"dds cut inside its pixels", cut(dds, dds.size() - 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    iTexture* t = renderer->LoadTextureFromMemory(c.file.data(), unsigned(c.file.size()), 0, D3DPOOL_MANAGED, false);
    // Either outcome is accepted, null or a 0 x 0 texture; deleting null does nothing, so one
    // delete serves both.
    if (t) {
      EXPECT_EQ(t->GetWidth(), 0u);
      EXPECT_EQ(t->GetHeight(), 0u);
    }
    delete t;
  }
  // The whole files are pictures.
  for (const std::vector<uint8_t>* f : {&png, static_cast<const std::vector<uint8_t>*>(&tga), &dds}) {
    // Shows that the cases above fail through their damage and not because the undamaged files are
    // unreadable.
    iTexture* t = Load(*f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWidth(), 8u);
    delete t;
  }
}

// A plain TEST, so the EngineTest set-up doesn't run. With only InitEngine called, the factories
// must still return objects, not null, and these report a width of 0, can't be locked and add
// nothing to the memory count.
TEST(TextureWithoutDevice, FactoriesGiveEmptyTextures) {
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
  InitEngine(kEngineInterfaceVersion, &device, &renderer);
  const std::vector<uint8_t> png = SolidPng(4, 4, 0xFFFFFFFFu);
  iTexture* loaded = renderer->LoadTextureFromMemory(png.data(), unsigned(png.size()), 0, D3DPOOL_MANAGED, false);
  iTexture* empty = renderer->CreateTexture(16, 16);
  for (iTexture* t : {loaded, empty}) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWidth(), 0u);
    EXPECT_EQ(dynamic_cast<quillonu::cTexture*>(t)->GetKind(), 257);
    EXPECT_EQ(t->Lock(nullptr, 0), nullptr);
    delete t;
  }
  EXPECT_EQ(device->GetTextureMemory(), 0u);
}

TEST_F(TextureTest, ImagesKeepTheirExactSize) {
  // 300, 200, 37 and 5 aren't powers of two, so rounding up, such as 37 to 64, would show.
  for (auto [w, h] : {std::pair{300, 200}, std::pair{1, 1}, std::pair{37, 5}}) {
    iTexture* t = Load(SolidPng(w, h, 0xFF808080u));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWidth(), unsigned(w));
    EXPECT_EQ(t->GetHeight(), unsigned(h));
    auto* plain = dynamic_cast<quillonu::cTexture*>(t);
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->InvWidth(), 1.0f / float(w));
    // 257 marks an ordinary texture; a tiled one reports 256.
    EXPECT_EQ(plain->GetKind(), 257);
    EXPECT_FALSE(plain->IsTiled());
    EXPECT_FALSE(t->ReservedA(0));
    EXPECT_FALSE(t->ReservedB(0));
    delete t;
  }
}

TEST_F(TextureTest, UnreadableDataGivesNoTexture) {
  const uint8_t junk[32] = {1, 2, 3};
  EXPECT_EQ(renderer->LoadTextureFromMemory(junk, sizeof junk, 0, D3DPOOL_MANAGED, false), nullptr);
  EXPECT_EQ(renderer->LoadTextureFromMemory(nullptr, 10, 0, D3DPOOL_MANAGED, false), nullptr);
  // A DDS header that promises more texels than follow.
  std::vector<uint8_t> shortDds = MakeDds(D3DFMT_A8R8G8B8, 64, 64, std::vector<uint8_t>(16, 0));
  // The header calls for 64 * 64 * 4 = 16384 texel bytes and 16 follow.
  iTexture* t = renderer->LoadTextureFromMemory(shortDds.data(), unsigned(shortDds.size()), 0, D3DPOOL_MANAGED, false);
  ASSERT_NE(t, nullptr);  // the header was read: an empty texture comes back
  EXPECT_EQ(t->GetWidth(), 0u);
  EXPECT_EQ(t->Lock(nullptr, 0), nullptr);
  delete t;
  EXPECT_EQ(renderer->LoadTexture(u"/nonexistent/picture.png"), nullptr);
}

TEST_F(TextureTest, LoadTextureReadsAFile) {
  const std::vector<uint8_t> png = SolidPng(3, 2, 0xFF112233u);
  const std::string path = testing::TempDir() + "engine_texture.png";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  std::u16string wide(path.begin(), path.end());
  iTexture* t = renderer->LoadTexture(wide.c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetWidth(), 3u);
  iTexture* ex = renderer->LoadTextureEx(wide.c_str(), D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, true);
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->GetFormat(), D3DFMT_A4R4G4B4);
  DrawAt00(ex, 0xFF000000u);
  EXPECT_EQ(Hex(Pixel(1, 1)), "FF112233");  // 4 bits per channel hold 0x11, 0x22, 0x33 exactly
  delete t;
  delete ex;
  std::remove(path.c_str());
}

TEST_F(TextureTest, LockGivesRowsByPitchAndUnlockShowsThem) {
  iTexture* t = renderer->CreateTexture(16, 8);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetFormat(), D3DFMT_A8R8G8B8);
  auto* bits = static_cast<uint8_t*>(t->Lock(nullptr, 0));
  ASSERT_NE(bits, nullptr);
  // A row is 16 * 4 = 64 bytes here; the loops below step from row to row by the pitch.
  EXPECT_EQ(t->GetPitch(), 64);
  // The refused second lock leaves the first in force: bits is still written to below and the
  // first Unlock succeeds.
  EXPECT_EQ(t->Lock(nullptr, 0), nullptr) << "locked twice";
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t c = (x < 8 ? 0xFFFF0000u : 0xFF0000FFu);
      std::memcpy(bits + y * t->GetPitch() + x * 4, &c, 4);
    }
  EXPECT_EQ(t->Unlock(), S_OK);
  EXPECT_EQ(t->Unlock(), D3DERR_INVALIDCALL);
  // A rectangle lock starts at its top-left texel and keeps the rest.
  RECT r{4, 2, 6, 4};
  // part points at texel (4, 2), which is 2 * 64 + 4 * 4 = 144 bytes in, and its rows are still a
  // full texture pitch apart, not 8 bytes.
  auto* part = static_cast<uint8_t*>(t->Lock(&r, 0));
  ASSERT_NE(part, nullptr);
  const uint32_t green = 0xFF00FF00u;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) std::memcpy(part + y * t->GetPitch() + x * 4, &green, 4);
  t->Unlock();
  RECT outside{10, 0, 20, 4};
  EXPECT_EQ(t->Lock(&outside, 0), nullptr);
  DrawAt00(t, 0xFF000000u);
  EXPECT_EQ(Hex(Pixel(0, 0)), "FFFF0000");
  EXPECT_EQ(Hex(Pixel(15, 7)), "FF0000FF");
  EXPECT_EQ(Hex(Pixel(4, 2)), "FF00FF00");
  EXPECT_EQ(Hex(Pixel(5, 3)), "FF00FF00");
  // Column 6 is the exclusive right edge of the rectangle and keeps the red of the first lock.
  EXPECT_EQ(Hex(Pixel(6, 3)), "FFFF0000");
  delete t;
}

TEST_F(TextureTest, LockOfALoadedTextureReadsItsTexels) {
  iTexture* t = Load(MakePng(2, 1, {0xFF102030u, 0xFF405060u}));
  ASSERT_NE(t, nullptr);
  const auto* bits = static_cast<const uint32_t*>(t->Lock(nullptr, D3DLOCK_READONLY));
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(Hex(bits[0]), "FF102030");
  EXPECT_EQ(Hex(bits[1]), "FF405060");
  EXPECT_EQ(t->Unlock(), S_OK);
  delete t;
}

TEST_F(TextureTest, MemoryCountReturnsToItsValueWhenTexturesGo) {
  const unsigned before = device->GetTextureMemory();
  iTexture* a = renderer->CreateTexture(128, 128);
  iTexture* b = renderer->CreateTextureEx(64, 32, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED);
  iTexture* c = Load(MakeDds(D3DFMT_DXT1, 8, 8, std::vector<uint8_t>(32, 0)));
  // 65536 bytes for the first, 4096 at 2 bytes a texel for the second and, for DXT1, four 4 x 4
  // blocks of 8 bytes. The sum of 69664 leaves no room for smaller mip levels.
  EXPECT_EQ(device->GetTextureMemory(), before + 128 * 128 * 4 + 64 * 32 * 2 + 32);
  delete a;
  delete b;
  delete c;
  EXPECT_EQ(device->GetTextureMemory(), before);
}

TEST_F(TextureTest, TiledTextureShowsWholeBlocksOnly) {
  // Set before the load, since a picture wider than the limit is what becomes tiled: 600 exceeds
  // 512.
  quillonu::Device().SetMaxTextureSize(512);
  // 600 x 520: the 2 x 2 blocks of 256 (the top-left 512 x 512 texels) are
  // stretched over the whole destination. Each block has its own colour.
  std::vector<uint32_t> texels(600 * 520);
  for (int y = 0; y < 520; ++y)
    for (int x = 0; x < 600; ++x) {
      // Columns 512 to 599 and rows 512 to 519 fall outside the whole blocks and are white, so a
      // wrong stretch would bring white into the picture.
      const int bx = x / 256, by = y / 256;
      texels[size_t(y) * 600 + x] = bx >= 2 || by >= 2 ? 0xFFFFFFFFu
                                    : by == 0         ? (bx == 0 ? 0xFFFF0000u : 0xFF00FF00u)
                                                      : (bx == 0 ? 0xFF0000FFu : 0xFFFFFF00u);
    }
  iTexture* t = Load(MakePng(600, 520, texels));
  ASSERT_NE(t, nullptr);
  auto* tiled = dynamic_cast<quillonu::cTiledTexture*>(t);
  ASSERT_NE(tiled, nullptr);
  EXPECT_EQ(t->GetWidth(), 600u);
  EXPECT_EQ(t->GetHeight(), 520u);
  EXPECT_EQ(tiled->GetKind(), 256);
  EXPECT_TRUE(tiled->IsTiled());
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::Replace);
    renderer->SetTexture(t);
    // Two by two blocks over 64 x 48 give each 32 x 24 pixels, so the four samples below lie in
    // four different blocks.
    RECT dest{0, 0, 64, 48};
    renderer->DrawTexture(nullptr, &dest, nullptr, 0.0f);
  });
  EXPECT_EQ(Hex(Pixel(5, 5)), "FFFF0000");
  EXPECT_EQ(Hex(Pixel(60, 5)), "FF00FF00");
  EXPECT_EQ(Hex(Pixel(5, 44)), "FF0000FF");
  EXPECT_EQ(Hex(Pixel(60, 44)), "FFFFFF00");
  // A region wider than a tile but lower than one has no whole block: nothing.
  Frame(0xFF000000u, [&] {
    renderer->SetTexture(t);
    // 200 / 256 is 0 whole rows of blocks, so nothing is drawn and the clear colour stays.
    RECT source{0, 0, 600, 200}, dest{0, 0, 60, 20};
    renderer->DrawTexture(&source, &dest, nullptr, 0.0f);
  });
  EXPECT_EQ(Hex(Pixel(5, 5)), "FF000000");
  delete t;
}

TEST_F(TextureTest, TiledTextureLiesBeneathWhatIsQueuedInTheSameFrame) {
  quillonu::Device().SetMaxTextureSize(256);
  iTexture* big = renderer->CreateTexture(300, 10);
  ASSERT_NE(dynamic_cast<quillonu::cTiledTexture*>(big), nullptr);
  auto* bits = static_cast<uint8_t*>(big->Lock(nullptr, 0));
  ASSERT_NE(bits, nullptr);
  // Texels are addressed as one run, which holds because the pitch is exactly 300 * 4 bytes.
  for (int i = 0; i < 300 * 10; ++i) {
    const uint32_t red = 0xFFFF0000u;
    std::memcpy(bits + i * 4, &red, 4);
  }
  big->Unlock();
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::Replace);
    renderer->SetTexture(nullptr);
    renderer->SetColor(0xFF00FF00u);
    RECT green{0, 0, 20, 10};
    renderer->DrawTexture(nullptr, &green, nullptr, 0.0f);  // queued first
    renderer->SetTexture(big);
    renderer->SetColor(0xFFFFFFFFu);
    // Smaller than a tile in both directions, and such a region is drawn, unlike the 600 x 200 one
    // in the test above.
    RECT source{0, 0, 200, 10}, dest{0, 0, 40, 10};
    renderer->DrawTexture(&source, &dest, nullptr, 0.0f);  // drawn at once
  });
  EXPECT_EQ(Hex(Pixel(5, 5)), "FFFFFFFF");  // the queued untextured quad (Replace: white) on top
  EXPECT_EQ(Hex(Pixel(30, 5)), "FFFF0000");
  delete big;
}

TEST_F(TextureTest, TiledLockAddressesItsCopy) {
  quillonu::Device().SetMaxTextureSize(256);
  iTexture* t = renderer->CreateTexture(300, 50);
  ASSERT_NE(dynamic_cast<quillonu::cTiledTexture*>(t), nullptr);
  auto* start = static_cast<uint8_t*>(t->Lock(nullptr, 0));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(t->GetPitch(), 1200);
  RECT r{10, 20, 30, 40};
  // This second lock comes without an Unlock and succeeds, where an ordinary texture returns null;
  // a single Unlock then returns S_OK. The offset is 20 * 1200 + 10 * 4 = 24040 bytes.
  EXPECT_EQ(static_cast<uint8_t*>(t->Lock(&r, 0)), start + 20 * 1200 + 40);
  EXPECT_EQ(t->Unlock(), S_OK);
  // DXT1 can't be tiled: the result is an empty object, not null, and still has to be deleted.
  iTexture* unsupported = renderer->CreateTextureEx(300, 50, D3DFMT_DXT1, D3DPOOL_MANAGED);
  EXPECT_EQ(unsupported->GetWidth(), 0u);
  EXPECT_EQ(unsupported->Lock(nullptr, 0), nullptr);
  const unsigned before = device->GetTextureMemory();
  delete t;
  // What goes is one 256 x 256 tile, 262144 bytes, and not the picture's 300 * 50 * 4 = 60000.
  EXPECT_EQ(device->GetTextureMemory(), before - 256 * 256 * 4);
  delete unsupported;
}

}  // namespace
