// Saved games over the real game objects (scenario harness): a game advanced
// and saved loads into a fresh game and saves again byte for byte; broken
// files are refused with their reason and leave the world alone; a failed
// write keeps the old save; save names stay inside the save folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <tuple>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/files/file.h"
#include "app/shell/config.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/inventory.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/quest_log.h"
#include "gamedata/save_game_loader.h"
#include "gamedata/save_game_writer.h"
#include "gamedata/story.h"
#include "harness/harness.h"
#include "platform/keys.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"
#include "scene/map.h"
#include "scene/map_scroller.h"
#include "scene/state_game.h"

namespace fs = std::filesystem;

namespace {

Character& AddPerson(harness::Game& game, int uid, int scene, float x, float y) {
  const CharacterPrototype* prototype = GetPrototypeTable().GetCharacterPrototype(uid);
  EXPECT_NE(prototype, nullptr) << uid;
  auto person = std::make_unique<Character>(uid, uid);
  Character* raw = person.get();
  if (prototype) raw->AssignPrototype(*prototype);
  EXPECT_TRUE(GetCharacterRegistry().Add(uid, person));
  raw->mScene = scene;
  raw->SetLevelOfPerson(&game.Level());
  if (scene == game.CurrentScene()) raw->SetPlace(x, y);
  raw->LoadScript(0);
  return *raw;
}

Character& Hero(harness::Game& game) {
  if (Character* hero = game.Data().mHero) return *hero;
  Character& hero = AddPerson(game, 130, game.CurrentScene(), 20.5f, 20.5f);
  game.Data().mHero = &hero;
  return hero;
}

// A second person of the world with a prototype (not the hero).
int OtherUid() {
  for (int uid = 1; uid <= cCharacterRegistry::kMaxUid; ++uid)
    if (uid != 129 && uid != 130 && GetPrototypeTable().GetCharacterPrototype(uid) &&
        !GetCharacterRegistry().GetCharacter(uid))
      return uid;
  return 0;
}

fs::path SaveFile(harness::Game& game, const std::string& name) {
  return fs::path(NativePath(savegame::SavePath(game.Data().mSaveFolder, txt::Utf8ToUtf16(name))));
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

bool SaveAs(harness::Game& game, const std::u16string& name) {
  game.Data().mSaveName = name;
  return GetSaveGameWriter().Save();
}

std::string ToLe(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes += char(c & 0xFF);
    bytes += char(c >> 8);
  }
  return bytes;
}

// "" when two saved files are the same, else their first differing row (as
// UTF-8), so a failure names the field instead of dumping both files.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  auto rows = [](const std::string& bytes) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const char16_t c = char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
      if (c == u'\r' || c == u'\n') out.emplace_back();
      else out.back() += txt::Utf16ToUtf8(std::u16string(1, c));
    }
    return out;
  };
  const std::vector<std::string> ra = rows(a), rb = rows(b);
  for (size_t i = 0; i < std::max(ra.size(), rb.size()); ++i) {
    const std::string x = i < ra.size() ? ra[i] : "(no row)", y = i < rb.size() ? rb[i] : "(no row)";
    if (x != y) return "row " + std::to_string(i + 1) + ": \"" + x + "\" against \"" + y + "\"";
  }
  return "the same rows, other bytes (" + std::to_string(a.size()) + " against " + std::to_string(b.size()) + ")";
}

// What a load must bring back.
struct WorldState {
  int scene = 0, heroUid = 0, money = 0, selected = 0;
  std::vector<int> items, postPocket;
  float x = 0, y = 0;
  std::string alias, otherLastFlag;
  int otherScene = 0;
  float otherX = -1;
  std::map<std::string, bool> flags;
  std::vector<std::pair<std::u16string, int>> quests;
  size_t questLines = 0, updates = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, playHours = 0, playMinutes = 0;
  std::vector<std::tuple<int, int, int>> sms;
  std::vector<std::u16string> news;
  std::vector<int> boxItems;
  // The hero's papers and memories.
  std::vector<std::tuple<int, int, std::u16string>> certificates;
  std::vector<std::tuple<int, int, int, int, int>> messages;  // incoming, partner, id, day, minute
  std::vector<std::tuple<int, std::u16string, std::u16string, std::u16string, int, int, bool, int>> documents;
  std::vector<std::pair<int, int>> correct, asked;
  std::vector<std::tuple<size_t, std::string, double, int>> speeches;
  size_t plans = 0;
  // The level and the view.
  std::vector<std::tuple<std::string, int, int, int, int>> levelFlags;
  std::vector<std::pair<int, int>> animations;
  std::vector<int> enabledExits;
  int viewX = 0, viewY = 0;

  static WorldState Of(harness::Game& game, int other) {
    WorldState s;
    cGameData& data = game.Data();
    s.scene = data.GetCurrentScene();
    Character* hero = data.mHero;
    s.heroUid = hero ? hero->UID() : 0;
    if (hero) {
      s.money = hero->GetInventory().GetMoney();
      s.selected = hero->GetInventory().GetSelected();
      s.items = hero->GetInventory().GetItems();
      s.postPocket = hero->mPostPocket;
      s.x = hero->GetX(), s.y = hero->GetY();
      s.alias = hero->mAlias;
      for (const CertificateRecord& c : hero->mCertificates) s.certificates.emplace_back(c.mKind, c.mId, c.mDate);
      for (const SmsRecord& m : hero->mSmsList)
        s.messages.emplace_back(m.mIncoming, m.mPartnerUid, m.mMessageId, m.mDay, m.mMinute);
      for (const DocumentRecord& d : hero->mDocuments)
        s.documents.emplace_back(d.mKind, d.mTitle, d.mSubject, d.mLines[0] + d.mLines[4], d.mDueYear, d.mAmount,
                                 d.mRead, d.mSenderUid);
      for (const AnswerPair& a : hero->mCorrectAnswers) s.correct.emplace_back(a.mExam, a.mQuestion);
      for (const AnswerPair& a : hero->mAskedQuestions) s.asked.emplace_back(a.mExam, a.mQuestion);
      for (size_t i = 0; i < hero->mSpeeches.size(); ++i)
        for (const SpeechRecord& r : hero->mSpeeches[i]) s.speeches.emplace_back(i, r.mTopic, r.mTime, r.mCount);
      s.plans = hero->mPlans.size();
    }
    const Scene::cMap& level = game.Level();
    for (int i = 0; i < level.mLevelFlagCount; ++i) {
      const Scene::LevelFlag& f = level.mLevelFlags[size_t(i)];
      s.levelFlags.emplace_back(level.mLevelFlagNames[size_t(i)], f.mX, f.mY, f.mValue, f.mKind);
    }
    for (int i = 0; i < level.mAnimationCount; ++i)
      s.animations.emplace_back(level.mAnimations[size_t(i)].mFrame, level.mAnimations[size_t(i)].mStep);
    for (int i = 0; i < Scene::cMap::kMaxExits; ++i)
      if (level.mLevelExits[size_t(i)].mEnabled) s.enabledExits.push_back(i);
    s.viewX = game.View().GetViewX(), s.viewY = game.View().GetViewY();
    if (Character* p = GetCharacterRegistry().GetCharacter(other)) {
      s.otherLastFlag = p->mLastFlag;
      s.otherScene = p->GetScene();
      s.otherX = p->GetX();
    }
    s.flags = GetStory().mFlags;
    for (const QuestText& q : GetQuestLog().mOpenQuests) {
      s.quests.emplace_back(q.mKey, q.mState);
      s.questLines += q.mLines.size();
    }
    s.updates = GetQuestLog().mUpdates.size();
    const cGameClock& c = game.Clock();
    s.year = c.GetYear(), s.month = c.GetMonth(), s.day = c.GetDay(), s.hour = c.GetHour(), s.minute = c.GetMinute();
    s.playHours = c.GetPlayHours(), s.playMinutes = c.GetPlayMinutes();
    for (const SmsListRecord& r : data.mSmsList) s.sms.emplace_back(r.mId, r.mNew, r.mReceived);
    for (const NewsQueueRecord& n : data.mNewsQueue) s.news.push_back(n.mKey);
    for (const BoxItemRecord& b : data.mBoxItems) s.boxItems.push_back(b.mItem);
    return s;
  }
  bool operator==(const WorldState&) const = default;
};

// A game advanced away from its start: hero moved with money and items (one
// pair that the item table would mix), a person elsewhere with an awkward
// last flag, flags, quests, clock, SMS, news, a box.
struct Advanced {
  int other = 0;
  std::string bytes;
  WorldState state;
};

Advanced AdvanceAndSave(harness::Game& game, const std::u16string& name) {
  Advanced a;
  // The new-game reset of the world (persons of an earlier game in this
  // program are gone), then the persons this test needs.
  cSaveGameLoader::ResetWorld();
  Character& hero = Hero(game);
  // A load puts the hero's next scene on the current scene: so does the game.
  hero.SetNextScene(game.CurrentScene());
  hero.SetPlace(22.5f, 18.5f);
  hero.GetInventory().SetMoney(1234);
  for (int item : {3, 7, 7, 12}) hero.GetInventory().RestoreItem(item);
  hero.GetInventory().SelectItem(7);
  hero.mPostPocket = {5, 9};
  hero.mAlias = "";  // empty texts come back empty
  a.other = OtherUid();
  Character& other = AddPerson(game, a.other, 402, 0, 0);
  other.mLastFlag = "a;b\r\nc\"d\\e-";
  other.GetInventory().SetMoney(0);
  Story& story = GetStory();
  story.SetFlag("door_open");
  story.SetFlag("odd;flag\"with\nbreaks");
  story.SetFlag("-");
  cQuestLog& quests = GetQuestLog();
  quests.Open("quest_one");
  quests.Update("quest_one", "update_one");
  quests.Open("quest_two");
  quests.Close("quest_two");
  game.Clock().SetYear(2031);
  game.Clock().SetDate(5, 3, 14, 17, 42);
  game.Clock().SetPlayTime(3, 25);
  cGameData& data = game.Data();
  if (!data.mSmsList.empty()) {
    data.mSmsList.front().mReceived = 1;
    data.mSmsList.front().mStamp = 12345.0;
  }
  data.QueueNews(u"news;key");
  data.mBoxItems.push_back({data.GetCurrentScene(), 2, 44});
  data.mShopItems.push_back({data.GetCurrentScene(), 1, 15, 2});
  // Papers and memories, texts that are empty or hold separators among them.
  hero.mCertificates = {{21, 1, u"03/05/2031 10:00"}, {22, 0, u""}};
  // (A message's person is named as the name table names it.)
  hero.mSmsList.push_back({1, a.other, data.mCharacterNames[size_t(a.other)], 14, {}, u"", 2031, 5, 13, 9, 30});
  hero.mSmsList.push_back({0, 129, data.mCharacterNames[129], 3, {}, u"", 2031, 5, 14, 11, 5});
  DocumentRecord letter;
  letter.mKind = kDocumentMail;
  letter.mTitle = u"From: the dean; the office";
  letter.mSubject = u"";
  letter.mLines = {u"", u"Line two", u"-", u"\\q", u"last\r\nline"};
  letter.mYear = 2031, letter.mMonth = 5, letter.mDay = 2, letter.mHour = 8, letter.mMinute = 0;
  letter.mRead = true;
  letter.mSenderUid = 129;
  DocumentRecord invoice;
  invoice.mKind = kDocumentInvoice;
  invoice.mTitle = u"A title much longer than twenty-five units";
  invoice.mSubject = u"Another text longer than twenty-five units";
  invoice.mDueYear = 2031, invoice.mDueMonth = 6, invoice.mDueDay = 1, invoice.mDueHour = 12, invoice.mDueMinute = 15;
  invoice.mAmount = -250;
  hero.mDocuments = {letter, invoice};
  hero.mCorrectAnswers = {{1, 4}, {1, 7}};
  hero.mAskedQuestions = {{1, 4}, {1, 7}, {2, 1}};
  hero.mSpeeches[size_t(a.other)].push_back({"news", 1066000000.0, 2});
  hero.mSpeeches[size_t(a.other)].push_back({"odd;topic", 1066000060.0, 1});
  hero.mSpeeches[0].push_back({"weather", 1066000120.0, 5});
  hero.LoadPlans();
  // The level: a flag of each kind the writer keeps (stay too), one at x = 0
  // (never saved), an animation frame, an exit closed, the view moved.
  Scene::cMap& level = game.Level();
  level.AddLevelFlag("gate;open", 12, 14, 7);
  level.AddLevelFlag("corner", 0, 3, 1);
  level.AddLevelFlag("step", 13, 14, 2);
  level.mLevelFlags[size_t(level.mLevelFlagCount - 1)].mValue = 9;
  if (level.mAnimationCount > 0) level.mAnimations[0].mFrame = std::min(3, level.mAnimations[0].mFrameCount - 1);
  level.CloseExit(102);
  game.View().JumpTo(game.View().GetViewX() + game.View().GetTilesAcross() + 2 + 3,
                     game.View().GetViewY() + 4 + 2);
  a.state = WorldState::Of(game, a.other);
  // The level flag at x = 0 does not come back: it is not part of what a load restores.
  std::erase_if(a.state.levelFlags, [](const auto& f) { return std::get<1>(f) == 0; });
  EXPECT_TRUE(SaveAs(game, name));
  a.bytes = ReadAll(SaveFile(game, txt::Utf16ToUtf8(name)));
  return a;
}

TEST(SaveGame, SaveLoadSaveGivesTheSameFileAndTheSameWorld) {
  Advanced first;
  {
    harness::Game game;
    ASSERT_TRUE(game.NewGame());
    first = AdvanceAndSave(game, u"roundtrip");
  }
  ASSERT_GT(first.bytes.size(), 4u);
  EXPECT_EQ(first.bytes.substr(0, 4), std::string("\xFF\x00\xFE\x00", 4));
  // The texts' separators never reach the file raw: only the row ends.
  EXPECT_EQ(first.bytes.find(ToLe(u"a;b")), std::string::npos);
  EXPECT_NE(first.bytes.find(ToLe(u"a\\sb\\r\\nc\\qd\\\\e-")), std::string::npos);

  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  WriteAll(SaveFile(game, "roundtrip"), first.bytes);
  ASSERT_NE(WorldState::Of(game, first.other), first.state);
  GetSaveGameLoader().Bind(&game.Level());
  ASSERT_TRUE(GetSaveGameLoader().Load(u"roundtrip")) << GetSaveGameLoader().LastError();
  GetSaveGameLoader().Bind(nullptr);
  EXPECT_EQ(game.LogCount("Saved game roundtrip loaded"), 1);
  // Quests a script opened without a text in the quest table load, with a line.
  EXPECT_EQ(game.LogCount("Saved game roundtrip: the quest quest_one is not in the quest table"), 1);

  const WorldState loaded = WorldState::Of(game, first.other);
  EXPECT_EQ(loaded.money, 1234);
  EXPECT_EQ(loaded.items, (std::vector<int>{3, 7, 7, 12}));  // as saved, no mixing
  EXPECT_EQ(loaded.selected, 7);
  EXPECT_EQ(loaded.alias, "");
  EXPECT_EQ(loaded.otherLastFlag, "a;b\r\nc\"d\\e-");
  EXPECT_EQ(loaded.otherScene, 402);
  EXPECT_EQ(loaded.otherX, 0.0f);  // outside the shown scene: no cell
  EXPECT_TRUE(loaded.flags.count("odd;flag\"with\nbreaks"));
  EXPECT_TRUE(loaded.flags.count("-"));
  EXPECT_EQ(loaded.hour, 17);
  EXPECT_EQ(loaded.minute, 42);
  EXPECT_EQ(loaded.year, 2031);
  EXPECT_NE(std::find(loaded.quests.begin(), loaded.quests.end(), std::make_pair(std::u16string(u"quest_one"), 1)),
            loaded.quests.end());
  EXPECT_NE(std::find(loaded.quests.begin(), loaded.quests.end(), std::make_pair(std::u16string(u"quest_two"), 4)),
            loaded.quests.end());
  EXPECT_TRUE(loaded == first.state);
  // The hero stands in its cell of the level again.
  ASSERT_NE(game.Data().mHero, nullptr);
  EXPECT_EQ(game.Data().mHero->GetX(), 22.5f);
  EXPECT_EQ(game.Data().mHero->GetY(), 18.5f);

  ASSERT_TRUE(SaveAs(game, u"roundtrip_again"));
  EXPECT_EQ(FirstDifference(ReadAll(SaveFile(game, "roundtrip_again")), first.bytes), "");
  EXPECT_EQ(game.LogCount("###error###"), 0) << game.LogText();
}

TEST(SaveGame, CellsKeepEveryTextExactly) {
  const std::vector<std::u16string> texts = {u"",     u"-",     u".",   u" ",     u"\\",   u"\\-",  u"a;b",
                                             u";;",   u"\r\n",  u"\"q\"", u"x\\sy", u"\\s",  u"Ölçü"};
  for (const std::u16string& placeholder : {std::u16string(u"-"), std::u16string(u"."), std::u16string(u" ")}) {
    for (const std::u16string& text : texts) {
      const std::u16string cell = savegame::EscapeCell(text, placeholder);
      EXPECT_FALSE(cell.empty());
      EXPECT_EQ(cell.find_first_of(u";\r\n\""), std::u16string::npos) << txt::Utf16ToUtf8(text);
      // The row splitter sees exactly one cell and gives the text back.
      const auto rows = savegame::SplitRows(cell + u";" + cell + u";\r");
      ASSERT_EQ(rows.size(), 1u);
      ASSERT_EQ(rows[0].size(), 2u) << txt::Utf16ToUtf8(text);
      EXPECT_EQ(savegame::UnescapeCell(rows[0][1], placeholder), text) << txt::Utf16ToUtf8(text);
    }
  }
}

// Replaces the first `from` (UTF-8 view of the file) by `to`.
std::string Edit(const std::string& bytes, const std::string& from, const std::string& to) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
  const std::u16string f = txt::Utf8ToUtf16(from), t = txt::Utf8ToUtf16(to);
  const size_t at = text.find(f);
  EXPECT_NE(at, std::u16string::npos) << from;
  if (at != std::u16string::npos) text.replace(at, f.size(), t);
  return ToLe(text);
}

// Count rows may end "%d;" (as this game writes them) or "%d; " (a blank cell
// after the number): both read the same world.
TEST(SaveGame, CountRowsWithATrailingBlankCellReadTheSame) {
  Advanced first;
  {
    harness::Game game;
    ASSERT_TRUE(game.NewGame());
    first = AdvanceAndSave(game, u"blanks");
  }
  std::string bytes = first.bytes;
  for (const char* section : {"Money;\r", "Costum;\r", "Flags;"}) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
    const size_t head = text.find(txt::Utf8ToUtf16(section));
    ASSERT_NE(head, std::u16string::npos) << section;
    // The row after a section head: its number, then "; " instead of ";".
    const size_t end = text.find(u";\r", head + std::char_traits<char>::length(section));
    ASSERT_NE(end, std::u16string::npos);
    text.replace(end, 2, u"; ;\r");
    bytes = ToLe(text);
  }
  ASSERT_NE(bytes, first.bytes);
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  WriteAll(SaveFile(game, "blanks"), bytes);
  GetSaveGameLoader().Bind(&game.Level());
  ASSERT_TRUE(GetSaveGameLoader().Load(u"blanks")) << GetSaveGameLoader().LastError();
  GetSaveGameLoader().Bind(nullptr);
  EXPECT_TRUE(WorldState::Of(game, first.other) == first.state);
}

TEST(SaveGame, BrokenFilesAreRefusedAndTheWorldStaysAsItWas) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  const Advanced good = AdvanceAndSave(game, u"good");
  const int other = good.other;
  const std::string heroRow = "Character;130;130;";
  const std::string header = "Scene character count;";
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"empty file", "", "not a saved game"},
      {"plain text", "hello world\n", "not a saved game"},
      {"odd byte count", good.bytes.substr(0, 101), "not a saved game"},
      {"truncated in the persons", good.bytes.substr(0, good.bytes.find(ToLe(u"Money;\r1234"))), "the file ends inside a section"},
      {"truncated before the quests", good.bytes.substr(0, good.bytes.find(ToLe(u"Quests;"))), "a section is missing"},
      {"uid out of range", Edit(good.bytes, heroRow, "Character;300;130;"), "person uid 300 is out of range"},
      {"unknown prototype", Edit(good.bytes, heroRow, "Character;130;99999;"), "prototype id 99999 is unknown"},
      {"huge item count", Edit(good.bytes, "Inventory;4;", "Inventory;99999999;"), "item count 99999999 is out of range"},
      {"negative count", Edit(good.bytes, "Inventory;4;", "Inventory;-3;"), "item count -3 is out of range"},
      {"too many items for the row", Edit(good.bytes, "Inventory;4;", "Inventory;40;"), "is too short"},
      {"item id not a number", Edit(good.bytes, "3;7;7;12;", "3;x;7;12;"), "item id is not a number"},
      {"knowledge count 500", Edit(good.bytes, "ScienceLevel;50;", "ScienceLevel;500;"),
       "knowledge count 500 is out of range"},
      {"rows of a person out of order", Edit(good.bytes, "Slots;", "Slotz;"), "\"Slots\" expected"},
      {"hour 25", Edit(good.bytes, "2031;5;14;17;42;", "2031;5;14;25;42;"), "hour 25 is out of range"},
      {"no hero", Edit(good.bytes, ";1;130;0;0;", ";1;77;0;0;"), "no hero"},
      {"person count larger than the persons", Edit(good.bytes, header + "2;", header + "3;"), "\"Character\" expected"},
      {"person count of 100000", Edit(good.bytes, header + "2;", header + "100000;"),
       "person count 100000 is out of range"},
      {"the same person twice", Edit(good.bytes, "Character;" + std::to_string(other) + ";", "Character;130;"),
       "person uid 130 twice"},
      {"quest count beyond its row", Edit(good.bytes, "Quests;2;", "Quests;9;"), "is too short"},
      {"speech partner 500", Edit(good.bytes, "LastSpeech;\r0;1;", "LastSpeech;\r500;1;"),
       "speech partner 500 is out of range"},
      {"speech count beyond its row", Edit(good.bytes, "LastSpeech;\r0;1;", "LastSpeech;\r0;9;"), "is too short"},
      {"message hour 25", Edit(good.bytes, ";14;13;5;2031;9;30;", ";14;13;5;2031;25;30;"),
       "message hour 25 is out of range"},
      {"read flag 2", Edit(good.bytes, ";0;1;129\r", ";0;2;129\r"), "read flag 2 is out of range"},
      {"document row cut short", Edit(good.bytes, ";0;1;129\r", "\r"), "is too short"},
      {"level flag count 300", Edit(good.bytes, "\rFlags;", "\rFlags;300;\r"), "level flag count 300 is out of range"},
      {"animation step 5", Edit(good.bytes, "\rLevel animation;", "\rLevel animation;1;\r0;5;\rx;"),
       "animation step 5 is out of range"},
      {"exit count 999", Edit(good.bytes, "\rOutLevel;", "\rOutLevel;999;\rx;"), "exit count 999 is out of range"},
      {"view cell not a number", Edit(good.bytes, "Scroller;\r", "Scroller;\rabc;"), "view x is not a number"},
      // Values that read as numbers and names but mean nothing in this world.
      {"unknown item in the pocket", Edit(good.bytes, "3;7;7;12;", "3;7;7;999;"), "item id 999 is not in the item table"},
      {"unknown selected item", Edit(good.bytes, "Slots;\r7;", "Slots;\r998;"),
       "selected item 998 is not in the item table"},
      {"unknown item at the postman", Edit(good.bytes, "5;9;", "5;997;"), "post item 997 is not in the item table"},
      {"unknown item in a box", Edit(good.bytes, "2;44;", "2;996;"), "box item 996 is not in the item table"},
      {"unknown item in the shop", Edit(good.bytes, "\r15;", "\r995;"), "shop item 995 is not in the item table"},
      {"unknown item in the laboratory", Edit(good.bytes, "Laboratory;0;", "Laboratory;1;\r994;"),
       "laboratory item 994 is not in the item table"},
      {"a costume that is a path", Edit(good.bytes, " ; ; ; ;\r", "../../../etc/passwd; ; ; ;\r"),
       "costume \"../../../etc/passwd\" holds characters a name cannot hold"},
      {"a costume the game has not", Edit(good.bytes, " ; ; ; ;\r", "sombrero; ; ; ;\r"),
       "costume \"sombrero\" is not a costume of the game"},
      {"an unknown certificate", Edit(good.bytes, "1;21;", "1;993;"), "certificate 993 is not a certificate of the game"},
      {"a certificate date that is a path", Edit(good.bytes, "1;21;03/05/2031 10:00;", "1;21;../x;"),
       "the date of certificate 21 is no date"},
      {"a quest key that is a path", Edit(good.bytes, "quest_one;1;", "../quest;1;"),
       "quest key \"../quest\" holds characters a name cannot hold"},
      {"31 February", Edit(good.bytes, "2031;5;14;17;42;", "2031;2;31;17;42;"),
       "calendar date 31.2.2031 is not in the calendar"},
      {"day 0 of month 0 of a message", Edit(good.bytes, ";14;13;5;2031;", ";14;0;0;2031;"),
       "message date 0.0.2031 is not in the calendar"},
      {"the hero outside the grid", Edit(good.bytes, ";22.500000;18.500000;", ";22.500000;300.500000;"),
       "person 130 stands outside the grid of scene 101"},
      {"a level flag far outside the scene", Edit(good.bytes, ";12;14;0;7;", ";500;14;0;7;"),
       "level flag x 500 is out of range"},
      {"the view far outside the scene", Edit(good.bytes, "Scroller;\r", "Scroller;\r5000;"),
       "view x 5000 is out of range"},
      {"a section twice", Edit(good.bytes, "\rCalendar;\r", "\rTimeGame;\r1;2;\rCalendar;\r"),
       "the section \"TimeGame\" is given twice"},
      {"a hero uid of another person", Edit(good.bytes, ";1;130;0;0;", ";1;" + std::to_string(other) + ";0;0;"),
       "hero uid " + std::to_string(other) + " is no hero of the game"},
      {"the hero with another person's prototype", Edit(good.bytes, heroRow, "Character;130;" + std::to_string(other) + ";"),
       "the hero (person 130) has prototype " + std::to_string(other)},
      {"a scene that cannot be entered", Edit(good.bytes, "Map #;101;", "Map #;999;"), "scene 999 is no scene of the game"},
      {"a scene without a level file", Edit(good.bytes, "Map #;101;", "Map #;150;"), "scene 150 has no level file"},
      {"larger than any save", good.bytes + std::string((8u << 20) - good.bytes.size() + 2, ' '),
       "it is larger than 8388608 bytes"},
  };
  // Every refusal leaves this state.
  Character* heroBefore = game.Data().mHero;
  const WorldState before = WorldState::Of(game, other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(SaveFile(game, "broken"), c.bytes);
    const int logged = game.LogCount("Saved game broken refused: ");
    // Checking a save refuses what loading it refuses, with the same line.
    EXPECT_FALSE(GetSaveGameLoader().Check(u"broken"));
    EXPECT_NE(GetSaveGameLoader().LastError().find(c.reason), std::string::npos) << GetSaveGameLoader().LastError();
    EXPECT_EQ(game.LogCount("Saved game broken refused: "), logged + 1);
    EXPECT_FALSE(GetSaveGameLoader().Load(u"broken"));
    EXPECT_NE(GetSaveGameLoader().LastError().find(c.reason), std::string::npos) << GetSaveGameLoader().LastError();
    EXPECT_EQ(game.LogCount("Saved game broken refused: "), logged + 2);
    EXPECT_GE(game.LogCount(c.reason), 2);
    // A refusal over the rows names the row it was read on.
    if (!c.bytes.empty() && c.bytes.size() % 2 == 0 && c.bytes.size() < (8u << 20)) {
      EXPECT_NE(GetSaveGameLoader().LastError().find("row "), std::string::npos) << GetSaveGameLoader().LastError();
    }
    EXPECT_EQ(game.Data().mHero, heroBefore);
    EXPECT_TRUE(WorldState::Of(game, other) == before);
  }
  // A missing file and names that would leave the save folder.
  for (const std::u16string name : {u"missing", u"../good", u"a/b", u"", u"good.game", u"x\ny"}) {
    EXPECT_FALSE(GetSaveGameLoader().Load(name)) << txt::Utf16ToUtf8(name);
    EXPECT_EQ(game.Data().mHero, heroBefore);
  }
  EXPECT_EQ(cSaveGameLoader::ReadMapHeader(u"good"), game.CurrentScene());
  EXPECT_EQ(cSaveGameLoader::ReadMapHeader(u"missing"), 0);
  // The good file passes the check without changing the world, and still
  // loads after all that.
  game.Data().mHero->GetInventory().SetMoney(5);
  EXPECT_TRUE(GetSaveGameLoader().Check(u"good")) << GetSaveGameLoader().LastError();
  EXPECT_EQ(game.Data().mHero, heroBefore);
  EXPECT_EQ(game.Data().mHero->GetInventory().GetMoney(), 5);
  EXPECT_EQ(game.LogCount("Saved game good loaded"), 0);
  EXPECT_TRUE(GetSaveGameLoader().Load(u"good")) << GetSaveGameLoader().LastError();
  EXPECT_EQ(game.Data().mHero->GetInventory().GetMoney(), 1234);
}

// An old save after the world's SMS table changed: its rows are matched by
// id. A message the table no longer has is passed over with a line; one the
// table has gained since starts unsent; the others keep their saved state.
TEST(SaveGame, AnOldSaveKeepsTheSmsRowsTheWorldStillHas) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  cGameData& data = game.Data();
  ASSERT_GE(data.mSmsList.size(), 2u) << "the sample world sends messages";
  const Advanced saved = AdvanceAndSave(game, u"old_sms");
  const int firstId = data.mSmsList.front().mId;
  const std::string count = std::to_string(data.mSmsList.size());
  // The save names a message the world has dropped since.
  WriteAll(SaveFile(game, "old_sms"),
           Edit(saved.bytes, "SmsList;" + count + ";\r", "SmsList;" + std::to_string(data.mSmsList.size() + 1) +
                                                         ";\r9999;1;1;5.000000;\r"));
  // The world has gained a message since (received in the game running now).
  SmsListRecord added;
  added.mId = 8888;
  added.mReceived = 1;
  added.mNew = 1;
  data.mSmsList.push_back(added);
  data.mSmsList.front().mReceived = 0;

  GetSaveGameLoader().Bind(&game.Level());
  const bool loaded = GetSaveGameLoader().Load(u"old_sms");
  GetSaveGameLoader().Bind(nullptr);
  ASSERT_TRUE(loaded) << GetSaveGameLoader().LastError();
  EXPECT_EQ(game.LogCount("Saved game old_sms: SMS 9999 of row "), 1) << game.LogText();
  ASSERT_EQ(data.mSmsList.front().mId, firstId);
  EXPECT_EQ(data.mSmsList.front().mReceived, 1) << "the saved state of a message the world still has";
  EXPECT_EQ(data.mSmsList.back().mId, 8888);
  EXPECT_EQ(data.mSmsList.back().mReceived, 0);
  EXPECT_EQ(data.mSmsList.back().mNew, 0);
  data.mSmsList.pop_back();

  // The same id twice is a damaged list, not an old one.
  WriteAll(SaveFile(game, "old_sms"),
           Edit(saved.bytes, "SmsList;" + count + ";\r", "SmsList;" + std::to_string(data.mSmsList.size() + 1) +
                                                         ";\r" + std::to_string(firstId) + ";0;0;5.000000;\r"));
  EXPECT_FALSE(GetSaveGameLoader().Check(u"old_sms"));
  EXPECT_NE(GetSaveGameLoader().LastError().find("SMS " + std::to_string(firstId) + " twice"), std::string::npos)
      << GetSaveGameLoader().LastError();
}

// Message 6 is not kept over a load (all others keep their order); a person
// saved outside the shown scene comes back without a cell.
TEST(SaveGame, ALoadDropsMessageSixAndLeavesOutsidePersonsWithoutACell) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  const Advanced saved = AdvanceAndSave(game, u"six");
  Character& hero = *game.Data().mHero;
  hero.mSmsList.insert(hero.mSmsList.begin() + 1, SmsRecord{1, 129, u"", 6, {}, u"", 2031, 5, 13, 10, 0});
  ASSERT_TRUE(SaveAs(game, u"six"));
  GetSaveGameLoader().Bind(&game.Level());
  ASSERT_TRUE(GetSaveGameLoader().Load(u"six")) << GetSaveGameLoader().LastError();
  GetSaveGameLoader().Bind(nullptr);
  std::vector<int> ids;
  for (const SmsRecord& m : game.Data().mHero->mSmsList) ids.push_back(m.mMessageId);
  EXPECT_EQ(ids, (std::vector<int>{14, 3}));
  Character* other = GetCharacterRegistry().GetCharacter(saved.other);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetScene(), 402);
  EXPECT_EQ(other->GetX(), 0.0f);
  EXPECT_EQ(other->GetY(), 0.0f);
}

TEST(SaveGame, AFailedWriteKeepsTheOldSave) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  const Advanced old = AdvanceAndSave(game, u"keep");
  const fs::path file = SaveFile(game, "keep");
  game.Data().mHero->GetInventory().SetMoney(99);

  // The temporary file cannot be made (a folder stands in its place).
  fs::create_directories(file.string() + ".tmp/blocker");
  EXPECT_FALSE(SaveAs(game, u"keep"));
  EXPECT_EQ(FirstDifference(ReadAll(file), old.bytes), "");
  EXPECT_GE(game.LogCount("Save game failed"), 1);
  fs::remove_all(file.string() + ".tmp");

  // Names that are no plain file names are refused before anything is written.
  const auto before = std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator());
  for (const std::u16string name : {u"../escape", u"a/b", u"", u"..", u"with space", u"dot.name"}) {
    EXPECT_FALSE(SaveAs(game, name)) << txt::Utf16ToUtf8(name);
  }
  EXPECT_FALSE(fs::exists(file.parent_path().parent_path() / "save_escape.game"));
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), before);
  EXPECT_GE(game.LogCount("is not a plain save name"), 6);

  // Without a hero nothing is written either.
  Character* hero = game.Data().mHero;
  game.Data().mHero = nullptr;
  EXPECT_FALSE(SaveAs(game, u"keep"));
  EXPECT_EQ(FirstDifference(ReadAll(file), old.bytes), "");
  game.Data().mHero = hero;

  // A good write replaces the old save whole.
  EXPECT_TRUE(SaveAs(game, u"keep"));
  EXPECT_NE(ReadAll(file), old.bytes);
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

}  // namespace

namespace {

// F6 in the running game writes the quick save; the next F6 keeps the
// previous one whole as "quicksave_back".
TEST(SaveGame, QuickSaveKeyWritesTheQuickSaveAndKeepsThePreviousOne) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  cSaveGameLoader::ResetWorld();
  Character& hero = Hero(game);
  hero.GetInventory().SetMoney(10);
  const fs::path quick = SaveFile(game, "quicksave");
  const fs::path back = SaveFile(game, "quicksave_back");
  fs::remove(quick);
  fs::remove(back);

  game.TapKey(plat::vk::kF1 + 5);
  ASSERT_TRUE(game.StepUntil([&] { return fs::exists(quick); }, 10));
  const std::string first = ReadAll(quick);
  EXPECT_EQ(FirstDifference(first, ToLe(GetSaveGameWriter().Build())), "");
  EXPECT_FALSE(fs::exists(back));

  hero.GetInventory().SetMoney(20);
  game.TapKey(plat::vk::kF1 + 5);
  ASSERT_TRUE(game.StepUntil([&] { return fs::exists(back); }, 10));
  EXPECT_EQ(FirstDifference(ReadAll(back), first), "");
  EXPECT_NE(ReadAll(quick), first);
  EXPECT_EQ(FirstDifference(ReadAll(quick), ToLe(GetSaveGameWriter().Build())), "");
}

// A save name typed into the save dialog faster than the frames come (each
// key pressed and let go between two frames, as quick typing on a busy
// machine gives it) arrives whole and in order: the game is saved under it.
TEST(SaveGame, ANameTypedIntoTheSaveDialogIsTheSavesName) {
  harness::Game game(harness::WithMenus());
  ASSERT_TRUE(game.NewGame());
  ASSERT_TRUE(game.ConfirmWelcome());
  cGameData& g = game.Data();
  for (const char* name : {"first", "ab", "ba"}) {
    SCOPED_TRACE(name);
    const fs::path saved = SaveFile(game, name);
    fs::remove(saved);
    // Escape opens the game menu; its first entry the save dialog.
    game.TapKey(plat::vk::kEscape);
    game.Step(2);
    ASSERT_EQ(g.mMainOpen, 1);
    game.Step(20);  // the menu has faded in
    game.ClickAt(512, 344);
    ASSERT_TRUE(game.StepUntil([&] { return g.mFileDialogOpen && g.mTextEntryActive; }, 60));
    game.Step(10);
    // The name and Enter, all before the next frame.
    for (const char* c = name; *c; ++c) {
      const int key = std::toupper(static_cast<unsigned char>(*c));
      game.PressKey(key);
      game.ReleaseKey(key);
    }
    game.PressKey(plat::vk::kReturn);
    game.ReleaseKey(plat::vk::kReturn);
    const std::u16string want = txt::Utf8ToUtf16(name);
    ASSERT_TRUE(game.StepUntil([&] { return fs::exists(saved); }, 60)) << "nothing saved as " << name;
    EXPECT_EQ(g.mSaveName, want);
    game.Step(10);
    EXPECT_EQ(g.mFileDialogOpen, 0);
    g.MuteAudio(false);
  }
}

// A quick save that cannot be written (the save folder is a file here) is
// told to the player: the hint panel opens with the save dialog's words for
// it on its first line, and keeps them until the player closes the panel.
TEST(SaveGame, AQuickSaveThatFailsIsToldInTheHintPanel) {
  harness::Game game(harness::WithMenus());
  ASSERT_TRUE(game.NewGame());
  ASSERT_TRUE(game.ConfirmWelcome());
  cGameData& g = game.Data();
  const std::u16string folder = g.mSaveFolder;
  const fs::path blocker = fs::path(NativePath(g.mUserFolder)) / "not_a_folder";
  { std::ofstream(blocker) << "a file"; }
  g.mSaveFolder = txt::Utf8ToUtf16(blocker.string());
  g.mQuestBarMode = 0;
  const std::u16string told = std::u16string(u"- ") + GuiText(21);
  ASSERT_NE(GuiText(21), u"");
  auto shown = [&] {
    const auto& draws = game.Renderer().mDraws;
    return std::any_of(draws.begin(), draws.end(), [&](const fake::Draw& d) {
      return d.kind == fake::Draw::kText && d.text.find(GuiText(21)) != std::u16string::npos;
    });
  };

  game.TapKey(plat::vk::kF1 + 5);
  const bool toldThePlayer = game.StepUntil([&] { return g.mQuestBarMode == 1 && shown(); }, 10);
  g.mSaveFolder = folder;
  fs::remove(blocker);
  ASSERT_TRUE(toldThePlayer) << "the failed quick save showed nothing";
  EXPECT_GE(game.LogCount("could not be written"), 1);
  EXPECT_EQ(g.mStepCounter, 0) << "no thumbnail for a save that is not there";
  // Still shown a while later, until the panel is closed (Escape closes it).
  game.Step(30);
  EXPECT_TRUE(shown());
  game.TapKey(plat::vk::kEscape);
  game.Step(2);
  EXPECT_EQ(g.mQuestBarMode, 0);
  // Opened again (key H), the panel holds the quest hints only.
  g.mMainOpen = 0;
  g.MuteAudio(false);
  game.TapKey('H');
  game.Step(2);
  ASSERT_EQ(g.mQuestBarMode, 1);
  EXPECT_FALSE(shown());
  // A quick save that works tells nothing.
  game.TapKey('H');
  game.Step(2);
  game.TapKey(plat::vk::kF1 + 5);
  game.Step(3);
  EXPECT_EQ(g.mQuestBarMode, 0);
  EXPECT_TRUE(fs::exists(SaveFile(game, "quicksave")));
}

}  // namespace

namespace {

// F7 in the running game: the quick save comes back through a scene change
// into its scene (the level gets "on_after_load", not "on_init"), with the
// hero's money, cell and flags of the moment of the save, and no journey.
TEST(QuickLoad, F7BringsBackTheQuickSaveThroughASceneChange) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  Character& hero = Hero(game);
  hero.SetPlace(22.5f, 18.5f);
  hero.GetInventory().SetMoney(300);
  const fs::path quick = SaveFile(game, "quicksave");
  fs::remove(quick);
  game.TapKey(plat::vk::kF1 + 5);
  ASSERT_TRUE(game.StepUntil([&] { return fs::exists(quick); }, 10));
  const std::string saved = ReadAll(quick);
  const int entries = game.LogCount("entering the courtyard");
  const int hours = game.Clock().GetHour(), day = game.Clock().GetDay();

  // Away: another scene, other money, a new flag.
  game.Data().mHero->GetInventory().SetMoney(5);
  game.Flags().SetFlag("after_the_save");
  game.Data().SetRequestedScene(102);
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene() && game.CurrentScene() == 102; }, 600));

  // With "debug" on, the load applies the developer's flags after a load
  // (the world ships none: the missing table is logged once).
  const bool debug = GetConfig().mDebug;
  GetConfig().mDebug = true;
  game.TapKey(plat::vk::kF1 + 6);
  const bool back = game.StepUntil([&] { return game.InScene() && game.CurrentScene() == 101; }, 600);
  GetConfig().mDebug = debug;
  ASSERT_TRUE(back) << game.LogText();
  EXPECT_EQ(game.LogCount("Saved game quicksave loaded"), 1);
  EXPECT_EQ(game.LogCount("File debug_flags_after_load.csv not found"), 1);
  ASSERT_NE(game.Data().mHero, nullptr);
  EXPECT_EQ(game.Data().mHero->GetInventory().GetMoney(), 300);
  EXPECT_EQ(game.Data().mHero->GetX(), 22.5f);
  EXPECT_EQ(game.Data().mHero->GetY(), 18.5f);
  EXPECT_FALSE(game.Flag("after_the_save"));
  EXPECT_EQ(game.LogCount("entering the courtyard"), entries);  // no on_init after a load
  EXPECT_EQ(game.Clock().GetDay(), day);
  EXPECT_EQ(game.Clock().GetHour(), hours);
  EXPECT_EQ(game.Data().mLoadSavedGame, 0);
  // The loaded game saves to the file it came from.
  EXPECT_EQ(FirstDifference(ToLe(GetSaveGameWriter().Build()), saved), "");
}

// A quick load of the scene being played keeps its pictures: the level's
// textures are the same objects before and after, and none is read again.
TEST(QuickLoad, F7InTheSameSceneKeepsTheScenesPictures) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  const fs::path quick = SaveFile(game, "quicksave");
  fs::remove(quick);
  game.TapKey(plat::vk::kF1 + 5);
  ASSERT_TRUE(game.StepUntil([&] { return fs::exists(quick); }, 10));
  const std::vector<iTexture*> before = game.Level().mOwnedObjects;
  ASSERT_FALSE(before.empty());
  game.TapKey(plat::vk::kF1 + 6);
  ASSERT_TRUE(game.StepUntil([&] { return game.LogCount("Saved game quicksave loaded") == 1 && game.InScene(); }, 600))
      << game.LogText();
  EXPECT_EQ(game.CurrentScene(), 101);
  EXPECT_EQ(game.Level().mOwnedObjects, before);
  EXPECT_EQ(game.Level().mKeepObjects, 1);
  // A scene change reads the pictures again.
  game.Data().SetRequestedScene(102);
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene() && game.CurrentScene() == 102; }, 600));
  EXPECT_EQ(game.Level().mKeepObjects, 0);
}

// F7 that cannot load changes nothing: the game goes on in its scene.
TEST(QuickLoad, F7WithoutAUsableQuickSaveKeepsTheGameAsItIs) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  Character& hero = Hero(game);
  hero.GetInventory().SetMoney(77);
  const fs::path quick = SaveFile(game, "quicksave");
  // What stands where the quick save is expected.
  enum Kind { kNone, kText, kFolder, kFifo, kHuge };
  struct Case {
    const char* what;
    Kind kind;
    const char* content;
    bool locked;
    const char* line;
  };
  const Case cases[] = {
      {"no quick save", kNone, nullptr, false, "no quick save to load"},
      {"not a saved game", kText, "plain text", false, "Saved game quicksave refused: not a saved game"},
      {"interface locked", kNone, nullptr, true, nullptr},
      {"a folder", kFolder, nullptr, false, "Saved game quicksave refused: it is not a regular file"},
      {"a FIFO", kFifo, nullptr, false, "Saved game quicksave refused: it is not a regular file"},
      {"a file of 60 MB", kHuge, nullptr, false, "Saved game quicksave refused: it is larger than 8388608 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(quick);
    if (c.kind == kText) WriteAll(quick, c.content);
    if (c.kind == kFolder) fs::create_directories(quick / "inside");
    if (c.kind == kFifo) {
      ASSERT_EQ(::mkfifo(quick.c_str(), 0600), 0);
    }
    if (c.kind == kHuge) {
      std::ofstream(quick, std::ios::binary).close();
      fs::resize_file(quick, 60u << 20);
    }
    game.Data().SetInterfaceLock(c.locked);
    const int before = c.line ? game.LogCount(c.line) : 0;
    game.TapKey(plat::vk::kF1 + 6);
    game.Step(3);
    game.Data().SetInterfaceLock(false);
    if (c.line) {
      EXPECT_EQ(game.LogCount(c.line), before + 1);
    }
    EXPECT_EQ(game.Data().mLoadSavedGame, 0);
    EXPECT_TRUE(game.InScene());
    EXPECT_EQ(game.CurrentScene(), 101);
    ASSERT_NE(game.Data().mHero, nullptr);
    EXPECT_EQ(game.Data().mHero->GetInventory().GetMoney(), 77);
  }
  // F6 over a folder or a FIFO where the quick save goes: the save fails with
  // its line and the game goes on.
  for (Kind kind : {kFolder, kFifo}) {
    SCOPED_TRACE(kind == kFolder ? "F6 over a folder" : "F6 over a FIFO");
    fs::remove_all(quick);
    if (kind == kFolder) {
      fs::create_directories(quick / "inside");
    } else {
      ASSERT_EQ(::mkfifo(quick.c_str(), 0600), 0);
    }
    const int failed = game.LogCount("the previous quick save is not kept");
    game.TapKey(plat::vk::kF1 + 5);
    game.Step(3);
    EXPECT_EQ(game.LogCount("the previous quick save is not kept"), failed + 1);
    EXPECT_TRUE(game.InScene());
    EXPECT_EQ(game.Data().mHero->GetInventory().GetMoney(), 77);
  }
  fs::remove_all(quick);
}

}  // namespace

namespace {

// F7 at the far end of a long journey (the quick save made in 202, F7 pressed
// in 158): the load is no journey, so the clock stands as saved; and the
// view is the saved one, not the view remembered for the trip 158 -> 202
// nor the view on the hero.
TEST(QuickLoad, ALoadIsNoJourneyAndKeepsTheSavedView) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(202));
  ASSERT_NE(game.Data().mHero, nullptr);
  auto travel = [&](int to) {
    game.Data().mSavedScene = to;  // a forced scene change, as the story makes one
    return game.StepUntil([&] { return game.InScene() && game.CurrentScene() == to; }, 600);
  };
  auto view = [&] { return std::pair(game.View().GetViewX(), game.View().GetViewY()); };
  game.View().JumpToTeam();
  const auto onHero = view();
  // The view remembered for 202 when leaving it for 158 (brought back on the return).
  game.View().JumpTo(onHero.first + 9, onHero.second + 3);
  const auto remembered = view();
  ASSERT_TRUE(travel(158));
  ASSERT_TRUE(travel(202));
  ASSERT_EQ(view(), remembered) << "the fixture needs the remembered view of the trip 158 -> 202";
  // The view at the save differs from both.
  game.View().JumpTo(onHero.first - 7, onHero.second + 6);
  const auto saved = view();
  ASSERT_NE(saved, remembered);
  ASSERT_NE(saved, onHero);
  const fs::path quick = SaveFile(game, "quicksave");
  fs::remove(quick);
  game.TapKey(plat::vk::kF1 + 5);
  ASSERT_TRUE(game.StepUntil([&] { return fs::exists(quick); }, 10));
  const int day = game.Clock().GetDay(), minute = game.Clock().GetDayMinute();
  game.View().JumpTo(remembered.first, remembered.second);
  ASSERT_TRUE(travel(158));
  ASSERT_EQ(game.State().GetLastTravelKind(), 4) << "202 -> 158 is a journey";

  game.TapKey(plat::vk::kF1 + 6);
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene() && game.CurrentScene() == 202; }, 600)) << game.LogText();
  EXPECT_EQ(game.LogCount("Saved game quicksave loaded"), 1);
  EXPECT_EQ(game.State().GetLastTravelKind(), -1);
  EXPECT_EQ(game.Clock().GetDay(), day);
  EXPECT_NEAR(game.Clock().GetDayMinute(), minute, 2);
  EXPECT_EQ(view(), saved);
}

}  // namespace
