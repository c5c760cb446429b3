/*
 * Provides the shared helpers behind the table loaders: log lines for missing or overfull tables,
 * the choice of a language column, text conversion and checks on names and cells. They keep no
 * state of their own; the language comes from the configuration.
 */
#include "gamedata/table_reader.h"

#include <algorithm>
#include <cmath>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "platform/text/text.h"

namespace tables {

void LogMissing(const Source& source) {
  const std::u16string loose = std::u16string(source.looseFolder) + u"/" + source.name;
  GetLog().Error(source.missing, loose.c_str());
}

void LogFull(std::u16string_view name, int capacity) {
  const std::u16string n(name);
  GetLog().Warning(u"%s: more than %d rows, the rest is ignored", n.c_str(), capacity);
}

int SelectLanguageColumn(std::initializer_list<LanguageColumn> columns, std::u16string_view language,
                         std::u16string_view table) {
  // Stays -1 until the "eng" entry is met. An exact match returns at once, so English may stand
  // anywhere in the list.
  int english = -1;
  for (const LanguageColumn& c : columns) {
    if (language == c.code) return c.column;
    if (std::u16string_view(c.code) == u"eng") english = c.column;
  }
  const std::u16string t(table), l(language);
  GetLog().Warning(u"%s has no column for the language \"%s\"; the English text is used", t.c_str(), l.c_str());
  return english;
}

std::u16string_view ConfiguredLanguage() { return GetConfig().mLanguage; }

// A name such as "012_x5" is cut to "012" and gives 12.
int StringToInt(std::string_view text) { return txt::ParseInt(text.substr(0, 3)); }

std::string Narrow(std::u16string_view text) { return txt::Utf16ToUtf8(text); }
std::u16string Wide(std::string_view text) { return txt::Utf8ToUtf16(text); }

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// Both 0.7 and -0.7 lie on cell 0.
bool TruncatesTo(float value, int32_t cell) { return std::trunc(double(value)) == double(cell); }

int32_t TruncCell(float value) {
  const double v = std::trunc(double(value));
  // Must come before the clamp, because converting a NaN to an integer is undefined.
  if (!(v == v)) return 0;  // not a number
  return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace tables
