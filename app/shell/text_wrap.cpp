/*
 * Cuts a text into lines in one pass and stores them in the game data, then, if asked, widens the
 * gaps between words in a second pass over the stored lines. The second pass needs the line ends
 * noted by the first, because a line closed by '#' is not stretched. Each call overwrites the same
 * fields, so one text's lines must be used before the next is wrapped.
 */
#include "app/shell/text_wrap.h"

#include <string>
#include <vector>

#include "gamedata/game_data.h"
#include "platform/text/text.h"
#include "quillonu/font.h"

namespace {

// Room of the output: lines, and units of one line without its terminator.
constexpr int kMaxLines = cGameData::kWrappedLines;
constexpr size_t kMaxLineUnits = 499;

int Width(iFont* font, const std::u16string& text) {
  int size[2] = {0, 0};
  if (font) font->MeasureText(text.c_str(), size);
  return size[0];
}

bool IsBreak(char16_t c) { return c == u' ' || c == u'#' || c == u'.'; }

// Spreads the words of a line so that it fills maxWidth.
std::u16string Justify(iFont* font, std::u16string line, int32_t maxWidth, bool forced) {
  size_t firstText = line.find_first_not_of(u' ');
  if (firstText != 0 || line.find_first_not_of(u' ', 1) != std::u16string::npos) {
    while (!line.empty() && line.back() == u' ') line.pop_back();
  }
  std::vector<std::u16string> words;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == u' ') {
      ++i;
      continue;
    }
    size_t end = line.find(u' ', i);
    if (end == std::u16string::npos) end = line.size();
    words.push_back(line.substr(i, end - i));
    i = end;
  }
  if (words.empty()) return line;
  if (words.size() == 1) return words[0];
  std::vector<int> widths;
  std::u16string joined;
  for (const std::u16string& w : words) {
    widths.push_back(Width(font, w));
    joined += w;
  }
  const int W = Width(font, joined);
  const int sw = Width(font, u" ");
  const int gaps = int(words.size()) - 1;
  int spaces = 1;
  // The estimate may be one too many, and the loop below takes it back. Three words 80 wide in
  // all, with a space of 5 and maxWidth 100, give 20 / 5 / 2 + 1 = 3; that makes 110, so 2 remain.
  // The test of sw avoids dividing by zero when there is no font.
  if (!forced && sw > 0) spaces = int((maxWidth - W) / sw / gaps + 1.0);
  auto total = [&](int n) {
    int t = widths[0];
    for (size_t k = 1; k < widths.size(); ++k) t = t + n * sw + widths[k];
    return t;
  };
  while (spaces > 0 && total(spaces) > maxWidth) --spaces;
  std::u16string out = words[0];
  for (size_t k = 1; k < words.size(); ++k) {
    if (spaces > 0) out.append(size_t(spaces), u' ');
    out += words[k];
  }
  return out;
}

}  // namespace

void WrapText(cGameData& game, bool justify, const char16_t* text, int32_t maxWidth, iFont* font) {
  const std::u16string whole = text ? text : u"";
  // A text of up to nine units stays one line even when it is too wide or holds a '#'. This path
  // neither justifies nor sets mWrappedLineEnds.
  if ((Width(font, whole) <= maxWidth && whole.find(u'#') == std::u16string::npos) || whole.size() <= 9) {
    game.mWrappedLines[0] = whole.substr(0, kMaxLineUnits);
    game.mWrappedLineCount = 1;
    return;
  }
  // The added '#' closes the last line, which the loop would otherwise never store.
  const std::u16string copy = whole + u"#";
  int count = 0;
  size_t s = 0;
  for (size_t i = s; i < copy.size() && count < kMaxLines; ++i) {
    const char16_t c = copy[i];
    if (!IsBreak(c)) continue;
    size_t next = i + 1;
    while (next < copy.size() && !IsBreak(copy[next])) ++next;
    const int w = Width(font, copy.substr(i + 1, next < copy.size() ? next - i : next - i - 1));
    const std::u16string line = copy.substr(s, i - s);
    const int L = Width(font, line);
    // The line ends here if the next word, measured with its own break, would not fit. With units
    // 10 wide and maxWidth 100, "aaaa bbbb cccc" passes at the first space (40 + 50) and breaks at
    // the second (90 + 50).
    if (L + w > maxWidth || c == u'#') {
      game.mWrappedLines[size_t(count)] = line.substr(0, kMaxLineUnits);
      game.mWrappedLineEnds[size_t(count)] = c == u'#' ? u"#" : u" ";
      ++count;
      s = i + 1;
    }
  }
  game.mWrappedLineCount = count;
  if (!justify) return;
  for (int i = 0; i < count; ++i) {
    std::u16string& line = game.mWrappedLines[size_t(i)];
    line = Justify(font, line, maxWidth, game.mWrappedLineEnds[size_t(i)] == u"#").substr(0, kMaxLineUnits);
  }
}
