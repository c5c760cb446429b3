// The plot state: the story flags that are set, the queue of flag events
// through which the level and person scripts learn of newly set flags, and the
// queue of news texts for the news line. Scripts reach it as the global
// "Story"; the quest functions drive the quest log.
#pragma once

#include <deque>
#include <map>
#include <string>

class Story {
 public:
  struct FlagEvent {
    std::string mName;
  };

  // ---- script functions -----------------------------------------------------
  // Sets the flag and queues an event for it. An empty name is refused with a
  // warning (a saved game could not hold it).
  void SetFlag(const std::string& name);
  // Queues the event and sets the flag "location %3d" of the map number.
  void SetFlagForMap(int map);
  // Removes the flag; unless it is "new_minute" the persons are told.
  void RemoveFlag(const std::string& name);
  bool FlagPresent(const std::string& name) const;
  // The flag event waiting longest; "" when none waits. Events leave the queue
  // oldest first, so flags set within one frame are announced one by one.
  std::string LastFlag() const;
  void StartUniqueQuest(const std::string& quest) const;
  void EndUniqueQuest(const std::string& quest) const;
  void UpdateUniqueQuest(const std::string& quest, const std::string& update) const;

  // ---- the program's own calls ----------------------------------------------
  void SetFlagWithoutEvent(const std::string& name);
  void ClearFlags();
  bool HasFlagEvents() const { return !mFlagEvents.empty(); }
  // Removes the event waiting longest.
  void PopFlagEvent();
  // Shows the next waiting news, then queues the text unless it is the one
  // just shown.
  void PushNews(const std::u16string& text);
  // Puts the oldest news on the news line and answers it; "" when none waits.
  std::u16string NextNews();
  void PopNews();
  bool IsNewsEmpty() const { return mNews.empty(); }

  std::map<std::string, bool> mFlags;
  std::deque<FlagEvent> mFlagEvents;
  std::deque<std::u16string> mNews;
};

// The one story object, built on first use.
Story& GetStory();
