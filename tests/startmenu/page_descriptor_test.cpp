// The sprite-sheet descriptor: parsing good and broken files, the accessors
// and the naming of page files.
#include "gui/page_descriptor.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/text.h"

namespace {

// Passes the length in UTF-16 units, not in UTF-8 bytes; the two differ as soon as a name has an
// umlaut.
bool ReadText(cPageDescriptor& d, const std::string& utf8) {
  std::u16string text = txt::Utf8ToUtf16(utf8);
  return d.Read(text.c_str(), int32_t(text.size()));
}

// Valid, but with deliberate oddities: an unknown element between the images, an empty alias, a
// name outside ASCII, negative numbers and a number with a leading blank. The tests below rely on
// its three pages and three images.
const char* const kGood = R"(<?xml version="1.0" encoding="UTF-8"?>
<page-descriptor>
  <info page-count="3" image-count="3" page-name="sheet" page-extension=".png">
    <comment>made by hand</comment>
  </info>
  <image name="koffer.png" alias="case" width="100" height="30" parts="1">
    <part x="0" y="0" width="100" height="30" page="0" offset-x="0" offset-y="0"/>
  </image>
  <other/>
  <image name="zwei.tga" alias="" width="64" height="40" parts="2">
    <part x="10" y="20" width="32" height="40" page="1" offset-x="0" offset-y="0"/>
    <part x="-4" y=" 7" width="32" height="40" page="2" offset-x="32" offset-y="-3"/>
  </image>
  <image name="Grüße.png" alias="x" width="5" height="5" parts="1">
    <part x="1" y="2" width="3" height="4" page="0" offset-x="5" offset-y="6"/>
  </image>
</page-descriptor>
)";

TEST(PageDescriptor, ReadsAGoodFile) {
  cPageDescriptor d;
  ASSERT_TRUE(ReadText(d, kGood));
  EXPECT_EQ(d.GetPageCount(), 3);
  EXPECT_EQ(d.GetImageCount(), 3);
  EXPECT_EQ(d.GetPageName(), u"sheet");
  EXPECT_EQ(d.GetPageExtension(), u".png");
  EXPECT_EQ(d.GetComment(), u"made by hand");
  EXPECT_EQ(std::u16string(d.GetImageName(0)), u"koffer.png");
  EXPECT_EQ(std::u16string(d.GetImageAlias(0)), u"case");
  // An empty alias is allowed and comes back as an empty string; null is kept for an index out of
  // range.
  EXPECT_EQ(std::u16string(d.GetImageAlias(1)), u"");
  EXPECT_EQ(std::u16string(d.GetImageName(2)), u"Gr\u00fc\u00dfe.png");
  EXPECT_EQ(d.GetPartCount(1), 2);
  EXPECT_EQ(d.GetPartPage(1, 1), 2);
  int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(d.GetPartRect(1, 1, x, y, w, h));
  // The attribute " 7" is read as 7, so leading blanks are skipped, and a negative x is kept as it
  // stands.
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{-4, 7, 32, 40}));
  int32_t ox = 0, oy = 0;
  ASSERT_TRUE(d.GetPartOffset(1, 1, ox, oy));
  EXPECT_EQ(ox, 32);
  EXPECT_EQ(oy, -3);
  ASSERT_TRUE(d.GetPartOffset(2, 0, ox, oy));
  EXPECT_EQ(ox, 5);
  EXPECT_EQ(oy, 6);
}

// The neutral answer depends on the query: null for names, 0 for a count, -1 for a page, and false
// for the calls with output parameters.
TEST(PageDescriptor, OutOfRangeQueriesGiveNeutralAnswers) {
  cPageDescriptor d;
  ASSERT_TRUE(ReadText(d, kGood));
  EXPECT_EQ(d.GetImageName(3), nullptr);
  EXPECT_EQ(d.GetImageName(-1), nullptr);
  EXPECT_EQ(d.GetImageAlias(3), nullptr);
  EXPECT_EQ(d.GetPartCount(7), 0);
  EXPECT_EQ(d.GetPartPage(0, 5), -1);
  EXPECT_EQ(d.GetPartPage(-1, 0), -1);
  // The value -9 marks the outputs. Both failing calls below write to x and y, so the final
  // comparison proves that neither touched them.
  int32_t x = -9, y = -9, w = -9, h = -9;
  EXPECT_FALSE(d.GetPartRect(0, 1, x, y, w, h));
  EXPECT_FALSE(d.GetPartOffset(5, 0, x, y));
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{-9, -9, -9, -9}));
}

// One refused file. The text is the whole document, and the label appears in the failure message.
struct BrokenCase {
  const char* what;
  std::string text;
  int imagesKept;  // images readable after the failed read
};

// Wraps the two pieces in the root element, so a case can leave out or replace either one and keep
// the rest valid.
std::string Sheet(const std::string& info, const std::string& images) {
  return "<page-descriptor>" + info + images + "</page-descriptor>";
}
// Announces one page and one image, which agrees with kImage; a case that pairs the two fails only
// for the fault it adds.
const std::string kInfo = R"(<info page-count="1" image-count="1" page-name="page" page-extension=".dds"/>)";
const std::string kImage = R"(<image name="a" alias="" width="4" height="4" parts="1"><part x="0" y="0" width="4" height="4" page="0" offset-x="0" offset-y="0"/></image>)";

class PageDescriptorBroken : public ::testing::TestWithParam<BrokenCase> {};

// A refused read does not drop the images it had already taken in, so the return value must be
// checked before the image count is used.
TEST_P(PageDescriptorBroken, IsRefused) {
  const BrokenCase& c = GetParam();
  cPageDescriptor d;
  EXPECT_FALSE(ReadText(d, c.text)) << c.what;
  EXPECT_EQ(d.GetImageCount(), c.imagesKept) << c.what;
}

// The kept count shows how far reading came. A fault in the info element or in an image's own
// attributes keeps 0; a fault in a part keeps the image it belongs to, giving 1. A wrong
// image-count also keeps 1, because the one image was read. In the case with parts 2 but one part,
// both the sound first image and the incomplete second count, giving 2.
INSTANTIATE_TEST_SUITE_P(
    Files, PageDescriptorBroken,
    ::testing::Values(
        BrokenCase{"not xml", "<page-descriptor><info", 0},
        BrokenCase{"no root", "<sheet>" + kInfo + kImage + "</sheet>", 0},
        BrokenCase{"no info", Sheet("", kImage), 0},
        BrokenCase{"no page-count", Sheet(R"(<info image-count="1" page-name="p" page-extension=".dds"/>)", kImage), 0},
        BrokenCase{"no image-count", Sheet(R"(<info page-count="1" page-name="p" page-extension=".dds"/>)", kImage), 0},
        BrokenCase{"no page-name", Sheet(R"(<info page-count="1" image-count="1" page-extension=".dds"/>)", kImage), 0},
        BrokenCase{"empty page-name", Sheet(R"(<info page-count="1" image-count="1" page-name="" page-extension=".dds"/>)", kImage), 0},
        BrokenCase{"empty extension", Sheet(R"(<info page-count="1" image-count="1" page-name="p" page-extension=""/>)", kImage), 0},
        BrokenCase{"page-count beyond the limit", Sheet(R"(<info page-count="10001" image-count="1" page-name="p" page-extension=".dds"/>)", kImage), 0},
        BrokenCase{"image-count too large", Sheet(R"(<info page-count="1" image-count="2" page-name="p" page-extension=".dds"/>)", kImage), 1},
        BrokenCase{"image-count too small", Sheet(R"(<info page-count="1" image-count="0" page-name="p" page-extension=".dds"/>)", kImage), 1},
        BrokenCase{"image without alias", Sheet(kInfo, R"(<image name="a" width="4" height="4" parts="1"><part x="0" y="0" width="4" height="4" page="0" offset-x="0" offset-y="0"/></image>)"), 0},
        BrokenCase{"image without name", Sheet(kInfo, R"(<image alias="a" width="4" height="4" parts="1"><part x="0" y="0" width="4" height="4" page="0" offset-x="0" offset-y="0"/></image>)"), 0},
        BrokenCase{"width starting with a letter", Sheet(kInfo, R"(<image name="a" alias="" width="w4" height="4" parts="1"><part x="0" y="0" width="4" height="4" page="0" offset-x="0" offset-y="0"/></image>)"), 0},
        BrokenCase{"height absent", Sheet(kInfo, R"(<image name="a" alias="" width="4" parts="1"><part x="0" y="0" width="4" height="4" page="0" offset-x="0" offset-y="0"/></image>)"), 0},
        BrokenCase{"parts 2 but one part", Sheet(R"(<info page-count="1" image-count="2" page-name="p" page-extension=".dds"/>)", kImage + R"(<image name="b" alias="" width="4" height="4" parts="2"><part x="0" y="0" width="4" height="4" page="0" offset-x="0" offset-y="0"/></image>)"), 2},
        BrokenCase{"part without offset-y", Sheet(kInfo, R"(<image name="a" alias="" width="4" height="4" parts="1"><part x="0" y="0" width="4" height="4" page="0" offset-x="0"/></image>)"), 1},
        // Numbers beyond a page would overflow the drawing arithmetic.
        BrokenCase{"image width beyond a page", Sheet(kInfo, R"(<image name="a" alias="" width="65537" height="4" parts="1"><part x="0" y="0" width="4" height="4" page="0" offset-x="0" offset-y="0"/></image>)"), 0},
        BrokenCase{"image height most negative", Sheet(kInfo, R"(<image name="a" alias="" width="4" height="-2147483648" parts="1"><part x="0" y="0" width="4" height="4" page="0" offset-x="0" offset-y="0"/></image>)"), 0},
        BrokenCase{"part x largest", Sheet(kInfo, R"(<image name="a" alias="" width="4" height="4" parts="1"><part x="2147483647" y="0" width="4" height="4" page="0" offset-x="0" offset-y="0"/></image>)"), 1},
        BrokenCase{"part y beyond a page", Sheet(kInfo, R"(<image name="a" alias="" width="4" height="4" parts="1"><part x="0" y="-65537" width="4" height="4" page="0" offset-x="0" offset-y="0"/></image>)"), 1},
        BrokenCase{"part width beyond a page", Sheet(kInfo, R"(<image name="a" alias="" width="4" height="4" parts="1"><part x="0" y="0" width="99999999999" height="4" page="0" offset-x="0" offset-y="0"/></image>)"), 1},
        BrokenCase{"part height beyond a page", Sheet(kInfo, R"(<image name="a" alias="" width="4" height="4" parts="1"><part x="0" y="0" width="4" height="70000" page="0" offset-x="0" offset-y="0"/></image>)"), 1},
        BrokenCase{"offset-x most negative", Sheet(kInfo, R"(<image name="a" alias="" width="4" height="4" parts="1"><part x="0" y="0" width="4" height="4" page="0" offset-x="-2147483648" offset-y="0"/></image>)"), 1},
        BrokenCase{"offset-y beyond a page", Sheet(kInfo, R"(<image name="a" alias="" width="4" height="4" parts="1"><part x="0" y="0" width="4" height="4" page="0" offset-x="0" offset-y="65537"/></image>)"), 1}));

// Counterpart to the refused numbers above: 65536 and -65536 are still read, 65537 and -65537 are
// not. The image height here is negative and the part height zero, so the check limits the
// magnitude and does not demand a positive size.
TEST(PageDescriptor, NumbersAtTheEdgeOfAPageAreRead) {
  cPageDescriptor d;
  ASSERT_TRUE(ReadText(d, Sheet(kInfo, R"(<image name="a" alias="" width="65536" height="-65536" parts="1"><part x="-65536" y="65536" width="65536" height="0" page="0" offset-x="-65536" offset-y="65536"/></image>)")));
  int32_t x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0;
  ASSERT_TRUE(d.GetPartRect(0, 0, x, y, w, h));
  ASSERT_TRUE(d.GetPartOffset(0, 0, ox, oy));
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h, ox, oy}), (std::vector<int32_t>{-65536, 65536, 65536, 0, -65536, 65536}));
}

// Covers two kinds of leftovers: the default name when the file gives none, and the data of an
// earlier good file.
TEST(PageDescriptor, ResetKeepsTheDefaultNamesAfterABrokenFile) {
  cPageDescriptor d;
  EXPECT_FALSE(ReadText(d, Sheet(R"(<info page-count="1" image-count="1" page-extension=".dds"/>)", kImage)));
  // The default name is there, but the file was still invalid.
  EXPECT_EQ(d.GetPageName(), u"page");
  ASSERT_TRUE(ReadText(d, kGood));
  // A failed read on a used descriptor must not leave the three images and pages of kGood behind.
  ASSERT_FALSE(ReadText(d, "garbage"));
  EXPECT_EQ(d.GetImageCount(), 0);
  EXPECT_EQ(d.GetPageCount(), 0);
}

// The length argument has a special value: 0 means that the text ends at its terminator. Null text
// is refused even with a length of 10.
TEST(PageDescriptor, NullTextIsRefusedAndZeroLengthReadsToTheTerminator) {
  cPageDescriptor d;
  EXPECT_FALSE(d.Read(nullptr, 10));
  std::u16string text = txt::Utf8ToUtf16(kGood);
  // Relies on c_str() being terminated; with a length of 0 nothing else marks the end.
  EXPECT_TRUE(d.Read(text.c_str(), 0));
  EXPECT_EQ(d.GetImageCount(), 3);
  // A length that cuts the text short leaves it unfinished.
  EXPECT_FALSE(d.Read(text.c_str(), 40));
}

// One file name to build: the number of pages in the sheet, the page asked for, and the expected
// result.
struct NameCase {
  int pageCount;
  int page;
  const char16_t* name;  // null: no name
};

// The number is as wide as the highest page index, which is one less than the count. Ten pages end
// at 9 and need one digit, 11 pages end at 10 and need two, 100 pages still need two, and 101 need
// three. Page 3 of 3 is already out of range, as pages count from 0.
TEST(PageDescriptor, PageFileNamesWidenWithThePageCount) {
  const NameCase cases[] = {
      {1, 0, u"page0.dds"},      {10, 7, u"page7.dds"},      {10, 9, u"page9.dds"},         {11, 7, u"page07.dds"},
      {11, 10, u"page10.dds"},   {100, 7, u"page07.dds"},    {101, 7, u"page007.dds"},      {1000, 999, u"page999.dds"},
      {1001, 7, u"page0007.dds"}, {10000, 9999, u"page9999.dds"}, {3, 3, nullptr},         {3, -1, nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.pageCount << " page " << c.page);
    cPageDescriptor d;
    // An image-count of 0 with no image elements is a valid file, so only the page count varies
    // between the cases. 10000 pages must be accepted here, while 10001 is refused above.
    std::string text = R"(<page-descriptor><info page-count=")" + std::to_string(c.pageCount) +
                       R"(" image-count="0" page-name="page" page-extension=".dds"/></page-descriptor>)";
    ASSERT_TRUE(ReadText(d, text));
    char16_t buffer[260];
    char16_t* got = d.GetPageFileName(c.page, buffer, 260);
    if (!c.name) {
      EXPECT_EQ(got, nullptr);
    } else {
      // Success returns the caller's own buffer, not a new string, so there is nothing to free.
      ASSERT_EQ(got, buffer);
      EXPECT_EQ(std::u16string(got), c.name);
    }
  }
}

// The size given counts the terminator: the 10 units of the name need a buffer of 11. The sheet
// has three pages, so the number takes one digit.
TEST(PageDescriptor, PageFileNameNeedsRoomForTheTerminator) {
  cPageDescriptor d;
  ASSERT_TRUE(ReadText(d, kGood));
  char16_t buffer[32];
  // Filled with a marker, so that a write by the refused call would show.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // "sheet1.png" is 10 units.
  EXPECT_EQ(d.GetPageFileName(1, buffer, 10), nullptr);
  // A name that does not fit is refused outright; the start of the buffer is not overwritten with
  // a shortened one.
  EXPECT_EQ(buffer[0], u'#');
  // A null buffer gives null, whatever size is claimed for it.
  EXPECT_EQ(d.GetPageFileName(1, nullptr, 32), nullptr);
  ASSERT_EQ(d.GetPageFileName(1, buffer, 11), buffer);
  EXPECT_EQ(std::u16string(buffer), u"sheet1.png");
}

}  // namespace
