// Screenshots of the back buffer into image files, and captures.
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine_fixture.h"

using namespace enginetest;

namespace {

// Draws a known picture before each test, so that a test can name the colour it expects at a given
// pixel.
class ScreenshotTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Four bands top to bottom: red, green, blue, white; the left half of the
    // top band is yellow, so left/right and top/bottom both show.
    Frame(0xFF000000u, [&] {
      renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
      renderer->SetTexture(nullptr);
      const uint32_t bands[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
      for (int i = 0; i < 4; ++i) {
        renderer->SetColor(bands[i]);
        // The bottom edge is exclusive: blue (i = 2) fills rows 24 to 35, and the four bands fill
        // all 48 rows.
        RECT r{0, i * 12, kWidth, i * 12 + 12};
        renderer->DrawTexture(nullptr, &r, nullptr, 0.0f);
      }
      renderer->SetColor(0xFFFFFF00u);
      RECT corner{0, 0, 32, 12};
      renderer->DrawTexture(nullptr, &corner, nullptr, 0.0f);
    });
  }
  std::string Path(const std::string& name) { return testing::TempDir() + name; }
  // Widens byte by byte without decoding UTF-8, so a path must be ASCII.
  static std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
  static bool Exists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
  }
  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // Pixels of an image file as 0xFFRRGGBB (stb_image), or empty.
  static std::vector<uint32_t> Read(const std::string& path, int* w, int* h) {
    int comp = 0;
    // Asks for 3 channels whatever the file holds; comp only receives the file's own count, and
    // alpha is set to FF below.
    unsigned char* data = stbi_load(path.c_str(), w, h, &comp, 3);
    std::vector<uint32_t> out;
    if (!data) return out;
    for (int i = 0; i < *w * *h; ++i)
      out.push_back(0xFF000000u | (uint32_t(data[i * 3]) << 16) | (uint32_t(data[i * 3 + 1]) << 8) | data[i * 3 + 2]);
    stbi_image_free(data);
    return out;
  }
};

// With imageType 0 the name's extension picks the format; a code such as 4 overrides it, so magic
// follows the code where the two disagree.
struct SaveCase {
  const char* name;
  int imageType;
  const char* magic;  // first bytes of the file
  int tolerance;
};

// Names the case in test listings by its file name.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name << " type " << c.imageType; }

class SaveFormatTest : public ScreenshotTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveFormatTest, WritesAnUprightImageOfTheBackBuffer) {
  const SaveCase& c = GetParam();
  const std::string path = Path(c.name);
  std::remove(path.c_str());
  ASSERT_EQ(device->SaveScreenshot(nullptr, nullptr, Wide(path).c_str(), D3DFMT_R8G8B8, c.imageType), S_OK);
  const std::vector<uint8_t> bytes = Bytes(path);
  // A C string ends at its first zero byte, so TIFF is matched by the three characters before its
  // zero.
  const std::string magic(c.magic);
  ASSERT_GE(bytes.size(), magic.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + ptrdiff_t(magic.size())), magic) << c.name;
  // stb_image reads no TIFF, so that format is checked byte by byte.
  if (magic != "II*") {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = Read(path, &w, &h);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    // Column 5 is in the yellow half and column 50 in the red one; rows 30 and 47 are blue and
    // white. An upside-down image would have white here.
    EXPECT_TRUE(Near(px[5], 0xFFFFFF00u, c.tolerance)) << Hex(px[5]);
    EXPECT_TRUE(Near(px[50], 0xFFFF0000u, c.tolerance)) << Hex(px[50]);
    EXPECT_TRUE(Near(px[size_t(30) * kWidth + 5], 0xFF0000FFu, c.tolerance));
    EXPECT_TRUE(Near(px[size_t(47) * kWidth + 60], 0xFFFFFFFFu, c.tolerance));
  } else {
    // Uncompressed RGB strip: the first pixel is the top-left one.
    const uint32_t offset = uint32_t(bytes[8 + 2 + 5 * 12 + 8]) | (uint32_t(bytes[8 + 2 + 5 * 12 + 9]) << 8);
    // Index 8 + 2 + 5 * 12 + 8 = 78 is the value field of the sixth directory entry: an 8-byte
    // header, a 2-byte count, five 12-byte entries, then 8 bytes of tag, type and count. The + 1
    // turns the strict comparison into offset + 9216 <= size, so a strip may end exactly at the
    // end of the file.
    ASSERT_LT(offset + 3u * kWidth * kHeight, bytes.size() + 1);
    EXPECT_EQ(bytes[offset], 0xFF);
    EXPECT_EQ(bytes[offset + 1], 0xFF);
    EXPECT_EQ(bytes[offset + 2], 0x00);
    // Pixel 3071 starts 9213 bytes after the first and belongs to the white band; its blue byte
    // would be 0 in an upside-down strip.
    const size_t last = offset + size_t(3) * (kWidth * kHeight - 1);
    EXPECT_EQ(bytes[last], 0xFF);
    EXPECT_EQ(bytes[last + 2], 0xFF);
  }
  std::remove(path.c_str());
}

// SHOT.JPG needs a match that ignores case, and a name without a dot falls back to BMP. In the
// by_code entries the code decides: 4 gives PNG in a .bmp file, 1 gives BMP in a .png file.
INSTANTIATE_TEST_SUITE_P(
    Formats, SaveFormatTest,
    ::testing::Values(SaveCase{"shot.bmp", 0, "BM", 0}, SaveCase{"shot.png", 0, "\x89PNG", 0},
                      SaveCase{"shot.jpg", 0, "\xFF\xD8\xFF", 6}, SaveCase{"SHOT.JPG", 0, "\xFF\xD8\xFF", 6},
                      SaveCase{"shot.jpeg", 0, "\xFF\xD8\xFF", 6}, SaveCase{"shot.gif", 0, "GIF89a", 0},
                      SaveCase{"shot.tif", 0, "II*", 0}, SaveCase{"shot.tiff", 0, "II*", 0},
                      SaveCase{"shot_without_dot", 0, "BM", 0}, SaveCase{"png_by_code.bmp", 4, "\x89PNG", 0},
                      SaveCase{"bmp_by_code.png", 1, "BM", 0}, SaveCase{"jpeg_by_code.x", 5, "\xFF\xD8\xFF", 6}));

TEST_F(ScreenshotTest, TargetHalfTheSourceGivesAHalfSizeImage) {
  const std::string path = Path("half.png");
  RECT source{0, 0, kWidth, kHeight}, target{0, 0, kWidth / 2, kHeight / 2};
  ASSERT_EQ(device->SaveScreenshot(&source, &target, Wide(path).c_str(), D3DFMT_X8R8G8B8, 0), S_OK);
  int w = 0, h = 0;
  const std::vector<uint32_t> px = Read(path, &w, &h);
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 24);
  // Pixel (x, y) stands for source columns 2x and 2x + 1 and rows 2y and 2y + 1. Column 20 maps to
  // 40 and 41 (red), row 7 to 14 and 15 (green); no sample straddles two colours, so exact values
  // are expected.
  EXPECT_EQ(Hex(px[0]), "FFFFFF00");
  EXPECT_EQ(Hex(px[20]), "FFFF0000");
  EXPECT_EQ(Hex(px[size_t(7) * 32]), "FF00FF00");
  EXPECT_EQ(Hex(px[size_t(23) * 32 + 31]), "FFFFFFFF");
  std::remove(path.c_str());
}

TEST_F(ScreenshotTest, RegionOfTheBackBuffer) {
  const std::string path = Path("region.bmp");
  // Rows 24 to 35 are exactly the blue band and the target has the same size, so a region one row
  // off would bring in green or white.
  RECT source{0, 24, 10, 36}, target{0, 0, 10, 12};
  ASSERT_EQ(device->SaveScreenshot(&source, &target, Wide(path).c_str(), D3DFMT_R8G8B8, 0), S_OK);
  int w = 0, h = 0;
  const std::vector<uint32_t> px = Read(path, &w, &h);
  ASSERT_EQ(w, 10);
  ASSERT_EQ(h, 12);
  for (uint32_t p : px) EXPECT_EQ(Hex(p), "FF0000FF");
  std::remove(path.c_str());
}

TEST_F(ScreenshotTest, SixteenBitSurfaceHoldsFiveSixFiveColour) {
  Frame(0xFF0F0F0Fu, [] {});
  const std::string path = Path("r565.png");
  ASSERT_EQ(device->SaveScreenshot(nullptr, nullptr, Wide(path).c_str(), D3DFMT_R5G6B5, 0), S_OK);
  int w = 0, h = 0;
  const std::vector<uint32_t> px = Read(path, &w, &h);
  ASSERT_FALSE(px.empty());
  // 0F is 15: red and blue keep 15 >> 3 = 1, which widens to 8, and green keeps 15 >> 2 = 3, which
  // widens to 12 (0C).
  EXPECT_EQ(Hex(px[0]), "FF080C08");
  std::remove(path.c_str());
}

TEST_F(ScreenshotTest, FailuresLeaveNoFile) {
  struct Case {
    std::string path;
    D3DFORMAT format;
    int imageType;
  } cases[] = {
      {Path("a1r5g5b5.png"), D3DFMT_A1R5G5B5, 0},
      {Path("unknown.xyz"), D3DFMT_R8G8B8, 0},
      {Path("bad_code.png"), D3DFMT_R8G8B8, 9},
      {Path("missing_folder/shot.png"), D3DFMT_R8G8B8, 0},
  };
  for (const Case& c : cases) {
    std::remove(c.path.c_str());
    // Failure codes are negative, so any of them passes here. Code 9 must fail although the name
    // ends in .png.
    EXPECT_LT(device->SaveScreenshot(nullptr, nullptr, Wide(c.path).c_str(), c.format, c.imageType), 0) << c.path;
    EXPECT_FALSE(Exists(c.path)) << c.path;
  }
  EXPECT_EQ(device->SaveScreenshot(nullptr, nullptr, nullptr, D3DFMT_R8G8B8, 0), E_FAIL);
  RECT outside{0, 0, kWidth + 10, 10};
  EXPECT_LT(device->SaveScreenshot(&outside, nullptr, Wide(Path("outside.png")).c_str(), D3DFMT_R8G8B8, 0), 0);
  EXPECT_FALSE(Exists(Path("outside.png")));
}

TEST_F(ScreenshotTest, FolderWithADotGivesNoFileType) {
  // "shots.png/picture" is a file without an extension in a folder named like
  // a PNG: written as a BMP file, the encoder for a path without a dot.
  const std::string folder = Path("shots.png");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/picture";
  std::remove(path.c_str());
  ASSERT_EQ(device->SaveScreenshot(nullptr, nullptr, Wide(path).c_str(), D3DFMT_R8G8B8, 0), S_OK);
  const std::vector<uint8_t> bytes = Bytes(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  int w = 0, h = 0;
  const std::vector<uint32_t> px = Read(path, &w, &h);
  ASSERT_EQ(w, kWidth);
  EXPECT_EQ(Hex(px[40]), "FFFF0000") << "the red band of the back buffer";
  std::filesystem::remove_all(folder);
}

TEST_F(ScreenshotTest, CaptureReplacesTheArrayAndAveragesWhenSmaller) {
  uint8_t* pixels = new uint8_t[4];  // a previous array, deleted by the capture
  RECT source{0, 0, kWidth, kHeight};
  // Each of the four output pixels covers 64 x 12 source pixels, one whole band.
  RECT target{0, 0, 1, 4};
  ASSERT_EQ(device->CaptureScreen(&source, &target, &pixels), S_OK);
  // The bytes lie in the order blue, green, red, alpha; this joins them into 0xAARRGGBB.
  auto at = [&](int i) {
    return uint32_t(pixels[i * 4]) | (uint32_t(pixels[i * 4 + 1]) << 8) | (uint32_t(pixels[i * 4 + 2]) << 16) |
           (uint32_t(pixels[i * 4 + 3]) << 24);
  };
  // Green averages 32 columns of 255 and 32 of 0 to 127.5, hence 7F with a tolerance for rounding.
  EXPECT_TRUE(Near(at(0), 0xFFFF7F00u, 2)) << Hex(at(0));  // half yellow, half red
  EXPECT_EQ(Hex(at(1)), "FF00FF00");
  EXPECT_EQ(Hex(at(2)), "FF0000FF");
  EXPECT_EQ(Hex(at(3)), "FFFFFFFF");
  delete[] pixels;
  EXPECT_EQ(device->CaptureScreen(&source, &target, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(ScreenshotTest, BackBufferKeepsItsPixelsAfterPresent) {
  ASSERT_EQ(device->Present(), S_OK);
  ASSERT_EQ(device->Present(), S_OK);
  EXPECT_EQ(Hex(Pixel(60, 5)), "FFFF0000");
  EXPECT_EQ(Hex(Pixel(5, 5)), "FFFFFF00");
}

}  // namespace

#include "image_writer.h"

namespace {

TEST(ImageWriter, LargeNoisyGifDecodesToTheColourCube) {
  // Enough distinct strings that the code table fills and starts over.
  const int w = 300, h = 200;
  std::vector<uint32_t> px(size_t(w) * h);
  uint32_t seed = 12345;
  for (uint32_t& p : px) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short cycles, so the colour comes from bits 8
    // to 31.
    p = 0xFF000000u | ((seed >> 8) & 0xFFFFFF);
  }
  const std::string path = testing::TempDir() + "noise.gif";
  ASSERT_TRUE(quillonu::WriteImage(path, "image/gif", w, h, px));
  int rw = 0, rh = 0, comp = 0;
  unsigned char* data = stbi_load(path.c_str(), &rw, &rh, &comp, 3);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(rw, w);
  ASSERT_EQ(rh, h);
  // Rounds a channel to the nearest of six levels 51 apart: 100 gives (500 + 127) / 255 = 2, so
  // 102.
  auto cube = [](uint32_t v) { return uint32_t((v * 5 + 127) / 255 * 51); };
  int wrong = 0;
  for (size_t i = 0; i < px.size(); ++i) {
    const uint32_t c = px[i];
    if (data[i * 3] != cube((c >> 16) & 255) || data[i * 3 + 1] != cube((c >> 8) & 255) ||
        data[i * 3 + 2] != cube(c & 255))
      ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  stbi_image_free(data);
  std::remove(path.c_str());
}

TEST(ImageWriter, MimeTypesByPathAndCode) {
  struct Case {
    const char16_t* path;
    const char* mime;
  } cases[] = {{u"a.JPG", "image/jpeg"}, {u"a.b.tif", "image/tiff"}, {u"noext", "image/bmp"},
               {u"x.Png", "image/png"},  {u"x.gif", "image/gif"},    {u"x.webp", "image/webp"},
               // A dot in a folder name is no extension, with either separator.
               {u"/tmp/shots.d/picture", "image/bmp"}, {u"C:\\my.pictures\\shot", "image/bmp"},
               {u"user.d/save.v2/image_one.png", "image/png"}, {u"a.jpeg/b", "image/bmp"}};
  for (const Case& c : cases) EXPECT_EQ(quillonu::MimeTypeForPath(c.path), c.mime);
  // A path can map to a type that can't be written, so the name alone doesn't show that an encoder
  // exists.
  EXPECT_FALSE(quillonu::HasEncoder("image/webp"));
  EXPECT_EQ(quillonu::MimeTypeForCode(3), "image/tiff");
  EXPECT_EQ(quillonu::MimeTypeForCode(6), "");
  EXPECT_FALSE(quillonu::WriteImage(testing::TempDir() + "x.png", "image/png", 0, 5, {}));
}

}  // namespace
