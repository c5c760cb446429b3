// The image-group list of a scene (data/scene/<N>/load_list_<N>): one group a
// line, read by character positions ("grp 05    s101floor": characters 4-5
// the number of the group's last image, the base name from character 10; a
// blank fourth from the end cuts the name before it). A line starting with
// '*' ends the list. Groups get consecutive image ids.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Scene {

struct LoadListEntry {
  int mCount = 0;       // images in the group
  int mFirst = 0;       // image id of its first image
  std::string mName;    // base name: letters, digits, '_' and '-' only
};

struct LoadList {
  std::vector<LoadListEntry> mGroups;
  int mTotal = 0;                      // images over all groups
  std::vector<std::string> mSkipped;   // why lines were left out
};

// Malformed lines (shorter than 11 characters, no digits at 4-5, a base name
// that could leave the graphics folder) are skipped and noted.
LoadList ParseLoadList(std::string_view text);

// The picture file of image i of a group: "<name>%03d.dds".
std::string ImageFileName(const LoadListEntry& group, int i);

}  // namespace Scene
