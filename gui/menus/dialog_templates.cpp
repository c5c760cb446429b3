// Translation templates of the per-person dialog tables: every person's
// "speech/<id>.csv" becomes "temp_basic/<id>.csv" in the user folder, with the
// translation of the configured language looked up in the localisation files.
#include <filesystem>
#include <system_error>

#include "app/files/csv_table.h"
#include "app/files/file.h"
#include "app/files/log.h"
#include "app/shell/config.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gui/menus/menu_dialog.h"
#include "gui/page_manager.h"
#include "platform/text/text.h"

namespace Scene {

namespace {

constexpr int32_t kSkippedUid = 129;

// Languages whose template column comes from the localisation file, with
// the column (index into DialogLine::mLanguages) they replace.
int LocalisedColumn(const std::u16string& language) {
  static const std::pair<const char16_t*, int> kColumns[] = {{u"esp", 2}, {u"fra", 3}, {u"ger", 4},
                                                             {u"por", 5}, {u"ita", 6}, {u"tur", 7}};
  for (const auto& [code, column] : kColumns)
    if (language == code) return column;
  return -1;
}

bool EndsTable(const std::u16string& first) { return !first.empty() && first[0] == u'*'; }
bool SkipsRow(const cCsvTableW& t) {
  const std::u16string& first = t.GetCell(0);
  return t.IsCommentRow() || (!first.empty() && (first[0] == u'-' || first[0] == u';'));
}

// Moves past the two heading rows; false when the table ends before a data row.
bool PassHeadings(cCsvTableW& t) { return t.NextRow() && t.NextRow(); }

}  // namespace

std::u16string MenuDialog::LookUpTranslation(std::u16string person, std::u16string word) {
  const std::u16string language = GetConfig().mLanguage;
  // Names from the data become parts of a path: plain names only.
  if (!IsPlainFileName(person) || !IsPlainFileName(language)) return u"...";
  const std::u16string path = u"localization/" + language + u"/speech/" + person + u".csv";
  cCsvTableW table;
  if (!table.Load(path)) {
    GetLog().Error(u"Dialog %s not found", path.c_str());
    return u"...";
  }
  if (PassHeadings(table)) {
    do {
      if (EndsTable(table.GetCell(0))) break;
      if (SkipsRow(table)) continue;
      if (table.GetCell(0) == word) return table.GetCell(7);
    } while (table.NextRow());
  }
  return u"... translate! ...";
}

void MenuDialog::ExportTranslationTemplate() {
  static const char16_t* const kPlaceholders[8] = {u"...RUS...", u"...ENG...", u"...ESP...", u"...FRA...",
                                                   u"...GER...", u"...POR...", u"...ITA...", u"...TUR..."};
  const cGameData& g = GetGameData();
  const std::u16string language = GetConfig().mLanguage;
  const int localised = LocalisedColumn(language);
  // The program's data folder may be read-only: templates go to the user's folder.
  const std::u16string folder = g.mUserFolder + u"/temp_basic";
  std::error_code ec;
  std::filesystem::create_directories(NativePath(folder), ec);
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int32_t uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    const Character* c = registry.GetCharacter(uid);
    if (!c || uid == kSkippedUid || c->mSex == "-") continue;
    const std::u16string& name = c->mModelName;
    if (!IsPlainFileName(name)) {
      GetLog().Error(u"Dialog %s not found", name.c_str());
      continue;
    }
    const std::u16string loose = u"data/dialog/speech/" + name + u".csv";
    cCsvTableW table;
    if (!table.LoadPacked(u"data/dialog/speech.pkg", u"speech/" + name + u".csv") && !table.Load(loose)) {
      // A person without a table gets no template; the others still do.
      GetLog().Error(u"Dialog %s not found", loose.c_str());
      continue;
    }
    std::u16string text;
    text += u'\xFEFF';
    text += txt::FormatW(u"----- %s -------;\r\n", name.c_str());
    text += u"SPEECHWORD;LINK;FLAG;SPEC;RUS;ENG;ES;FRA;GER;POR;ITA;XXX;\r\n";
    if (PassHeadings(table)) {
      do {
        if (EndsTable(table.GetCell(0))) break;
        if (SkipsRow(table)) continue;
        DialogLine line;
        line.mDialogId = table.GetCell(0);
        line.mLink = table.GetCell(1);
        line.mFlag = table.GetCell(2);
        line.mSpec = table.GetInt(3);
        for (int i = 0; i < 8; ++i) line.mLanguages[size_t(i)] = kPlaceholders[i];
        // A text the source row does not give keeps its placeholder.
        for (int i = 0; i < 7 && 4 + i < table.GetCellCount(); ++i) line.mLanguages[size_t(i)] = table.GetCell(4 + i);
        if (localised >= 0) line.mLanguages[size_t(localised)] = LookUpTranslation(name, line.mDialogId);
        const auto& l = line.mLanguages;
        text += u"---\r\n";
        text += txt::FormatW(u"%s;%s;%s;%d;%s;%s;%s;%s;%s;%s;%s;%s\r\n", line.mDialogId.c_str(), line.mLink.c_str(),
                             line.mFlag.c_str(), line.mSpec, l[0].c_str(), l[1].c_str(), l[2].c_str(), l[3].c_str(),
                             l[4].c_str(), l[5].c_str(), l[6].c_str(), l[7].c_str());
      } while (table.NextRow());
    }
    const std::string bytes = txt::EncodeUtf16LE(text, false);
    // Through a temporary file: an older, longer template leaves nothing behind.
    if (!ReplaceFile(folder + u"/" + name + u".csv", bytes.data(), uint32_t(bytes.size())))
      GetLog().Error(u"Dialog template %s not written", name.c_str());
  }
}

}  // namespace Scene
