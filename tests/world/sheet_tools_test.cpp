// The sheet maker: where pictures land on pages, how pages are named, and a
// descriptor that the game's own reader accepts and agrees with.
#include <gtest/gtest.h>

#include <map>

#include "gui/page_descriptor.h"
#include "platform/text/text.h"
#include "tools/sheetmaker/sheet.h"

using imagekit::Image;

namespace {

// Packs generated pictures into pages and holds the result against the sources in several ways.
// Filled paints test pictures whose red is the seed and whose green and blue follow x and y, so a
// part copied from the wrong place gives other colours. Pack turns the inputs into a layout, and
// RenderPages and DescriptorXml each work from that layout with the same options. The written
// descriptor and the page names then go through cPageDescriptor, so writer and reader must agree.
Image Filled(int w, int h, float seed) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.Blend(x, y, {seed, float(x) / float(w), float(y) / float(h), 1.0f}, 1.0f);
  return img;
}

struct Rect {
  int page, x, y, w, h;
};

// True when the two lie on one page with less than pad pixels between them. The comparisons are
// strict, so a gap of exactly pad is allowed: with pad 1, a 10-wide rectangle at x 0 and another
// at x 11 do not overlap.
bool Overlap(const Rect& a, const Rect& b, int pad) {
  return a.page == b.page && a.x < b.x + b.w + pad && b.x < a.x + a.w + pad && a.y < b.y + b.h + pad &&
         b.y < a.y + a.h + pad;
}

}  // namespace

TEST(SheetPacking, PlacesEveryPartApartAndInsideItsPage) {
  std::vector<Image> images;
  // Widths run from 8 to 48 and heights from 6 to 34, so each of these fits whole into the 62
  // pixels a page leaves inside its padding.
  for (int i = 0; i < 40; ++i) images.push_back(Filled(8 + (i * 13) % 41, 6 + (i * 7) % 29, float(i) / 40));
  images.push_back(Filled(150, 100, 0.5f));  // larger than a page: cut into parts
  std::vector<sheet::SheetInput> inputs;
  // The inputs point into images, so that vector must be complete before this loop and must not
  // grow afterwards.
  for (size_t i = 0; i < images.size(); ++i) inputs.push_back({"p" + std::to_string(i) + ".png", "", &images[i]});
  sheet::SheetOptions o;
  o.pageSize = 64;
  o.padding = 1;
  sheet::Layout layout = sheet::Pack(inputs, o);

  ASSERT_EQ(layout.images.size(), inputs.size());
  // The big picture alone forces this: two of its tiles are a full 62 x 62, and a 64-pixel page
  // has room for one.
  EXPECT_GT(layout.pageCount, 1);
  std::vector<Rect> all;
  for (size_t i = 0; i < layout.images.size(); ++i) {
    const sheet::PlacedImage& img = layout.images[i];
    EXPECT_EQ(img.name, inputs[i].name);
    EXPECT_EQ(img.width, images[i].Width());
    EXPECT_EQ(img.height, images[i].Height());
    // Sums the areas of the parts. With each part held inside the picture, a strip left out of the
    // cutting makes the sum fall short.
    long covered = 0;
    for (const sheet::Part& p : img.parts) {
      EXPECT_GE(p.page, 0);
      EXPECT_LT(p.page, layout.pageCount);
      // The padding is kept at the page's edges too: on a 64-pixel page with padding 1, parts lie
      // between 1 and 63.
      EXPECT_GE(p.x, o.padding);
      EXPECT_GE(p.y, o.padding);
      EXPECT_LE(p.x + p.width + o.padding, o.pageSize);
      EXPECT_LE(p.y + p.height + o.padding, o.pageSize);
      EXPECT_GE(p.offsetX, 0);
      EXPECT_GE(p.offsetY, 0);
      EXPECT_LE(p.offsetX + p.width, img.width);
      EXPECT_LE(p.offsetY + p.height, img.height);
      covered += long(p.width) * p.height;
      all.push_back({p.page, p.x, p.y, p.width, p.height});
    }
    EXPECT_EQ(covered, long(img.width) * img.height) << img.name;
  }
  EXPECT_EQ(layout.images.back().parts.size(), 6u);  // 150 x 100 in tiles of 62: 3 x 2
  for (size_t a = 0; a < all.size(); ++a)
    for (size_t b = a + 1; b < all.size(); ++b)
      EXPECT_FALSE(Overlap(all[a], all[b], o.padding)) << a << " and " << b;

  // The pages hold the pictures' pixels where the parts say.
  std::vector<Image> pages = sheet::RenderPages(layout, inputs, o);
  // Fatal, because the loops below index pages by the page number of each part.
  ASSERT_EQ(int(pages.size()), layout.pageCount);
  for (size_t i = 0; i < layout.images.size(); ++i) {
    for (const sheet::Part& p : layout.images[i].parts) {
      for (int y = 0; y < p.height; y += 5) {
        for (int x = 0; x < p.width; x += 5) {
          // The offset is the part's place in the source and x, y its place on the page. For a
          // tile with offsetX 62, source column 62 + x must show at page column p.x + x.
          const float* want = images[i].Pixel(p.offsetX + x, p.offsetY + y);
          const float* got = pages[size_t(p.page)].Pixel(p.x + x, p.y + y);
          for (int c = 0; c < 4; ++c) ASSERT_FLOAT_EQ(got[c], want[c]) << i;
        }
      }
    }
  }
}

TEST(SheetPacking, RefusesWhatCannotMakeASheet) {
  Image empty;
  Image one = Filled(4, 4, 0);
  sheet::SheetOptions o;
  EXPECT_THROW(sheet::Pack({}, o), std::invalid_argument);
  EXPECT_THROW(sheet::Pack({{"e.png", "", &empty}}, o), std::invalid_argument);
  o.pageSize = 2;
  EXPECT_THROW(sheet::Pack({{"a.png", "", &one}}, o), std::invalid_argument);
  // Back to a usable page size, so that the missing page name is what gets refused next.
  o.pageSize = 64;
  o.pageName.clear();
  EXPECT_THROW(sheet::Pack({{"a.png", "", &one}}, o), std::invalid_argument);
}

TEST(SheetPacking, GivesTheSameLayoutEveryTime) {
  std::vector<Image> images;
  // Three widths and four heights give twelve different sizes, with many equal widths and heights
  // among them, so the order of ties has to come out the same in both runs.
  for (int i = 0; i < 12; ++i) images.push_back(Filled(10 + i % 3 * 10, 10 + i % 4 * 5, 0));
  std::vector<sheet::SheetInput> inputs;
  for (size_t i = 0; i < images.size(); ++i) inputs.push_back({"p" + std::to_string(i), "", &images[i]});
  sheet::SheetOptions o;
  o.pageSize = 48;
  EXPECT_EQ(sheet::DescriptorXml(sheet::Pack(inputs, o), o), sheet::DescriptorXml(sheet::Pack(inputs, o), o));
}

TEST(SheetNaming, PageNumbersHaveTheWidthThePageCountNeeds) {
  // The width is that of the highest page number, count - 1: 10 pages end at 9 and need one digit,
  // 11 pages end at 10 and need two.
  struct Case {
    int page, count;
    const char* want;
  } cases[] = {
      {0, 1, "page0.dds"},     {9, 10, "page9.dds"},       {0, 11, "page00.dds"},   {10, 11, "page10.dds"},
      {7, 100, "page07.dds"},  {7, 101, "page007.dds"},    {7, 1000, "page007.dds"}, {7, 1001, "page0007.dds"},
  };
  for (const Case& c : cases) EXPECT_EQ(sheet::PageFileName("page", c.page, c.count, ".dds"), c.want);
  // The game's reader names the pages the same way.
  for (const Case& c : cases) {
    // A descriptor without images is enough here, since the reader forms names from the page
    // count, name and extension.
    std::string xml = "<page-descriptor><info page-count=\"" + std::to_string(c.count) +
                      "\" image-count=\"0\" page-name=\"page\" page-extension=\".dds\" /></page-descriptor>";
    cPageDescriptor d;
    std::u16string text = txt::Utf8ToUtf16(xml);
    ASSERT_TRUE(d.Read(text.c_str(), int32_t(text.size())));
    EXPECT_EQ(txt::Utf16ToUtf8(d.PageFileName(c.page)), c.want);
  }
}

TEST(SheetDescriptor, IsReadByTheGameAsWritten) {
  Image a = Filled(20, 10, 0.1f), b = Filled(90, 30, 0.2f), c = Filled(5, 5, 0.3f);
  // The ampersand here and the angle brackets in the comment below must be escaped in the XML and
  // come back as they were. One alias is set and two are empty.
  std::vector<sheet::SheetInput> inputs = {
      {"koffer.png", "", &a}, {"wide & tall.tga", "suitcase", &b}, {"dot.png", "", &c}};
  sheet::SheetOptions o;
  o.pageSize = 64;
  o.pageName = "page";
  o.pageExtension = ".tga";
  o.comment = "a <test> sheet";
  sheet::Layout layout = sheet::Pack(inputs, o);
  std::vector<uint8_t> bytes = sheet::DescriptorXml(layout, o);
  ASSERT_GE(bytes.size(), 2u);
  // FF FE is the byte order mark of little-endian UTF-16.
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);

  // As the game reads it: the units after the mark.
  std::u16string text = txt::DecodeUtf16LE(bytes.data(), bytes.size());
  cPageDescriptor d;
  ASSERT_TRUE(d.Read(text.c_str(), int32_t(text.size())));
  EXPECT_EQ(d.GetPageCount(), layout.pageCount);
  EXPECT_EQ(d.GetImageCount(), 3);
  EXPECT_EQ(d.GetPageName(), u"page");
  EXPECT_EQ(d.GetPageExtension(), u".tga");
  EXPECT_EQ(d.GetComment(), u"a <test> sheet");
  for (int i = 0; i < 3; ++i) {
    const sheet::PlacedImage& want = layout.images[size_t(i)];
    EXPECT_EQ(txt::Utf16ToUtf8(d.GetImageName(i)), want.name);
    EXPECT_EQ(txt::Utf16ToUtf8(d.GetImageAlias(i)), want.alias);
    // Fatal, since the loop below uses the reader's part index on the layout's own list.
    ASSERT_EQ(d.GetPartCount(i), int(want.parts.size()));
    for (int p = 0; p < d.GetPartCount(i); ++p) {
      const sheet::Part& part = want.parts[size_t(p)];
      // These are filled by the two calls below, whose failure ends the test before an unset value
      // is compared.
      int32_t x, y, w, h, ox, oy;
      ASSERT_TRUE(d.GetPartRect(i, p, x, y, w, h));
      ASSERT_TRUE(d.GetPartOffset(i, p, ox, oy));
      EXPECT_EQ(d.GetPartPage(i, p), part.page);
      // Compared as one list, so a mismatch prints all six numbers of the part together.
      EXPECT_EQ(std::vector<int>({x, y, w, h, ox, oy}),
                std::vector<int>({part.x, part.y, part.width, part.height, part.offsetX, part.offsetY}));
    }
  }
  // Makes sure the comparison above covered a picture cut into more than one part.
  EXPECT_EQ(d.GetPartCount(1), 2);  // 90 wide on 64-pixel pages
}
