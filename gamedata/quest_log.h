// The quest log: the texts of every quest in the configured language
// (quests.csv) and the quests the player has met, open or closed, with the
// updates added to them. Story scripts drive it; the menus read it; saved
// games store the opened quests and the updates.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct QuestText {
  std::u16string mKey;
  std::vector<std::u16string> mLines;  // the quest's text, then its updates' texts
  int32_t mState = 1;                  // 1 open, 4 closed
};

struct QuestUpdate {
  std::string mQuest;
  std::string mUpdate;
};

class cQuestLog {
 public:
  static constexpr int32_t kOpen = 1;
  static constexpr int32_t kClosed = 4;

  cQuestLog();

  // Forgets every quest met; the texts stay.
  void Clear();
  // (Re)reads quests.csv of the configured language.
  void LoadTexts();
  // Opens a quest once; sets the quest notice.
  void Open(const std::string& quest);
  // Closes an opened quest; a quest never opened is left alone.
  void Close(const std::string& quest);
  // Adds an update's lines to a quest (opening it first) once.
  void Update(const std::string& quest, const std::string& update);

  // The opened record of a quest, or null.
  const QuestText* FindOpen(const std::string& quest) const;

  std::vector<QuestText> mOpenQuests;
  std::map<std::string, QuestText> mTexts;
  std::vector<QuestUpdate> mUpdates;

 private:
  // The text record of a key; a key quests.csv lacks gets a record with that
  // key and no lines, stored too.
  const QuestText& TextOf(const std::string& key);
  QuestText* FindOpenRecord(const std::u16string& key);
};

// The column of quests.csv that holds a language's texts.
int QuestTextColumn(const std::u16string& language);

// The one quest log, built on first use (it reads its texts then).
cQuestLog& GetQuestLog();
