/*
 * Holds the plot flags, the flag events and the waiting news, and passes changes on to the game
 * data and the quest log. Setting a flag writes the map and appends an event; a consumer reads the
 * front event with LastFlag and then drops it with PopFlagEvent. The map and the event queue are
 * independent, so removing or clearing flags leaves queued events waiting. News differs in that
 * NextNews shows a text and takes it off the queue in one call.
 */
#include "gamedata/story.h"

#include "app/files/log.h"
#include "gamedata/game_data.h"
#include "gamedata/quest_log.h"
#include "gui/menus/menu_submenu.h"
#include "platform/text/text.h"

namespace {

bool RefuseEmpty(const std::string& name, const char16_t* function) {
  if (!name.empty()) return false;
  GetLog().Warning(u"Story::%s: empty flag name ignored", function);
  return true;
}

}  // namespace

void Story::SetFlag(const std::string& name) {
  if (RefuseEmpty(name, u"SetFlag")) return;
  mFlags[name] = true;
  // Setting a flag that is already set still queues another event.
  mFlagEvents.push_back({name});
  cGameData& data = GetGameData();
  if (name == "day_night_day" || name == "day_night") {
    data.mNightFlag = 1;
    data.mDayFlag = 0;
  }
  // Vip places may play their sound only while a flag is set.
  data.CollectPlaceSounds();
}

void Story::SetFlagForMap(int map) {
  // The number is padded with spaces to three places: map 7 gives "location   7", so lookups need
  // the same padding.
  const std::string name = txt::Format("location %3d", map);
  mFlagEvents.push_back({name});
  mFlags[name] = true;
}

void Story::RemoveFlag(const std::string& name) {
  mFlags.erase(name);
  // The flag is already gone from the map when the game data hears of it.
  if (name != "new_minute") GetGameData().NotifyFlagRemoved(name);
}

bool Story::FlagPresent(const std::string& name) const { return mFlags.count(name) != 0; }

std::string Story::LastFlag() const { return mFlagEvents.empty() ? std::string() : mFlagEvents.front().mName; }

// Each quest change refreshes the hints the icon bar may be showing.
void Story::StartUniqueQuest(const std::string& quest) const {
  GetQuestLog().Open(quest);
  Scene::RefreshQuestHints();
}

void Story::EndUniqueQuest(const std::string& quest) const {
  GetQuestLog().Close(quest);
  Scene::RefreshQuestHints();
}

void Story::UpdateUniqueQuest(const std::string& quest, const std::string& update) const {
  GetQuestLog().Update(quest, update);
  Scene::RefreshQuestHints();
}

void Story::SetFlagWithoutEvent(const std::string& name) {
  if (RefuseEmpty(name, u"SetFlagWithoutEvent")) return;
  mFlags[name] = true;
}

void Story::ClearFlags() { mFlags.clear(); }

void Story::PopFlagEvent() {
  if (!mFlagEvents.empty()) mFlagEvents.pop_front();
}

void Story::PushNews(const std::u16string& text) {
  // This takes the front text off the queue: with A waiting, pushing B shows A and leaves only B.
  const std::u16string shown = NextNews();
  if (shown != text) mNews.push_back(text);
}

std::u16string Story::NextNews() {
  cGameData& data = GetGameData();
  if (mNews.empty()) {
    data.mNewsPending = 0;
    return std::u16string();
  }
  data.mNewsPending = 1;
  std::u16string text = mNews.front();
  data.mNewsText = text;
  data.mNewsIndex = data.GetScreenWidth();  // the line enters from the right edge
  data.QueueNews(text);
  mNews.pop_front();
  return text;
}

void Story::PopNews() {
  if (!mNews.empty()) mNews.pop_front();
}

Story& GetStory() {
  static Story story;
  return story;
}
