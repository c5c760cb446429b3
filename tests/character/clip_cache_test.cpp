// The clip cache over clip files in a temporary folder: one load per request,
// rows by name without regard to case, any number of variants, remembered
// misses, refused names, and handles that ReleaseAll leaves without a clip.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "character/clips/clip_cache.h"
#include "character/clips/clip_player.h"
#include "clip_fixture.h"
#include "platform/mrxcodec/mrxcodec.h"
#include "startmenu/sheet_fixture.h"

using namespace clip_test;
namespace fs = std::filesystem;

namespace {

class ClipCache : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(mModels);
    mCache.SetBaseFolder(mModels.string().c_str());
  }
  void Write(const clipfile::Clip& c) { sheet_test::WriteBytes(mModels / clipfile::FileName(c), clipfile::WriteClip(c)); }
  clipfile::Clip Clip(const std::string& name, const std::string& variant, const std::string& suffix = "",
                      int fps = 8) {
    return PatternClip(name, variant, suffix, 16, 16, 2, 12, 20, fps);
  }

  sheet_test::LogCapture mLog;
  sheet_test::TempDir mDir;
  fs::path mModels = mDir.Path() / "data" / "models";
  cClipCache mCache;
};

TEST_F(ClipCache, TheSameRequestIsServedFromMemory) {
  Write(Clip("anna", "waitstand"));
  ClipHandle a, b;
  const int slot = mCache.Acquire(a, "anna", "waitstand", "");
  ASSERT_GE(slot, 0);
  ASSERT_NE(a.GetClip(), nullptr);
  EXPECT_EQ(a.GetSlot(), slot);
  fs::remove(mModels / "annawaitstand.mrx");  // a second read would fail now
  EXPECT_EQ(mCache.Acquire(b, "anna", "waitstand", ""), slot);
  EXPECT_EQ(b.GetClip(), a.GetClip());
}

TEST_F(ClipCache, NamesVariantsAndSuffixesMatchWithoutRegardToCase) {
  Write(Clip("Anna", "WaitStand"));
  Write(Clip("anna", "gostand"));
  Write(Clip("hero", "waitstand", "Book"));
  Write(Clip("hero", "waitstand"));
  ClipHandle h1, h2, h3, h4, h5;
  const int s1 = mCache.Acquire(h1, "Anna", "waitstand", "");
  const int s2 = mCache.Acquire(h2, "anna", "gostand", "");
  const int s3 = mCache.Acquire(h3, "ANNA", "WAITSTAND", nullptr);
  ASSERT_GE(s1, 0);
  ASSERT_GE(s2, 0);
  EXPECT_EQ(s3, s1);
  EXPECT_EQ(h3.GetClip(), h1.GetClip());
  // One row holds both animations of the name.
  EXPECT_EQ(s1 / cClipCache::kVariantSlots, s2 / cClipCache::kVariantSlots);
  EXPECT_NE(s1, s2);
  // A suffix is part of the match, and an empty one matches only the empty one.
  const int s4 = mCache.Acquire(h4, "hero", "waitstand", "book");
  const int s5 = mCache.Acquire(h5, "hero", "waitstand", "");
  ASSERT_GE(s4, 0);
  ASSERT_GE(s5, 0);
  EXPECT_NE(s4, s5);
  EXPECT_STREQ(h4.GetClip()->GetSuffix(), "Book");
  EXPECT_STREQ(h5.GetClip()->GetSuffix(), "");
}

TEST_F(ClipCache, AFileWhoseHeaderNamesAnotherClipIsStillLoadedOnce) {
  // The request, not the header, decides the match.
  clipfile::Clip c = Clip("walker", "gostand");
  c.variant = "strolling";
  sheet_test::WriteBytes(mModels / "walkergostand.mrx", clipfile::WriteClip(c));
  ClipHandle a, b;
  const int slot = mCache.Acquire(a, "walker", "gostand", "");
  ASSERT_GE(slot, 0);
  EXPECT_STREQ(a.GetClip()->GetVariant(), "strolling");
  fs::remove(mModels / "walkergostand.mrx");
  EXPECT_EQ(mCache.Acquire(b, "walker", "gostand", ""), slot);
  EXPECT_EQ(b.GetClip(), a.GetClip());
}

TEST_F(ClipCache, SevenVariantsOfOneNameStayCachedAndDistinct) {
  const char* variants[] = {"waitstand", "gostand", "runstand", "takestand", "waitsitbench", "waitsittable", "sleeplaybed"};
  for (const char* v : variants) Write(Clip("boris", v));
  ClipHandle handles[7];
  std::set<int> slots;
  std::set<cClip*> clips;
  for (int i = 0; i < 7; ++i) {
    slots.insert(mCache.Acquire(handles[i], "boris", variants[i], ""));
    clips.insert(handles[i].GetClip());
  }
  EXPECT_EQ(slots.size(), 7u);
  EXPECT_EQ(clips.size(), 7u);
  EXPECT_EQ(slots.count(-1), 0u);
  // The first is still the same clip, alive and whole, and asking again reads nothing.
  for (const char* v : variants) fs::remove(mModels / (std::string("boris") + v + ".mrx"));
  for (int i = 0; i < 7; ++i) {
    ClipHandle again;
    EXPECT_EQ(mCache.Acquire(again, "boris", variants[i], ""), handles[i].GetSlot());
    EXPECT_EQ(again.GetClip(), handles[i].GetClip());
    EXPECT_STREQ(handles[i].GetClip()->GetVariant(), variants[i]);
  }
}

TEST_F(ClipCache, MissingClipsTakeNoRowAndAreNotReadAgainUntilReleaseAll) {
  ClipHandle h;
  for (int i = 0; i < 150; ++i) EXPECT_EQ(mCache.Acquire(h, ("nobody" + std::to_string(i)).c_str(), "waitstand", ""), -1);
  EXPECT_EQ(h.GetClip(), nullptr);
  Write(Clip("doc", "waitstand"));
  EXPECT_GE(mCache.Acquire(h, "doc", "waitstand", ""), 0);

  // A miss is remembered: the file that appears later is not looked for.
  ClipHandle late;
  EXPECT_EQ(mCache.Acquire(late, "walker", "gostand", ""), -1);
  Write(Clip("walker", "gostand"));
  EXPECT_EQ(mCache.Acquire(late, "walker", "gostand", ""), -1);
  mCache.ReleaseAll();
  EXPECT_GE(mCache.Acquire(late, "walker", "gostand", ""), 0);
}

TEST_F(ClipCache, A141stNameFindsNoRow) {
  for (int i = 0; i <= cClipCache::kRows; ++i) Write(Clip("p" + std::to_string(i), "waitstand"));
  ClipHandle h;
  for (int i = 0; i < cClipCache::kRows; ++i)
    ASSERT_GE(mCache.Acquire(h, ("p" + std::to_string(i)).c_str(), "waitstand", ""), 0) << i;
  EXPECT_EQ(mCache.Acquire(h, ("p" + std::to_string(cClipCache::kRows)).c_str(), "waitstand", ""), -1);
  // The handle keeps what it held.
  EXPECT_STREQ(h.GetClip()->GetName(), ("p" + std::to_string(cClipCache::kRows - 1)).c_str());
}

TEST_F(ClipCache, ReleaseAllEmptiesEveryHandleAndPlayerAndTheNextRequestReadsTheFileAgain) {
  Write(Clip("anna", "gostand", "", 8));
  ClipHandle h;
  ASSERT_GE(mCache.Acquire(h, "anna", "gostand", ""), 0);
  cClipPlayer player;
  player.SetClip(&h, true);
  ASSERT_TRUE(player.HasClip());
  ASSERT_TRUE(player.Advance());

  mCache.ReleaseAll();
  EXPECT_EQ(h.GetClip(), nullptr);
  EXPECT_EQ(h.GetSlot(), -1);
  // Nothing of the freed clip is touched (the address checker would stop the test).
  EXPECT_FALSE(player.HasClip());
  EXPECT_FALSE(player.Advance());
  EXPECT_FALSE(player.SetSequence(3));
  player.SetClip(&h, false);
  EXPECT_FALSE(player.HasClip());

  Write(Clip("anna", "gostand", "", 12));
  ASSERT_GE(mCache.Acquire(h, "anna", "gostand", ""), 0);
  EXPECT_EQ(h.GetClip()->GetFps(), 12);
  player.SetClip(&h, false);
  EXPECT_TRUE(player.HasClip());
  EXPECT_DOUBLE_EQ(player.GetFrameTime(), 1.0 / 12);
}

TEST_F(ClipCache, NamesFromTextAreLimitedToPlainFileNameCharacters) {
  // A clip where a path outside the folder would lead.
  fs::create_directories(mDir.Path() / "data");
  sheet_test::WriteBytes(mDir.Path() / "data" / "xwaitstand.mrx", clipfile::WriteClip(Clip("x", "waitstand")));
  Write(Clip("anna", "waitstand"));
  ClipHandle h;
  ASSERT_GE(mCache.Acquire(h, "anna", "waitstand", ""), 0);
  cClip* held = h.GetClip();
  struct Case {
    const char* name;
    const char* variant;
    const char* suffix;
  } cases[] = {
      {"../x", "waitstand", ""},   {"anna", "/../waitstand", ""}, {"anna", "waitstand", "../b"},
      {"an.na", "waitstand", ""},  {"anna\x01", "waitstand", ""}, {"", "annawaitstand", ""},
      {"anna waitstand", "", ""},  {"anna", "waitstand", "\\x"},  {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "waitstand", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mCache.Acquire(h, c.name, c.variant, c.suffix), -1) << c.name << "|" << c.variant << "|" << c.suffix;
    EXPECT_EQ(h.GetClip(), held);
  }
  EXPECT_EQ(mLog.Count(XmlText("cClipCache::LoadClip - refused clip name")), int(std::size(cases)));
  // The control character is not written to the log as it is.
  EXPECT_EQ(mLog.Text().find('\x01'), std::string::npos);
}

TEST_F(ClipCache, ABrokenFileIsRefusedWithItsPathInTheLog) {
  std::string bytes = clipfile::WriteClip(Clip("doc", "gostand"));
  bytes[8 + 97] = 0;  // the header's frames per second
  sheet_test::WriteBytes(mModels / "docgostand.mrx", bytes);
  ClipHandle h;
  EXPECT_EQ(mCache.Acquire(h, "doc", "gostand", ""), -1);
  EXPECT_EQ(mLog.Count(XmlText("Zel::Parser: Corrupted stream header -> Invalid frame rate")), 2);
  EXPECT_EQ(mLog.Count(XmlText("cClipCache::LoadClip - invalid clip file " + (mModels / "docgostand.mrx").string())), 1);
  // Missing files are the caller's to report.
  EXPECT_EQ(mCache.Acquire(h, "doc", "runstand", ""), -1);
  EXPECT_EQ(mLog.Count(XmlText("docrunstand")), 0);
}

TEST_F(ClipCache, AFileBrokenInItsSecondHalfStillGivesItsFirstEightDirections) {
  clipfile::Clip c = Clip("walker", "gostand");
  std::string bytes = clipfile::WriteClip(c);
  // Cut the file inside sequence 12's frames: the whole parse fails, the
  // parse of directions 0..7 succeeds.
  const std::string head = clipfile::WriteClip(clipfile::Clip{c.name, c.variant, c.suffix, 16, 8,
                                                              {c.sequences.begin(), c.sequences.begin() + 12}});
  bytes.resize(head.size() + 30);
  sheet_test::WriteBytes(mModels / "walkergostand.mrx", bytes);
  ClipHandle h;
  ASSERT_GE(mCache.Acquire(h, "walker", "gostand", ""), 0);
  // The header's sixteen directions, of which the first eight have frames.
  EXPECT_EQ(h.GetClip()->GetMask(), 0xFFFF);
  EXPECT_NE(h.GetClip()->GetSequence(7)->GetCodeStream(), nullptr);
  EXPECT_EQ(h.GetClip()->GetSequence(8)->GetCodeStream(), nullptr);
}

TEST(ClipCacheLifetime, TheCodecIsOpenWhileAnyCacheExists) {
  auto count = [] {
    const int n = Zel::InitDecoder();
    Zel::CloseDecoder();
    return n - 1;
  };
  EXPECT_EQ(count(), 0);
  {
    cClipCache a;
    EXPECT_EQ(count(), 1);
    {
      cClipCache b;
      EXPECT_EQ(count(), 1);
    }
    EXPECT_EQ(count(), 1);
  }
  EXPECT_EQ(count(), 0);
}

}  // namespace
