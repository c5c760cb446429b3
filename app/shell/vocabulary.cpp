/*
 * Fills the two global text tables from CSV files, taking one language column from each. Both
 * tables are emptied first, so a file that cannot be found leaves its texts empty instead of
 * stale. The GUI table is read before the plan table, and when it is missing the plan table is not
 * read either. In both files '*' in the first cell ends the reading and comment rows are passed
 * over.
 */
#include "app/shell/vocabulary.h"

#include <algorithm>
#include <cstring>

#include "app/shell/config.h"
#include "app/files/csv_table.h"
#include "app/files/log.h"
#include "gamedata/table_reader.h"

char16_t gGuiText[kGuiTextCount][kGuiTextUnits];
std::map<std::u16string, std::u16string> gPlanText;

namespace {

// The archive entry first, then the loose file; logs when neither is there.
bool LoadTable(cCsvTableW& table, const char16_t* name) {
  if (table.LoadPacked(u"data/language.pkg", name)) return true;
  if (table.Load(std::u16string(u"data/language/") + name)) return true;
  GetLog().Error(u"File %s not found", name);
  return false;
}

// First unit of the row's tag cell; '*' ends a table, ';' marks a comment
// (a line that begins with the separator is one too).
char16_t Tag(const cCsvTableW& table) {
  if (table.IsCommentRow()) return u';';
  const std::u16string& cell = table.GetCell(0);
  return cell.empty() ? 0 : cell[0];
}

}  // namespace

int GuiTextColumn(std::u16string_view language) {
  return tables::SelectLanguageColumn({{u"rus", 2}, {u"eng", 3}, {u"usa", 3}, {u"esp", 4}, {u"fra", 5}, {u"ger", 6},
                                       {u"por", 7}, {u"bul", 8}, {u"tur", 9}},
                                      language, u"gui_vocabular.csv");
}

// These columns cannot be derived from the GUI ones: "ger" is one lower here (5 against 6), "bul"
// two lower (6 against 8), and "por" has no entry.
int PlanTextColumn(std::u16string_view language) {
  return tables::SelectLanguageColumn({{u"rus", 1}, {u"eng", 2}, {u"usa", 2}, {u"esp", 3}, {u"fra", 4}, {u"ger", 5},
                                       {u"bul", 6}, {u"tur", 7}},
                                      language, u"plan_vocabular.csv");
}

void LoadVocabularies() { LoadVocabularies(GetConfig().mLanguage); }

void LoadVocabularies(std::u16string_view language) {
  std::memset(gGuiText, 0, sizeof(gGuiText));
  gPlanText.clear();
  const int guiColumn = GuiTextColumn(language);
  const int planColumn = PlanTextColumn(language);

  cCsvTableW gui;
  if (!LoadTable(gui, u"gui_vocabular.csv")) return;
  int n = 0;
  bool warnedRows = false;
  while (gui.NextRow()) {
    char16_t tag = Tag(gui);
    if (tag == u'*') break;
    if (tag == u';') continue;
    if (n >= kGuiTextCount) {
      // The table has room for a fixed number of texts; further rows are dropped.
      if (!warnedRows) GetLog().Warning(u"gui_vocabular.csv: more than %d texts, the rest is ignored", kGuiTextCount);
      warnedRows = true;
      continue;
    }
    // With no usable column the row still takes its number, with an empty text, so the numbering
    // does not depend on the language.
    std::u16string text = guiColumn >= 0 ? gui.GetCell(guiColumn) : std::u16string();
    if (text.size() > size_t(kGuiTextUnits - 1)) {
      GetLog().Warning(u"gui_vocabular.csv: text %d is longer than %d characters and is cut", n, kGuiTextUnits - 1);
      text.resize(kGuiTextUnits - 1);
    }
    // No terminator is copied; it is the zero left by the memset, which is why the text was cut to
    // 511 units.
    std::copy(text.begin(), text.end(), gGuiText[n]);
    // Only rows that are not comments count, so inserting or removing a text row shifts the number
    // of every later text.
    ++n;
  }

  cCsvTableW plan;
  if (!LoadTable(plan, u"plan_vocabular.csv")) return;
  while (plan.NextRow()) {
    char16_t tag = Tag(plan);
    if (tag == u'*') break;
    if (tag == u';') continue;
    // The key is the same cell the tag is read from, so no key can begin with '*' or ';'. When a
    // key is repeated, the later row wins.
    gPlanText[plan.GetCell(0)] = planColumn >= 0 ? plan.GetCell(planColumn) : std::u16string();
  }
}
