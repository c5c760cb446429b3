/*
 * Cuts a load list into image groups, giving each accepted line the next free ids and skipped
 * lines none, and builds the picture file names from a group's base name.
 */
#include "scene/load_list.h"

#include <cctype>
#include <cstdio>

namespace Scene {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SafeName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

}  // namespace

LoadList ParseLoadList(std::string_view text) {
  LoadList list;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // CR LF leaves an empty line between the two characters, which is skipped.
    pos = end + 1;
    if (line.empty()) continue;
    if (line[0] == '*') break;
    const std::string quoted = "\"" + std::string(line.substr(0, 40)) + "\"";
    // The fixed positions below reach up to line[10], so 11 characters are the least.
    if (line.size() < 11) {
      list.mSkipped.push_back("line too short: " + quoted);
      continue;
    }
    // Characters 4 and 5: one or two digits (a blank may pad the first).
    const char a = line[4], b = line[5];
    if (!IsDigit(b) || !(IsDigit(a) || a == ' ')) {
      list.mSkipped.push_back("no image count at characters 4-5: " + quoted);
      continue;
    }
    // Images count from 0 and the line holds the last number, so "05" and " 5" both give 6 images.
    const int count = (a == ' ' ? 0 : (a - '0') * 10) + (b - '0') + 1;
    std::string_view name = line.substr(10);
    // Drops a blank and the three characters after it: "s101floor abc" becomes "s101floor".
    if (name.size() >= 4 && name[name.size() - 4] == ' ') name = name.substr(0, name.size() - 4);
    if (!SafeName(name)) {
      list.mSkipped.push_back("base name is not letters, digits, '_' and '-': " + quoted);
      continue;
    }
    list.mGroups.push_back({count, list.mTotal, std::string(name)});
    list.mTotal += count;
  }
  return list;
}

std::string ImageFileName(const LoadListEntry& group, int i) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", i);
  return group.mName + number + ".dds";
}

}  // namespace Scene
