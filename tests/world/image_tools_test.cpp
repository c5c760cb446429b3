// The picture tools: colours and expressions of the recipe language, the
// shapes' coverage, the picture files (read back with independent decoders)
// and recipes rendered into named pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "tools/imagekit/draw.h"
#include "tools/imagekit/font.h"
#include "tools/imagekit/recipe.h"
#include "tools/imagekit/writers.h"
#include "world/decode.h"

using namespace imagekit;

namespace {

constexpr double kPi = std::numbers::pi;

// Adds up coverage as an area in pixels for opaque paint: a full pixel counts 1 and an edge pixel
// its covered part.
float AlphaSum(const Image& img) {
  float sum = 0;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) sum += img.Pixel(x, y)[3];
  return sum;
}

// A picture with every channel varying, and some pixels half and fully clear.
Image Pattern(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Blue repeats over eleven steps from 0 to 1 and jumps between neighbours, so a swapped,
      // shifted or mirrored pixel shows up in a comparison.
      Color c{float(x) / float(w), float(y) / float(h), float((x * 7 + y * 3) % 11) / 10.0f, 1.0f};
      if ((x + y) % 5 == 0) c.a = 0.5f;
      img.Blend(x, y, c, 1.0f);
    }
  return img;
}

// Smooth colours that block compression can follow closely.
Image Smooth(int w, int h) {
  // Alpha drops from 1 to 0.4 at half the width. At width 30 that is x = 15, inside the block
  // spanning 12..15, so one block has to hold both values.
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.Blend(x, y, {float(x) / float(w), float(y) / float(h), 0.5f, x < w / 2 ? 1.0f : 0.4f}, 1.0f);
  return img;
}

}  // namespace

// Accepts a hash followed by six or eight hex digits; with six, alpha is 1. Each pair is divided
// by 255, so 80 gives 128 / 255 rather than exactly one half.
TEST(RecipeLanguage, ParsesColours) {
  struct Case {
    const char* text;
    bool ok;
    Color want;
  } cases[] = {
      {"#ff8000", true, {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
      {"#FF800040", true, {1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}},
      {"#000000", true, {0, 0, 0, 1}},
      {"ff8000", false, {}},
      {"#ff80", false, {}},
      {"#gg8000", false, {}},
      {"#ff800", false, {}},
  };
  for (const Case& c : cases) {
    Color got;
    EXPECT_EQ(ParseColor(c.text, got), c.ok) << c.text;
    // Refused texts have no colour to compare; their `want` is only filler.
    if (!c.ok) continue;
    EXPECT_FLOAT_EQ(got.r, c.want.r) << c.text;
    EXPECT_FLOAT_EQ(got.g, c.want.g) << c.text;
    EXPECT_FLOAT_EQ(got.b, c.want.b) << c.text;
    EXPECT_FLOAT_EQ(got.a, c.want.a) << c.text;
  }
}

// The table fixes precedence, unary minus and units: -H/4+1 is -192 + 1 = -191, sin takes degrees,
// and round(2.5) goes up to 3.
TEST(RecipeLanguage, EvaluatesExpressions) {
  std::map<std::string, double> vars{{"W", 1024}, {"H", 768}, {"k", 3}};
  struct Case {
    const char* expr;
    double want;
  } cases[] = {
      {"W/2-169", 343},    {"(W-40)*0.5", 492},   {"-H/4+1", -191},   {"7%4", 3},
      {"2+3*4", 14},       {"(2+3)*4", 20},       {"cos(0)", 1},      {"sin(90)", 1},
      {"min(W,H)", 768},   {"max(k,2)", 3},       {"sqrt(16)", 4},    {"abs(-2.5)", 2.5},
      {"floor(2.7)", 2},   {"round(2.5)", 3},     {"--3", 3},         {"H*0.17", 768 * 0.17},
  };
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.expr, vars), c.want, 1e-9) << c.expr;

  // rnd gives the same value for the same argument and stays in [0, 1).
  double a = Evaluate("rnd(k+0.5)", vars);
  EXPECT_EQ(a, Evaluate("rnd(3.5)", vars));
  // The fraction of the argument counts, so recipes can draw several independent values from one
  // loop variable, as rnd(k) and rnd(k+0.5).
  EXPECT_NE(a, Evaluate("rnd(3)", vars));
  for (int i = 0; i < 200; ++i) {
    double v = Evaluate("rnd(" + std::to_string(i) + ")", vars);
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
  }
}

TEST(RecipeLanguage, RefusesBrokenExpressions) {
  std::map<std::string, double> vars{{"W", 10}};
  // Division by zero is an error rather than infinity, and text left over after a complete
  // expression, as in "3 4" or "W)", is refused too.
  for (const char* bad : {"W/0", "W+", "(W", "X+1", "foo(1)", "min(1)", "3 4", "W)", ""})
    EXPECT_THROW(Evaluate(bad, vars), RecipeError) << bad;
}

TEST(RecipeLanguage, SplitsLinesKeepingQuotedText) {
  auto t = SplitRecipeLine(R"(text 10 20 16 #fff "Hello \"you\" there" align=center // comment)");
  ASSERT_EQ(t.size(), 7u);
  // The quoted text stays one word with its spaces and outer quotes, while the backslashes are
  // gone. The outer quotes are what still marks it as text.
  EXPECT_EQ(t[5], R"("Hello "you" there")");
  EXPECT_EQ(t[6], "align=center");
  EXPECT_TRUE(SplitRecipeLine("   // only a comment").empty());
  EXPECT_THROW(SplitRecipeLine("text 1 2 3 #fff \"open"), RecipeError);
}

TEST(Shapes, RectangleCoversItsAreaWithSoftEdges) {
  Image img(40, 40);
  Canvas c(img);
  // The arguments are x, y, width, height and corner radius, so the covered area is 20 * 10 = 200
  // pixels.
  c.Rect(10, 10, 20, 10, 0, Paint::Solid({1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(img.Pixel(15, 15)[3], 1.0f);
  EXPECT_FLOAT_EQ(img.Pixel(15, 15)[0], 1.0f);
  EXPECT_FLOAT_EQ(img.Pixel(5, 5)[3], 0.0f);
  EXPECT_FLOAT_EQ(img.Pixel(30, 15)[3], 0.0f);  // the first pixel right of the edge
  EXPECT_NEAR(AlphaSum(img), 200.0f, 0.5f);

  // An edge between pixels half covers them.
  Image half(20, 20);
  Canvas h(half);
  // The shape spans x = 5.5 to 10.5, which leaves half of pixel 5 and half of pixel 10 covered.
  h.Rect(5.5, 5, 5, 5, 0, Paint::Solid({1, 1, 1, 1}));
  EXPECT_NEAR(half.Pixel(5, 7)[3], 0.5f, 1e-6);
  EXPECT_NEAR(half.Pixel(10, 7)[3], 0.5f, 1e-6);
}

// Each expected area is plain geometry. A ring of radius 30 and width 5 grows inwards to 25, a
// frame's border of 4 leaves a 52 x 32 hole, and a line of width 6 has round ends that together
// make a disc of radius 3.
TEST(Shapes, AreasMatchTheirGeometry) {
  struct Case {
    const char* name;
    void (*draw)(Canvas&);
    double area;
  } cases[] = {
      {"triangle", [](Canvas& c) { c.Polygon({{10, 10}, {90, 10}, {10, 70}}, Paint::Solid({1, 1, 1, 1})); }, 2400},
      {"disc", [](Canvas& c) { c.Ellipse(50, 50, 30, 30, Paint::Solid({1, 1, 1, 1})); }, kPi * 900},
      {"ellipse", [](Canvas& c) { c.Ellipse(50, 50, 40, 20, Paint::Solid({1, 1, 1, 1})); }, kPi * 800},
      {"ring", [](Canvas& c) { c.Ring(50, 50, 30, 5, Paint::Solid({1, 1, 1, 1})); }, kPi * (900 - 625)},
      {"rounded rect",
       [](Canvas& c) { c.Rect(10, 10, 60, 40, 10, Paint::Solid({1, 1, 1, 1})); },
       60 * 40 - (4 - kPi) * 100},
      {"frame", [](Canvas& c) { c.Frame(10, 10, 60, 40, 4, 0, Paint::Solid({1, 1, 1, 1})); }, 60 * 40 - 52 * 32},
      {"line", [](Canvas& c) { c.Line({20, 50}, {80, 50}, 6, Paint::Solid({1, 1, 1, 1})); }, 60 * 6 + kPi * 9},
      // a square drawn twice over itself in one polygon (non-zero winding) counts once
      {"self-overlap",
       [](Canvas& c) {
         // The outline winds twice round the square; an even-odd fill would leave it empty
         // instead.
         c.Polygon({{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}, {50, 10}, {50, 50}, {10, 50}},
                   Paint::Solid({1, 1, 1, 1}));
       },
       1600},
  };
  for (const Case& k : cases) {
    Image img(100, 100);
    Canvas c(img);
    k.draw(c);
    // The slack is one percent plus two pixels, 26 for the triangle of 2400, to allow for
    // approximated edges.
    EXPECT_NEAR(AlphaSum(img), k.area, k.area * 0.01 + 2) << k.name;
  }
}

TEST(Shapes, TransformTurnsAndPlacesPolygons) {
  Image img(64, 64);
  Canvas c(img);
  Transform t;
  t.offset = {32, 32};
  t.scale = {10, -10};  // a unit square around the origin, ten pixels a unit, y up
  // The turn comes after scale and offset, about a centre given in pixels. The bar's end (2.5, 0)
  // lands at (57, 32) and then turns to (32, 57), so pixel (32, 50) is covered and (50, 32) is
  // not.
  t.angleDeg = 90;
  t.centre = {32, 32};
  c.SetTransform(t);
  // A bar along +x from the centre: placed, it points right; turned by 90
  // degrees (y down) it points down.
  c.Polygon({{0, -0.3}, {2.5, -0.3}, {2.5, 0.3}, {0, 0.3}}, Paint::Solid({1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(img.Pixel(32, 50)[3], 1.0f);
  EXPECT_FLOAT_EQ(img.Pixel(50, 32)[3], 0.0f);

  // Lines go through the same transform: a line along -x from the centre
  // points up once turned, and its width is not scaled.
  Image lines(64, 64);
  Canvas l(lines);
  l.SetTransform(t);
  l.Line({0, 0}, {-2.5, 0}, 4, Paint::Solid({1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(lines.Pixel(32, 14)[3], 1.0f);
  EXPECT_FLOAT_EQ(lines.Pixel(14, 32)[3], 0.0f);
  EXPECT_FLOAT_EQ(lines.Pixel(32, 50)[3], 0.0f);
  // A width scaled by ten would reach 20 pixels to each side and cover this pixel.
  EXPECT_FLOAT_EQ(lines.Pixel(36, 20)[3], 0.0f);  // 4 pixels from the line's axis: outside its width of 4
}

TEST(Shapes, GradientsRunAcrossTheShapesBox) {
  Image img(101, 10);
  Canvas c(img);
  Paint p;
  p.kind = Paint::Kind::Horizontal;
  p.stops = {{0, 0, 0, 1}, {1, 1, 1, 1}};
  c.Rect(0, 0, 101, 10, 0, p);
  // The gradient is sampled at pixel centres: the first lies at 0.5 / 101 of the width, and pixel
  // 50 at 50.5 / 101, exactly the middle.
  EXPECT_NEAR(img.Pixel(0, 5)[0], 0.5f / 101, 1e-3);
  EXPECT_NEAR(img.Pixel(50, 5)[0], 0.5f, 1e-3);
  EXPECT_NEAR(img.Pixel(100, 5)[0], 100.5f / 101, 1e-3);
}

// A clear pixel still takes part when a texture is filtered, so a black one would darken the edges
// of the shape beside it. ToRgba8 therefore gives it a nearby colour and keeps its alpha at 0.
TEST(Shapes, TransparentPixelsTakeTheirNeighboursColour) {
  Image img(8, 8);
  Canvas c(img);
  c.Rect(0, 0, 4, 8, 0, Paint::Solid({0, 1, 0, 1}));
  std::vector<uint8_t> rgba = img.ToRgba8();
  // The green half ends at x = 3 and this pixel is at x = 5, so the colour must spread beyond the
  // directly touching column.
  const uint8_t* right = &rgba[(2 * 8 + 5) * 4];  // clear, next to the green half
  EXPECT_EQ(right[3], 0);
  EXPECT_EQ(right[1], 255);
  EXPECT_EQ(right[0], 0);
}

TEST(Text, IsSetInCarlitoAndAligned) {
  Fonts fonts;
  // Stops here if the font did not load, since the measurements below would mean nothing.
  ASSERT_TRUE(fonts.Ok()) << fonts.Error();
  TextStyle s;
  s.size = 20;
  double w = fonts.Measure("Velmora", s);
  EXPECT_GT(w, 40);
  EXPECT_LT(w, 100);
  s.bold = true;
  EXPECT_GT(fonts.Measure("Velmora", s), w * 0.98);
  s.size = 40;
  // Doubling the size should about double the width; the slack of 3 pixels leaves room for
  // rounding.
  EXPECT_NEAR(fonts.Measure("Velmora", s), 2 * fonts.Measure("Velmora", TextStyle{20, true}), 3);

  // Centred text lies around its x; right-aligned text ends at it.
  for (Align a : {Align::Center, Align::Right}) {
    Image img(200, 40);
    Canvas c(img);
    TextStyle style;
    style.size = 24;
    style.align = a;
    fonts.Draw(c, 100, 30, "Hello", style, Paint::Solid({1, 1, 1, 1}));
    // The bounds start crossed, so if nothing is drawn maxX stays -1 and the check after the loops
    // stops the test before the bounds are used.
    int minX = 200, maxX = -1;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x)
        if (img.Pixel(x, y)[3] > 0.1f) minX = std::min(minX, x), maxX = std::max(maxX, x);
    ASSERT_GE(maxX, 0);
    if (a == Align::Center) {
      EXPECT_NEAR((minX + maxX) / 2.0, 100, 4);
    } else {
      EXPECT_NEAR(maxX, 100, 3);
    }
  }
}

TEST(PictureFiles, PngAndTgaKeepEveryPixel) {
  Image img = Pattern(37, 23);
  // The comparison goes through ToRgba8, so both formats must return exactly the bytes the image
  // itself reports, half-clear pixels included.
  std::vector<uint8_t> want = img.ToRgba8();
  for (FileFormat f : {FileFormat::Png, FileFormat::Tga}) {
    worldtest::Picture got;
    ASSERT_TRUE(worldtest::DecodeStb(Encode(img, f), got));
    EXPECT_EQ(got.width, 37);
    EXPECT_EQ(got.height, 23);
    EXPECT_EQ(got.rgba, want) << (f == FileFormat::Png ? "png" : "tga");
  }
}

TEST(PictureFiles, TgaIsRunLengthEncodedTopDown) {
  Image img(300, 4);  // long runs: packets must stop at 128 pixels and at row ends
  Canvas c(img);
  c.Rect(0, 0, 300, 2, 0, Paint::Solid({1, 0, 0, 1}));
  std::vector<uint8_t> tga = EncodeTga(img);
  // In a TGA header byte 2 holds the image type, 10 being run-length encoded true colour. Byte 17
  // combines 8 alpha bits with the flag 0x20 for rows stored from the top.
  EXPECT_EQ(tga[2], 10);
  EXPECT_EQ(tga[17], 0x28);
  // A row of 300 equal pixels takes three packets (128 + 128 + 44) of 5 bytes each, so four rows
  // and the 18-byte header come to 78 bytes, against 4800 for the raw pixels.
  EXPECT_LT(tga.size(), 200u);
  worldtest::Picture got;
  ASSERT_TRUE(worldtest::DecodeStb(tga, got));
  // The last pixel of a row comes from its third packet, so a run cut short or carried into the
  // next row would show here.
  EXPECT_EQ(got.At(299, 0)[0], 255);
  EXPECT_EQ(got.At(0, 3)[3], 0);
}

// The size field means two things: bytes per row for plain pixels, 30 * 4 = 120, but bytes of the
// whole picture for blocks, 8 * 5 * 8 = 320 for DXT1 and 640 for DXT5. Plain pixels must match
// exactly, while block compression is lossy and gets a tolerance.
TEST(PictureFiles, DdsHeadersAndPixels) {
  // 30 x 18 is no multiple of 4: the last blocks are partial.
  struct Case {
    FileFormat format;
    const char* fourCC;
    Image image;
    uint32_t size;
    int tolerance;
  } cases[] = {
      {FileFormat::DdsArgb, nullptr, Pattern(30, 18), 30 * 4, 0},
      {FileFormat::DdsDxt1, "DXT1", Smooth(30, 18), 8 * 5 * 8, 24},
      {FileFormat::DdsDxt5, "DXT5", Smooth(30, 18), 8 * 5 * 16, 24},
  };
  for (const Case& k : cases) {
    std::vector<uint8_t> want = k.image.ToRgba8();
    std::vector<uint8_t> bytes = EncodeDds(k.image, k.format);
    worldtest::DdsInfo info;
    worldtest::Picture got;
    ASSERT_TRUE(worldtest::DecodeDds(bytes, info, got)) << (k.fourCC ? k.fourCC : "argb");
    EXPECT_EQ(info.width, 30u);
    EXPECT_EQ(info.height, 18u);
    EXPECT_EQ(info.pitchOrLinearSize, k.size);
    EXPECT_EQ(info.caps & 0x1000u, 0x1000u);
    // These bits declare that caps, height, width and pixel format are filled in. The checks below
    // add 0x80000 for a total size or 0x8 for a row pitch, matching how the size field is used.
    EXPECT_EQ(info.flags & 0x1007u, 0x1007u);
    if (k.fourCC) {
      EXPECT_EQ(std::memcmp(&info.fourCC, k.fourCC, 4), 0);
      EXPECT_EQ(info.flags & 0x80000u, 0x80000u);
      EXPECT_EQ(bytes.size(), 128u + k.size);
    } else {
      EXPECT_EQ(info.flags & 0x8u, 0x8u);
      EXPECT_EQ(info.formatFlags, 0x41u);
      EXPECT_EQ(bytes.size(), 128u + 30u * 18u * 4u);
    }
    int worst = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      if (k.format == FileFormat::DdsDxt1 && i % 4 == 3) continue;  // DXT1 keeps no alpha
      // Tracks the worst single channel rather than an average, so one badly coded block cannot
      // hide among good ones.
      worst = std::max(worst, std::abs(int(want[i]) - int(got.rgba[i])));
    }
    EXPECT_LE(worst, k.tolerance) << (k.fourCC ? k.fourCC : "argb");
  }
}

TEST(PictureFiles, FormatWordsAndNames) {
  FileFormat f;
  EXPECT_TRUE(FormatFromName("a/b/quor1024.dds", f));
  // A .dds name alone means uncompressed pixels; block compression has to be asked for by a word
  // such as dxt1, as the title picture further down does.
  EXPECT_EQ(f, FileFormat::DdsArgb);
  EXPECT_TRUE(FormatFromName("point1.png", f));
  EXPECT_EQ(f, FileFormat::Png);
  EXPECT_TRUE(FormatFromName("page0.tga", f));
  EXPECT_EQ(f, FileFormat::Tga);
  EXPECT_FALSE(FormatFromName("picture.jpg", f));
  EXPECT_TRUE(ParseFileFormat("dxt5", f));
  EXPECT_EQ(f, FileFormat::DdsDxt5);
  EXPECT_FALSE(ParseFileFormat("dxt3", f));
}

TEST(Recipes, MakeOnePicturePerSizeAndFrame) {
  Recipe r = ParseRecipe(
      "set M 2\n"
      "picture title{W}.dds 64x48 32x24 dxt1\n"
      "fill #102030\n"
      "rect M M W-2*M H-2*M #ffffff\n"
      "picture spin{F:04}.png 16x16 frames=3 alias=turn{F}\n"
      "repeat k 2\n"
      "  circle 8 8 2+k+F #ff0000\n"
      "end\n",
      "test.pic");
  Fonts fonts;
  std::vector<RenderedPicture> out = RenderRecipe(r, fonts);
  // Two sizes and three frames give five pictures, in recipe order: the title at 64 and 32, then
  // the spin frames 0 to 2.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].name, "title64.dds");
  EXPECT_EQ(out[0].format, FileFormat::DdsDxt1);
  EXPECT_EQ(out[1].name, "title32.dds");
  EXPECT_EQ(out[1].image.Width(), 32);
  EXPECT_EQ(out[1].image.Height(), 24);
  EXPECT_FLOAT_EQ(out[1].image.Pixel(1, 1)[2], 48 / 255.0f);  // the margin of 2 keeps the fill
  EXPECT_FLOAT_EQ(out[1].image.Pixel(2, 2)[2], 1.0f);
  // {F:04} pads the number to four digits, while the plain {F} in the alias does not.
  EXPECT_EQ(out[2].name, "spin0000.png");
  EXPECT_EQ(out[4].name, "spin0002.png");
  EXPECT_EQ(out[4].alias, "turn2");
  // frame F draws a disc of radius 3 + F
  EXPECT_NEAR(AlphaSum(out[2].image), kPi * 9, 2);
  // In frame 2 the loop runs k = 0 and 1 and draws radii 4 and 5; the larger disc hides the
  // smaller, so the area is that of radius 5.
  EXPECT_NEAR(AlphaSum(out[4].image), kPi * 25, 3);
}

// Blank lines count towards the line number, and a repeat without its end is reported at the
// repeat, not at the end of the text.
TEST(Recipes, ReportTheLineOfAMistake) {
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {
      {"picture a.png 8x8\nrect 0 0 8\n", "x.pic:2:"},
      {"picture a.png 8x8\n\nfill #zzzzzz\n", "x.pic:3:"},
      {"picture a.png 8x8\nwobble 1 2\n", "x.pic:2:"},
      {"picture a.png 8x8\nrepeat k 3\ncircle 1 1 1 #fff\n", "x.pic:2:"},
      {"picture a.png 8x8\nend\n", "x.pic:2:"},
      {"fill #ffffff\n", "x.pic:1:"},
      {"picture a.png\n", "x.pic:1:"},
      {"picture a.jpg 8x8\n", "x.pic:1:"},
      {"picture a{Q}.png 8x8\n", "x.pic:1:"},
      {"picture a.png 8x8\ntext 1 1 8 #ffffff unquoted\n", "x.pic:2:"},
  };
  Fonts fonts;
  for (const Case& c : cases) {
    try {
      // Parsing and rendering share the try block, so a mistake may surface in either step as long
      // as it names its line.
      RenderRecipe(ParseRecipe(c.text, "x.pic"), fonts);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const RecipeError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << e.what();
    }
  }
}

TEST(Recipes, DrawTheSameBytesEveryTime) {
  const char* text =
      "picture a.png 120x80\n"
      "fill vgrad(#102030,#e08050)\n"
      "repeat k 30\n"
      "  circle rnd(k)*W rnd(k+0.5)*H 1+rnd(k+0.25)*3 rgba(255,255,255,200)\n"
      "end\n"
      "text W/2 H/2 20 #ffffff \"Velmora\" bold=1 align=center outline=2 shadow=2\n";
  Fonts fonts;
  // Each run parses and renders anew, so equal bytes show that rnd, the text drawing and both
  // encoders depend on the recipe alone.
  auto a = RenderRecipe(ParseRecipe(text, "a.pic"), fonts);
  auto b = RenderRecipe(ParseRecipe(text, "a.pic"), fonts);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(EncodePng(a[0].image), EncodePng(b[0].image));
  EXPECT_EQ(EncodeDds(a[0].image, FileFormat::DdsDxt1), EncodeDds(b[0].image, FileFormat::DdsDxt1));
}
