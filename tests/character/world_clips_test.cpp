// The world's clips as the game finds them under data/models: every person's
// animations, the costume, item and level clips; each file parses with 16
// directions, names itself as its file does and decodes every frame; the clip
// maker makes them again byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "character/clips/clip.h"
#include "character/clips/clip_cache.h"
#include "character/clips/clip_parser.h"
#include "character/clips/clip_player.h"
#include "platform/mrxcodec/mrxcodec.h"
#include "platform/text/text.h"
#include "startmenu/sheet_fixture.h"

namespace fs = std::filesystem;

namespace {

// The environment variable names the folder that holds data/models; without it the current folder
// is used.
std::string Runtime() {
  const char* dir = std::getenv("VELMORA_RUNTIME_DIR");
  return dir ? dir : fs::current_path().string();
}

std::vector<fs::path> WorldClips() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(fs::path(Runtime()) / "data" / "models"))
    if (e.path().extension() == ".mrx") out.push_back(e.path());
  // A directory is listed in no fixed order, so sorting makes the files come up in the same order
  // on every run.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(WorldClips, EveryFileParsesWithSixteenDirectionsAndDecodesEveryFrame) {
  const std::vector<fs::path> files = WorldClips();
  ASSERT_FALSE(files.empty());
  // Room for 256 x 256 pixels of four bytes each. The 1024 given to the decoder is the length of
  // one row in bytes, 256 * 4, and must change together with the width used in the pixel test.
  std::vector<uint32_t> buffer(256 * 256);
  for (const fs::path& p : files) {
    SCOPED_TRACE(p.filename().string());
    const std::string bytes = sheet_test::ReadBytes(p);
    std::unique_ptr<cClip> clip(
        Zel::Parser::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), 16));
    ASSERT_NE(clip, nullptr);
    // One bit for each of the 16 directions, all of them set.
    EXPECT_EQ(clip->GetMask(), 0xFFFF);
    EXPECT_GT(clip->GetFps(), 0);
    // The name is joined from its three parts and put in lower case: "hero", "waitstand" and
    // "Book" give herowaitstandbook.mrx.
    EXPECT_EQ(txt::ToLower(std::string(clip->GetName()) + clip->GetVariant() + clip->GetSuffix()) + ".mrx",
              p.filename().string());
    for (int d = 0; d < 16; ++d) {
      const ClipSequence* s = clip->GetSequence(d);
      ASSERT_GT(s->GetFrameCount(), 0);
      for (int f = 0; f < s->GetFrameCount(); ++f) {
        const ClipRect r = s->GetRect(f);
        ASSERT_EQ(Zel::DecodeFrame(s->GetCodeStream(), buffer.data(), 1024, f), 0) << d << "/" << f;
        // Something is drawn in every frame, and the pivot lies in its box.
        bool visible = false;
        for (int y = 0; y < r.height && !visible; ++y)
          for (int x = 0; x < r.width && !visible; ++x) visible = (buffer[size_t(y) * 256 + x] >> 24) != 0;
        EXPECT_TRUE(visible) << d << "/" << f;
        EXPECT_LT(s->GetPivot(f).x, r.width);
        EXPECT_LT(s->GetPivot(f).y, r.height);
      }
    }
  }
}

TEST(WorldClips, EveryPersonHasTheAnimationsThePersonsAsk) {
  const std::map<std::string, std::vector<std::string>> persons = {
      {"hero", {"runstand"}}, {"heroine", {"runstand"}}, {"anna", {}}, {"boris", {}}, {"doc", {}}, {"walker", {}}};
  const std::vector<std::string> everyone = {"waitstand", "gostand", "takestand", "waitsitbench", "waitsittable",
                                             "sleeplaybed"};
  cClipCache cache;
  // The base folder below is a relative path, so the process has to stand in the runtime folder
  // before the first clip is asked for.
  ASSERT_EQ(chdir(Runtime().c_str()), 0);
  cache.SetBaseFolder(".\\data\\models");  // as the game state sets it
  for (const auto& [name, extra] : persons) {
    std::vector<std::string> variants = everyone;
    variants.insert(variants.end(), extra.begin(), extra.end());
    for (const std::string& v : variants) {
      ClipHandle h;
      EXPECT_GE(cache.Acquire(h, name.c_str(), v.c_str(), ""), 0) << name << v;
    }
  }
  // Only the heroes run; the others fall back to walking.
  ClipHandle h;
  // -1 is the answer for a clip that does not exist, while a result of zero or more means the
  // handle can be used.
  EXPECT_EQ(cache.Acquire(h, "anna", "runstand", ""), -1);
  // The costume, the item and the level animation.
  for (auto [name, variant, suffix] : {std::tuple{"annabikini", "waitstand", ""}, std::tuple{"annabikini", "gostand", ""},
                                       std::tuple{"hero", "waitstand", "Book"}, std::tuple{"heroine", "waitstand", "Book"},
                                       std::tuple{"fountain", "loop", ""}})
    EXPECT_GE(cache.Acquire(h, name, variant, suffix), 0) << name << variant << suffix;
}

TEST(WorldClips, TheDoctorsWalkCarriesStepSoundsAndOthersDoNot) {
  cClipCache cache;
  cache.SetBaseFolder((Runtime() + "/data/models").c_str());
  auto soundFrames = [&](const char* name, const char* variant) {
    ClipHandle h;
    EXPECT_GE(cache.Acquire(h, name, variant, ""), 0);
    std::set<int> frames;
    // A failed Acquire is reported but does not end the function, so the loop also asks whether
    // there is a clip before it reads one.
    for (int d = 0; d < 16 && h.GetClip(); ++d) {
      const ClipSequence* s = h.GetClip()->GetSequence(d);
      for (int f = 0; f < s->GetFrameCount(); ++f)
        if (s->GetSoundAt(f) >= 0) frames.insert(d * 100 + f);
    }
    return frames;
  };
  // The keys are d * 100 + f, so frame 5 of direction 3 becomes 305 and equal frames of different
  // directions stay apart as long as a direction has fewer than 100. Two steps in 16 directions
  // make 32 keys.
  const std::set<int> doc = soundFrames("doc", "gostand");
  // Two steps a walking loop in every direction.
  EXPECT_EQ(doc.size(), 32u);
  EXPECT_TRUE(soundFrames("anna", "gostand").empty());
  EXPECT_TRUE(soundFrames("hero", "gostand").empty());
}

TEST(WorldClips, ALoopPlaysEveryFrameAtItsRate) {
  cClipCache cache;
  cache.SetBaseFolder((Runtime() + "/data/models").c_str());
  ClipHandle h;
  ASSERT_GE(cache.Acquire(h, "fountain", "loop", ""), 0);
  cClipPlayer player;
  player.SetClip(&h, true);
  const int n = player.GetFrameCount();
  ASSERT_GT(n, 1);
  // Two full rounds are played, so the step from the last frame back to 0 is seen twice. With n =
  // 8, for example, the eighth advance gives 8 % 8 = 0.
  for (int i = 1; i <= 2 * n; ++i) {
    ASSERT_TRUE(player.Advance());
    EXPECT_EQ(player.GetFrame(), i % n);
  }
  EXPECT_FALSE(player.IsFinished());
}

TEST(WorldClips, TheClipMakerMakesThemAgainByteForByte) {
  // The process id keeps runs at the same time apart, and clearing the folder first removes what
  // an earlier process with the same id may have left.
  const fs::path tmp = fs::temp_directory_path() / ("velmora_clips_again_" + std::to_string(getpid()));
  fs::remove_all(tmp);
  int compared = 0;
  for (const auto& e : fs::directory_iterator(fs::path(WORLD_SOURCE_DIR) / "data" / "models")) {
    if (e.path().extension() != ".clip") continue;
    // Leak detection is switched off for the tool, because a leak report would change its exit
    // code and look like a failed conversion. The quotes keep paths with spaces in one piece for
    // the shell.
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + WORLD_CLIPMAKER + "' '" +
                            e.path().string() + "' '" + tmp.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  for (const auto& e : fs::directory_iterator(tmp)) {
    EXPECT_EQ(sheet_test::ReadBytes(e.path()),
              sheet_test::ReadBytes(fs::path(Runtime()) / "data" / "models" / e.path().filename()))
        << e.path().filename();
    ++compared;
  }
  // The loop looks only at files the maker has written. Comparing the counts also catches a clip
  // in the runtime folder that has no source.
  EXPECT_EQ(compared, int(WorldClips().size()));
  fs::remove_all(tmp);
}

}  // namespace
