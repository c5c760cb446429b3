// Story flags, the flag-event queue and the news queue.
#include <gtest/gtest.h>

#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "script/script_fixture.h"

using script_test::LogWatch;

namespace {

// Empties the queue and returns the names in the order they leave it. LastFlag only looks at the
// next event, so it has to be read before PopFlagEvent removes that event.
std::vector<std::string> DrainEvents(Story& story) {
  std::vector<std::string> names;
  while (story.HasFlagEvents()) {
    names.push_back(story.LastFlag());
    story.PopFlagEvent();
  }
  return names;
}

}  // namespace

// The flags form a set, but the queue takes an event for each call, even when the flag is already
// there.
TEST(StoryFlags, SettingTwiceKeepsOneFlagAndQueuesTwoEvents) {
  Story story;
  story.SetFlag("door_open");
  story.SetFlag("door_open");
  EXPECT_EQ(story.mFlags.size(), 1u);
  EXPECT_TRUE(story.FlagPresent("door_open"));
  EXPECT_EQ(DrainEvents(story), (std::vector<std::string>{"door_open", "door_open"}));
}

TEST(StoryFlags, EventsLeaveOldestFirstSoNoFlagOfAFrameIsLost) {
  Story story;
  story.SetFlag("a");
  story.SetFlag("b");
  story.SetFlagForMap(102);
  story.SetFlag("c");
  // LastFlag gives the oldest waiting event, here "a", not the flag set most recently; on an empty
  // queue it gives an empty string.
  EXPECT_EQ(story.LastFlag(), "a");
  EXPECT_EQ(DrainEvents(story), (std::vector<std::string>{"a", "b", "location 102", "c"}));
  EXPECT_EQ(story.LastFlag(), "");
  story.PopFlagEvent();  // an empty queue stays empty
  EXPECT_FALSE(story.HasFlagEvents());
}

// The number is padded with blanks on the left to three columns: 7 gets two blanks, -5 gets one
// because the sign takes a column, and 102 gets none. Lookups must use the same padding.
TEST(StoryFlags, MapFlagNamesAreThreeColumnsWide) {
  Story story;
  story.SetFlagForMap(7);
  story.SetFlagForMap(-5);
  EXPECT_TRUE(story.FlagPresent("location   7"));
  EXPECT_TRUE(story.FlagPresent("location  -5"));
}

// Removing "x" does not withdraw the event it queued, so a reader of the queue can meet a flag
// that is no longer present.
TEST(StoryFlags, RemoveAndClearTouchOnlyFlagsNotEvents) {
  Story story;
  story.SetFlag("x");
  story.SetFlagWithoutEvent("y");
  story.RemoveFlag("x");
  story.RemoveFlag("never_set");
  EXPECT_FALSE(story.FlagPresent("x"));
  EXPECT_TRUE(story.FlagPresent("y"));
  EXPECT_EQ(DrainEvents(story), std::vector<std::string>{"x"});  // "y" queued nothing
  story.ClearFlags();
  EXPECT_TRUE(story.mFlags.empty());
}

TEST(StoryFlags, EmptyNameIsRefusedWithAWarning) {
  script_test::EnsureLogOpen();
  Story story;
  LogWatch log;
  story.SetFlag("");
  story.SetFlagWithoutEvent("");
  EXPECT_TRUE(story.mFlags.empty());
  EXPECT_FALSE(story.HasFlagEvents());
  const auto entries = log.Entries();
  // One entry for each of the two refused calls.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].kind, "warning");
}

TEST(StoryFlags, DayNightFlagsSwitchTheGameToNight) {
  for (const char* name : {"day_night", "day_night_day"}) {
    SCOPED_TRACE(name);
    cGameData& data = GetGameData();
    // Reset for each name, so the second cannot pass on the switch made by the first.
    data.mNightFlag = 0;
    data.mDayFlag = 1;
    Story story;
    story.SetFlag(name);
    EXPECT_EQ(data.mNightFlag, 1);
    EXPECT_EQ(data.mDayFlag, 0);
  }
  GetGameData().mNightFlag = 0;
  Story story;
  story.SetFlag("day");
  EXPECT_EQ(GetGameData().mNightFlag, 0);
}

// A push first shows the oldest waiting text, if there is one, and then queues its own unless that
// is the text just shown. So "second" merely waits, and pushing "third" brings "second" to the
// screen.
TEST(StoryNews, PushShowsTheWaitingTextAndQueuesOnlyANewOne) {
  cGameData& data = GetGameData();
  Story story;
  // An empty queue: nothing is shown, the text waits.
  story.PushNews(u"first");
  EXPECT_EQ(data.mNewsPending, 0);
  EXPECT_EQ(story.mNews.size(), 1u);
  // The waiting text is shown; the same text again is not queued twice.
  story.PushNews(u"first");
  EXPECT_EQ(data.mNewsPending, 1);
  EXPECT_EQ(data.mNewsText, u"first");
  EXPECT_TRUE(story.IsNewsEmpty());
  story.PushNews(u"second");
  story.PushNews(u"third");  // shows "second", queues "third"
  EXPECT_EQ(data.mNewsText, u"second");
  EXPECT_EQ(story.NextNews(), u"third");
  EXPECT_EQ(story.NextNews(), u"");
  EXPECT_EQ(data.mNewsPending, 0);
}

TEST(StoryNews, PopDropsTheOldestText) {
  Story story;
  story.mNews = {u"a", u"b"};
  story.PopNews();
  EXPECT_EQ(story.mNews.front(), u"b");
  story.PopNews();
  // One pop more than there are texts: an empty queue is left as it is.
  story.PopNews();
  EXPECT_TRUE(story.IsNewsEmpty());
}
