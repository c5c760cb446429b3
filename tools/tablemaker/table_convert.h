// Turns the world's UTF-8 text files into the files the game reads: 8-bit
// (UTF-8) or UTF-16LE text with the byte-order mark, lines ended by CR LF.
// For tables it also keeps the game's CSV conventions: since the reader lets a
// run of ';' count as one, an empty cell would shift the cells after it, so
// every empty cell is written as "-" (or filled from another column).
#pragma once

#include <string>

namespace tablemaker {

struct Options {
  bool utf16 = false;  // UTF-16LE with FF FE in front; else UTF-8 without a mark
  bool csv = false;    // fill empty cells of table rows
  int fillFrom = -1;   // csv: an empty cell takes this column's text of the same row ("-" when that is empty too)
  int columns = 0;     // csv: table rows get this many cells (missing ones count as empty); more is an error
};

// The converted file, or an empty string with the reason in *error.
// In a table, lines that begin with ';' are notes for the world's authors and
// are left out: the game's reader drops separators at the start of a line, so
// it would take such a line for a row of data. A row that begins with '*' (the
// end mark) is copied as it is; blank lines are dropped, as the game skips them
// anyway (and a blank first line would hide the whole table).
std::string Convert(const std::string& utf8, const Options& options, std::string* error);

}  // namespace tablemaker
