/*
 * Keeps the quests the player has met beside a table of quest texts in the configured language.
 * Opening a quest copies its text record into the list of opened quests, an update appends its own
 * lines to that copy, and closing only changes the copy's state. Opening, closing and updating
 * also leave a notice in the game data for the display. The log is a single object that reads its
 * texts when first asked for, so the language must be configured by then.
 */
#include "gamedata/quest_log.h"

#include "app/files/csv_table.h"
#include "app/files/log.h"
#include "app/shell/config.h"
#include "gamedata/game_data.h"
#include "gamedata/table_reader.h"
#include "platform/text/text.h"

namespace {

// Key and kind are replaced on each call, but mQuestNotice is only ever set here: with raise
// false, as on closing, an earlier raised notice stays raised.
void Notice(const std::string& quest, const char* kind, bool raise) {
  cGameData& data = GetGameData();
  if (raise) data.mQuestNotice = 1;
  data.mQuestNoticeKey = quest;
  data.mQuestNoticeKind = kind;
}

}  // namespace

int QuestTextColumn(const std::u16string& language) {
  // A language without a column of its own reads English (with a log line).
  return tables::SelectLanguageColumn({{u"rus", 2}, {u"eng", 3}, {u"usa", 3}, {u"esp", 4}, {u"fra", 5}, {u"ger", 6},
                                       {u"por", 7}, {u"ita", 8}, {u"tur", 9}},
                                      language, u"quests.csv");
}

cQuestLog::cQuestLog() { LoadTexts(); }

void cQuestLog::Clear() {
  mOpenQuests.clear();
  mUpdates.clear();
}

void cQuestLog::LoadTexts() {
  mTexts.clear();
  cCsvTableW table;
  // The packed table is tried first and the loose file only when that fails. With neither, mTexts
  // stays empty and TextOf makes records without lines.
  if (!table.LoadPacked(u"data/language.pkg", u"quests.csv") && !table.Load(u"data/language/quests.csv")) {
    GetLog().Error(u"quests.csv not found");
    return;
  }
  const int column = QuestTextColumn(GetConfig().mLanguage);
  while (table.NextRow()) {  // the heading row is the current one after loading
    if (table.IsCommentRow()) continue;
    const std::u16string& key = table.GetCell(0);
    // A key starting with '*' ends the table, so rows below it are not read; '#', '-' and empty
    // keys only skip their own row.
    if (!key.empty() && key[0] == u'*') break;
    if (key.empty() || key[0] == u'#' || key[0] == u'-') continue;
    QuestText text;
    text.mKey = key;
    text.mState = kOpen;
    text.mLines.push_back(table.GetCell(column));
    mTexts[txt::Utf16ToUtf8(key)] = std::move(text);
  }
}

// The reference stays valid while more texts are added, since a std::map does not move its
// elements; LoadTexts ends it.
const QuestText& cQuestLog::TextOf(const std::string& key) {
  auto it = mTexts.find(key);
  if (it == mTexts.end()) {
    // Keeps the key: unknown quests stay apart and a saved game names them.
    QuestText unknown;
    unknown.mKey = txt::Utf8ToUtf16(key);
    it = mTexts.emplace(key, std::move(unknown)).first;
  }
  return it->second;
}

// The pointer leads into a vector and may dangle after a push_back, which is why Update searches
// again after Open.
QuestText* cQuestLog::FindOpenRecord(const std::u16string& key) {
  for (QuestText& quest : mOpenQuests) {
    if (quest.mKey == key) return &quest;
  }
  return nullptr;
}

const QuestText* cQuestLog::FindOpen(const std::string& quest) const {
  const std::u16string key = txt::Utf8ToUtf16(quest);
  for (const QuestText& open : mOpenQuests) {
    if (open.mKey == key) return &open;
  }
  return nullptr;
}

void cQuestLog::Open(const std::string& quest) {
  const QuestText& text = TextOf(quest);
  // A closed quest still has its record, so opening it again neither reopens it nor gives a
  // notice.
  if (FindOpenRecord(text.mKey)) return;
  mOpenQuests.push_back(text);
  Notice(quest, "update", true);
}

void cQuestLog::Close(const std::string& quest) {
  const QuestText& text = TextOf(quest);
  QuestText* open = FindOpenRecord(text.mKey);
  if (!open) return;
  open->mState = kClosed;
  Notice(quest, "close", false);
}

void cQuestLog::Update(const std::string& quest, const std::string& update) {
  Notice(quest, "update", true);
  const std::u16string questKey = TextOf(quest).mKey;
  const std::vector<std::u16string> lines = TextOf(update).mLines;
  QuestText* open = FindOpenRecord(questKey);
  const bool foundAtOnce = open != nullptr;
  if (!open) {
    Open(quest);
    open = FindOpenRecord(questKey);
    if (!open) return;
  }
  // Only a quest that was already open is checked for repeats, by the update's first line alone. A
  // quest opened just above takes the lines unchecked, and its update is recorded even when it has
  // no lines.
  if (foundAtOnce) {
    if (lines.empty()) return;  // an unknown update adds nothing to an open quest
    for (const std::u16string& line : open->mLines) {
      if (line == lines.front()) return;  // an update is added once
    }
  }
  open->mLines.insert(open->mLines.end(), lines.begin(), lines.end());
  mUpdates.push_back({quest, update});
}

cQuestLog& GetQuestLog() {
  static cQuestLog log;
  return log;
}
