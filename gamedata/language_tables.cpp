// The UTF-16 tables with one text column per language: scene names, quest
// help, news lines, phone messages and speech words; each row keeps its keys
// and the text of the configured language.
#include <algorithm>

#include "app/files/csv_table.h"
#include "gamedata/game_data.h"
#include "gamedata/table_reader.h"
#include "scene/game_clock.h"

using tables::Source;

namespace {

constexpr const char16_t* kArchive = u"data/language.pkg";
constexpr const char16_t* kFolder = u"data/language";

// Opens a language table and hands each data row with the text of the
// configured language to `add`.
template <class Add>
void ReadLanguageTable(const Source& source, tables::Rules rules, std::initializer_list<tables::LanguageColumn> columns,
                       Add&& add) {
  // The table lives only for this call, so `add` must copy what it wants to keep; the loaders do
  // so by storing strings in their records.
  cCsvTableW table;
  // If the table can't be opened no row is handed out, and since the callers clear their list
  // first, that list stays empty instead of keeping old rows.
  if (!tables::Open(table, source)) return;
  // Chosen once before the rows are read, so all rows of a table use the same column. In
  // scene_names.csv, for example, "ger" is listed with column 8, while "eng" and "usa" share
  // column 5.
  const int column = tables::SelectLanguageColumn(columns, tables::ConfiguredLanguage(), source.name);
  tables::ForEachRow(table, rules, source.name, [&](const cCsvTableW& t) { add(t, t.GetCell(column)); });
}

}  // namespace

void cGameData::LoadSceneNames() {
  mSceneNames.clear();
  ReadLanguageTable(
      Source{kArchive, kFolder, u"scene_names.csv", u"error: File scene_names.csv not found"}, {1, true},
      {{u"rus", 4}, {u"eng", 5}, {u"usa", 5}, {u"esp", 6}, {u"fra", 7}, {u"ger", 8}, {u"bul", 9}, {u"tur", 10}},
      [this](const cCsvTableW& t, const std::u16string& text) {
        mSceneNames.push_back(SceneNameRecord{t.GetInt(1), text, {t.GetInt(2), t.GetInt(3)}});
      });
}

// The language list is shorter than that of the scene names; for a configured language not in it,
// SelectLanguageColumn decides the column.
void cGameData::LoadQuestHelp() {
  mQuestHelp.clear();
  ReadLanguageTable(Source{kArchive, kFolder, u"quests_help.csv", u"File quests_help.csv not found"}, {1, false},
                    {{u"rus", 1}, {u"eng", 2}, {u"usa", 2}, {u"ger", 3}},
                    [this](const cCsvTableW& t, const std::u16string& text) {
                      mQuestHelp.push_back(QuestHelpRecord{t.GetCell(0), text});
                    });
}

void cGameData::LoadNewsVocabulary() {
  mNewsTexts.clear();
  // Queued news goes too, so reloading the vocabulary during play drops the lines queued so far.
  mNewsQueue.clear();
  // Column 2 is the default text and holds English.
  ReadLanguageTable(Source{kArchive, kFolder, u"news_vocabular.csv", u"File news_vocabular.csv not found"}, {2, true},
                    {{u"rus", 1}, {u"eng", 2}, {u"usa", 2}, {u"esp", 3}, {u"fra", 4}, {u"ger", 5}, {u"bul", 6},
                     {u"tur", 7}},
                    [this](const cCsvTableW& t, const std::u16string& text) {
                      mNewsTexts.push_back(NewsTextRecord{{0, 0}, t.GetCell(0), text});
                    });
}

// Needs the vip places loaded first, because AddSmsToList copies their data while the rows are
// being read. mSmsList is not cleared: on a second load, messages already listed are kept with
// their old text and are not added again.
void cGameData::LoadSmsVocabulary() {
  mSmsTexts.clear();
  ReadLanguageTable(Source{kArchive, kFolder, u"SMS_vocabular.csv", u"File SMS_vocabular.csv not found"}, {1, false},
                    {{u"rus", 4}, {u"eng", 5}, {u"usa", 5}, {u"ger", 6}, {u"bul", 7}, {u"tur", 8}},
                    [this](const cCsvTableW& t, const std::u16string& text) {
                      // The row is stored before it is listed, as AddSmsToList receives a
                      // reference to this last element and must not add to mSmsTexts itself.
                      mSmsTexts.push_back(SmsTextRecord{t.GetCell(1), t.GetInt(2), {0, 0, 0}, t.GetCell(3), text});
                      // A message bound to a place is listed at once.
                      if (mSmsTexts.back().mPlace != u"-") AddSmsToList(mSmsTexts.back());
                    });
}

void cGameData::LoadSpeechWords() {
  // Emptied first, so loading again gives the same table.
  mSpeechWords.clear();
  ReadLanguageTable(Source{kArchive, kFolder, u"speech_word.csv", u"speech_word.csv not found"}, {1, false},
                    {{u"rus", 3}, {u"eng", 4}, {u"usa", 4}, {u"esp", 5}, {u"fra", 6}, {u"ger", 7}, {u"por", 8},
                     {u"bul", 9}, {u"tur", 10}},
                    [this](const cCsvTableW& t, const std::u16string& text) {
                      mSpeechWords.push_back(SpeechWordRecord{0, {t.GetInt(0), t.GetInt(1)}, t.GetCell(2), text});
                    });
}

// The first row with the key wins. An unknown key gives an empty string, which the caller can't
// tell from a row whose text is empty.
std::u16string cGameData::GetQuestHelp(std::u16string_view key) const {
  for (const QuestHelpRecord& q : mQuestHelp) {
    if (q.mKey == key) return q.mText;
  }
  return {};
}

// Returns an index into mNewsTexts, or -1 for an unknown key. Test for -1 before indexing, and
// don't keep the index across a reload, which rebuilds the table.
int32_t cGameData::FindNewsText(std::u16string_view key) const {
  for (size_t i = 0; i < mNewsTexts.size(); ++i) {
    if (mNewsTexts[i].mKey == key) return int32_t(i);
  }
  return -1;
}

// With duplicate ids the lowest index is returned, so later rows with that id can't be reached
// this way.
int32_t cGameData::FindSmsText(int32_t id) const {
  for (size_t i = 0; i < mSmsTexts.size(); ++i) {
    if (mSmsTexts[i].mId == id) return int32_t(i);
  }
  return -1;
}

std::u16string cGameData::GetSceneName(int32_t scene) const {
  for (const SceneNameRecord& s : mSceneNames) {
    if (s.mScene == scene) return s.mName;
  }
  return {};
}

// The key is not checked against mNewsTexts, and queuing it twice makes two entries, each with the
// game time of its own call.
void cGameData::QueueNews(std::u16string_view key) {
  const cGameClock& clock = GetGameClock();
  mNewsQueue.push_back(
      NewsQueueRecord{std::u16string(key), clock.GetDay(), clock.GetMonth(), clock.GetHour(), clock.GetMinute()});
}

bool cGameData::IsSmsListed(int32_t id) const {
  return std::any_of(mSmsList.begin(), mSmsList.end(), [id](const SmsListRecord& r) { return r.mId == id; });
}

void cGameData::AddSmsToList(const SmsTextRecord& sms) {
  // The id alone decides: a second message with the same id is dropped even if its text or place
  // differs, and the first entry keeps its time stamp.
  if (IsSmsListed(sms.mId)) return;
  SmsListRecord r;
  r.mId = sms.mId;
  r.mStamp = GetGameClock().GetMinuteStamp();
  // Must come before the four lookups below, which all use the narrowed name as their key.
  r.mPlace = tables::Narrow(sms.mPlace);
  r.mFlag = GetVipPlaceFlag(r.mPlace);
  r.mScene = GetVipPlaceScene(r.mPlace);
  r.mX = GetVipPlaceX(r.mPlace);
  r.mY = GetVipPlaceY(r.mPlace);
  r.mText = sms.mText;
  mSmsList.push_back(std::move(r));
}
