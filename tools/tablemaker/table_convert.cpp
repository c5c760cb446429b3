/*
 * Converts a whole text in memory: the input is checked as UTF-8 and cut into lines, and each kept
 * line is measured and appended with CR LF. Table rows take a detour through cells, where gaps are
 * filled before the row is joined again. A refused line ends the run with an empty result, so no
 * partial text comes back.
 */
#include "tools/tablemaker/table_convert.h"

#include <vector>

#include "platform/text/text.h"

namespace tablemaker {

namespace {

// The game reads a table line into a buffer of 16384 units with its terminator:
// bytes for an 8-bit file, UTF-16 units for a UTF-16 one.
constexpr size_t kMaxLineUnits = 16383;

// "a;;b;" gives "a", "" and "b": inner gaps stay as cells, and just one closing ';' is dropped.
std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    size_t semi = line.find(';', start);
    cells.push_back(line.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  // A ';' that ends the row closes the last cell; it opens no new one.
  if (cells.size() > 1 && cells.back().empty()) cells.pop_back();
  return cells;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::string Convert(const std::string& utf8In, const Options& options, std::string* error) {
  std::string in = utf8In;
  if (in.compare(0, 3, "\xEF\xBB\xBF") == 0) in.erase(0, 3);
  std::u16string wide = txt::Utf8ToUtf16(in);
  if (txt::Utf16ToUtf8(wide) != in) {
    if (error) *error = "the text is not valid UTF-8";
    return {};
  }

  std::string out;
  size_t start = 0;
  int lineNo = 0;
  // The <= lets an empty text, or the empty piece after a final line break, pass through once;
  // start then moves to size + 1 and ends the loop.
  while (start <= in.size()) {
    size_t end = in.find('\n', start);
    std::string line = in.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? in.size() + 1 : end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\r') != std::string::npos) {
      if (error) *error = "line " + std::to_string(lineNo) + " holds a lone carriage return";
      return {};
    }
    if (options.csv) {
      // Blank comes first, so line[0] is read only on a line that has a character.
      if (Blank(line) || line[0] == ';') continue;
      if (line[0] != '*') {
        std::vector<std::string> cells = SplitCells(line);
        if (options.columns > 0) {
          if (int(cells.size()) > options.columns) {
            if (error)
              *error = "line " + std::to_string(lineNo) + " has " + std::to_string(cells.size()) +
                       " cells, more than " + std::to_string(options.columns);
            return {};
          }
          cells.resize(size_t(options.columns));
        }
        // With fillFrom 1, "a;b; " becomes "a;b;b". If the source cell is blank it turns into "-"
        // itself, and later blanks then copy that "-".
        for (size_t i = 0; i < cells.size(); ++i) {
          if (!Blank(cells[i])) continue;
          const bool canFill = options.fillFrom >= 0 && size_t(options.fillFrom) < cells.size() &&
                               !Blank(cells[size_t(options.fillFrom)]);
          cells[i] = canFill ? cells[size_t(options.fillFrom)] : "-";
        }
        line.clear();
        for (size_t i = 0; i < cells.size(); ++i) line += (i ? ";" : "") + cells[i];
      }
    } else if (end == std::string::npos && line.empty()) {
      break;  // the text ended with a line break
    }
    // Measured after filling and without the line end; "é" counts as two in UTF-8 and one in
    // UTF-16.
    const size_t units = options.utf16 ? txt::Utf8ToUtf16(line).size() : line.size();
    if (units > kMaxLineUnits) {
      if (error) *error = "line " + std::to_string(lineNo) + " is longer than the game reads";
      return {};
    }
    out += line;
    out += "\r\n";
  }
  if (!options.utf16) return out;
  return txt::EncodeUtf16LE(txt::Utf8ToUtf16(out), true);
}

}  // namespace tablemaker
