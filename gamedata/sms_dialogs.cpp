// The SMS list (each phone message tied to a place of the world) and the two
// dialog tables of the speech archive.
#include <algorithm>

#include "app/files/csv_table.h"
#include "app/files/log.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gamedata/table_reader.h"
#include "scene/game_clock.h"

namespace {

SmsListRecord* FindListed(std::vector<SmsListRecord>& list, int32_t id) {
  for (SmsListRecord& r : list) {
    if (r.mId == id) return &r;
  }
  return nullptr;
}

// Reads a dialog table into `out`, each data row with the text of the
// configured language made into a record by `make`.
template <class Make>
void LoadDialogTable(std::vector<DialogRecord>& out, const char16_t* entry,
                     std::initializer_list<tables::LanguageColumn> columns, Make&& make) {
  out.clear();
  cCsvTableW table;
  const tables::Source source{u"data/dialog/speech.pkg", u"data/dialog", entry, u"Dialog %s not found"};
  if (!tables::Open(table, source)) return;
  const int column = tables::SelectLanguageColumn(columns, tables::ConfiguredLanguage(), entry);
  // A row that ends before its text was cut or garbled: the talk would show
  // nothing there, so the log names the table and the first such row.
  int lacking = 0, firstLacking = 0, row = 0;
  tables::ForEachRow(table, {1, true}, entry, [&](const cCsvTableW& t) {
    ++row;
    if (column < 0 || column >= t.GetCellCount()) {
      if (lacking++ == 0) firstLacking = row;
    }
    out.push_back(make(t, t.GetCell(column)));
  });
  if (lacking > 0)
    GetLog().Error(u"Dialog table %s is damaged: %d of its %d rows end before the text in column %d (the first is data "
                   u"row %d)",
                   entry, lacking, row, column + 1, firstLacking);
}

}  // namespace

bool cGameData::HasReceivedSms(int32_t id) const {
  return std::any_of(mSmsList.begin(), mSmsList.end(),
                     [id](const SmsListRecord& r) { return r.mId == id && r.mReceived == 1; });
}

std::u16string cGameData::GetSmsSceneName(int32_t id) {
  const SmsListRecord* r = FindListed(mSmsList, id);
  if (!r) return {};
  for (const SceneNameRecord& s : mSceneNames) {
    if (s.mScene == r->mScene) {
      mSmsTargetScene = r->mScene;
      return s.mName;
    }
  }
  return {};
}

void cGameData::ReceiveSms(int32_t id, const FlagSetter& setFlag) {
  SmsListRecord* r = FindListed(mSmsList, id);
  if (!r) return;
  r->mReceived = 1;
  r->mNew = 1;
  // A message whose place was not found, or has no flag, sets none.
  if (!r->mFlag.empty() && r->mFlag != "-") setFlag(r->mFlag);
}

void cGameData::ReceiveSms(int32_t id) {
  ReceiveSms(id, [](const std::string& flag) { GetStory().SetFlag(flag); });
}

bool cGameData::MarkSmsRead(int32_t id) {
  for (SmsListRecord& r : mSmsList) {
    if (r.mId == id && r.mNew == 1) {
      r.mNew = 0;
      r.mStamp = GetGameClock().GetMinuteStamp();
      return true;
    }
  }
  return false;
}

int32_t cGameData::TakeDueSms(int32_t heroScene) {
  // Messages are due in the hero's region (scene 151 belongs with the 200s,
  // the 500s are a region of their own).
  const int32_t region = RegionOfScene(heroScene);
  if (region == 0) return -1;
  for (SmsListRecord& r : mSmsList) {
    if (r.mNew == 1 || r.mReceived == 1 || RegionOfScene(r.mScene) != region) continue;
    r.mNew = 1;
    r.mReceived = 0;
    return r.mId;
  }
  return -1;
}

void cGameData::LoadDialogs() {
  LoadDialogTable(mDialogs, u"speech/dialog.csv",
                  {{u"rus", 6}, {u"eng", 7}, {u"usa", 7}, {u"esp", 8}, {u"fra", 9}, {u"ger", 10}, {u"por", 11},
                   {u"ita", 12}, {u"bul", 13}, {u"tur", 14}},
                  [](const cCsvTableW& t, const std::u16string& text) {
                    return DialogRecord{t.GetCell(1), t.GetCell(2), t.GetCell(3), t.GetInt(5), 0,
                                        t.GetCell(4), u"",          text};
                  });
}

void cGameData::LoadNewsDialogs() {
  LoadDialogTable(mNewsDialogs, u"speech/news.csv",
                  {{u"rus", 5}, {u"eng", 6}, {u"usa", 6}, {u"esp", 7}, {u"fra", 8}, {u"ger", 9}, {u"por", 10},
                   {u"ita", 11}, {u"bul", 12}, {u"tur", 13}},
                  [](const cCsvTableW& t, const std::u16string& text) {
                    return DialogRecord{u"all",        u"",          u"END", t.GetInt(3), t.GetInt(4),
                                        t.GetCell(1), t.GetCell(2), text};
                  });
}
