// The built world (data/ and config.cfg next to the program), read through the
// game's own readers: archives, CSV tables, property files and sprite-sheet
// descriptors; and every picture, sound and table that start-up, the cursor,
// the loading screens and the start menu name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/files/archive.h"
#include "app/files/csv_table.h"
#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "app/files/property_file.h"
#include "app/shell/config.h"
#include "app/shell/vocabulary.h"
#include "character/character_movement.h"
#include "gamedata/game_data.h"
#include "gui/page_descriptor.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"
#include "scene/level_file.h"
#include "scene/load_list.h"
#include "world/decode.h"

namespace fs = std::filesystem;
using worldtest::Picture;

namespace {

const int kWidths[3] = {1024, 1280, 1440};
const int kHeights[3] = {768, 1024, 900};

// The folder that holds the program, data/ and config.cfg.
std::string Runtime() {
  const char* dir = std::getenv("VELMORA_RUNTIME_DIR");
  return dir ? dir : fs::current_path().string();
}
std::string At(const std::string& rel) { return (fs::path(Runtime()) / rel).string(); }

class World : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(chdir(Runtime().c_str()), 0); }
};

// Data rows of a table as the game's loaders walk it: `skip` heading rows,
// comment rows (';', and '-' where the loader says so) left out, '*' ends.
template <class Table>
std::vector<std::vector<typename Table::String>> DataRows(Table& t, int skip, bool dashIsComment = false) {
  std::vector<std::vector<typename Table::String>> rows;
  bool more = t.IsValid();
  for (int i = 0; i < skip && more; ++i) more = t.NextRow();
  for (; more; more = t.NextRow()) {
    const auto& first = t.GetCell(0);
    if (!first.empty() && first[0] == '*') break;
    if (t.IsCommentRow() || (!first.empty() && (first[0] == ';' || (dashIsComment && first[0] == '-')))) continue;
    std::vector<typename Table::String> row;
    for (int c = 0; c < t.GetColumnCount(); ++c) row.push_back(t.GetCell(c));
    rows.push_back(row);
  }
  return rows;
}

std::string Narrow(const std::u16string& s) { return txt::Utf16ToUtf8(s); }

// A whole sheet: its descriptor and the images by lower-cased name.
struct Sheet {
  cPageDescriptor descriptor;
  std::map<std::string, int> images;
};

bool LoadSheet(const std::string& folder, Sheet& s) {
  std::vector<uint8_t> bytes = worldtest::ReadBytes(At(folder + "/descriptor.xml"));
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xFE) return false;
  // As the game reads it: the units after the first one.
  std::u16string text = txt::DecodeUtf16LE(bytes.data(), bytes.size());
  if (!s.descriptor.Read(text.c_str(), int32_t(text.size()))) return false;
  for (int i = 0; i < s.descriptor.GetImageCount(); ++i) {
    s.images[txt::ToLower(Narrow(s.descriptor.GetImageName(i)))] = i;
    const char16_t* alias = s.descriptor.GetImageAlias(i);
    if (alias && *alias) s.images[txt::ToLower(Narrow(alias))] = i;
  }
  return true;
}

// Every page decodes and every part of every image lies on its page.
void CheckPages(const std::string& folder, const Sheet& s) {
  std::vector<Picture> pages(size_t(s.descriptor.GetPageCount()));
  for (int p = 0; p < s.descriptor.GetPageCount(); ++p)
    ASSERT_TRUE(worldtest::DecodePicture(At(folder + "/" + Narrow(s.descriptor.PageFileName(p))), pages[size_t(p)]))
        << folder << " page " << p;
  for (int i = 0; i < s.descriptor.GetImageCount(); ++i) {
    for (int k = 0; k < s.descriptor.GetPartCount(i); ++k) {
      int32_t x, y, w, h;
      ASSERT_TRUE(s.descriptor.GetPartRect(i, k, x, y, w, h));
      int page = s.descriptor.GetPartPage(i, k);
      ASSERT_GE(page, 0);
      ASSERT_LT(page, s.descriptor.GetPageCount());
      EXPECT_GE(x, 0);
      EXPECT_GE(y, 0);
      EXPECT_LE(x + w, pages[size_t(page)].width) << Narrow(s.descriptor.GetImageName(i));
      EXPECT_LE(y + h, pages[size_t(page)].height) << Narrow(s.descriptor.GetImageName(i));
    }
  }
}

}  // namespace

TEST_F(World, ArchivesHoldTheirTablesAndMatchTheLooseCopies) {
  struct Case {
    const char* archive;
    const char* folder;
    std::vector<std::string> entries;
  } cases[] = {
      {"data/language.pkg", "data/language",
       {"characters_name.csv", "eng/credits.txt", "ger/credits.txt", "gui_vocabular.csv", "intro1_eng.csv",
        "intro1_ger.csv", "items_description.csv", "news_vocabular.csv", "plan_vocabular.csv", "quests.csv",
        "quests_help.csv", "scene_names.csv", "sms_vocabular.csv", "speech_word.csv"}},
      {"data/debug_info.pkg", "data/debug_info", {"debug_flags_rus.csv", "debug_items_rus.csv"}},
      {"data/csv_files.pkg", "data/csv_files",
       {"animated_instances.csv", "center.csv", "characters.csv", "countries.csv", "exit.csv", "experiment.csv", "find_place_after_jump.csv",
        "find_place_in_scene.csv", "game_setup.csv", "items.csv", "klad.csv", "light.csv", "light_point.csv", "no_visible.csv",
        "path.csv", "places.csv", "quest_flags.csv", "termine.csv", "vip_places.csv"}},
      {"data/new_plans.pkg", "data/new_plans",
       {"all_plans.csv", "london/anna__london.csv", "london/boris__london.csv", "london/doc__london.csv",
        "london/walker__london.csv", "protagonist.csv", "studies_and_job.csv", "week2/anna__week2.csv"}},
      {"data/dialog/speech.pkg", "data/dialog",
       {"speech/anna.csv", "speech/boris.csv", "speech/dialog.csv", "speech/doc.csv", "speech/hero.csv",
        "speech/monch.csv", "speech/news.csv", "speech/walker.csv"}},
      {"data/sound/music.pkg", "data/sound", {"music.csv"}},
      {"data/sound/sound.pkg", "data/sound", {"sound.csv"}},
  };
  for (const Case& c : cases) {
    cArchive archive;
    ASSERT_TRUE(archive.Open(txt::Utf8ToUtf16(c.archive))) << c.archive << ": " << Narrow(archive.GetError());
    std::vector<std::string> names;
    for (const std::u16string& n : archive.GetEntryNames()) names.push_back(Narrow(n));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.entries) << c.archive;
    for (const std::string& e : c.entries) {
      iFile* f = archive.OpenEntry(txt::Utf8ToUtf16(e));
      ASSERT_NE(f, nullptr) << c.archive << " " << e;
      std::vector<uint8_t> inside(GetFileData(f), GetFileData(f) + f->GetSize());
      EXPECT_EQ(inside, worldtest::ReadBytes(At(std::string(c.folder) + "/" + e))) << c.archive << " " << e;
      archive.CloseEntry(f);
    }
  }
}

TEST_F(World, InterfaceTextsFillEveryLanguageColumn) {
  // From the archive and from the loose copy alike.
  for (bool packed : {true, false}) {
    cCsvTableW t;
    ASSERT_TRUE(packed ? t.LoadPacked(u"data/language.pkg", u"gui_vocabular.csv")
                       : t.Load(u"data/language/gui_vocabular.csv"));
    auto rows = DataRows(t, 1);
    ASSERT_EQ(rows.size(), 213u) << "one row for each interface text";
    int german = 0;
    for (size_t n = 0; n < rows.size(); ++n) {
      ASSERT_GE(rows[n].size(), 10u);
      EXPECT_EQ(txt::ParseInt(rows[n][0]), int(n)) << "the world tags each row with its number";
      // Columns 2 to 9: rus, eng/usa, esp, fra, ger, por, bul, tur.
      for (int col = 2; col <= 9; ++col) {
        EXPECT_FALSE(rows[n][size_t(col)].empty()) << "text " << n << " column " << col;
        EXPECT_NE(rows[n][size_t(col)], u"-") << "text " << n << " column " << col;
        EXPECT_LT(rows[n][size_t(col)].size(), 512u) << "text " << n;
      }
      german += rows[n][6] != rows[n][3];
    }
    EXPECT_GT(german, 150) << "the German column is German";
    // The start menu's five entries are five different words.
    std::set<std::u16string> menu;
    for (int n : {52, 53, 54, 55, 164}) menu.insert(rows[size_t(n)][3]);
    EXPECT_EQ(menu.size(), 5u);
  }
}

TEST_F(World, TheGamesVocabularyLoaderFindsATextInEveryLanguage) {
  const char16_t* codes[] = {u"rus", u"eng", u"usa", u"esp", u"fra", u"ger", u"por", u"bul", u"tur"};
  std::map<std::u16string, std::u16string> startEntry;
  for (const char16_t* code : codes) {
    LoadVocabularies(code);
    for (int n = 0; n < kGuiTextCount; ++n) EXPECT_NE(gGuiText[n][0], u'\0') << Narrow(code) << " text " << n;
    startEntry[code] = gGuiText[52];
    ASSERT_FALSE(gPlanText.empty()) << Narrow(code);
    // The plan table has no Portuguese column: Portuguese reads the English texts.
    for (const auto& [key, text] : gPlanText) EXPECT_FALSE(text.empty()) << Narrow(code) << " " << Narrow(key);
  }
  EXPECT_EQ(startEntry[u"usa"], startEntry[u"eng"]);
  EXPECT_NE(startEntry[u"ger"], startEntry[u"eng"]);
}

TEST_F(World, TheGamesLogoLoaderFindsTheLogos) {
  cGameData& data = GetGameData();
  data.LoadLogos();
  ASSERT_GE(data.mLogoCount, 1);
  for (int i = 0; i < data.mLogoCount; ++i) {
    Picture pic;
    EXPECT_TRUE(worldtest::DecodePicture(At("data/logos/" + Narrow(data.mLogoNames[size_t(i)])), pic)) << i;
    EXPECT_GT(data.mLogoFadeInStep[size_t(i)], 0.0);
    EXPECT_GT(data.mLogoFadeOutStep[size_t(i)], 0.0);
    EXPECT_GE(data.mLogoHold[size_t(i)], 0.0);
  }
}

TEST_F(World, PlanTextsFillEveryLanguageColumn) {
  cCsvTableW t;
  ASSERT_TRUE(t.LoadPacked(u"data/language.pkg", u"plan_vocabular.csv"));
  auto rows = DataRows(t, 1);
  ASSERT_FALSE(rows.empty());
  std::set<std::u16string> keys;
  for (const auto& row : rows) {
    ASSERT_GE(row.size(), 8u);
    for (int col = 1; col <= 7; ++col) EXPECT_FALSE(row[size_t(col)].empty()) << Narrow(row[0]);
    EXPECT_TRUE(keys.insert(row[0]).second) << "key twice: " << Narrow(row[0]);
  }
}

TEST_F(World, CreditsFitTheCreditsScreen) {
  struct Case {
    bool packed;
    const char16_t* archive;
    const char16_t* entry;
  } cases[] = {
      {true, u"data/language.pkg", u"eng/credits.txt"},
      {true, u"data/language.pkg", u"ger/credits.txt"},
      {false, nullptr, u"data/language/credits.txt"},
  };
  for (const Case& c : cases) {
    iFile* f = c.packed ? GetFileManager().OpenPackedFile(c.archive, c.entry) : GetFileManager().OpenFile(c.entry);
    ASSERT_NE(f, nullptr) << Narrow(c.entry);
    PropertyFile p;
    EXPECT_TRUE(p.LoadText(f));
    GetFileManager().CloseFile(f);
    std::u16string text = p.GetString(u"CREDITS");
    // The screen cuts the text at line feeds into at most 256 lines of 255
    // characters, from a copy of 4096 units, and drops what follows the last
    // line feed.
    EXPECT_LT(text.size(), 4096u) << Narrow(c.entry);
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\n") << Narrow(c.entry);
    int lines = 0;
    size_t start = 0;
    std::u16string previous;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u'\n') continue;
      EXPECT_LT(i - start, 256u) << Narrow(c.entry) << " line " << lines;
      std::u16string line = text.substr(start, i - start);
      if (!line.empty() && line.back() == u'\r') line.pop_back();
      // A line that begins with a blank is drawn in the right-hand column of
      // the row above; that row must hold a left-hand entry of its own, or the
      // two would be drawn over each other (or above the first row).
      if (!line.empty() && line[0] == u' ') {
        EXPECT_TRUE(!previous.empty() && previous[0] != u' ')
            << Narrow(c.entry) << " line " << lines << ": " << Narrow(line);
      }
      previous = line;
      start = i + 1;
      ++lines;
    }
    EXPECT_GE(lines, 5);
    EXPECT_LE(lines, 256);
  }
}

TEST_F(World, ConfigurationHoldsEverySettingInTheWrittenForm) {
  PropertyFile p;
  ASSERT_TRUE(p.Load(GetFileManager().OpenFile(u"config.cfg")));
  const char16_t* keys[] = {u"character_code", u"day",   u"debug",        u"examen",       u"hour",
                            u"intro",          u"language", u"localisation", u"min",       u"month",
                            u"music volume",   u"mute",  u"screen mode",  u"sound volume", u"speech volume",
                            u"startlevel",     u"weekday", u"x resolution", u"y resolution"};
  EXPECT_EQ(p.GetValues().size(), std::size(keys));
  for (const char16_t* k : keys) EXPECT_TRUE(p.Find(k)) << Narrow(k);
  EXPECT_EQ(p.GetString(u"LANGUAGE"), u"eng");
  EXPECT_EQ(p.GetInt(u"X RESOLUTION", 0), 1024);
  EXPECT_EQ(p.GetInt(u"Y RESOLUTION", 0), 768);
  EXPECT_EQ(p.GetInt(u"screen mode", -1), 0);
  EXPECT_EQ(p.GetInt(u"mute", -1), 0);
  EXPECT_GT(p.GetInt(u"StartLevel", 0), 0);
  for (const char16_t* v : {u"music volume", u"sound volume", u"speech volume"}) {
    EXPECT_GT(p.GetFloat(v, -1), 0.0f);
    EXPECT_LE(p.GetFloat(v, -1), 1.0f);
  }
  struct Range {
    const char16_t* key;
    int lo, hi;
  } ranges[] = {{u"min", 0, 59}, {u"hour", 0, 23}, {u"day", 1, 31}, {u"month", 1, 12}, {u"weekday", 1, 7}};
  for (const Range& r : ranges) {
    EXPECT_GE(p.GetInt(r.key, -1), r.lo) << Narrow(r.key);
    EXPECT_LE(p.GetInt(r.key, -1), r.hi) << Narrow(r.key);
  }
  // The shipped file is byte for byte what the game writes for these settings.
  fs::path dir = fs::temp_directory_path() / ("velmora_world_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::u16string path = txt::Utf8ToUtf16((dir / "config.cfg").string());
  ASSERT_TRUE(p.Save(path, true));
  EXPECT_EQ(worldtest::ReadBytes((dir / "config.cfg").string()), worldtest::ReadBytes(At("config.cfg")));
  fs::remove_all(dir);
}

TEST_F(World, CountriesGiveEveryJourneyItsPoints) {
  cCsvTable t;
  ASSERT_TRUE(t.LoadPacked(u"data/csv_files.pkg", u"countries.csv"));
  std::map<std::pair<int, std::string>, std::pair<int, int>> points;
  for (const auto& row : DataRows(t, 0, true))
    points[{txt::ParseInt(row[0]), row[3]}] = {txt::ParseInt(row[1]), txt::ParseInt(row[2])};
  const char* countries[] = {"london", "usa", "japan", "germany", "egypet", "mexico"};
  for (int s = 0; s < 3; ++s) {
    for (const char* c : countries) {
      auto it = points.find({kWidths[s], c});
      ASSERT_NE(it, points.end()) << kWidths[s] << " " << c;
      // The trail dot (25 x 25) and the pin (35 x 34) go there, inside the map.
      EXPECT_GE(it->second.first, 0);
      EXPECT_GE(it->second.second, 0);
      EXPECT_LE(it->second.first + 35, kWidths[s]) << c;
      EXPECT_LE(it->second.second + 34, kHeights[s]) << c;
    }
    // Every journey is at least one step of 22 pixels long on one axis.
    const auto& home = points[{kWidths[s], "london"}];
    for (const char* c : countries) {
      if (std::string(c) == "london") continue;
      const auto& there = points[{kWidths[s], c}];
      int steps = std::max(std::abs(home.first - there.first) / 22, std::abs(home.second - there.second) / 22);
      EXPECT_GE(steps, 1) << kWidths[s] << " london - " << c;
    }
  }
}

TEST_F(World, LogosAreListedWithTheirTiming) {
  cCsvTableW t;
  ASSERT_TRUE(t.Load(u"data/logos/list.csv"));
  auto rows = DataRows(t, 1);
  ASSERT_GE(rows.size(), 1u);
  ASSERT_LE(rows.size(), 5u);
  for (const auto& row : rows) {
    Picture pic;
    EXPECT_TRUE(worldtest::DecodePicture(At("data/logos/" + Narrow(row[0])), pic)) << Narrow(row[0]);
    EXPECT_GT(txt::ParseDouble(row[1]), 0.0);
    EXPECT_GE(txt::ParseDouble(row[2]), 0.0);
    EXPECT_GT(txt::ParseDouble(row[3]), 0.0);
  }
}

TEST_F(World, EveryPictureOfStartUpAndTheStartMenuIsThere) {
  struct Case {
    std::string path;
    int minW, minH;  // the part of the picture the game draws
    bool exact;      // a full-screen picture of exactly that size
  };
  std::vector<Case> cases = {
      {"data/gui/menu/images/menu_start.dds", 339, 277, false},
      {"data/gui/menu/images/main1.dds", 1024, 768, true},
      {"data/gui/menu/images/main2.dds", 1280, 1024, true},
      {"data/gui/menu/images/main3.dds", 1440, 900, true},
      {"data/gui/images/menu_loading_logo.dds", 788, 303, false},
      {"data/gui/images/menu_loading_balken1.dds", 659, 63, false},
      {"data/gui/images/menu_loading_balken2.dds", 659, 63, false},
      {"data/gui/images/point1.png", 35, 34, false},
      {"data/gui/images/point2.png", 25, 25, false},
  };
  for (int s = 0; s < 3; ++s) {
    std::string w = std::to_string(kWidths[s]);
    cases.push_back({"data/gui/menu/images/quor" + w + ".dds", kWidths[s], kHeights[s], true});
    cases.push_back({"data/gui/images/first" + w + ".dds", kWidths[s], kHeights[s], true});
    cases.push_back({"data/gui/images/map" + w + ".dds", kWidths[s], kHeights[s], true});
  }
  for (const Case& c : cases) {
    Picture pic;
    ASSERT_TRUE(worldtest::DecodePicture(At(c.path), pic)) << c.path;
    EXPECT_GE(pic.width, c.minW) << c.path;
    EXPECT_GE(pic.height, c.minH) << c.path;
    if (c.exact) {
      EXPECT_EQ(pic.width, c.minW) << c.path;
      EXPECT_EQ(pic.height, c.minH) << c.path;
    }
    // Something is drawn in the part the game shows.
    int seen = 0;
    for (int y = 0; y < c.minH; y += 7)
      for (int x = 0; x < c.minW; x += 7) seen += pic.At(x, y)[3] > 0;
    EXPECT_GT(seen, 0) << c.path;
  }
}

TEST_F(World, LoadingPictureSheetHoldsItsPicture) {
  Sheet s;
  ASSERT_TRUE(LoadSheet("data/gui/menu/images", s));
  EXPECT_TRUE(s.images.count("loading_pictos.tga"));
  CheckPages("data/gui/menu/images", s);
}

TEST_F(World, CursorHasAFrameSetAndHotSpotForEveryKind) {
  Sheet s;
  ASSERT_TRUE(LoadSheet("data/gui/cursor", s));
  CheckPages("data/gui/cursor", s);

  cCsvTable t;
  ASSERT_TRUE(t.Load(u"data/gui/cursor/cursor.csv"));
  std::vector<std::pair<int, int>> hot;
  for (const auto& row : DataRows(t, 1)) {
    EXPECT_EQ(txt::ParseInt(row[0]), int(hot.size())) << "the world numbers the rows by their index";
    hot.push_back({txt::ParseInt(row[1]), txt::ParseInt(row[2])});
  }
  ASSERT_GE(hot.size(), 36u);

  // The kinds the game selects, with the hot-spot index it gives each (-1:
  // the kind is only compared, never selected with an index).
  struct Kind {
    const char* name;
    int hotSpot;
  } kinds[] = {
      {"standard", 1},         {"ausrufe", 3},           {"frage", 3},             {"goto", 6},
      {"no_go", 7},            {"use", 8},               {"broom", 8},             {"kanne", 8},
      {"reiniger", 8},         {"select", 10},           {"closed", 11},           {"open_key", 13},
      {"scroll_left", 16},     {"scroll_right", 17},     {"scroll_up", 18},        {"scroll_down", 19},
      {"scroll_left_up", 20},  {"scroll_right_up", 21},  {"scroll_left_down", 22}, {"scroll_right_down", 23},
      {"goto_7", 24},          {"goto_9", 25},           {"goto_1", 26},           {"goto_3", 27},
      {"to_left", 28},         {"to_right", 29},         {"eye", 30},              {"shovel", 33},
      {"hand", 34},            {"spray", 35},            {"speak", -1},            {"lips", -1},
  };
  for (const Kind& k : kinds) {
    // Frames 0000, 0001, ... without a gap: the cursor wraps at the first missing one.
    int frames = 0;
    while (s.images.count(txt::Format("%s%04d.png", k.name, frames))) ++frames;
    ASSERT_GE(frames, 1) << k.name;
    for (int f = frames + 1; f < frames + 20; ++f)
      EXPECT_FALSE(s.images.count(txt::Format("%s%04d.png", k.name, f))) << k.name << " frame " << f;
    if (k.hotSpot < 0) continue;
    const PageImage* img = s.descriptor.Image(s.images[txt::Format("%s0000.png", k.name)]);
    ASSERT_NE(img, nullptr);
    auto [hx, hy] = hot[size_t(k.hotSpot)];
    EXPECT_GE(hx, 0) << k.name;
    EXPECT_GE(hy, 0) << k.name;
    EXPECT_LT(hx, img->width) << k.name;
    EXPECT_LT(hy, img->height) << k.name;
  }
  // The wait animation shows ga0000 to ga0005; the exit arrows go by direction.
  for (int f = 0; f < 6; ++f) EXPECT_TRUE(s.images.count(txt::Format("ga%04d.png", f))) << f;
  for (const char* arrow : {"raum_51.png", "raum_53.png", "raum_57.png", "raum_59.png"})
    EXPECT_TRUE(s.images.count(arrow)) << arrow;
}

TEST_F(World, TheGameDataLoadsEveryTableWithRowsForEveryScene) {
  const std::set<int> scenes = {101, 102, 103, 158, 202};
  const std::set<int> persons = {3, 4, 5, 6, 129, 130};
  for (const char16_t* language : {u"eng", u"ger", u"ita"}) {
    SCOPED_TRACE(Narrow(language));
    const std::u16string before = GetConfig().mLanguage;
    GetConfig().mLanguage = language;
    auto g = std::make_unique<cGameData>();
    for (auto load : {&cGameData::LoadCountries, &cGameData::LoadStudiesAndJobs, &cGameData::LoadExits,
                      &cGameData::LoadPaths, &cGameData::LoadScenePlaces, &cGameData::LoadJumpPlaces,
                      &cGameData::LoadCenters, &cGameData::LoadVipPlaces, &cGameData::LoadLights,
                      &cGameData::LoadExperiments, &cGameData::LoadTreasures, &cGameData::LoadAppointments,
                      &cGameData::LoadQuestHelp, &cGameData::LoadLightPoints, &cGameData::LoadPlaces,
                      &cGameData::LoadHiddenAreas, &cGameData::LoadNewsVocabulary, &cGameData::LoadSmsVocabulary,
                      &cGameData::LoadSpeechWords, &cGameData::LoadQuestFlags, &cGameData::LoadMusicTable,
                      &cGameData::LoadSceneNames, &cGameData::LoadDialogs, &cGameData::LoadNewsDialogs,
                      &cGameData::LoadSounds})
      (g.get()->*load)();
    GetConfig().mLanguage = before;
    for (size_t n : {g->mCountries.size(), g->mStudiesAndJobs.size(), g->mExits.size(), g->mPaths.size(),
                     g->mScenePlaces.size(), g->mJumpPlaces.size(), g->mCenters.size(), g->mVipPlaces.size(),
                     g->mLights.size(), g->mExperiments.size(), g->mTreasures.size(), g->mAppointments.size(),
                     g->mQuestHelp.size(), g->mLightPoints.size(), g->mPlaces.size(), g->mHiddenAreas.size(),
                     g->mNewsTexts.size(), g->mSmsTexts.size(), g->mSpeechWords.size(), g->mQuestFlags.size(),
                     g->mMusicTable.size(), g->mSceneNames.size(), g->mDialogs.size(), g->mNewsDialogs.size(),
                     g->mSounds.size()})
      EXPECT_GT(n, 0u);

    // Every scene has a name, a middle, a place to enter, music and an exit; exits lead to world scenes.
    for (int scene : scenes) {
      EXPECT_FALSE(g->GetSceneName(scene).empty()) << scene;
      g->mCurrentScene = scene;
      auto has = [scene](const auto& table) {
        return std::any_of(table.begin(), table.end(), [scene](const auto& r) { return r.mScene == scene; });
      };
      EXPECT_TRUE(has(g->mCenters)) << scene;
      EXPECT_TRUE(has(g->mScenePlaces)) << scene;
      EXPECT_TRUE(has(g->mMusicTable)) << scene;
      EXPECT_TRUE(std::any_of(g->mExits.begin(), g->mExits.end(), [scene](const ExitRecord& e) { return e.mSet == scene; }))
          << scene;
    }
    for (const ExitRecord& e : g->mExits) {
      EXPECT_TRUE(scenes.count(e.mSet) && scenes.count(e.mTarget)) << e.mSet << " -> " << e.mTarget;
      // The way back is known to the jump table.
      EXPECT_TRUE(std::any_of(g->mJumpPlaces.begin(), g->mJumpPlaces.end(), [&](const JumpPlaceRecord& j) {
        return j.mSceneLeft == e.mSet && j.mSceneEntered == e.mTarget;
      })) << e.mSet << " -> " << e.mTarget;
    }
    for (const PathRecord& p : g->mPaths) {
      EXPECT_TRUE(scenes.count(p.mFrom) && scenes.count(p.mTo) && scenes.count(p.mNext)) << p.mFrom << " " << p.mTo;
    }
    for (const VipPlaceRecord& v : g->mVipPlaces) {
      EXPECT_TRUE(scenes.count(v.mScene)) << v.mName;
      EXPECT_TRUE(v.mUser == "-" || v.mUser == "anna" || v.mUser == "boris" || v.mUser == "doc") << v.mName;
      // A place sound is a sound of sound.csv.
      if (v.mKind != "k" && v.mNumber != 0) {
        EXPECT_FALSE(g->GetSoundName(v.mNumber).empty()) << v.mName;
      }
    }
    for (const PlaceRecord& p : g->mPlaces) {
      EXPECT_TRUE(scenes.count(p.mScene)) << p.mName;
      EXPECT_GT(p.mExtraCount, 0) << p.mName;
    }
    // Messages bound to a place are listed at a vip place of the world.
    ASSERT_FALSE(g->mSmsList.empty());
    for (const SmsListRecord& r : g->mSmsList) EXPECT_TRUE(scenes.count(r.mScene)) << r.mPlace;
    for (const SmsTextRecord& t : g->mSmsTexts) EXPECT_FALSE(t.mText.empty()) << t.mId;
    // Conversation lines: a speaker of the world, an end mark of 0 or 1, and a link
    // to the end, to news or to a line that exists (of the person or of "all").
    const std::set<std::string> speakers = {"anna", "boris", "doc", "walker", "protagonist", "all"};
    auto lineExists = [&](const std::string& person, const std::string& id) {
      return std::any_of(g->mDialogs.begin(), g->mDialogs.end(), [&](const DialogRecord& r) {
        const std::string rowId = Narrow(r.mText2);
        return (Narrow(r.mText1) == person || Narrow(r.mText1) == "all") && rowId.substr(0, rowId.find("__")) == id;
      });
    };
    for (const DialogRecord& d : g->mDialogs) {
      const std::string id = Narrow(d.mText2), link = Narrow(d.mText3);
      EXPECT_TRUE(speakers.count(Narrow(d.mText1))) << id;
      EXPECT_TRUE(d.mNumber1 == 0 || d.mNumber1 == 1) << id;
      EXPECT_FALSE(d.mLanguageText.empty()) << id;
      if (link == "END") continue;
      const size_t slash = link.find('/');
      ASSERT_NE(slash, std::string::npos) << id << " -> " << link;
      if (link.substr(slash + 1) == "news") continue;
      EXPECT_TRUE(lineExists(link.substr(0, slash), link.substr(slash + 1))) << id << " -> " << link;
    }
    for (const DialogRecord& d : g->mNewsDialogs) {
      EXPECT_TRUE(d.mNumber1 == 0 || persons.count(d.mNumber1));
      EXPECT_FALSE(d.mLanguageText.empty());
    }
    for (const StudyRecord& s : g->mStudiesAndJobs) {
      EXPECT_TRUE(scenes.count(s.mNumber)) << s.mName;
      EXPECT_GT(s.mDuration, 0) << s.mName;
    }
    EXPECT_GE(g->FindStudyByNameAndScience("study", 1), 0);
    for (const QuestFlagRecord& q : g->mQuestFlags) {
      if (q.mStartQuest != "-") {
        EXPECT_FALSE(g->GetQuestHelp(txt::Utf8ToUtf16(q.mStartQuest)).empty()) << q.mFlag;
      }
      if (q.mUpdateQuest != "-") {
        EXPECT_FALSE(g->GetQuestHelp(txt::Utf8ToUtf16(q.mUpdateText)).empty()) << q.mFlag;
      }
    }
    for (const SpeechWordRecord& w : g->mSpeechWords) EXPECT_FALSE(w.mText.empty()) << Narrow(w.mWord);
    for (const NewsTextRecord& n : g->mNewsTexts) EXPECT_FALSE(n.mText.empty()) << Narrow(n.mKey);
    // The day music of the courtyard and the fountain's sound by day.
    g->mCurrentScene = 101;
    auto none = [](const std::string&) { return false; };
    GetGameClock().SetDate(9, 3, 1, 8, 0);
    EXPECT_EQ(g->GetSceneMusic(none), "campus");
    GetGameClock().SetDate(9, 3, 1, 23, 0);
    EXPECT_EQ(g->GetSceneMusic(none), "night");
    g->mCurrentScene = 202;
    EXPECT_EQ(g->GetSceneMusic(none), "airport");
    EXPECT_EQ(g->GetSceneMusic([](const std::string& f) { return f == "hero_japan"; }), "abroad");
    g->mCurrentScene = 101;
    g->CollectPlaceSounds([](const std::string& f) { return f == "day"; });
    EXPECT_EQ(g->FindPlaceSound(27, 29), 3);  // at the fountain place's point
    EXPECT_EQ(g->GetSoundName(0), "click");  // the start menu's button sound
  }
}

TEST_F(World, MusicAndEffectsArePlayable) {
  cCsvTable music;
  ASSERT_TRUE(music.LoadPacked(u"data/sound/music.pkg", u"music.csv"));
  auto rows = DataRows(music, 0, true);
  ASSERT_FALSE(rows.empty());
  std::set<std::string> stems = {"start", "707"};  // the start menu's and the journeys' music
  for (const auto& row : rows) {
    ASSERT_GE(row.size(), 8u);
    if (row[1] != "-") stems.insert(row[1]);
  }
  for (const std::string& stem : stems) {
    worldtest::Ogg ogg;
    ASSERT_TRUE(worldtest::DecodeOgg(worldtest::ReadBytes(At("data/sound/music/" + stem + ".ogg")), ogg)) << stem;
    EXPECT_GT(ogg.samples.size(), size_t(ogg.rate) * 5) << stem;
  }

  // Every row of sound.csv is a sound: it has no heading and no comment.
  cCsvTable sounds;
  ASSERT_TRUE(sounds.LoadPacked(u"data/sound/sound.pkg", u"sound.csv"));
  std::set<int> ids;
  bool more = true;
  for (; more; more = sounds.NextRow()) {
    std::string id = sounds.GetCell(0);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(id.find_first_not_of("0123456789") == std::string::npos) << "not a sound: " << id;
    EXPECT_TRUE(ids.insert(sounds.GetInt(0)).second) << "id twice: " << id;
    worldtest::Wav wav;
    ASSERT_TRUE(worldtest::DecodeWav(worldtest::ReadBytes(At("data/sound/wav/" + sounds.GetCell(1) + ".wav")), wav))
        << sounds.GetCell(1);
    EXPECT_GT(wav.samples.size(), 0u);
  }
  for (int played : {0, 2, 3, 4, 5, 6, 8, 9, 13, 14, 22, 28}) EXPECT_TRUE(ids.count(played)) << "sound " << played;
}

TEST_F(World, RecipesGiveTheSameBytesAgain) {
  // Each tool run again on its world source writes exactly the built files.
  struct Case {
    const char* tool;
    const char* source;
    const char* folder;
    std::vector<std::string> files;
  } cases[] = {
      {WORLD_PICMAKER, "data/logos/logos.pic", "data/logos", {"velmora_team.png", "quillonu_engine.png"}},
      {WORLD_SHEETMAKER, "data/gui/cursor/cursor.sheet", "data/gui/cursor", {"descriptor.xml", "page0.png"}},
      {WORLD_SOUNDMAKER, "data/sound/music/music.snd", "data/sound/music", {"start.ogg", "campus.ogg", "abroad.ogg"}},
      {WORLD_PICMAKER, "data/gui/menu/images/menu.pic", "data/gui/menu/images",
       {"quor1024.dds", "quor1440.dds", "menu_start.dds", "main2.dds"}},
      {WORLD_SHEETMAKER, "data/gui/menu/images/loading.sheet", "data/gui/menu/images", {"descriptor.xml", "page0.tga"}},
      {WORLD_SOUNDMAKER, "data/sound/wav/effects.snd", "data/sound/wav", {"click.wav", "step_heavy.wav"}},
      {WORLD_PICMAKER, "data/graphics/s101.pic", "data/graphics", {"s101floor002.dds", "s101fount003.dds"}},
      {WORLD_LEVELMAKER, "data/scene/101/level101.lvl", "data/scene/101", {"level101.db", "load_list_101"}},
      {WORLD_LEVELMAKER, "data/scene/202/level202.lvl", "data/scene/202", {"level202.db", "load_list_202"}},
      {WORLD_VIDEOMAKER, "data/video/intro.vid", "data/video", {"intro.mkv"}},
  };
  const std::string src = WORLD_SOURCE_DIR;
  fs::path tmp = fs::temp_directory_path() / ("velmora_world_again_" + std::to_string(getpid()));
  for (const Case& c : cases) {
    fs::remove_all(tmp);
    std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + c.tool + "' '" + src + "/" + c.source + "' '" +
                      tmp.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const std::string& f : c.files)
      EXPECT_EQ(worldtest::ReadBytes((tmp / f).string()), worldtest::ReadBytes(At(std::string(c.folder) + "/" + f)))
          << c.source << ": " << f;
  }
  fs::remove_all(tmp);
}

TEST_F(World, ArchivesPackedAgainGiveTheSameBytes) {
  // The packer run again on the loose copies writes exactly the built archive.
  struct Case {
    const char* archive;
    const char* folder;
    std::vector<std::string> entries;
  } cases[] = {
      {"data/language.pkg", "data/language",
       {"gui_vocabular.csv", "plan_vocabular.csv", "eng/credits.txt", "ger/credits.txt", "intro1_eng.csv",
        "intro1_ger.csv", "characters_name.csv", "items_description.csv", "scene_names.csv", "quests_help.csv",
        "news_vocabular.csv", "sms_vocabular.csv", "speech_word.csv", "quests.csv"}},
      {"data/debug_info.pkg", "data/debug_info", {"debug_flags_rus.csv", "debug_items_rus.csv"}},
      {"data/csv_files.pkg", "data/csv_files",
       {"countries.csv", "exit.csv", "find_place_in_scene.csv", "find_place_after_jump.csv", "center.csv",
        "no_visible.csv", "path.csv", "light.csv", "light_point.csv", "experiment.csv", "klad.csv", "termine.csv",
        "vip_places.csv", "places.csv", "quest_flags.csv", "animated_instances.csv", "characters.csv", "items.csv", "game_setup.csv"}},
      {"data/new_plans.pkg", "data/new_plans",
       {"all_plans.csv", "london/anna__london.csv", "london/boris__london.csv", "london/doc__london.csv",
        "london/walker__london.csv", "protagonist.csv", "studies_and_job.csv", "week2/anna__week2.csv"}},
      {"data/dialog/speech.pkg", "data/dialog",
       {"speech/dialog.csv", "speech/news.csv", "speech/monch.csv", "speech/anna.csv", "speech/boris.csv",
        "speech/doc.csv", "speech/walker.csv", "speech/hero.csv"}},
      {"data/sound/sound.pkg", "data/sound", {"sound.csv"}},
  };
  fs::path tmp = fs::temp_directory_path() / ("velmora_world_pack_" + std::to_string(getpid()));
  for (const Case& c : cases) {
    fs::remove_all(tmp);
    for (const std::string& e : c.entries) {
      fs::create_directories((tmp / "stage" / e).parent_path());
      fs::copy_file(At(std::string(c.folder) + "/" + e), tmp / "stage" / e);
    }
    std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + WORLD_PKGTOOL + "' pack '" +
                      (tmp / "stage").string() + "' '" + (tmp / "again.pkg").string() + "' --compress --encipher";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<uint8_t> again = worldtest::ReadBytes((tmp / "again.pkg").string());
    ASSERT_FALSE(again.empty()) << c.archive;
    EXPECT_EQ(again, worldtest::ReadBytes(At(c.archive))) << c.archive;
  }
  fs::remove_all(tmp);
}

namespace {

// Every scene of the world: its level file (in scene.pkg and loose) is accepted
// by the game's level reader, every piece names an image of its image-group
// list, and every image is there loose and in the scene's picture archive.
TEST_F(World, EverySceneHasALevelAndItsPictures) {
  for (int scene : {101, 102, 103, 158, 202}) {
    SCOPED_TRACE(scene);
    const std::string n = std::to_string(scene);
    const std::string loose = "data/scene/" + n + "/" + Scene::LevelFileName(scene);
    const std::vector<uint8_t> bytes = worldtest::ReadBytes(At(loose));
    cArchive scenes;
    ASSERT_TRUE(scenes.Open(u"data/scene.pkg"));
    iFile* packed = scenes.OpenEntry(txt::Utf8ToUtf16(n + "/" + Scene::LevelFileName(scene)));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(GetFileData(packed), GetFileData(packed) + packed->GetSize()), bytes);
    scenes.CloseEntry(packed);

    Scene::LevelData level;
    Scene::LevelReport report;
    ASSERT_TRUE(Scene::ReadLevelBytes(bytes.data(), bytes.size(), level, report)) << report.mError;
    EXPECT_TRUE(report.mWarnings.empty());
    const Scene::MapHeader& h = level.mHeader;
    // The view has room on the largest screens (1440 wide, 1024 high).
    EXPECT_GE((h.mRight + h.mBottom) - (h.mLeft + h.mTop), 2 * (1024 / 40) + 4);
    EXPECT_GE((h.mRight - h.mBottom) - (h.mLeft - h.mTop), 1440 / 40);

    const std::vector<uint8_t> listBytes = worldtest::ReadBytes(At("data/scene/" + n + "/load_list_" + n));
    const Scene::LoadList list = Scene::ParseLoadList(std::string(listBytes.begin(), listBytes.end()));
    EXPECT_TRUE(list.mSkipped.empty());
    ASSERT_FALSE(list.mGroups.empty());
    for (const Scene::TileInfo& piece : level.mInfos) EXPECT_LT(piece.mImageId, uint32_t(list.mTotal));

    cArchive pictures;
    ASSERT_TRUE(pictures.Open(txt::Utf8ToUtf16("data/graphics/" + n + ".pkg")));
    for (const Scene::LoadListEntry& g : list.mGroups) {
      // Pictures of a scene carry its number, so the one loose folder never mixes scenes.
      EXPECT_EQ(g.mName.rfind("s" + n, 0), 0u) << g.mName;
      for (int i = 0; i < g.mCount; ++i) {
        const std::string file = Scene::ImageFileName(g, i);
        EXPECT_TRUE(fs::exists(At("data/graphics/" + file))) << file;
        iFile* f = pictures.OpenEntry(txt::Utf8ToUtf16(n + "/" + file));
        EXPECT_NE(f, nullptr) << file;
        if (f) pictures.CloseEntry(f);
      }
    }
  }
}

}  // namespace

TEST_F(World, SystemMenuSheetsHoldEveryPictureTheirMenusDraw) {
  struct Case {
    std::string folder;
    std::vector<std::string> names;
  } cases[] = {
      {"data/gui/interface/menu/menu_filedialog",
       {"menu_save_load.png", "menu_save_load2.png", "menu_border.png", "menu_border2.png", "menu_button_off.png",
        "menu_button_over.png"}},
      {"data/gui/interface/menu/menu_options",
       {"menu_settings.png", "menu_settings2.png", "menu_balken.png", "arrow_left.png", "arrow_left_over.png",
        "arrow_right.png", "arrow_right_over.png", "on_off.png", "on_on.png", "off_off.png", "off_on.png",
        "menu_button_off.png", "menu_button_over.png"}},
      {"data/gui/interface/menu/menu_sure", {"menu_text.png", "menu_button.png", "menu_button_over.png"}},
      {"data/gui/interface/menu/menu_main", {"menu_game.png"}},
      {"data/gui/interface/menu/menu_f1", {"menu.png", "menu_button_off.png", "menu_button_over.png"}},
      {"data/gui/interface/menu/menu_intro", {}},
      // The intro draws its pictures by names without extension.
      {"data/gui/interface/menu/menu_p_1024", {"quor1024", "intro1024", "intro1024_mask"}},
      {"data/gui/interface/menu/menu_p_1280", {"quor1280", "intro1280", "intro1280_mask"}},
      {"data/gui/interface/menu/menu_p_1440", {"quor1440", "intro1440", "intro1440_mask"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    Sheet s;
    ASSERT_TRUE(LoadSheet(c.folder, s));
    for (const std::string& name : c.names) EXPECT_TRUE(s.images.count(name)) << name;
    CheckPages(c.folder, s);
  }
  // The intro's pictures cover the screen they are made for.
  Sheet intro;
  ASSERT_TRUE(LoadSheet("data/gui/interface/menu/menu_p_1440", intro));
  const PageImage* picture = intro.descriptor.Image(intro.images.at("intro1440"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 1440);
  EXPECT_EQ(picture->height, 900);
  // The dialog's list, buttons and name field lie inside its panel.
  Sheet dialog;
  ASSERT_TRUE(LoadSheet("data/gui/interface/menu/menu_filedialog", dialog));
  const PageImage* panel = dialog.descriptor.Image(dialog.images.at("menu_save_load.png"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->width, 530);
  EXPECT_EQ(panel->height, 402);
  EXPECT_EQ(dialog.descriptor.Image(dialog.images.at("menu_button_off.png"))->width, 133);
}

TEST_F(World, IntroTextsAndDeveloperListsReadAsTheMenusReadThem) {
  for (const char16_t* name : {u"intro1_eng.csv", u"intro1_ger.csv"}) {
    SCOPED_TRACE(Narrow(name));
    cCsvTableW table;
    ASSERT_TRUE(table.LoadPacked(u"data/language.pkg", name));
    auto rows = DataRows(table, 1);
    ASSERT_GE(rows.size(), 3u);
    for (const auto& row : rows) EXPECT_GT(row[0].size(), 5u);
  }
  cCsvTableW flags;
  ASSERT_TRUE(flags.LoadPacked(u"data/debug_info.pkg", u"debug_flags_rus.csv"));
  bool menuRender = false;
  for (const auto& row : DataRows(flags, 1)) {
    ASSERT_EQ(row.size(), 3u);
    if (row[0] == u"menu_render") menuRender = row[2] == u"1";
    else EXPECT_EQ(row[2], u"0") << Narrow(row[0]) << " is no preset of a new game";
  }
  EXPECT_TRUE(menuRender) << "every new game draws its menus";
  cCsvTableW items;
  ASSERT_TRUE(items.LoadPacked(u"data/debug_info.pkg", u"debug_items_rus.csv"));
  auto itemRows = DataRows(items, 1);
  ASSERT_FALSE(itemRows.empty());
  for (const auto& row : itemRows) EXPECT_GT(txt::ParseInt(std::u16string_view(row[0])), 0);
  worldtest::Ogg ogg;
  ASSERT_TRUE(worldtest::DecodeOgg(worldtest::ReadBytes(At("data/sound/music/intro.ogg")), ogg));
  EXPECT_GT(ogg.samples.size(), size_t(ogg.rate) * 20);
}

namespace {

// A scene's level as the view and the persons meet it: the view bounds and
// which cells a person may stand on.
struct SceneCells {
  Scene::MapHeader header;
  std::vector<bool> walkable;  // width x height, row order

  // The view can bring the cell well onto the screen: inside the bounds' band
  // of x + y and x - y (the view's top-left cell moves within them, the
  // screen reaching 2 x (height div 40) + 4 rows below it), two cells in from
  // each edge, so the cell and what stands on it are seen whole.
  bool InReach(int x, int y) const {
    const Scene::MapHeader& h = header;
    return x >= 0 && y >= 0 && x < int(h.mWidth) && y < int(h.mHeight) && x + y >= h.mLeft + h.mTop + 2 &&
           x + y <= h.mRight + h.mBottom - 6 && x - y >= h.mLeft - h.mTop + 2 && x - y <= h.mRight - h.mBottom - 2;
  }
  bool Walkable(int x, int y) const {
    return x >= 0 && y >= 0 && x < int(header.mWidth) && y < int(header.mHeight) &&
           walkable[size_t(y) * header.mWidth + size_t(x)];
  }
  // Some cell of the rectangle (both corners inside) passes the test.
  template <class Test>
  bool AnyIn(int x1, int y1, int x2, int y2, Test test) const {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
        if (test(x, y)) return true;
    return false;
  }
  bool AnyInReach(int x1, int y1, int x2, int y2) const {
    return AnyIn(x1, y1, x2, y2, [this](int x, int y) { return InReach(x, y); });
  }
  bool AnyToStandOn(int x1, int y1, int x2, int y2) const {
    return AnyIn(x1, y1, x2, y2, [this](int x, int y) { return InReach(x, y) && Walkable(x, y); });
  }
};

}  // namespace

// Every cell a table of the world names in a scene is one the player can see:
// exits with their arrows, where the hero and the persons enter, the places
// and seats, the middle the view rests on and the lights; and a person is
// put only where it may stand.
TEST_F(World, EveryCellTheTablesNameLiesWhereTheViewReaches) {
  std::map<int, SceneCells> scenes;
  for (int scene : {101, 102, 103, 158, 202}) {
    const std::string n = std::to_string(scene);
    const std::vector<uint8_t> bytes = worldtest::ReadBytes(At("data/scene/" + n + "/" + Scene::LevelFileName(scene)));
    Scene::LevelData level;
    Scene::LevelReport report;
    ASSERT_TRUE(Scene::ReadLevelBytes(bytes.data(), bytes.size(), level, report)) << report.mError;
    SceneCells& cells = scenes[scene];
    cells.header = level.mHeader;
    for (uint32_t bottom : level.mCells)
      cells.walkable.push_back(bottom != Scene::kNoIndex && level.mTiles[bottom].mWalk != 0);
  }
  auto g = std::make_unique<cGameData>();
  for (auto load : {&cGameData::LoadExits, &cGameData::LoadScenePlaces, &cGameData::LoadJumpPlaces,
                    &cGameData::LoadCenters, &cGameData::LoadVipPlaces, &cGameData::LoadLightPoints,
                    &cGameData::LoadPlaces, &cGameData::LoadTreasures})
    (g.get()->*load)();

  for (const ExitRecord& e : g->mExits) {
    SCOPED_TRACE(testing::Message() << "exit " << e.mSet << " -> " << e.mTarget);
    const SceneCells& from = scenes.at(e.mSet);
    EXPECT_TRUE(from.AnyToStandOn(e.mLeft, e.mTop, e.mRight, e.mBottom)) << "the exit's cells";
    EXPECT_TRUE(from.InReach(e.mExitX, e.mExitY)) << "the arrow at " << e.mExitX << ", " << e.mExitY;
    const SceneCells& to = scenes.at(e.mTarget);
    EXPECT_TRUE(to.InReach(e.mEntryX, e.mEntryY) && to.Walkable(e.mEntryX, e.mEntryY))
        << "the entry at " << e.mEntryX << ", " << e.mEntryY;
  }
  for (const JumpPlaceRecord& j : g->mJumpPlaces) {
    SCOPED_TRACE(testing::Message() << "arrival " << j.mSceneLeft << " -> " << j.mSceneEntered);
    const SceneCells& to = scenes.at(j.mSceneEntered);
    EXPECT_TRUE(to.AnyToStandOn(j.mX1, j.mY1, j.mX2, j.mY2)) << "the arrival area";
    EXPECT_TRUE(to.InReach(j.mHeroX, j.mHeroY) && to.Walkable(j.mHeroX, j.mHeroY))
        << "the hero at " << j.mHeroX << ", " << j.mHeroY;
  }
  for (const ScenePlaceRecord& p : g->mScenePlaces) {
    SCOPED_TRACE(testing::Message() << "persons entering " << p.mScene << " (uid " << p.mUid << ")");
    const SceneCells& in = scenes.at(p.mScene);
    // A rectangle with a zero corner is one cell.
    const int x2 = p.mX2 > 0 ? int(p.mX2) : int(p.mX1), y2 = p.mY2 > 0 ? int(p.mY2) : int(p.mY1);
    EXPECT_TRUE(in.AnyToStandOn(int(p.mX1), int(p.mY1), x2, y2));
  }
  for (const CenterRecord& c : g->mCenters) {
    SCOPED_TRACE(testing::Message() << "middle of " << c.mScene);
    EXPECT_TRUE(scenes.at(c.mScene).InReach((c.mLeft + c.mRight) / 2, (c.mTop + c.mBottom) / 2));
  }
  for (const VipPlaceRecord& v : g->mVipPlaces) {
    SCOPED_TRACE(v.mName);
    const SceneCells& in = scenes.at(v.mScene);
    EXPECT_TRUE(in.InReach(int(v.mPointX), int(v.mPointY))) << "the point " << v.mPointX << ", " << v.mPointY;
    EXPECT_TRUE(in.AnyInReach(v.mLeft, v.mTop, v.mRight, v.mBottom)) << "the area";
  }
  for (const PlaceRecord& p : g->mPlaces) {
    SCOPED_TRACE(p.mName);
    const SceneCells& in = scenes.at(p.mScene);
    if (p.mType == "r") {
      EXPECT_TRUE(in.AnyToStandOn(p.mLeft, p.mTop, p.mRight, p.mBottom)) << "the area";
    } else {
      for (size_t i = 0; i < p.mPointsX.size(); ++i)
        EXPECT_TRUE(in.InReach(p.mPointsX[i], p.mPointsY[i]) && in.Walkable(p.mPointsX[i], p.mPointsY[i]))
            << "the point " << p.mPointsX[i] << ", " << p.mPointsY[i];
    }
  }
  for (const LightPointRecord& l : g->mLightPoints) {
    if (!scenes.count(l.mScene)) continue;  // the fixed table's unused rows
    EXPECT_TRUE(scenes.at(l.mScene).InReach(l.mX, l.mY)) << "light in " << l.mScene << " at " << l.mX << ", " << l.mY;
  }
  for (const TreasureRecord& t : g->mTreasures)
    EXPECT_TRUE(scenes.at(t.mScene).InReach(t.mX, t.mY)) << t.mText;
}

namespace {

// The objects of a scene's level by cell, each named by the kind its picture
// group carries (group "s102desk" holds the lecture hall's desks: kind
// "desk"), and which cells a person may stand on. The object of a cell's
// bottom tile is drawn before the persons on the cell, those stacked on it
// after them (over them).
struct SceneObjects {
  int width = 0, height = 0;
  std::vector<std::set<std::string>> kinds;  // per cell, row order
  std::vector<std::string> under;            // per cell: the bottom tile's object, "" for none
  std::vector<bool> walkable;

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::set<std::string> At(int x, int y) const { return Inside(x, y) ? kinds[size_t(y) * size_t(width) + size_t(x)] : std::set<std::string>{}; }
  bool Walkable(int x, int y) const { return Inside(x, y) && walkable[size_t(y) * size_t(width) + size_t(x)]; }
  bool HoldsUnderPersons(int x, int y, const std::set<std::string>& wanted) const {
    return Inside(x, y) && wanted.count(under[size_t(y) * size_t(width) + size_t(x)]);
  }
  bool Holds(int x, int y, const std::set<std::string>& wanted) const {
    for (const std::string& k : At(x, y))
      if (wanted.count(k)) return true;
    return false;
  }
};

void ReadSceneObjects(int scene, SceneObjects& out) {
  const std::string n = std::to_string(scene);
  const std::vector<uint8_t> bytes = worldtest::ReadBytes(At("data/scene/" + n + "/" + Scene::LevelFileName(scene)));
  Scene::LevelData level;
  Scene::LevelReport report;
  ASSERT_TRUE(Scene::ReadLevelBytes(bytes.data(), bytes.size(), level, report)) << report.mError;
  const std::vector<uint8_t> listBytes = worldtest::ReadBytes(At("data/scene/" + n + "/load_list_" + n));
  const Scene::LoadList list = Scene::ParseLoadList(std::string(listBytes.begin(), listBytes.end()));
  auto kindOf = [&](uint32_t image) {
    for (const Scene::LoadListEntry& g : list.mGroups)
      if (int(image) >= g.mFirst && int(image) < g.mFirst + g.mCount) return g.mName.substr(1 + n.size());
    return std::string("?");
  };
  out.width = int(level.mHeader.mWidth);
  out.height = int(level.mHeader.mHeight);
  out.kinds.assign(size_t(out.width) * size_t(out.height), {});
  out.under.assign(out.kinds.size(), "");
  out.walkable.assign(out.kinds.size(), false);
  for (size_t c = 0; c < level.mCells.size(); ++c) {
    uint32_t t = level.mCells[c];
    out.walkable[c] = t != Scene::kNoIndex && level.mTiles[t].mWalk != 0;
    if (t != Scene::kNoIndex && level.mTiles[t].mObject != Scene::kNoIndex)
      out.under[c] = kindOf(level.mInfos[level.mTiles[t].mObject].mImageId);
    for (; t != Scene::kNoIndex; t = level.mTiles[t].mNext)
      if (level.mTiles[t].mObject != Scene::kNoIndex) out.kinds[c].insert(kindOf(level.mInfos[level.mTiles[t].mObject].mImageId));
  }
}

// The neighbour cells a person on (x, y) turned to direction d (of sixteen)
// looks at: those whose direction from it is d or one step beside it.
std::vector<std::pair<int, int>> Faced(int x, int y, int d) {
  std::vector<std::pair<int, int>> cells;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (!dx && !dy) continue;
      const int toward = DirectionFromVector(float(x + dx), float(y + dy), float(x), float(y));
      const int off = std::abs(toward - d) % 16;
      if (std::min(off, 16 - off) <= 1) cells.emplace_back(x + dx, y + dy);
    }
  return cells;
}

}  // namespace

// Where persons sit, stand at a counter or the hero uses something, the level
// has the picture for it: a person on a bench sits on a bench picture (the
// object of the cell's bottom tile, so that the person is drawn over it); one at
// a table faces a desk or table picture on the next cell along its direction
// (standing up, it steps back onto the cell behind, so that one is free); one
// at a counter, a lectern, a gate or a desk to use faces it. And every desk,
// table and counter picture belongs to such a place, so none stands apart.
TEST_F(World, EverySeatAndCounterPlaceStandsAtItsPicture) {
  const std::set<std::string> seats = {"bench", "seat"}, tables = {"desk", "table"};
  const std::set<std::string> used = {"desk", "table", "counter", "lectern", "gate", "bin",
                                      "board", "window", "map", "shed", "fount"};
  const std::set<std::string> serving = {"desk", "table", "counter"};
  std::map<int, SceneObjects> scenes;
  for (int scene : {101, 102, 103, 158, 202}) ASSERT_NO_FATAL_FAILURE(ReadSceneObjects(scene, scenes[scene]));
  auto g = std::make_unique<cGameData>();
  g->LoadVipPlaces();
  g->LoadPlaces();
  std::map<int, std::set<std::pair<int, int>>> served;

  // A person stands on (x, y) turned to d and faces a picture of one of the kinds.
  auto faces = [&](int scene, int x, int y, int d, const std::set<std::string>& kinds) {
    const SceneObjects& s = scenes.at(scene);
    EXPECT_TRUE(s.Walkable(x, y) && s.At(x, y).empty()) << "nobody can stand on " << x << ", " << y;
    bool found = false;
    for (auto [fx, fy] : Faced(x, y, d))
      if (s.Holds(fx, fy, kinds)) {
        served[scene].insert({fx, fy});
        found = true;
      }
    EXPECT_TRUE(found) << "nothing to face from " << x << ", " << y << " in direction " << d;
  };
  int checked = 0;
  for (const VipPlaceRecord& v : g->mVipPlaces) {
    if (!scenes.count(v.mScene)) continue;
    SCOPED_TRACE(v.mName);
    const SceneObjects& s = scenes.at(v.mScene);
    const int x = int(v.mPointX), y = int(v.mPointY), d = v.mDirection;
    if (v.mAnimation == "bench") {
      EXPECT_TRUE(s.HoldsUnderPersons(x, y, seats)) << "no bench under the persons at " << x << ", " << y;
      EXPECT_TRUE(s.Walkable(x, y)) << "the bench at " << x << ", " << y << " cannot be reached";
    } else if (v.mAnimation == "table") {
      if (d % 4 != 2) {
        ADD_FAILURE() << "a table place faces along an axis, not in direction " << d;
        continue;
      }
      const auto [fx, fy] = Faced(x, y, d).front();
      faces(v.mScene, x, y, d, tables);
      EXPECT_TRUE(s.Walkable(2 * x - fx, 2 * y - fy)) << "no room to stand up behind " << x << ", " << y;
    } else if (v.mKind == "u" || v.mKind == "z" || v.mKind == "o" || v.mKind == "p") {
      faces(v.mScene, x, y, d, used);
    } else {
      continue;
    }
    ++checked;
    for (int py = v.mTop; py <= v.mBottom; ++py)
      for (int px = v.mLeft; px <= v.mRight; ++px) served[v.mScene].insert({px, py});
  }
  // Queues: the first in the row (the place's own point) faces what it waits for.
  for (const PlaceRecord& p : g->mPlaces) {
    if (p.mType != "s" || !scenes.count(p.mScene)) continue;
    SCOPED_TRACE(p.mName);
    faces(p.mScene, p.mX, p.mY, p.mDirection, used);
    ++checked;
  }
  EXPECT_GE(checked, 10) << "the world's seats and counters were not read";

  for (auto& [scene, s] : scenes)
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (s.Holds(x, y, serving))
          EXPECT_TRUE(served[scene].count({x, y})) << "scene " << scene << ": the " << *s.At(x, y).begin() << " at "
                                                   << x << ", " << y << " belongs to no seat or counter";
}

// A click goes to the cell under the pointer: a use place answers wherever
// its picture shows, so its rectangle holds every cell an opaque pixel of the
// picture lies on, and no place before it in the table nor an open exit takes
// such a cell. Checked for the places the hero uses in the lecture hall, the
// cafe and the airport (the exam desk, the students' desks, the counters, the
// wash-up counter, the travel desk, the gate). The cell of a screen point follows the view's
// geometry: a point a pixels right of and b below a cell's anchor lies on
// cell (x + floor((a + 2b - 138) / 80), y + floor((2b - a - 58) / 80)).
TEST_F(World, EveryUsedPictureAnswersAClickWhereverItShows) {
  auto g = std::make_unique<cGameData>();
  g->LoadVipPlaces();
  g->LoadExits();
  struct Level {
    Scene::LevelData data;
    Scene::LoadList list;
  };
  std::map<int, Level> levels;
  for (int scene : {102, 103, 158}) {
    const std::string n = std::to_string(scene);
    const std::vector<uint8_t> bytes = worldtest::ReadBytes(At("data/scene/" + n + "/" + Scene::LevelFileName(scene)));
    Scene::LevelReport report;
    ASSERT_TRUE(Scene::ReadLevelBytes(bytes.data(), bytes.size(), levels[scene].data, report)) << report.mError;
    const std::vector<uint8_t> listBytes = worldtest::ReadBytes(At("data/scene/" + n + "/load_list_" + n));
    levels[scene].list = Scene::ParseLoadList(std::string(listBytes.begin(), listBytes.end()));
  }
  // The place a click on the cell finds: exits first, then the places in table order.
  auto taker = [&](int scene, int x, int y) -> std::string {
    for (const ExitRecord& e : g->mExits)
      if (e.mSet == scene && e.mFlag == "-" && x >= e.mLeft && x <= e.mRight && y >= e.mTop && y <= e.mBottom)
        return "the exit to " + std::to_string(e.mTarget);
    for (const VipPlaceRecord& v : g->mVipPlaces)
      if (v.mScene == scene && x >= v.mLeft && x <= v.mRight && y >= v.mTop && y <= v.mBottom) return v.mName;
    return "nothing";
  };
  std::set<std::string> checked;
  for (const VipPlaceRecord& v : g->mVipPlaces) {
    const bool used = (v.mKind == "z" || (v.mAnimation == "table" && v.mUser == "-")) && v.mScene != 101;
    if (!levels.count(v.mScene) || !used) continue;
    SCOPED_TRACE(v.mName);
    const Level& level = levels.at(v.mScene);
    const int width = int(level.data.mHeader.mWidth);
    int pixels = 0;
    // The picture straight ahead of the point (of the cells Faced gives, the
    // one nearest the place's direction).
    std::pair<int, int> ahead{-1, -1};
    int nearest = 16;
    for (auto [fx, fy] : Faced(int(v.mPointX), int(v.mPointY), v.mDirection)) {
      const int off = std::abs(DirectionFromVector(float(fx), float(fy), float(int(v.mPointX)), float(int(v.mPointY))) -
                               v.mDirection) % 16;
      if (std::min(off, 16 - off) < nearest) nearest = std::min(off, 16 - off), ahead = {fx, fy};
    }
    {
      const auto [ox, oy] = ahead;
      for (uint32_t t = level.data.mCells[size_t(oy) * size_t(width) + size_t(ox)]; t != Scene::kNoIndex;
           t = level.data.mTiles[t].mNext) {
        const Scene::MapTile& tile = level.data.mTiles[t];
        if (tile.mObject == Scene::kNoIndex) continue;
        const Scene::TileInfo& info = level.data.mInfos[tile.mObject];
        std::string file;
        for (const Scene::LoadListEntry& group : level.list.mGroups)
          if (int(info.mImageId) >= group.mFirst && int(info.mImageId) < group.mFirst + group.mCount)
            file = Scene::ImageFileName(group, int(info.mImageId) - group.mFirst);
        Picture picture;
        ASSERT_TRUE(worldtest::DecodePicture(At("data/graphics/" + file), picture)) << file;
        std::set<std::pair<int, int>> wrong;
        for (int j = info.mTop; j <= info.mBottom && j < picture.height; ++j)
          for (int i = info.mLeft; i <= info.mRight && i < picture.width; ++i) {
            if (picture.At(i, j)[3] < 128) continue;
            ++pixels;
            const double a = info.mOffsetX + (i - info.mLeft);
            const double b = info.mOffsetY + (j - info.mTop) - 49.0 * tile.mElevation;
            const int cx = ox + int(std::floor((a + 2 * b - 138) / 80)), cy = oy + int(std::floor((2 * b - a - 58) / 80));
            if (taker(v.mScene, cx, cy) != v.mName) wrong.insert({cx, cy});
          }
        for (auto [cx, cy] : wrong)
          ADD_FAILURE() << "the picture " << file << " on " << ox << ", " << oy << " shows on cell " << cx << ", " << cy
                        << ", where a click finds " << taker(v.mScene, cx, cy);
      }
    }
    EXPECT_GT(pixels, 500) << "no picture is faced from the place's point";
    checked.insert(v.mName);
  }
  for (const char* name : {"102_exam_desk", "102_desk_1", "103_travel_desk", "103_work", "158_gate"})
    EXPECT_TRUE(checked.count(name)) << name;
}

namespace {

// A script that defines one of its event functions twice runs only the last
// definition: the first is lost without a word (a merge that keeps both sides
// of a script does exactly this).
TEST_F(World, EveryScriptDefinesEachFunctionOnce) {
  int scripts = 0;
  for (const auto& entry : fs::recursive_directory_iterator(At("data/script"))) {
    if (entry.path().extension() != ".lua") continue;
    ++scripts;
    std::ifstream in(entry.path());
    std::map<std::string, int> firstLine;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      // Top-level definitions only: "function name(" at the start of a line.
      if (line.rfind("function ", 0) != 0) continue;
      const std::string name = line.substr(9, line.find('(') - 9);
      const auto [it, fresh] = firstLine.emplace(name, number);
      EXPECT_TRUE(fresh) << entry.path().string() << ":" << number << " defines " << name << " again (first at line "
                         << it->second << ")";
    }
  }
  EXPECT_GE(scripts, 10) << "the persons' and the scenes' scripts";
}

}  // namespace
