// Place and vip-place queries, routes to the current place, speech-word
// switches, the SMS list, scene boxes, timers and the day timings.
#include <set>

#include "gamedata/quest_log.h"
#include "gamedata/story.h"
#include "scene/game_clock.h"
#include "table_fixture.h"

using table_test::TableTest;
using table_test::U8;
using table_test::Vip;

namespace {

// Fills the tables of cGameData with hand-made rows, calls its lookups and switches, and checks
// both what they return and what they leave in its fields. PlaceTest loads the same places before
// each of its tests, and the other tests set up their own rows. Several names, cells and ids are
// repeated on purpose, so the order of the rows decides many of the expected values. The clock,
// the quest log and the story are reached through global getters, so tests set or clear them
// before relying on them.
PlaceRecord Place(const char* name, int x, int y, const char* type, std::vector<int> xs = {}, std::vector<int> ys = {},
                  int direction = 0) {
  PlaceRecord p;
  p.mName = name;
  p.mScene = cGameData::StringToInt(name);
  p.mX = x;
  p.mY = y;
  p.mType = type;
  p.mDirection = direction;
  p.mPointsX = xs;
  p.mPointsY = ys;
  p.mDirections.assign(xs.size(), direction);
  p.mExtraCount = int(xs.size());
  // With three points, an "r" place takes points 1 and 2 as opposite corners. 101_door has xs {10,
  // 2, 8} and ys {11, 3, 9}, which gives left 2, top 3, right 8 and bottom 9; point 0 takes no
  // part in the rectangle.
  if (std::string(type) == "r" && xs.size() == 3) {
    p.mLeft = xs[1];
    p.mTop = ys[1];
    p.mRight = xs[2];
    p.mBottom = ys[2];
  }
  return p;
}

class PlaceTest : public TableTest {
 protected:
  void SetUp() override {
    g->mCurrentScene = 101;
    // The row order matters: the rectangle of 101_door covers x 2 to 8 and y 3 to 9, so it also
    // holds the cell (4, 4) of 101_queue, which comes after it.
    g->mPlaces = {Place("101_door", 10, 11, "r", {10, 2, 8}, {11, 3, 9}, 5), Place("101_queue", 4, 4, "s", {5}, {6}, 3),
                  Place("102_desk", 7, 7, "s", {}, {}, 2), Place("101_spot", 1, 1, "x", {}, {}, 6)};
    // 101_bench has two rows, first one for anybody ("-") and then one for anna. 101_door is also
    // the name of a place, and 101_kiosk asks for a flag and for item 17.
    g->mVipPlaces = {Vip("101_bench", 3.5f, 4.0f, "-", "-", 0, 7, "s", "bench"),
                     Vip("101_bench", 6, 6, "anna", "-", 0, 1, "u", "table"),
                     Vip("101_door", 20, 20, "-", "-", 0, 9),
                     Vip("102_bed", 2, 2, "-", "-", 0, 4, "r", "bed"),
                     Vip("101_kiosk", 8, 8, "-", "kiosk_open", 17, 2, "k", "-"),
                     Vip("101_seat", 9, 9, "-", "-", 0, 2, "s", "-")};
  }
};

TEST(PlaceNames, SceneNumberFromTheFirstThreeCharacters) {
  struct Case {
    const char* text;
    int value;
  };
  // At most three characters are read, and reading ends at the first one that is no digit. A minus
  // sign takes one of the three, and the eleven nines give 999 instead of overflowing.
  for (Case c : {Case{"1234", 123}, Case{"7a", 7}, Case{"abc", 0}, Case{"12", 12}, Case{"", 0}, Case{"101_bench", 101},
                 Case{"-12", -12}, Case{"99999999999", 999}}) {
    EXPECT_EQ(cGameData::StringToInt(c.text), c.value) << c.text;
  }
}

TEST_F(PlaceTest, PlaceFieldsByNameAndCell) {
  EXPECT_EQ(g->GetPlaceX("101_door"), 10);
  EXPECT_EQ(g->GetPlaceY("101_door"), 11);
  EXPECT_EQ(g->GetPlaceLeft("101_door"), 2);
  EXPECT_EQ(g->GetPlaceTop("101_door"), 3);
  EXPECT_EQ(g->GetPlaceRight("101_door"), 8);
  EXPECT_EQ(g->GetPlaceBottom("101_door"), 9);
  EXPECT_EQ(g->GetPlaceDirection("101_door"), 5);
  // These getters share one signature, so one loop covers them. Their answer for an unknown name
  // is 0, which a caller cannot tell from a real coordinate or direction 0.
  for (auto f : {&cGameData::GetPlaceX, &cGameData::GetPlaceY, &cGameData::GetPlaceLeft, &cGameData::GetPlaceTop,
                 &cGameData::GetPlaceRight, &cGameData::GetPlaceBottom, &cGameData::GetPlaceDirection})
    EXPECT_EQ((g.get()->*f)("nowhere"), 0);
  // Unlike the getters above, this one marks an unknown name with -1.
  EXPECT_EQ(g->GetPlaceOrVipDirection("nowhere"), -1);
  EXPECT_EQ(g->GetPlaceOrVipDirection("101_door"), 5);  // the place before the vip place of that name
  EXPECT_EQ(g->GetPlaceOrVipDirection("101_bench"), 7);

  EXPECT_EQ(g->GetPlaceDirectionAt(101, 10, 11), 5);  // its cell
  EXPECT_EQ(g->GetPlaceDirectionAt(101, 5, 5), 5);    // inside its rectangle
  EXPECT_EQ(g->GetPlaceDirectionAt(101, 4, 4), 5);    // the rectangle's row comes first
  EXPECT_EQ(g->GetPlaceDirectionAt(101, 1, 1), 6);
  EXPECT_EQ(g->GetPlaceDirectionAt(102, 5, 5), 0);
  // This lookup goes by cells and not by rectangles: (4, 4) gives the 3 of 101_queue, not the 5 of
  // the door around it, and (5, 5), which lies only inside the rectangle, gives 0.
  EXPECT_EQ(g->GetPlaceOrVipDirectionAt(101, 4, 4), 3);
  EXPECT_EQ(g->GetPlaceOrVipDirectionAt(101, 3, 4), 7);  // vip point truncated
  EXPECT_EQ(g->GetPlaceOrVipDirectionAt(101, 5, 5), 0);
  EXPECT_TRUE(g->IsPlaceAt(101, 4, 4));
  EXPECT_TRUE(g->IsPlaceAt(101, 6, 6));   // a vip point exactly there
  EXPECT_FALSE(g->IsPlaceAt(101, 3, 4));  // 3.5 is not exactly 3
  EXPECT_TRUE(g->PlaceMatches("101_queue", 101, 4, 4));
  EXPECT_FALSE(g->PlaceMatches("101_queue", 102, 4, 4));
  EXPECT_FALSE(g->PlaceMatches("101_queue", 101, 4, 5));
  // "this" and "hero" are known names although no row holds them.
  for (const char* known : {"this", "hero", "101_queue", "101_kiosk"}) EXPECT_TRUE(g->IsKnownPlaceName(known));
  EXPECT_FALSE(g->IsKnownPlaceName("101_nowhere"));
}

TEST_F(PlaceTest, VipPlaceQueries) {
  // The return value is the scene number, while the point is left in mVipPlaceX and mVipPlaceY. A
  // person's own row wins even though the row for anybody stands before it.
  EXPECT_EQ(g->GetVipPlace("anna", "101_bench"), 101);
  EXPECT_EQ(g->mVipPlaceX, 6);
  EXPECT_EQ(g->GetVipPlace("boris", "101_bench"), 101);  // falls back to the place for anybody
  EXPECT_EQ(g->mVipPlaceX, 3);
  EXPECT_EQ(g->mVipPlaceY, 4);
  EXPECT_EQ(g->GetVipPlace("anna", "101_nowhere"), 0);
  EXPECT_EQ(LogCount("error: location 101_nowhere in vipplaces not found "), 1);
  // No person is given here, so the first row of the name answers: 3.5 cut to 3, not the 6 of
  // anna's row.
  EXPECT_EQ(g->GetVipPlaceX("101_bench"), 3);
  EXPECT_EQ(g->GetVipPlaceY("101_kiosk"), 8);
  EXPECT_EQ(g->GetVipPlaceScene("102_bed"), 102);
  EXPECT_EQ(g->GetVipPlaceDirection("102_bed"), 4);
  EXPECT_EQ(g->GetVipPlaceDirectionAt(102, 2, 2), 4);
  EXPECT_EQ(g->GetVipPlaceDirectionAt(101, 2, 2), 0);
  EXPECT_EQ(g->GetVipPlaceFlag("101_kiosk"), "kiosk_open");
  EXPECT_EQ(g->GetVipPlaceFlag("nowhere"), "");
  EXPECT_EQ(g->GetVipPlaceNameAt(8, 8), "101_kiosk");
  // The name lookup keeps to mCurrentScene, which is 101, while the bed at (2, 2) belongs to 102.
  // The kind lookup below does find that bed.
  EXPECT_EQ(g->GetVipPlaceNameAt(2, 2), "");  // another scene
  EXPECT_EQ(g->GetVipPlaceKindAt(2, 2), "r");  // any scene
  // A cell without a vip place has the kind "s", so this answer alone does not show that a place
  // is there.
  EXPECT_EQ(g->GetVipPlaceKindAt(0, 0), "s");
  EXPECT_EQ(g->GetVipPlaceAnimationAt(6, 6), "table");
  EXPECT_EQ(g->GetVipPlaceAnimationAt(0, 0), "");
  EXPECT_EQ(g->GetVipPlaceAnimationOrNoneAt(6, 6), "table");
  EXPECT_EQ(g->GetVipPlaceAnimationOrNoneAt(0, 0), "-");
  for (auto f : {&cGameData::GetVipPlaceX, &cGameData::GetVipPlaceY, &cGameData::GetVipPlaceScene,
                 &cGameData::GetVipPlaceDirection})
    EXPECT_EQ((g.get()->*f)("101_nowhere"), 0);
  // Disabling reaches both rows of the name, but enabling reaches the first one only. Switching
  // the bench off and on again therefore leaves anna's row disabled.
  g->DisableVipPlace("101_bench");
  EXPECT_EQ(g->mVipPlaces[0].mEnabled, 0);
  EXPECT_EQ(g->mVipPlaces[1].mEnabled, 0);
  g->EnableVipPlace("101_bench");
  EXPECT_EQ(g->mVipPlaces[0].mEnabled, 1);
  EXPECT_EQ(g->mVipPlaces[1].mEnabled, 0);
}

TEST_F(PlaceTest, WhoMayUseAVipPlace) {
  std::set<std::string> flags;
  // Flags and belongings come in through callbacks, so the rule is tested without a story or an
  // inventory.
  auto flagSet = [&](const std::string& f) { return flags.count(f) > 0; };
  auto carries = [](const std::string& person, int item) { return person == "doc" && item == 17; };
  struct Case {
    const char* person;
    const char* place;
    int x, y;
    bool flagOn;
    bool usable;
    int needsItem, itemMissing;  // -1: left as it was
  };
  // The two results are written only for a usable place, and itemMissing only when the place asks
  // for an item. A missing item is no refusal: anna may use the kiosk without item 17, and the
  // caller learns of it from itemMissing 1.
  for (Case c : {Case{"anna", "101_bench", 6, 6, false, true, 0, -1},  // her own place
                 Case{"boris", "101_bench", 6, 6, false, false, -1, -1},
                 Case{"boris", "101_bench", 3, 4, false, false, -1, -1},  // 3.5 is not exactly 3
                 Case{"doc", "101_kiosk", 8, 8, false, false, -1, -1},    // its flag is not set
                 Case{"doc", "101_kiosk", 8, 8, true, true, 1, 0},
                 Case{"anna", "101_kiosk", 8, 8, true, true, 1, 1},
                 Case{"anna", "102_bed", 2, 2, false, false, -1, -1}}) {  // another scene
    SCOPED_TRACE(std::string(c.person) + " " + c.place);
    flags.clear();
    if (c.flagOn) flags.insert("kiosk_open");
    // 7 is neither 0 nor 1, so a field that the call did not write can be told from one that it
    // did.
    g->mPlaceNeedsItem = 7;
    g->mPlaceItemMissing = 7;
    EXPECT_EQ(g->CanUseVipPlace(c.person, c.place, c.x, c.y, flagSet, carries), c.usable);
    EXPECT_EQ(g->mPlaceNeedsItem, c.needsItem < 0 ? 7 : c.needsItem);
    EXPECT_EQ(g->mPlaceItemMissing, c.itemMissing < 0 ? 7 : c.itemMissing);
  }
}

TEST_F(PlaceTest, CurrentPlaceAndItsRoutes) {
  struct Case {
    const char* name;
    float x, y;
    int scene;
    const char* type;
    std::vector<float> routeX, routeY;
  };
  // Route points of a place lie at the middle of their cells, so 10 becomes 10.5. 102_desk has no
  // extra points and repeats its own cell, 7.5. A vip point is used as it stands, and its type
  // reads "r" although the row of 101_bench has the kind "s".
  const Case cases[] = {
      {"101_door", 10, 11, 101, "r", {10.5f, 2.5f, 8.5f}, {11.5f, 3.5f, 9.5f}},
      // Fewer points than a route takes repeat the last one.
      {"101_queue", 4, 4, 101, "s", {5.5f, 5.5f, 5.5f}, {6.5f, 6.5f, 6.5f}},
      {"102_desk", 7, 7, 102, "s", {7.5f, 7.5f, 7.5f}, {7.5f, 7.5f, 7.5f}},
      {"101_bench", 3.5f, 4, 101, "r", {3.5f, 3.5f, 3.5f}, {4, 4, 4}},  // a vip place: its point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->mCurrentPlaceName = c.name;
    EXPECT_FLOAT_EQ(g->GetCurrentPlaceX(), c.x);
    EXPECT_FLOAT_EQ(g->GetCurrentPlaceY(), c.y);
    EXPECT_EQ(g->GetCurrentPlaceScene(), c.scene);
    EXPECT_EQ(g->GetCurrentPlaceType(), c.type);
    ASSERT_TRUE(g->TargetCurrentPlace());
    EXPECT_EQ(g->mRouteCount, 3);
    EXPECT_EQ(std::vector<float>(g->mRouteX.begin(), g->mRouteX.begin() + 3), c.routeX);
    EXPECT_EQ(std::vector<float>(g->mRouteY.begin(), g->mRouteY.begin() + 3), c.routeY);
  }
  g->mCurrentPlaceName = "nowhere";
  // 9 is a marker: a name that is not found leaves the old route count in place, so callers have
  // to look at the return value before they use the route.
  g->mRouteCount = 9;
  EXPECT_FALSE(g->TargetCurrentPlace());
  EXPECT_FALSE(g->ResolveCurrentPlace());
  EXPECT_EQ(g->mRouteCount, 9);
  EXPECT_EQ(g->GetCurrentPlaceType(), "");
  EXPECT_EQ(g->GetCurrentPlaceScene(), 0);
  EXPECT_EQ(g->GetCurrentPlaceX(), 0.0f);

  // Resolving: the place before a vip place of the same name, its cell first.
  g->mCurrentPlaceName = "101_door";
  ASSERT_TRUE(g->ResolveCurrentPlace());
  EXPECT_EQ(g->mRouteCount, 4);
  // Resolving puts the cell in front of the extra points and adds no half cell. The first 10 is
  // the cell and the second 10 is the first extra point, which makes 1 + 3 = 4 entries.
  EXPECT_EQ((std::vector<float>(g->mRouteX.begin(), g->mRouteX.begin() + 4)), (std::vector<float>{10, 10, 2, 8}));
  EXPECT_EQ(g->mRouteDir[0], 5);
  g->mCurrentPlaceName = "101_seat";
  ASSERT_TRUE(g->ResolveCurrentPlace());
  // A vip place gives its single point, with nothing repeated to fill up a route.
  EXPECT_EQ(g->mRouteCount, 1);
  EXPECT_FLOAT_EQ(g->mRouteX[0], 9.0f);
  // A place with more points than the route holds fills it and no more.
  std::vector<int> many(30);
  // Each point holds its own index, so the last value in the route shows where the copying
  // stopped.
  for (int i = 0; i < 30; ++i) many[size_t(i)] = i;
  g->mPlaces.push_back(Place("101_long", 0, 0, "s", many, many));
  g->mCurrentPlaceName = "101_long";
  ASSERT_TRUE(g->ResolveCurrentPlace());
  EXPECT_EQ(g->mRouteCount, cGameData::kRoutePoints);
  // The cell takes slot 0, so slot k holds point k - 1. A last value of 18 means slot 19, the end
  // of a route of 20 points.
  EXPECT_FLOAT_EQ(g->mRouteX[cGameData::kRoutePoints - 1], 18.0f);
}

TEST_F(TableTest, SpeechWordSwitches) {
  // "exam" stands twice, to show that switching a word on touches one row and not every row with
  // that text.
  g->mSpeechWords = {{0, {}, u"exam", u""}, {0, {}, u"book", u""}, {0, {}, u"exam", u""}};
  EXPECT_FALSE(g->AnySpeechWordActive());
  g->ActivateSpeechWord(u"exam");
  EXPECT_TRUE(g->AnySpeechWordActive());
  EXPECT_EQ(g->mSpeechWords[0].mActive, 1);
  EXPECT_EQ(g->mSpeechWords[2].mActive, 0);  // the first only
  g->ActivateSpeechWord(u"book");
  g->DeactivateSpeechWord(u"exam");
  EXPECT_EQ(g->mSpeechWords[0].mActive, 0);
  EXPECT_TRUE(g->AnySpeechWordActive());
  // A word outside the table is passed over. "book" is still on at this point, so the call after
  // it has something to switch off.
  g->ActivateSpeechWord(u"nothing");
  g->DeactivateAllSpeechWords();
  EXPECT_FALSE(g->AnySpeechWordActive());
}

// By default a message has no flag ("-") and is neither new nor received, which is the state of
// one still waiting to be sent.
SmsListRecord Sms(int id, int scene, const char* flag = "-", uint8_t isNew = 0, uint8_t received = 0) {
  SmsListRecord r;
  r.mId = id;
  r.mScene = scene;
  r.mFlag = flag;
  r.mNew = isNew;
  r.mReceived = received;
  return r;
}

TEST_F(TableTest, DueMessagesByTheHerosRegion) {
  struct Case {
    int heroScene;
    std::vector<SmsListRecord> list;
    int delivered;
  };
  // Most rows pair a message outside the hero's region with one inside it, at the borders: 499 and
  // 500, 799 and 800, 0 and 1. A hero in 101 is reached from scene 1 as well as 199, but not from
  // 151. A hero in scene 0 gets nothing, and -1 means that no message is due.
  const Case cases[] = {
      {250, {Sms(1, 305), Sms(2, 205)}, 2},
      {250, {Sms(1, 205, "-", 1), Sms(2, 210, "-", 0, 1), Sms(3, 299)}, 3},  // new or received: never again
      {101, {Sms(1, 151), Sms(2, 199)}, 2},  // 151 belongs with the 200s
      {101, {Sms(1, 0), Sms(2, 1)}, 2},
      {151, {Sms(1, 151), Sms(2, 199)}, 1},
      {550, {Sms(1, 499), Sms(2, 500)}, 2},
      {720, {Sms(1, 799), Sms(2, 800)}, 1},
      {0, {Sms(1, 0), Sms(2, 50)}, -1},
      {101, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heroScene);
    g->mSmsList = c.list;
    EXPECT_EQ(g->TakeDueSms(c.heroScene), c.delivered);
    // Delivery marks the row as new but not yet as received. When -1 is expected no id matches, so
    // the loop checks nothing.
    for (const SmsListRecord& r : g->mSmsList) {
      if (r.mId == c.delivered) {
        EXPECT_EQ(r.mNew, 1);
        EXPECT_EQ(r.mReceived, 0);
      }
    }
  }
  // One message per call.
  g->mSmsList = {Sms(1, 101), Sms(2, 102)};
  // The mark set by one call is what makes the next call move on to message 2 and then run out.
  EXPECT_EQ(g->TakeDueSms(101), 1);
  EXPECT_EQ(g->TakeDueSms(101), 2);
  EXPECT_EQ(g->TakeDueSms(101), -1);
}

TEST_F(TableTest, ReceivedReadAndTheSceneOfAMessage) {
  g->mSceneNames = {{202, u"Airport abroad", {}}};
  // Id 1 is used twice, so the checks below show which of its records is changed.
  g->mSmsList = {Sms(1, 202, "hero_japan"), Sms(2, 999, ""), Sms(1, 101, "other")};
  std::vector<std::string> set;
  auto setFlag = [&](const std::string& f) { set.push_back(f); };
  EXPECT_FALSE(g->HasReceivedSms(1));
  g->ReceiveSms(1, setFlag);
  EXPECT_TRUE(g->HasReceivedSms(1));
  EXPECT_EQ(g->mSmsList[0].mNew, 1);
  EXPECT_EQ(g->mSmsList[2].mReceived, 0);  // the first record only
  g->ReceiveSms(2, setFlag);               // no flag: none set
  g->ReceiveSms(7, setFlag);               // no record
  EXPECT_EQ(set, (std::vector<std::string>{"hero_japan"}));

  // The clock is set first because reading a message stamps it with the current minute.
  GetGameClock().SetDate(9, 3, 2, 10, 0);
  EXPECT_TRUE(g->MarkSmsRead(1));
  EXPECT_EQ(g->mSmsList[0].mNew, 0);
  EXPECT_EQ(g->mSmsList[0].mStamp, GetGameClock().GetMinuteStamp());
  EXPECT_FALSE(g->MarkSmsRead(1));  // no longer new
  EXPECT_FALSE(g->MarkSmsRead(9));

  // Asking for the scene name also sets mSmsTargetScene, and the 5 has to give way to 202. Message
  // 2 lies in scene 999, which has no name, so the target stays as it was.
  g->mSmsTargetScene = 5;
  EXPECT_EQ(U8(g->GetSmsSceneName(1)), "Airport abroad");
  EXPECT_EQ(g->mSmsTargetScene, 202);
  EXPECT_EQ(U8(g->GetSmsSceneName(2)), "");  // a scene without a name keeps the target
  EXPECT_EQ(g->mSmsTargetScene, 202);
  EXPECT_EQ(U8(g->GetSmsSceneName(8)), "");
}

TEST_F(TableTest, StoryFlagsDriveQuestsMusicPlaceSoundsAndMessages) {
  Write16("data/language/quests.csv", "key;note;rus;eng\nQ1;-;r;Find the hall\nQ1_hall;-;r;Sit down\n");
  cQuestLog& quests = GetQuestLog();
  // The texts are loaded after the table has been written, and the shared quest log is emptied so
  // that quests of earlier tests do not count.
  quests.LoadTexts();
  quests.Clear();
  // After the flag come the quest to open, the quest to update with its update key, and the quest
  // to close. The second "tutorial" row would close Q1, so Q1 staying open shows that the first
  // row alone is used.
  g->mQuestFlags = {{"tutorial", "Q1", "-", "-", "-"}, {"hall", "-", "Q1", "Q1_hall", "Q9"},
                    {"desk", "-", "-", "-", "Q1"}, {"nothing", "-", "-", "-", "-"}, {"tutorial", "-", "-", "-", "Q1"}};
  g->UpdateQuestFlag("tutorial");  // the first row of the flag starts Q1
  ASSERT_NE(quests.FindOpen("Q1"), nullptr);
  EXPECT_EQ(quests.FindOpen("Q1")->mState, cQuestLog::kOpen);
  g->UpdateQuestFlag("hall");  // an update, and nothing else of its row
  ASSERT_EQ(quests.mUpdates.size(), 1u);
  EXPECT_EQ(quests.mUpdates[0].mUpdate, "Q1_hall");
  EXPECT_EQ(quests.FindOpen("Q9"), nullptr);
  g->UpdateQuestFlag("nothing");
  g->UpdateQuestFlag("unknown");
  EXPECT_EQ(quests.mOpenQuests.size(), 1u);
  g->UpdateQuestFlag("desk");
  // A closed quest is still found by FindOpen; what changes is its state.
  EXPECT_EQ(quests.FindOpen("Q1")->mState, cQuestLog::kClosed);
  quests.Clear();

  Story& story = GetStory();
  // The story is shared by the whole program, so its flags are cleared here and again at the end.
  story.ClearFlags();
  g->mCurrentScene = 101;
  // Both rows run from 0:00 to 23:59, so the hour plays no part. The second one needs "party" and
  // wins once that flag is set, although it comes later.
  g->mMusicTable = {{101, "day", 0, 0, 23, 59, "u", "-"}, {101, "party", 0, 0, 23, 59, "u", "party"}};
  VipPlaceRecord fountain;
  fountain.mScene = 101;
  fountain.mNumber = 3;
  fountain.mFlag = "party";
  fountain.mPointX = 4;
  fountain.mPointY = 5;
  g->mVipPlaces = {fountain};
  g->CollectPlaceSounds();
  EXPECT_EQ(g->GetSceneMusic(), "day");
  EXPECT_EQ(g->FindPlaceSound(4, 5), -1);
  story.SetFlag("party");
  // Collected again now that the flag is set: the fountain at (4, 5) goes from -1, not found, to
  // its number 3.
  g->CollectPlaceSounds();
  EXPECT_EQ(g->GetSceneMusic(), "party");
  EXPECT_EQ(g->FindPlaceSound(4, 5), 3);

  g->mSmsList = {Sms(1, 202, "hero_japan")};
  // Called without a callback, the message's flag goes to the story itself.
  g->ReceiveSms(1);
  EXPECT_TRUE(story.FlagPresent("hero_japan"));
  story.ClearFlags();
  while (story.HasFlagEvents()) story.PopFlagEvent();
}

TEST_F(TableTest, SceneBoxTakesItsItemsAndGivesThemBack) {
  g->mCurrentScene = 103;
  g->mSceneBox = 1;
  // Items 5 and 8 match both scene 103 and box 1. The row with item 0 matches too but stays behind
  // as an empty one, and the rows left keep their order: 6, 0, 7.
  g->mBoxItems = {{103, 1, 5}, {103, 0, 6}, {103, 1, 0}, {102, 1, 7}, {103, 1, 8}};
  g->CollectSceneBoxItems();
  ASSERT_EQ(g->mSceneBoxItems.size(), 2u);
  EXPECT_EQ(g->mSceneBoxItems[0].mItem, 5);
  EXPECT_EQ(g->mSceneBoxItems[1].mItem, 8);
  ASSERT_EQ(g->mBoxItems.size(), 3u);
  EXPECT_EQ(g->mBoxItems[0].mItem, 6);
  EXPECT_EQ(g->mBoxItems[1].mItem, 0);
  EXPECT_EQ(g->mBoxItems[2].mItem, 7);
  g->ReturnSceneBoxItems();
  // The count shows that both items came back, 3 + 2 = 5; where they stand in the list is not
  // checked.
  EXPECT_EQ(g->mBoxItems.size(), 5u);
  EXPECT_TRUE(g->mSceneBoxItems.empty());
}

TEST_F(TableTest, DayTimingsSwitchDaysAndQueueTheirNews) {
  g->SetTimingDay("anna", 3, 1);  // no rows: nothing happens
  g->DispatchNews();
  EXPECT_TRUE(g->mNewsQueue.empty());
  TimingRecord t;
  t.mScene = 101;
  t.mHour = 9;
  t.mMinute = 30;
  t.mFirstName = "anna";
  t.mSecondName = "boris";
  t.mNewsKey = u"lecture_news";
  // Both rows share the scene, the time and the news key and differ only in their persons, so the
  // day switch decides which of them sends news.
  g->mTimings = {t, t};
  g->mTimings[1].mFirstName = "doc";
  g->mTimings[1].mSecondName = "walker";
  // boris is the second name of the first row, so either name selects a row. Days count from 1,
  // which puts day 3 in mDays[2].
  g->SetTimingDay("boris", 3, 1);
  // Days outside 1 to 7 are ignored, and INT32_MAX checks that the limit holds at the far end too.
  for (int bad : {0, 8, -1, INT32_MAX}) g->SetTimingDay("anna", bad, 1);
  EXPECT_EQ(g->mTimings[0].mDays[2], 1);
  EXPECT_EQ(g->mTimings[1].mDays[2], 0);
  int set = 0;
  // A sum of 1 shows that no other day of the row was switched on by the bad values.
  for (int d : g->mTimings[0].mDays) set += d;
  EXPECT_EQ(set, 1);
  g->mCurrentScene = 101;
  // The second argument is the day that the switches go by: 3 finds mDays[2] on, and 9:30 is the
  // time in the rows. The row of doc and walker fits as well but has no day on, so one entry is
  // queued.
  GetGameClock().SetDate(9, 3, 1, 9, 30);
  g->DispatchNews();
  ASSERT_EQ(g->mNewsQueue.size(), 1u);
  EXPECT_EQ(U8(g->mNewsQueue[0].mKey), "lecture_news");
  // The time is the same but the day is 4, so nothing is added; the one entry left is from the
  // dispatch before.
  GetGameClock().SetDate(9, 4, 2, 9, 30);  // a day without the switch
  g->DispatchNews();
  EXPECT_EQ(g->mNewsQueue.size(), 1u);
}

}  // namespace
