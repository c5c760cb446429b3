/*
 * Builds a small game on disk and in the global game data so that menu code can be run and its
 * drawing inspected. SetUp writes picture sheets and a hero script, fills the item table, then
 * creates the menus; tests add persons, send clicks and run frames. WriteSheet gives a picture a
 * page whose content is unique to it and remembers that content, and the query methods use it to
 * find the picture among the draws the fake renderer recorded. Game data, registries and scripts
 * are global and outlive a test, so TearDown puts back what was changed.
 */
#include "hud_fixture.h"

#include <algorithm>
#include <cstdio>

#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/quest_log.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"
#include "script/registry.h"
#include "script/script.h"
#include "sheet_fixture.h"

namespace hud_test {

namespace {

using Picture = SheetPicture;

// The pictures of each sheet the menus of this issue draw.
std::vector<std::pair<std::string, std::vector<Picture>>> Sheets() {
  std::vector<Picture> submenu = {{"tutor", 1024, 768}, {"menu_tutor", 328, 155}, {"menu_button", 132, 32},
                                  {"menu_button_over", 132, 32}, {"space_full.png", 80, 80},
                                  {"space_empty.png", 80, 80}, {"dialog_top2.png", 1004, 30},
                                  {"dialog_middle2.png", 1004, 25}, {"dialog_down2.png", 1004, 30},
                                  {"mouse.png", 100, 100}, {"mouse_over.png", 100, 100},
                                  {"mouse_while.png", 100, 100}, {"mouse_while_over.png", 100, 100}};
  static std::vector<std::string> names;  // keeps the generated names alive
  if (names.empty()) {
    for (const char* stem : {"box", "mail", "laptop", "handy", "map", "mp3", "ask", "menu"}) {
      names.push_back(std::string(stem) + "_off.png");
      names.push_back(std::string(stem) + "_over.png");
    }
    for (const char* arrow : {"pfeil_top", "pfeil_links", "pfeil_down"})
      for (int f = 0; f < 20; ++f) {
        char buffer[32];
        // Gives names such as pfeil_top0000 to pfeil_top0019; the longest, pfeil_links0019, has 15
        // characters and fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%s00%02d", arrow, f);
        names.push_back(buffer);
      }
  }
  // The character pointers are taken only once the list is complete, because a growing vector may
  // move its strings and leave earlier pointers dangling. The static list is filled on the first
  // call and not changed afterwards.
  for (const std::string& n : names) submenu.push_back({n.c_str(), 80, 80});
  static std::vector<std::string> itemNames;
  // Pictures exist for items 1 to 40 only, while DefineItems names one for each id up to 240. A
  // test that looks for an item's picture needs an id in the lower range.
  if (itemNames.empty())
    for (int i = 1; i <= 40; ++i) itemNames.push_back("pic_" + std::to_string(i) + ".png");
  std::vector<Picture> itemPictures;
  for (const std::string& n : itemNames) itemPictures.push_back({n.c_str(), 64, 64});
  return {
      {"menu_inventory",
       {{"koffer.png", 450, 470}, {"items_rahmen.png", 82, 82}, {"l_off.png", 41, 32}, {"l_over.png", 41, 32},
        {"r_off.png", 41, 32}, {"r_over.png", 41, 32}}},
      {"menu_shop", {{"regal.png", 400, 500}, {"items_rahmen.tga", 82, 82}}},
      {"menu_box",
       {{"menu_mulltonne.png", 300, 480}, {"menu_mulltonne_braun.png", 300, 480}, {"regal.png", 444, 426},
        {"anzeiger.tga", 332, 491}, {"items_rahmen.tga", 82, 82}}},
      {"menu_labor", {{"table3.png", 400, 420}, {"yellow_off.png", 80, 40}, {"yellow_over.png", 80, 40}}},
      {"menu_submenu", submenu},
      {"menu_items_boden", itemPictures},
      {"items", itemPictures},
      {"menu_time",
       {{"middle.png", 208, 98}, {"plus_over", 70, 49}, {"plus_off", 70, 49}, {"minus_over", 70, 49},
        {"minus_off", 70, 49}, {"pause_over", 70, 49}, {"pause_off", 70, 49}, {"menu_time_next", 70, 49},
        {"menu_time_next_over", 70, 49}, {"next_over", 70, 49}, {"next_off", 70, 49},
        {"menu_time_oval", 256, 100}}},
      {"menu_player",
       {{"player_off.tga", 480, 120}, {"play.tga", 72, 34}, {"stop.tga", 69, 34}, {"close.tga", 69, 34},
        {"next.tga", 24, 48}, {"repeat.tga", 30, 31}, {"load.tga", 69, 17}}},
      {"menu_events", {{"menu_face.png", 120, 125}, {"person_130.png", 120, 125}, {"money.png", 85, 85}}},
      {"menu_dialog",
       {{"question_top4.png", 550, 20}, {"question_middle4.png", 550, 25}, {"question_down4.png", 550, 40},
        {"dialog_face.png", 95, 95}, {"hero.png", 85, 85}}},
  };
}

// The callbacks leave a flag in the story, so a test can tell from the flags which of them ran.
const char* kHeroScript =
    "function on_take() Story:SetFlag(\"hero took\") end\n"
    "function on_drop() Story:SetFlag(\"hero dropped\") end\n"
    "function on_use() Story:SetFlag(\"hero used\") end\n"
    "function DoIdle() end\n";

}  // namespace

void HudTest::WriteSheets() {
  for (const auto& [folder, pictures] : Sheets()) WriteSheet(folder, pictures);
}

// Writes one page file per picture plus the descriptor that places the pictures on the pages.
// Writing a folder again replaces the remembered content of pictures with the same name.
void HudTest::WriteSheet(const std::string& folder, const std::vector<SheetPicture>& pictures) {
  std::vector<sheet_test::SheetImage> images;
  const int pages = int(pictures.size());
  // The page number is padded to the width of the highest index, which is pages - 1. Ten pages
  // give page0 to page9, eleven give page00 to page10, and the 40 item pictures give page00 to
  // page39.
  const int digits = 1 + (pages > 10) + (pages > 100);
  const std::string rel = folder == "items" ? "data/gui/interface/items" : "data/gui/interface/menu/" + folder;
  const std::filesystem::path dir = mDir.Path() / rel;
  for (int i = 0; i < pages; ++i) {
    // Each picture sits alone at 0,0 of its own page, so a draw from that page can only mean this
    // picture.
    images.push_back({pictures[size_t(i)].name, "", pictures[size_t(i)].w, pictures[size_t(i)].h,
                      {{i, 0, 0, pictures[size_t(i)].w, pictures[size_t(i)].h, 0, 0}}});
    char page[32];
    std::snprintf(page, sizeof page, "page%0*d.png", digits, i);
    // The folder is part of the content because picture names repeat between sheets: regal.png is
    // in both menu_shop and menu_box, and the draws of the two must stay distinct.
    const std::string content = "IMG 1024 1024 " + folder + "/" + pictures[size_t(i)].name;
    sheet_test::WriteBytes(dir / page, content);
    mContent[{folder, pictures[size_t(i)].name}] = content;
  }
  sheet_test::WriteBytes(dir / "descriptor.xml", sheet_test::Utf16Bytes(sheet_test::DescriptorXml(pages, images)));
}

// The order matters: files are written before anything loads them, and the item sheet and table
// are ready before the menus are created. If the script system fails to start, the assertion
// leaves SetUp early, but TearDown still runs.
void HudTest::SetUp() {
  MenuTest::SetUp();
  WriteSheets();
  sheet_test::WriteBytes(mDir.Path() / "data/script/person/007_hero.lua", kHeroScript);
  ASSERT_TRUE(Script::Initialize());
  Script::ExposeStory(&GetStory());
  cGameData& g = GetGameData();
  g.mSoundEngine = &mSound;
  g.mSounds = {{0, "click", 0.0f, 0}, {8, "item", 0.0f, 0}, {13, "refused", 0.0f, 0}};
  g.mCurrentScene = 101;
  ForgetPersonsAndTables();
  DefineItems();
  GetPrototypeTable().GetItemSheet().Load(u"data/gui/interface/items");
  GetStory().SetFlag("menu_render");
  GetMenuSet().CreateAll();
}

// Used at both ends of a test, so that nothing left in the global tables reaches the next one.
// Deleting the characters invalidates references from MakePerson and MakeHero; the pointers in the
// game data are not reset here, which is why TearDown nulls them first.
void HudTest::ForgetPersonsAndTables() {
  cGameData& g = GetGameData();
  g.mBoxItems.clear();
  g.mSceneBoxItems.clear();
  g.mShopItems.clear();
  g.mShopShelf.clear();
  g.mLaboratoryItems.clear();
  g.mExperiments.clear();
  g.mAppointments.clear();
  g.mScriptSlotOfPerson = cGameData::kNoScripts;
  g.mScriptContextOfPerson = cGameData::kNoScripts;
  GetCharacterRegistry().DeleteAll();
}

void HudTest::TearDown() {
  GetMenuSet().DestroyAll();
  cGameData& g = GetGameData();
  g.mHero = nullptr;
  g.mTalkPartner = nullptr;
  // The sound engine set in SetUp is the fixture's own, so the global pointer must not outlast it.
  g.mSoundEngine = nullptr;
  g.mPlayerTrack = nullptr;
  g.mMusic = nullptr;
  g.mScriptMusic = nullptr;
  g.mEffect = nullptr;
  g.mSounds.clear();
  g.mMailIconOn = g.mLaptopIconOn = g.mPhoneIconOn = g.mMapIconOn = g.mMp3IconOn = 0;
  g.mQuestBarMode = 0;
  g.mIconBarHint = 0;
  g.mTimeMenuState = 0;
  g.mEscapePressed = 0;
  g.mBaggageMode = 0;
  g.mPlayerAutoNext = g.mPlayerRepeat = 0;
  ForgetPersonsAndTables();
  GetPrototypeTable().GetItemSheet().Clear();
  GetPrototypeTable().ResetItems();
  Script::ShutDown();
  MenuTest::TearDown();
}

// Rebuilds the whole table, so a second call discards the items of the first. An entry in the list
// replaces the plain item with its id; if an id is listed twice the last entry wins, and ids
// outside 1 to 240 have no effect.
void HudTest::DefineItems(const std::vector<TestItem>& special) {
  cPrototypeTable& table = GetPrototypeTable();
  table.ResetItems();
  for (int id = 1; id <= 240; ++id) {
    TestItem t{id};
    for (const TestItem& s : special)
      if (s.id == id) t = s;
    auto item = std::make_unique<ItemPrototype>();
    item->mId = id;
    item->mDisplayName = txt::FormatW(u"item %d", id);
    item->mSecondText.clear();
    item->mPicture = txt::FormatW(u"pic_%d.png", id);
    item->mValues[1] = t.usable;
    item->mValues[2] = t.kept;
    item->mValues[6] = t.notStorable;
    item->mLastValue = t.actionMenu;
    item->mMixPartner = t.mixPartner;
    item->mMixResult = t.mixResult;
    table.AddItem(std::move(item));
  }
}

Character& HudTest::MakePerson(int uid, const std::string& model, const std::string& sex) {
  auto person = std::make_unique<Character>(uid, uid);
  // Taken before Add, which receives the owning pointer itself and may leave it empty.
  Character* raw = person.get();
  EXPECT_TRUE(GetCharacterRegistry().Add(uid, person));
  raw->SetModelName(txt::Utf8ToUtf16(model));
  raw->SetDisplayName(txt::Utf8ToUtf16(model));
  raw->mSex = sex;
  // The same scene SetUp makes the current one, so the person is where the game is.
  raw->mScene = 101;
  return *raw;
}

Character& HudTest::MakeHero() {
  Character& hero = MakePerson(130, "hero", "m");
  GetGameData().mHero = &hero;
  hero.LoadScript(0);
  mHero = &hero;
  return hero;
}

// Runs one frame of 16 milliseconds. The draws are cleared before rendering, so queries see this
// frame alone. Clicks and Escape are cleared after it, so an input must be set before the call and
// lasts for one frame.
void HudTest::Frame() {
  mTime.Advance(0.016);
  mEngine.mRenderer.mDraws.clear();
  GetMenuSet().Render();
  GetGameData().ClearClicks();
  GetGameData().mEscapePressed = 0;
}

// Ten frames, 0.16 seconds of game time, for changes that need more than one frame. Pending input
// is used up by the first of them.
void HudTest::Settle() {
  for (int i = 0; i < 10; ++i) Frame();
}

// The click is set before the frame that handles it, so the draws seen afterwards are those of
// that same frame.
void HudTest::ClickAt(int x, int y) {
  Click(x, y);
  Frame();
}

// Looks the picture up by its page content. A name no sheet was written with gives an empty list,
// just as a picture that was not drawn does, so a misspelled name would satisfy a check for
// absence.
std::vector<fake::Draw> HudTest::Drawn(const std::string& sheet, const std::string& picture) const {
  const auto it = mContent.find({sheet, picture});
  if (it == mContent.end()) return {};
  return mEngine.mRenderer.TextureDraws(it->second);
}

std::vector<std::pair<int, int>> HudTest::DrawnAt(const std::string& sheet, const std::string& picture) const {
  std::vector<std::pair<int, int>> out;
  for (const fake::Draw& d : Drawn(sheet, picture)) out.emplace_back(int(d.dest.left), int(d.dest.top));
  return out;
}

std::vector<std::u16string> HudTest::Texts() const {
  std::vector<std::u16string> out;
  for (const fake::Draw& d : mEngine.mRenderer.TextDraws()) out.push_back(d.text);
  return out;
}

// The whole text of one draw has to match; a part of a longer line does not count.
bool HudTest::TextShown(const std::u16string& text) const {
  const auto texts = Texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Reduces paths to bare names: data/sound/wav/click.wav becomes click, and sounds from other
// folders, such as music, are left out. Frame does not clear the played list, so earlier effects
// stay in the result.
std::vector<std::string> HudTest::Effects() const {
  std::vector<std::string> out;
  for (const std::string& path : mSound.mPlayed) {
    const size_t slash = path.rfind('/'), dot = path.rfind('.');
    if (path.rfind("data/sound/wav/", 0) == 0) out.push_back(path.substr(slash + 1, dot - slash - 1));
  }
  return out;
}

// Empty as well when the test has not called MakeHero.
std::vector<int> HudTest::HeroItems() const {
  if (!mHero) return {};
  return mHero->GetInventory().GetItems();
}

}  // namespace hud_test
