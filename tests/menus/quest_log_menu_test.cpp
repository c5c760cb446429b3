// The quest log over the recording renderer: which lines each page lists for
// the quests of the quest log, the page and quest a quest event opens it on,
// clicks that open and close a quest's updates, scrolling, shortening with
// tooltips and the row limit.
#include <gtest/gtest.h>

#include "devices_fixture.h"
#include "gamedata/quest_log.h"
#include "gamedata/story.h"
#include "gui/menus/menu_log.h"
#include "platform/text/text.h"

namespace {

using devices_test::DevicesTest;

// Shared helpers for the quest log tests. A test fills the text table, drives the story to start,
// update or end quests, opens the log, and then compares the listed rows, the drawn texts and the
// scroll position. Clicks are given as pixel offsets from the log's mX and mY, so a change to the
// menu's layout has to be repeated in the click helpers.
class QuestLogTest : public DevicesTest {
 protected:
  // A row of the quest table.
  void DefineText(const std::string& key, const std::u16string& text) {
    // Quests and their updates share this one table, so "q1" and "q1_hall" are entered the same
    // way. The entries outlast GetQuestLog().Clear(): the first test defines its texts once and
    // clears the log before each case.
    GetQuestLog().mTexts[key] = QuestText{txt::Utf8ToUtf16(key), {text}, cQuestLog::kOpen};
  }
  Scene::MenuLog& Log() { return *static_cast<Scene::MenuLog*>(Menu(cMenuSet::kLog)); }
  // Closes the log and lets that settle first, so a log left open by an earlier case or step goes
  // through opening again with the current quests and event.
  void OpenLog() {
    GetGameData().mLogOpen = 0;
    Settle();
    Open(&cGameData::mLogOpen);
  }
  // Without this, the log would open with the quest of the last event already unfolded. Tests that
  // expect bare quest lines call it after their last story event.
  void ForgetQuestEvent() {
    cGameData& g = GetGameData();
    g.mQuestNotice = 0;
    g.mQuestNoticeKind.clear();
  }
  // Adds the "- " that the log draws before an update, because the row's own text lacks it. The
  // result can therefore be compared with drawn texts too.
  std::vector<std::u16string> RowTexts() {
    std::vector<std::u16string> out;
    for (const auto& row : Log().Rows()) out.push_back(row.isUpdate ? u"- " + row.text : row.text);
    return out;
  }
  // k counts lines from the top of the list, updates included, at 22 pixels a line. Row 2 is
  // clicked at 110 + 44 + 5 = 159 below the log's top.
  void ClickRow(int k) { ClickAt(Log().mX + 100, Log().mY + 110 + 22 * k + 5); }
  // Button 0 shows the running quests, 1 the closed ones and 2 closes the log; their click points
  // lie at x offsets 74, 251 and 428.
  void ClickButton(int i) { ClickAt(Log().mX + 54 + 177 * i + 20, Log().mY + 390 + 10); }
  // Ten rows of 22 pixels from 110 end at 330, so 345 lies just below the list, as 95 lies just
  // above it.
  void ClickDownIndicator() { ClickAt(Log().mX + 100, Log().mY + 345); }
  void ClickUpIndicator() { ClickAt(Log().mX + 100, Log().mY + 95); }
  // Adds to the quests already running, so callers that need an exact count clear the quest log
  // first. Each quest gets a text because one without is not listed.
  void DefineQuests(int n) {
    for (int i = 0; i < n; ++i) {
      DefineText("q" + std::to_string(i), txt::FormatW(u"quest %d", i));
      GetStory().StartUniqueQuest("q" + std::to_string(i));
    }
    ForgetQuestEvent();
  }
};

struct QuestCase {
  const char* name;
  // Runs after the quest log and the last event were cleared, so each case starts from nothing.
  std::function<void()> events;
  // 0 for the running quests, 1 for the closed ones.
  int page;
  std::vector<std::u16string> rows;
};

TEST_F(QuestLogTest, ListsTheRunningQuestAndItsUpdateOnThePageOfTheLastEvent) {
  DefineText("q1", u"Find the lecture hall");
  DefineText("q1_hall", u"Sit down at a desk");
  DefineText("q2", u"Pass the exam");
  DefineText("q2_date", u"It is on Friday");
  Story& story = GetStory();
  // Only one quest is unfolded at a time: in the third case q1 has an update as well, but only
  // that of q2, the quest of the last event, is listed.
  const std::vector<QuestCase> cases = {
      {"started", [&] { story.StartUniqueQuest("q1"); }, 0, {u"Find the lecture hall"}},
      {"updated: the update event opens the quest",
       [&] {
         story.StartUniqueQuest("q1");
         story.UpdateUniqueQuest("q1", "q1_hall");
       },
       0,
       {u"Find the lecture hall", u"- Sit down at a desk"}},
      {"the second quest updated",
       [&] {
         story.StartUniqueQuest("q1");
         story.UpdateUniqueQuest("q1", "q1_hall");
         story.StartUniqueQuest("q2");
         story.UpdateUniqueQuest("q2", "q2_date");
       },
       0,
       {u"Find the lecture hall", u"Pass the exam", u"- It is on Friday"}},
      {"ended: the closed page with the ended quest opened",
       [&] {
         story.StartUniqueQuest("q1");
         story.UpdateUniqueQuest("q1", "q1_hall");
         story.StartUniqueQuest("q2");
         story.EndUniqueQuest("q1");
       },
       1,
       {u"Find the lecture hall", u"- Sit down at a desk"}},
      {"a quest without texts is not listed", [&] { story.StartUniqueQuest("unknown"); }, 0, {}},
  };
  for (const QuestCase& c : cases) {
    SCOPED_TRACE(c.name);
    GetQuestLog().Clear();
    ForgetQuestEvent();
    c.events();
    OpenLog();
    EXPECT_EQ(Log().QuestPage(), c.page);
    EXPECT_TRUE(TextShown(Gui(c.page == 0 ? 71 : 72)));
    EXPECT_EQ(RowTexts(), c.rows);
    for (const std::u16string& row : c.rows) EXPECT_EQ(TextCount(row), 2) << txt::Utf16ToUtf8(row);  // with its shadow
    // The event is used up: the page buttons choose the page again.
    EXPECT_TRUE(GetGameData().mQuestNoticeKind.empty());
    ClickButton(1 - c.page);
    Frame();
    EXPECT_EQ(Log().QuestPage(), 1 - c.page);
  }
}

TEST_F(QuestLogTest, AClickOnAQuestLineOpensOrClosesItsUpdates) {
  DefineText("q1", u"Find the lecture hall");
  DefineText("q1_hall", u"Sit down at a desk");
  DefineText("q2", u"Pass the exam");
  DefineText("q2_date", u"It is on Friday");
  Story& story = GetStory();
  story.StartUniqueQuest("q1");
  story.UpdateUniqueQuest("q1", "q1_hall");
  story.StartUniqueQuest("q2");
  story.UpdateUniqueQuest("q2", "q2_date");
  ForgetQuestEvent();
  story.SetFlag("tutor_log_quest");
  OpenLog();
  ASSERT_EQ(RowTexts(), (std::vector<std::u16string>{u"Find the lecture hall", u"Pass the exam"}));
  ClickRow(0);
  EXPECT_EQ(RowTexts(),
            (std::vector<std::u16string>{u"Find the lecture hall", u"- Sit down at a desk", u"Pass the exam"}));
  // The click ended the log's tutorial step.
  EXPECT_FALSE(story.FlagPresent("tutor_log_quest"));
  EXPECT_TRUE(story.FlagPresent("tutor_help_1"));
  // A click on an update line changes nothing; one on another quest closes the opened one.
  ClickRow(1);
  // The selection is an index among the quests, not among the rows.
  EXPECT_EQ(Log().SelectedQuest(), 0);
  // Row 2 is "Pass the exam" while the first quest is unfolded. This click only folds the first
  // quest, which moves "Pass the exam" up to row 1, and it takes the next click there to unfold
  // it.
  ClickRow(2);
  EXPECT_EQ(RowTexts(), (std::vector<std::u16string>{u"Find the lecture hall", u"Pass the exam"}));
  ClickRow(1);
  EXPECT_EQ(RowTexts(),
            (std::vector<std::u16string>{u"Find the lecture hall", u"Pass the exam", u"- It is on Friday"}));
  // RowTexts reads the row list, while TextCount looks at what was drawn, so a frame runs first.
  Frame();
  EXPECT_EQ(TextCount(u"- It is on Friday"), 2);
}

TEST_F(QuestLogTest, ClosedQuestsOpenOnAClickAndAnEmptyClosedPageSaysSo) {
  DefineText("q1", u"Find the lecture hall");
  DefineText("q1_hall", u"Sit down at a desk");
  DefineText("q2", u"Pass the exam");
  Story& story = GetStory();
  // This quest keeps running throughout, so the closed page also has to leave it out.
  story.StartUniqueQuest("q2");
  ForgetQuestEvent();
  OpenLog();
  ClickButton(1);
  Frame();
  EXPECT_TRUE(Log().Rows().empty());
  EXPECT_TRUE(TextShown(Gui(205)));

  story.StartUniqueQuest("q1");
  story.UpdateUniqueQuest("q1", "q1_hall");
  story.EndUniqueQuest("q1");
  GetGameData().mQuestNotice = 0;  // no pre-selection: the player opens it
  OpenLog();
  ASSERT_EQ(Log().QuestPage(), 1);
  ASSERT_EQ(RowTexts(), (std::vector<std::u16string>{u"Find the lecture hall"}));
  ClickRow(0);
  EXPECT_EQ(RowTexts(), (std::vector<std::u16string>{u"Find the lecture hall", u"- Sit down at a desk"}));
  ClickRow(0);
  EXPECT_EQ(RowTexts(), (std::vector<std::u16string>{u"Find the lecture hall"}));
  EXPECT_FALSE(TextShown(Gui(205)));
}

struct ScrollCase {
  int quests;
  bool down;        // the down indicator shows at first
  // A click moves on by ten rows even when fewer remain: with 11 quests the first row becomes 10
  // and a single row is left. The wheel instead stops at the last full ten.
  int afterDown;    // first row after a click on it
  int visibleThen;  // rows shown then
};

TEST_F(QuestLogTest, IndicatorsAndTheWheelScrollTenRowsAtATime) {
  for (const ScrollCase& c :
       std::vector<ScrollCase>{{10, false, 0, 10}, {11, true, 10, 1}, {15, true, 10, 5}, {25, true, 10, 10}}) {
    SCOPED_TRACE(c.quests);
    GetQuestLog().Clear();
    DefineQuests(c.quests);
    OpenLog();
    ASSERT_EQ(int(Log().Rows().size()), c.quests);
    EXPECT_EQ(TextCount(u". . ."), c.down ? 2 : 0);
    ClickDownIndicator();
    Frame();
    EXPECT_EQ(Log().FirstRow(), c.afterDown);
    int shown = 0;
    // Counts on TextShown matching whole texts; otherwise "quest 1" would be counted whenever
    // "quest 10" is drawn.
    for (int i = 0; i < c.quests; ++i) shown += TextShown(txt::FormatW(u"quest %d", i)) ? 1 : 0;
    EXPECT_EQ(shown, c.visibleThen);
  }
  // From row 5 the up indicator goes back one row, from 10 or more ten.
  GetQuestLog().Clear();
  DefineQuests(25);
  OpenLog();
  // The wheel is turned with the pointer over the list. Each frame with mWheelDown set moves one
  // row, so the flag is set again before every frame.
  MoveTo(Log().mX + 300, Log().mY + 200);
  for (int i = 0; i < 5; ++i) {
    GetGameData().mWheelDown = 1;
    Frame();
  }
  EXPECT_EQ(Log().FirstRow(), 5);
  EXPECT_EQ(GetGameData().mDragging, 1);
  ClickUpIndicator();
  EXPECT_EQ(Log().FirstRow(), 4);
  // Twenty steps from row 4 would reach 24, but 25 quests stop at 25 - 10 = 15.
  for (int i = 0; i < 20; ++i) {
    GetGameData().mWheelDown = 1;
    Frame();
  }
  EXPECT_EQ(Log().FirstRow(), 15);  // the last ten rows, no further
  ClickUpIndicator();
  EXPECT_EQ(Log().FirstRow(), 5);
  GetGameData().mWheelUp = 1;
  Frame();
  EXPECT_EQ(Log().FirstRow(), 4);
}

TEST_F(QuestLogTest, RowsStopAtTheLimitWithOneWarning) {
  GetQuestLog().Clear();
  DefineQuests(Scene::MenuLog::kMaxRows + 50);
  OpenLog();
  EXPECT_EQ(int(Log().Rows().size()), Scene::MenuLog::kMaxRows);
  // One warning covers the whole list, not one for each of the 50 quests left out.
  EXPECT_EQ(mLog.Count("lines of open quests"), 1);
  // Scrolled to the end, the last listed row is the 200th quest.
  for (int i = 0; i < 300; ++i) {
    MoveTo(Log().mX + 300, Log().mY + 200);
    GetGameData().mWheelDown = 1;
    Frame();
  }
  EXPECT_EQ(Log().FirstRow(), Scene::MenuLog::kMaxRows - 10);
  EXPECT_TRUE(TextShown(txt::FormatW(u"quest %d", Scene::MenuLog::kMaxRows - 1)));
}

struct ShortenCase {
  size_t length;
  int maxWidth;
  // Cutting goes on until the text fits or has ten characters or fewer. 100 characters at 480
  // pixels go 90, 80, 70, 60; 30 at 20 pixels stop at 10 though still too wide; 11 end at 1; 10
  // stay whole and get no dots.
  size_t kept;  // characters kept before "..."; the whole text when equal to length
};

TEST_F(QuestLogTest, LongLinesLoseTenCharactersAStepAndShowTheirWholeTextAsTooltip) {
  // The test font is 7 pixels a character: a text fits 480 pixels up to 67 characters.
  for (const ShortenCase& c : std::vector<ShortenCase>{
           {10, 20, 10}, {67, 480, 67}, {68, 480, 58}, {100, 480, 60}, {30, 20, 10}, {11, 20, 1}}) {
    SCOPED_TRACE(c.length);
    std::u16string text;
    // Running letters instead of one repeated letter, so that keeping the wrong part of the text
    // would show.
    for (size_t i = 0; i < c.length; ++i) text += char16_t(u'a' + i % 26);
    const std::u16string shown = Scene::MenuLog::ShortenToWidth(text, c.maxWidth);
    EXPECT_EQ(shown, c.kept == c.length ? text : text.substr(0, c.kept) + u"...");
  }

  const std::u16string longText(90, u'x');
  DefineText("long", longText);
  DefineText("short", u"Short quest");
  DefineText("none", u"Quest without help");
  // The help text "xxx" stands for no help: its quest must show no tooltip.
  GetGameData().mQuestHelp = {
      {u"long", u"Help of the long quest"}, {u"short", u"Help of the short one"}, {u"none", u"xxx"}};
  Story& story = GetStory();
  for (const char* key : {"long", "short", "none"}) story.StartUniqueQuest(key);
  ForgetQuestEvent();
  OpenLog();
  struct TooltipCase {
    int row;
    const char16_t* tooltip;  // null: none
  };
  // A shortened line puts its whole text and "#" before the help, while a line that fits shows the
  // help alone. The string is a named local because the case table keeps only a pointer into it.
  const std::u16string longTooltip = longText + u"#Help of the long quest";
  for (const TooltipCase& t :
       std::vector<TooltipCase>{{0, longTooltip.c_str()}, {1, u"Help of the short one"}, {2, nullptr}}) {
    SCOPED_TRACE(t.row);
    MoveTo(Log().mX + 100, Log().mY + 115 + 22 * t.row);
    // The pointer rests on the row for 100 frames before the tooltip is checked.
    for (int i = 0; i < 100; ++i) Frame();
    if (t.tooltip) {
      EXPECT_TRUE(Log().mTooltipPending);
      EXPECT_EQ(Log().mTooltipText, t.tooltip);
    } else {
      EXPECT_FALSE(Log().mTooltipPending);
    }
  }
  EXPECT_TRUE(TextShown(longText.substr(0, 60) + u"..."));
}

TEST_F(QuestLogTest, TheCloseButtonClosesTheLogAndItsTutorialStep) {
  Story& story = GetStory();
  story.SetFlag("tutor_log_quest");
  // Set beforehand so that the close button's reset to 0 can be seen.
  GetGameData().mQuestBarMode = 1;
  OpenLog();
  ClickButton(2);
  EXPECT_EQ(GetGameData().mLogOpen, 0);
  EXPECT_EQ(GetGameData().mQuestBarMode, 0);
  EXPECT_FALSE(story.FlagPresent("tutor_log_quest"));
  EXPECT_TRUE(story.FlagPresent("tutor_help_1"));
}

}  // namespace
