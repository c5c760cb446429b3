// Sprite sheets: loading a folder, drawing by name, texture references, and
// the drawing primitives and GUI symbols built on them.
#include "gui/page_manager.h"

#include <gtest/gtest.h>

#include "fake_engine.h"
#include "gui/gui_symbols.h"
#include "platform/text/text.h"
#include "sheet_fixture.h"
#include "tools/pkgtool/pkg_writer.h"

using namespace sheet_test;

namespace {

// Gives each test its own folder, fake engine and log, so file names, recorded draws and counted
// log lines of one test cannot reach the next.
class SheetTest : public ::testing::Test {
 protected:
  std::u16string Folder(const std::string& name) const { return mDir.U16(name); }
  // Texture draws of one page file.
  std::vector<fake::Draw> PageDraws(const std::string& sheet, int page) const {
    // A fake texture keeps the text of the file it came from, and WriteSheet puts folder name and
    // page number into that text. The sheet argument therefore has to be the last part of the
    // folder path, as in "IMG 256 256 s/page0.png".
    return mEngine.mRenderer.TextureDraws("IMG 256 256 " + sheet + "/page" + std::to_string(page) + ".png");
  }

  // Members are destroyed in reverse order: the log is closed first, then the engine goes, then
  // the folder. A sheet that is local to a test body dies before all three, so its textures are
  // released while the engine still exists.
  TempDir mDir;
  fake::FakeEngine mEngine;
  LogCapture mLog;
};

// Each image gives name, alias, width, height and its parts; a part is page, x, y, width, height,
// offset x, offset y. two.png starts on page 2 and continues on page 0, which lets a test tell the
// order of the parts from the order of the pages.
const std::vector<SheetImage> kThreePages = {
    {"koffer.png", "case", 100, 30, {{0, 10, 20, 100, 30, 0, 0}}},
    {"middle.tga", "", 8, 8, {{1, 0, 0, 8, 8, 0, 0}}},
    {"two.png", "", 64, 40, {{2, 1, 2, 32, 40, 0, 0}, {0, 5, 6, 32, 20, 32, 7}}},
};

TEST_F(SheetTest, LoadsEveryPageWithColourKeyOffAndDrawsByName) {
  WriteSheet(mDir.Path() / "s", 3, kThreePages);
  CPageManager sheet;
  // A colour other than white, so that the white found after Load can only have been set by Load.
  mEngine.mRenderer.mColor = 0x12345678u;
  ASSERT_TRUE(sheet.Load(Folder("s")));
  ASSERT_EQ(mEngine.mRenderer.mLoaded.size(), 3u);
  for (fake::Texture* t : mEngine.mRenderer.mLoaded) EXPECT_EQ(t->mColorKey, 0u) << t->mContent;
  EXPECT_EQ(mEngine.mRenderer.mColor, 0xFFFFFFFFu);
  EXPECT_EQ(sheet.GetPageTextureCount(), 3u);

  // Width and height 0 ask for the part's own size. The 100x30 part at (10, 20) gives the source
  // 10..110 by 20..50, and at (300, 400) the target 300..400 by 400..430.
  sheet.Draw(u"koffer.png", 300, 400, 0, 0, 255, 128, 64, 32);
  auto draws = PageDraws("s", 0);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ((std::vector<int>{draws[0].source.left, draws[0].source.top, draws[0].source.right, draws[0].source.bottom}),
            (std::vector<int>{10, 20, 110, 50}));
  EXPECT_EQ((std::vector<int>{draws[0].dest.left, draws[0].dest.top, draws[0].dest.right, draws[0].dest.bottom}),
            (std::vector<int>{300, 400, 400, 430}));
  // The arguments are red, green, blue, alpha, while the packed colour has alpha on top: 32 is
  // 0x20, then 255, 128 and 64 are FF, 80 and 40.
  EXPECT_EQ(draws[0].color, 0x20FF8040u);
}

TEST_F(SheetTest, PartsAreDrawnAtTheirOffsets) {
  WriteSheet(mDir.Path() / "s", 3, kThreePages);
  CPageManager sheet;
  ASSERT_TRUE(sheet.Load(Folder("s")));
  // Parts are drawn in the order of the descriptor, so page 2 comes before page 0. The second part
  // has offset (32, 7) and size 32x20, which from (10, 10) gives 42..74 by 17..37.
  sheet.Draw(u"two.png", 10, 10, 0, 0, 255, 255, 255, 255);
  ASSERT_EQ(mEngine.mRenderer.mDraws.size(), 2u);
  const fake::Draw& first = mEngine.mRenderer.mDraws[0];
  const fake::Draw& second = mEngine.mRenderer.mDraws[1];
  EXPECT_EQ(first.texture->mContent, "IMG 256 256 s/page2.png");
  EXPECT_EQ((std::vector<int>{first.dest.left, first.dest.top, first.dest.right, first.dest.bottom}),
            (std::vector<int>{10, 10, 42, 50}));
  EXPECT_EQ(second.texture->mContent, "IMG 256 256 s/page0.png");
  EXPECT_EQ((std::vector<int>{second.source.left, second.source.top, second.source.right, second.source.bottom}),
            (std::vector<int>{5, 6, 37, 26}));
  EXPECT_EQ((std::vector<int>{second.dest.left, second.dest.top, second.dest.right, second.dest.bottom}),
            (std::vector<int>{42, 17, 74, 37}));
  // The size of an image is that of its last part.
  int w = -1, h = -1;
  // The descriptor declares 64x40 for this image, but that is not what comes back. Starting at -1
  // shows that both outputs are written.
  sheet.GetImageSize(u"two.png", w, h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 20);
}

TEST_F(SheetTest, SizedDrawCutsEveryPartAndStretchedDrawScalesIt) {
  WriteSheet(mDir.Path() / "s", 3, kThreePages);
  CPageManager sheet;
  ASSERT_TRUE(sheet.Load(Folder("s")));
  struct Case {
    int w, h;
    RECT source, dest;
  };
  // A given size replaces the part's size in source and target alike, so nothing is scaled. A
  // height of 0 beside a width of 20 is taken literally and gives an empty strip, and 150x40 reads
  // past the 100x30 image without being clamped.
  for (Case c : {Case{20, 0, {10, 20, 30, 20}, {0, 0, 20, 0}}, Case{20, 30, {10, 20, 30, 50}, {0, 0, 20, 30}},
                 Case{150, 40, {10, 20, 160, 60}, {0, 0, 150, 40}}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    mEngine.mRenderer.mDraws.clear();
    sheet.Draw(u"koffer.png", 0, 0, c.w, c.h, 255, 255, 255, 255);
    ASSERT_EQ(mEngine.mRenderer.mDraws.size(), 1u);
    const fake::Draw& d = mEngine.mRenderer.mDraws[0];
    EXPECT_EQ((std::vector<int>{d.source.left, d.source.top, d.source.right, d.source.bottom}),
              (std::vector<int>{c.source.left, c.source.top, c.source.right, c.source.bottom}));
    EXPECT_EQ((std::vector<int>{d.dest.left, d.dest.top, d.dest.right, d.dest.bottom}),
              (std::vector<int>{c.dest.left, c.dest.top, c.dest.right, c.dest.bottom}));
  }
  mEngine.mRenderer.mDraws.clear();
  // Stretching ignores the part offsets: both parts fill the same target, 100..400 by 200..250,
  // each from its whole source rectangle. Alpha 128 becomes 0x80.
  sheet.DrawStretched(u"two.png", 100, 200, 300, 50, 255, 255, 255, 128);
  ASSERT_EQ(mEngine.mRenderer.mDraws.size(), 2u);
  for (const fake::Draw& d : mEngine.mRenderer.mDraws) {
    EXPECT_EQ((std::vector<int>{d.dest.left, d.dest.top, d.dest.right, d.dest.bottom}),
              (std::vector<int>{100, 200, 400, 250}));
    EXPECT_EQ(d.color, 0x80FFFFFFu);
  }
  const fake::Draw& second = mEngine.mRenderer.mDraws[1];
  EXPECT_EQ((std::vector<int>{second.source.left, second.source.top, second.source.right, second.source.bottom}),
            (std::vector<int>{5, 6, 37, 26}));
}

TEST_F(SheetTest, NamesIgnoreCaseAliasesWorkAndLaterImagesWin) {
  std::vector<SheetImage> images = {
      {"koffer.png", "alias.png", 4, 4, {{0, 0, 0, 4, 4, 0, 0}}},
      {"same.png", "", 4, 4, {{0, 0, 0, 4, 4, 0, 0}}},
      {"SAME.png", "", 4, 4, {{1, 0, 0, 4, 4, 0, 0}}},
  };
  WriteSheet(mDir.Path() / "s", 2, images);
  CPageManager sheet;
  ASSERT_TRUE(sheet.Load(Folder("s")));
  struct Case {
    const char16_t* name;
    int page;  // -1: nothing drawn
  };
  // same.png and SAME.png are one name when case is ignored, and the later entry, on page 1, is
  // the one found. The empty name finds nothing even though two images have an empty alias.
  for (Case c : {Case{u"KOFFER.PNG", 0}, Case{u"Alias.png", 0}, Case{u"same.png", 1}, Case{u"nothere.png", -1},
                 Case{u"", -1}}) {
    SCOPED_TRACE(txt::Utf16ToUtf8(c.name));
    mEngine.mRenderer.mDraws.clear();
    // Set again for each name, so that a draw which finds no image but still changes the colour
    // would be noticed.
    mEngine.mRenderer.mColor = 0x01020304u;
    sheet.Draw(c.name, 0, 0, 0, 0, 255, 255, 255, 255);
    EXPECT_EQ(sheet.HasImage(c.name), c.page >= 0);
    if (c.page < 0) {
      EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
      EXPECT_EQ(mEngine.mRenderer.mColor, 0x01020304u);  // untouched
    } else {
      ASSERT_EQ(mEngine.mRenderer.mDraws.size(), 1u);
      EXPECT_EQ(mEngine.mRenderer.mDraws[0].texture->mContent, "IMG 256 256 s/page" + std::to_string(c.page) + ".png");
    }
  }
  EXPECT_FALSE(sheet.HasImage(nullptr));
  int w = -1, h = -1;
  // An unknown name and a null name both leave the outputs as the caller set them, so callers must
  // initialise them.
  sheet.GetImageSize(u"nothere.png", w, h);
  sheet.GetImageSize(nullptr, w, h);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
}

TEST_F(SheetTest, MissingPageIsLoggedAndTheOtherPagesDraw) {
  // The last argument lists pages whose files are not written; the descriptor still declares three
  // pages.
  WriteSheet(mDir.Path() / "s", 3, kThreePages, {1});
  CPageManager sheet;
  ASSERT_TRUE(sheet.Load(Folder("s")));
  EXPECT_EQ(mLog.Count("CPageManager::Load - failed open file: " + (mDir.Path() / "s" / "page1.png").string()), 1);
  // The missing page keeps its place as an empty entry. Were it dropped, page 2 would move to
  // index 1 and two.png would draw from the wrong texture.
  EXPECT_EQ(sheet.GetPageTextureCount(), 3u);
  EXPECT_TRUE(sheet.GetPageTexture(1).IsEmpty());
  sheet.Draw(u"koffer.png", 0, 0, 0, 0, 255, 255, 255, 255);
  sheet.Draw(u"two.png", 0, 0, 0, 0, 255, 255, 255, 255);
  // Page 0 gets two draws: the only part of koffer.png and the second part of two.png. Page 2 gets
  // the first part of two.png.
  EXPECT_EQ(PageDraws("s", 0).size(), 2u);
  EXPECT_EQ(PageDraws("s", 2).size(), 1u);
  // A part on the missing page is drawn with no texture.
  mEngine.mRenderer.mDraws.clear();
  sheet.Draw(u"middle.tga", 0, 0, 0, 0, 255, 255, 255, 255);
  ASSERT_EQ(mEngine.mRenderer.mDraws.size(), 1u);
  EXPECT_EQ(mEngine.mRenderer.mDraws[0].texture, nullptr);
}

TEST_F(SheetTest, ArchiveComesFirstAndTheLooseFolderFillsItsGaps) {
  // The archive s.pkg holds the descriptor and page 0; the loose folder holds
  // another page 0 (hidden by the archive's) and page 1; page 2 is nowhere.
  std::vector<pkg::Entry> entries = {
      {u"descriptor.xml", Utf16Bytes(DescriptorXml(3, kThreePages))},
      {u"page0.png", "IMG 256 256 packed0"},
  };
  std::string archive, error;
  ASSERT_TRUE(pkg::BuildArchive(entries, pkg::Options{}, archive, error)) << error;
  WriteBytes(mDir.Path() / "s.pkg", archive);
  WriteBytes(mDir.Path() / "s/page0.png", "IMG 256 256 loose0");
  WriteBytes(mDir.Path() / "s/page1.png", "IMG 256 256 loose1");

  CPageManager sheet;
  ASSERT_TRUE(sheet.Load(Folder("s")));
  ASSERT_EQ(sheet.GetPageTextureCount(), 3u);
  // koffer.png lies on page 0 and middle.tga on page 1, so these two draws show which source each
  // page was taken from.
  sheet.Draw(u"koffer.png", 0, 0, 0, 0, 255, 255, 255, 255);
  sheet.Draw(u"middle.tga", 0, 0, 0, 0, 255, 255, 255, 255);
  EXPECT_EQ(mEngine.mRenderer.TextureDraws("IMG 256 256 packed0").size(), 1u);
  EXPECT_EQ(mEngine.mRenderer.TextureDraws("IMG 256 256 loose0").size(), 0u);
  EXPECT_EQ(mEngine.mRenderer.TextureDraws("IMG 256 256 loose1").size(), 1u);
  // Being in neither place is no reason for Load to fail: the page stays empty, and the log names
  // the path in the loose folder.
  EXPECT_TRUE(sheet.GetPageTexture(2).IsEmpty());
  EXPECT_EQ(mLog.Count("CPageManager::Load - failed open file: " + (mDir.Path() / "s" / "page2.png").string()), 1);
}

TEST_F(SheetTest, PictureFileBecomesATextureWithTheColourKeyOff) {
  WriteBytes(mDir.Path() / "good.dds", "IMG 16 8 good");
  WriteBytes(mDir.Path() / "bad.dds", "BAD picture");
  struct Case {
    const char* name;
    bool opened, texture;
  };
  for (Case c : {Case{"good.dds", true, true}, Case{"bad.dds", true, false}, Case{"none.dds", false, false}}) {
    SCOPED_TRACE(c.name);
    mEngine.mRenderer.mColor = 0x12345678u;
    // Preset to the opposite of the expected value, so the check fails if LoadPictureFile leaves
    // the flag unwritten.
    bool opened = !c.opened;
    iTexture* texture = LoadPictureFile(mDir.U16(c.name), &opened);
    EXPECT_EQ(opened, c.opened);
    // The flag and the result separate two failures: bad.dds opens but gives no texture, while
    // none.dds does not open at all.
    EXPECT_EQ(texture != nullptr, c.texture);
    if (texture) {
      EXPECT_EQ(static_cast<fake::Texture*>(texture)->mColorKey, 0u);
    }
    // The colour is white again after a load; without a file nothing was loaded.
    EXPECT_EQ(mEngine.mRenderer.mColor, c.opened ? 0xFFFFFFFFu : 0x12345678u);
    // The texture belongs to the caller. For the two cases without one this deletes a null
    // pointer, which does nothing.
    delete texture;
  }
}

TEST_F(SheetTest, PartOnAPageBeyondTheSheetIsSkipped) {
  // The three parts name pages 0, 5 and -1 in a sheet of one page. Only the first is drawn; the
  // others are skipped outright, unlike a part on a declared page whose file is missing, which is
  // drawn with a null texture.
  WriteSheet(mDir.Path() / "s", 1, {{"a.png", "", 4, 4, {{0, 0, 0, 4, 4, 0, 0}, {5, 0, 0, 4, 4, 4, 0}, {-1, 0, 0, 4, 4, 8, 0}}}});
  CPageManager sheet;
  ASSERT_TRUE(sheet.Load(Folder("s")));
  sheet.Draw(u"a.png", 0, 0, 0, 0, 255, 255, 255, 255);
  EXPECT_EQ(mEngine.mRenderer.mDraws.size(), 1u);
}

TEST(SheetNames, PlainFileNames) {
  struct Case {
    const char16_t* name;
    bool plain;
  };
  // Both kinds of slash, a line break and the empty name are refused, and so are two dots in a row
  // even inside a name such as a..png. A space is allowed.
  for (Case c : {Case{u"page0.png", true}, Case{u"logo one.png", true}, Case{u"", false}, Case{u"../page0.png", false},
                 Case{u"a/b.png", false}, Case{u"a\\b.png", false}, Case{u"a..png", false}, Case{u"a\nb", false}}) {
    EXPECT_EQ(IsPlainFileName(c.name), c.plain) << txt::Utf16ToUtf8(c.name);
  }
}

TEST_F(SheetTest, PageNameLeavingTheFolderIsRefused) {
  // Page name "../outside", index 0 and ".png" make ../outside0.png. That file is written below,
  // so the page stays empty because of its name and not because the file is absent.
  WriteBytes(mDir.Path() / "s" / "descriptor.xml",
             Utf16Bytes(DescriptorXml(1, {{"a.png", "", 4, 4, {{0, 0, 0, 4, 4, 0, 0}}}}, "../outside", ".png")));
  WriteBytes(mDir.Path() / "outside0.png", "IMG 4 4 outside");
  CPageManager sheet;
  // A refused page name does not fail the load; the page is merely left empty and one error is
  // logged.
  ASSERT_TRUE(sheet.Load(Folder("s")));
  EXPECT_EQ(mLog.Count("CPageManager::Load - error"), 1);
  EXPECT_TRUE(mEngine.mRenderer.mLoaded.empty());
  EXPECT_TRUE(sheet.GetPageTexture(0).IsEmpty());
}

TEST_F(SheetTest, TextureTheEngineRefusesIsAnEmptyPage) {
  WriteSheet(mDir.Path() / "s", 1, {{"a.png", "", 4, 4, {{0, 0, 0, 4, 4, 0, 0}}}});
  // Overwrites the good page that WriteSheet has just made.
  WriteBytes(mDir.Path() / "s" / "page0.png", "BAD image");
  CPageManager sheet;
  ASSERT_TRUE(sheet.Load(Folder("s")));
  // Get is null both for an empty reference and for one that holds a null texture. IsEmpty tells
  // these apart, as TextureRefCountsItsUsers shows.
  EXPECT_EQ(sheet.GetPageTexture(0).Get(), nullptr);
}

TEST_F(SheetTest, PicturesTheEngineCannotReadAreNamedInTheLog) {
  struct Case {
    const char* file;
    const char* content;
    bool texture;  // a texture comes back (an empty one for a header without pixels)
    bool named;
  };
  // The last case has a valid header with size 0 by 0: a texture does come back, yet the file is
  // still named in the log.
  const Case cases[] = {
      {"good.png", "IMG 4 4 good", true, false},
      {"damaged.dds", "BAD dds", false, true},
      {"damaged.png", "BAD png", false, true},
      {"damaged.tga", "BAD tga", false, true},
      {"header_only.dds", "IMG 0 0 no pixels", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBytes(mDir.Path() / "pictures" / c.file, c.content);
    const std::u16string path = Folder("pictures/" + std::string(c.file));
    bool opened = false;
    iTexture* texture = LoadPictureFile(path, &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(texture != nullptr, c.texture);
    delete texture;
    const std::string line = "Picture " + (mDir.Path() / "pictures" / c.file).string() +
                             " cannot be read: the file is damaged or not a DDS, PNG, TGA, BMP or JPEG picture";
    // The line contains the path, which differs in each case, so counts from earlier rounds do not
    // add up.
    EXPECT_EQ(mLog.Count(line), c.named ? 1 : 0);
  }
  // A damaged page of a sheet is named with its folder.
  WriteSheet(mDir.Path() / "s", 2, {{"a.png", "", 4, 4, {{0, 0, 0, 4, 4, 0, 0}}}});
  WriteBytes(mDir.Path() / "s" / "page1.png", "BAD page");
  CPageManager sheet;
  ASSERT_TRUE(sheet.Load(Folder("s")));
  EXPECT_EQ(mLog.Count("Picture " + (mDir.Path() / "s" / "page1.png").string() + " cannot be read"), 1);
  EXPECT_EQ(mLog.Count("s/page0.png cannot be read"), 0);
}

TEST_F(SheetTest, BrokenOrMissingDescriptorIsRefusedWithALogLine) {
  struct Case {
    const char* what;
    std::string bytes;  // empty: no descriptor file
  };
  // FF FE is the UTF-16 little-endian byte order mark: first it stands alone, then it is followed
  // by half a character. The last two descriptors are complete, but one declares 10001 pages and
  // the other two images while holding one.
  const Case cases[] = {
      {"no descriptor", ""},
      {"two bytes", "\xFF\xFE"},
      {"three bytes", std::string("\xFF\xFE<", 3)},
      {"page count beyond 10000", Utf16Bytes(DescriptorXml(10001, {{"a.png", "", 4, 4, {{0, 0, 0, 4, 4, 0, 0}}}}))},
      {"image count disagrees",
       Utf16Bytes("<page-descriptor><info page-count=\"1\" image-count=\"2\" page-name=\"page\" page-extension=\".png\"/>"
                  "<image name=\"a\" alias=\"\" width=\"4\" height=\"4\" parts=\"1\"><part page=\"0\" x=\"0\" y=\"0\" "
                  "width=\"4\" height=\"4\" offset-x=\"0\" offset-y=\"0\"/></image></page-descriptor>")},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder of its own for each case keeps the logged path unique, so exactly one line is
    // expected every time.
    std::string name = "broken" + std::to_string(n++);
    if (!c.bytes.empty()) WriteBytes(mDir.Path() / name / "descriptor.xml", c.bytes);
    WriteBytes(mDir.Path() / name / "page0.png", "IMG 4 4 page");
    mEngine.mRenderer.mColor = 0xFFFFFFFFu;
    CPageManager sheet;
    EXPECT_FALSE(sheet.Load(Folder(name)));
    EXPECT_EQ(mLog.Count("CPageManager::Load - failed to open descriptor: " + (mDir.Path() / name / "descriptor.xml").string()), 1);
    // page0.png exists in every folder, so an empty list means that the descriptor is checked
    // before any page is loaded.
    EXPECT_TRUE(mEngine.mRenderer.mLoaded.empty());
    EXPECT_EQ(mEngine.mRenderer.mColor, 0xFFFFFFFFu);
    EXPECT_FALSE(sheet.HasImage(u"a"));
    sheet.Draw(u"a", 0, 0, 0, 0, 255, 255, 255, 255);
    EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
  }
}

TEST_F(SheetTest, ClearReleasesTexturesAndASecondLoadMatchesTheFirst) {
  WriteSheet(mDir.Path() / "s", 3, kThreePages);
  CPageManager sheet;
  ASSERT_TRUE(sheet.Load(Folder("s")));
  EXPECT_EQ(mEngine.mRenderer.mLiveTextures.size(), 3u);
  sheet.Clear();
  EXPECT_TRUE(mEngine.mRenderer.mLiveTextures.empty());
  EXPECT_FALSE(sheet.HasImage(u"koffer.png"));
  EXPECT_EQ(sheet.GetDescriptor().GetPageCount(), 0);
  ASSERT_TRUE(sheet.Load(Folder("s")));
  EXPECT_EQ(mEngine.mRenderer.mLiveTextures.size(), 3u);
  EXPECT_EQ(sheet.GetPageTextureCount(), 3u);
  EXPECT_TRUE(sheet.HasImage(u"two.png"));
  {
    CPageManager other;
    // Two sheets of the same folder do not share textures: 3 + 3 = 6 are alive until the inner
    // scope ends.
    ASSERT_TRUE(other.Load(Folder("s")));
    EXPECT_EQ(mEngine.mRenderer.mLiveTextures.size(), 6u);
  }
  // The destructor released the other sheet's pages only.
  EXPECT_EQ(mEngine.mRenderer.mLiveTextures.size(), 3u);
}

TEST_F(SheetTest, LoadOnALoadedSheetReplacesWhatItHeld) {
  WriteSheet(mDir.Path() / "s", 3, kThreePages);
  WriteSheet(mDir.Path() / "t", 1, {{"other.png", "", 16, 16, {{0, 0, 0, 16, 16, 0, 0}}}});
  CPageManager sheet;
  ASSERT_TRUE(sheet.Load(Folder("s")));
  // There is no Clear in between; Load itself has to drop the old pages and names, or pages of "s"
  // would remain beside those of "t".
  ASSERT_TRUE(sheet.Load(Folder("t")));
  // Only the second folder's page is left; the first folder's textures are gone.
  EXPECT_EQ(sheet.GetPageTextureCount(), 1u);
  EXPECT_EQ(sheet.GetDescriptor().GetPageCount(), 1);
  EXPECT_EQ(mEngine.mRenderer.mLiveTextures.size(), 1u);
  EXPECT_FALSE(sheet.HasImage(u"koffer.png"));
  EXPECT_FALSE(sheet.HasImage(u"case"));
  EXPECT_TRUE(sheet.HasImage(u"other.png"));
  // Page 0 of an image is the second folder's page 0.
  sheet.Draw(u"other.png", 0, 0, 0, 0, 255, 255, 255, 255);
  EXPECT_EQ(PageDraws("t", 0).size(), 1u);
  EXPECT_TRUE(PageDraws("s", 0).empty());

  // A load that fails leaves the sheet empty rather than holding the old folder.
  EXPECT_FALSE(sheet.Load(Folder("missing")));
  EXPECT_EQ(sheet.GetPageTextureCount(), 0u);
  EXPECT_TRUE(mEngine.mRenderer.mLiveTextures.empty());
  EXPECT_FALSE(sheet.HasImage(u"other.png"));
  mEngine.mRenderer.mDraws.clear();
  sheet.Draw(u"other.png", 0, 0, 0, 0, 255, 255, 255, 255);
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
}

TEST_F(SheetTest, TextureRefCountsItsUsers) {
  std::string bytes = "IMG 1 1";
  // The 7 is the length of "IMG 1 1".
  auto* texture = static_cast<fake::Texture*>(mEngine.mRenderer.LoadTextureFromMemory(bytes.data(), 7, 0, 1, false));
  // The reference takes over the texture with a count of 1, so the test must not delete it itself.
  TextureRef a(texture);
  EXPECT_EQ(a.UseCount(), 1);
  {
    TextureRef b = a;
    TextureRef c;
    // Assigning to an empty reference adds a user: a, b and c now share the texture.
    c = b;
    EXPECT_EQ(a.UseCount(), 3);
    c.Release();
    EXPECT_TRUE(c.IsEmpty());
    c.Release();  // a second release does nothing
    EXPECT_EQ(a.UseCount(), 2);
  }
  // Leaving the scope takes off only b, because c had already given up its share.
  EXPECT_EQ(a.UseCount(), 1);
  EXPECT_EQ(mEngine.mRenderer.mLiveTextures.count(texture), 1u);
  TextureRef moved = std::move(a);
  EXPECT_TRUE(a.IsEmpty());
  // Here moved is the only user. Releasing the old value before taking the new one would delete
  // the texture during the assignment.
  moved = moved;  // self-assignment keeps it
  EXPECT_EQ(moved.Get(), texture);
  // The last user deletes the texture, which is why none is alive afterwards.
  moved.Release();
  EXPECT_TRUE(mEngine.mRenderer.mLiveTextures.empty());
  // Holding a null texture differs from holding nothing: such a reference is not empty, although
  // Get returns null.
  TextureRef null(nullptr);
  EXPECT_FALSE(null.IsEmpty());
  EXPECT_EQ(null.Get(), nullptr);
}

// ---- drawing primitives and GUI symbols ----

TEST_F(SheetTest, CenteredTextAndMouseRectangle) {
  fake::Font font(10, 0);
  font.mCharWidth = 8;
  // Half of 101 is 50 and half of the text is 20, so it starts at 100 + 50 - 20 = 130. The 200
  // pixel text starts at 100 + 50 - 100 = 50, left of the area. Halving the difference instead,
  // (101 - 200) / 2, rounds toward zero to -49 and would give 51.
  DrawCenteredText(false, u"abcde", 100, 50, 101, &font);  // 40 pixels wide
  DrawCenteredText(true, u"abcdefghijklmnopqrstuvwxy", 100, 60, 101, &font);  // 200 wide
  auto texts = mEngine.mRenderer.TextDraws();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].x, 130);
  EXPECT_EQ(texts[0].y, 50);
  EXPECT_EQ(texts[1].x, 50);
  EXPECT_EQ(texts[0].alignment, 0);

  struct Case {
    int x, y;
    bool inside;
  };
  // The four numbers are two corners, not a corner and a size, and both corners count as inside:
  // (20, 20) hits and (21, 20) misses.
  for (Case c : {Case{20, 20, true}, Case{21, 20, false}, Case{10, 10, true}, Case{9, 15, false}, Case{15, 21, false}}) {
    mEngine.mMouse.mX = c.x;
    mEngine.mMouse.mY = c.y;
    EXPECT_EQ(IsMouseInRect(10, 10, 20, 20), c.inside) << c.x << "," << c.y;
  }
}

TEST_F(SheetTest, RectanglesLinesAndTriangles) {
  mEngine.mRenderer.mColor = 0xFF112233u;
  // Alpha comes first here, unlike in CPageManager::Draw: 128, 1, 2, 3 becomes 0x80010203. The
  // colour travels in the points, so the renderer's own colour is left as it was.
  FillRect(10.0f, 20.0f, 30, 40, 128, 1, 2, 3);
  EXPECT_EQ(mEngine.mRenderer.mColor, 0xFF112233u);
  DrawRectFrame(RECT{1, 2, 3, 4});
  const int32_t xs[3] = {0, 10, 5}, ys[3] = {0, 0, 8};
  FillTriangle(xs, ys, 255, 9, 8, 7);
  auto tris = mEngine.mRenderer.Of(fake::Draw::kColorTriangles);
  ASSERT_EQ(tris.size(), 2u);
  ASSERT_EQ(tris[0].count, 2u);
  // A 30x40 rectangle at (10, 20) ends at (40, 60). It is split along the diagonal between those
  // two corners, which therefore occur in both triangles.
  const float want[6][2] = {{10, 20}, {40, 20}, {40, 60}, {10, 20}, {40, 60}, {10, 60}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(tris[0].points[i].x, want[i][0]);
    EXPECT_EQ(tris[0].points[i].y, want[i][1]);
    EXPECT_EQ(uint32_t(tris[0].points[i].color), 0x80010203u);
  }
  EXPECT_EQ(tris[1].count, 1u);
  EXPECT_EQ(tris[1].points[2].y, 8.0f);
  EXPECT_EQ(uint32_t(tris[1].points[0].color), 0xFF090807u);
  auto lines = mEngine.mRenderer.Of(fake::Draw::kLines);
  ASSERT_EQ(lines.size(), 4u);
  // The frame's lines come as top, bottom, left, right. They have no colour argument and take the
  // renderer's current colour.
  const float frame[4][4] = {{1, 2, 3, 2}, {1, 4, 3, 4}, {1, 2, 1, 4}, {3, 2, 3, 4}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(lines[i].count, 1u);
    EXPECT_EQ(lines[i].points[0].x, frame[i][0]);
    EXPECT_EQ(lines[i].points[0].y, frame[i][1]);
    EXPECT_EQ(lines[i].points[1].x, frame[i][2]);
    EXPECT_EQ(lines[i].points[1].y, frame[i][3]);
    EXPECT_EQ(lines[i].color, 0xFF112233u);
  }
}

// Adds a symbol sheet and a working folder to the base fixture, for tests of cGuiSymbols.
class SymbolsTest : public SheetTest {
 protected:
  void SetUp() override {
    std::vector<SheetImage> tiles;
    // The nine tiles lie side by side on page 0, 30 pixels each, so tile n starts at x = 30 * (n -
    // 1).
    for (int i = 1; i <= 9; ++i) tiles.push_back({"rahmen_" + std::to_string(i) + ".tga", "", 30, 30, {{0, 30 * (i - 1), 0, 30, 30, 0, 0}}});
    tiles.push_back({"partb1.png", "", 15, 20, {{0, 0, 40, 15, 20, 0, 0}}});
    WriteSheet(mDir.Path() / "data/gui/symbols", 1, tiles);
    mOldCwd = std::filesystem::current_path();
    // The working folder must change before cGuiSymbols is created, so that the relative path
    // data/gui/symbols leads into the temporary folder.
    std::filesystem::current_path(mDir.Path());
    mSymbols = std::make_unique<cGuiSymbols>();
    mEngine.mRenderer.mDraws.clear();
  }
  void TearDown() override {
    // The textures go while the engine is alive, and the working folder is restored before the
    // base fixture deletes the directory it points to.
    mSymbols.reset();
    std::filesystem::current_path(mOldCwd);
  }
  // Tile number (1-9) of each recorded draw, with its position.
  std::vector<std::tuple<int, int, int>> Tiles() const {
    std::vector<std::tuple<int, int, int>> out;
    // Reverses the layout from SetUp: a source starting at x = 120 is tile 120 / 30 + 1 = 5. It
    // holds only for the tile row, as partb1.png would also count as 1.
    for (const fake::Draw& d : mEngine.mRenderer.mDraws) out.emplace_back(d.source.left / 30 + 1, d.dest.left, d.dest.top);
    return out;
  }
  std::filesystem::path mOldCwd;
  std::unique_ptr<cGuiSymbols> mSymbols;
};

TEST_F(SymbolsTest, FrameTilesFollowTheSize) {
  struct Case {
    int w, h;
    int columns, rows;  // middle columns; middle rows (-1: top row only)
  };
  // The middle columns are w / 30 - 2 but at least 1, so a width of 50 still gives three tiles per
  // row. The middle rows are h / 30 - 1: a height of 90 gives 2, four rows in all. At 59 the
  // bottom row is left out too.
  for (Case c : {Case{150, 90, 3, 2}, Case{100, 60, 1, 1}, Case{50, 200, 1, 5}, Case{90, 59, 1, -1}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    mEngine.mRenderer.mDraws.clear();
    mSymbols->DrawFrame(100, 200, c.w, c.h, 77);
    auto tiles = Tiles();
    size_t perRow = size_t(c.columns + 2);
    size_t rowsDrawn = c.rows < 0 ? 1 : size_t(c.rows + 2);
    ASSERT_EQ(tiles.size(), perRow * rowsDrawn);
    for (size_t r = 0; r < rowsDrawn; ++r) {
      // Tiles are numbered like a numeric keypad: 7 to 9 on top, 4 to 6 in the middle, 1 to 3 at
      // the bottom. Row 0 is tested first, so a frame of a single row expects the top tiles.
      int base = r == 0 ? 7 : (r + 1 == rowsDrawn ? 1 : 4);
      for (size_t col = 0; col < perRow; ++col) {
        int want = base + (col == 0 ? 0 : (col + 1 == perRow ? 2 : 1));
        auto [tile, x, y] = tiles[r * perRow + col];
        EXPECT_EQ(tile, want) << "row " << r << " col " << col;
        EXPECT_EQ(x, 100 + 30 * int(col));
        EXPECT_EQ(y, 200 + 30 * int(r));
      }
    }
    // Opacity 77 is 0x4D, on white.
    for (const fake::Draw& d : mEngine.mRenderer.mDraws) EXPECT_EQ(d.color, 0x4DFFFFFFu);
  }
}

TEST_F(SymbolsTest, HintBoxHeightComesFromTheLineCount) {
  for (int lines : {0, 1, 3}) {
    SCOPED_TRACE(lines);
    mEngine.mRenderer.mDraws.clear();
    // The height of 999 has no effect; lines * 16 + 5 gives 5, 21 and 53 for the three cases.
    mSymbols->DrawHintBox(50, 60, 100, 999, lines);
    int H = lines * 16 + 5;
    auto fill = mEngine.mRenderer.Of(fake::Draw::kColorTriangles);
    ASSERT_EQ(fill.size(), 1u);
    // Point 2 is the bottom right corner, as in FillRect: x is 50 + 100 = 150.
    EXPECT_EQ(fill[0].points[2].y, float(60 + H));
    EXPECT_EQ(fill[0].points[2].x, 150.0f);
    EXPECT_EQ(uint32_t(fill[0].points[0].color), 0xFFFFFFB4u);
    auto lineDraws = mEngine.mRenderer.Of(fake::Draw::kLines);
    // Four lines of the frame, then eight of the shadow.
    ASSERT_EQ(lineDraws.size(), 4u + 8u);
    EXPECT_EQ(lineDraws[1].points[0].y, float(60 + H));  // bottom edge of the frame
    EXPECT_EQ(lineDraws[0].color, 0xFF000000u);
    // Shadow: 4 lines below and 4 to the right, grey at opacity 155.
    const fake::Draw& lastBottom = lineDraws[10];
    EXPECT_EQ(lastBottom.points[0].x, 54.0f);
    EXPECT_EQ(lastBottom.points[0].y, float(60 + H + 4));
    EXPECT_EQ(lastBottom.points[1].x, 154.0f);
    const fake::Draw& lastRight = lineDraws[11];
    EXPECT_EQ(lastRight.points[0].x, 154.0f);
    EXPECT_EQ(lastRight.points[0].y, 64.0f);
    EXPECT_EQ(lastRight.color, 0x9B646464u);
    // The shadow colour stays set on the renderer, so whatever draws next with the current colour
    // inherits it.
    EXPECT_EQ(mEngine.mRenderer.mColor, 0x9B646464u);
  }
}

TEST_F(SymbolsTest, PictureIsDrawnOpaqueAtItsSize) {
  mSymbols->DrawPicture(u"partb1.png", 7, 8);
  ASSERT_EQ(mEngine.mRenderer.mDraws.size(), 1u);
  const fake::Draw& d = mEngine.mRenderer.mDraws[0];
  EXPECT_EQ(d.color, 0xFFFFFFFFu);
  // The 15x20 image at (7, 8) ends at (22, 28).
  EXPECT_EQ((std::vector<int>{d.dest.left, d.dest.top, d.dest.right, d.dest.bottom}), (std::vector<int>{7, 8, 22, 28}));
  // After Release the textures are gone, and drawing a known name does nothing.
  mSymbols->Release();
  mEngine.mRenderer.mDraws.clear();
  mSymbols->DrawPicture(u"partb1.png", 7, 8);
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
  EXPECT_TRUE(mEngine.mRenderer.mLiveTextures.empty());
}

}  // namespace
