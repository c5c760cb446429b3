/*
 * Feeds list texts to ParseLoadList and compares the groups, the image total and the number of
 * skipped lines, then checks the file names ImageFileName builds from a group and an image index.
 * Ids are consecutive over the accepted groups, so each group's first id depends on the lines
 * before it.
 */
#include "scene/load_list.h"

#include <gtest/gtest.h>

namespace {

struct Group {
  int count, first;
  std::string name;
  bool operator==(const Scene::LoadListEntry& e) const { return count == e.mCount && first == e.mFirst && name == e.mName; }
};

TEST(LoadList, LinesGiveGroupsWithConsecutiveImageIds) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<Group> groups;
    int total;
    size_t skipped;
  };
  // The number in a line is the highest image index: 05 gives 6 images and 02 gives 3, so the
  // second group starts at 6 and the total is 9. A skipped line uses up no ids.
  const Case cases[] = {
      {"name with a blank and three characters", "grp 05    tree dds\r\n", {{6, 0, "tree"}}, 6, 0},
      {"plain name", "grp 05    tree\r\n", {{6, 0, "tree"}}, 6, 0},
      {"two groups", "grp 05    tree\r\ngrp 02    bush\r\n", {{6, 0, "tree"}, {3, 6, "bush"}}, 9, 0},
      {"empty lines and LF only", "\n\ngrp 00    a\n\r\ngrp 99    b\n", {{1, 0, "a"}, {100, 1, "b"}}, 101, 0},
      {"one digit after a blank", "grp  7    s101obj\r\n", {{8, 0, "s101obj"}}, 8, 0},
      {"star ends the list", "grp 01    a\r\n*\r\ngrp 01    b\r\n", {{2, 0, "a"}}, 2, 0},
      {"short line skipped", "grp 01    \r\ngrp 01    a\r\n", {{2, 0, "a"}}, 2, 1},
      {"no digits skipped", "grp xx    a\r\ngrp 0x    b\r\ngrp 01    c\r\n", {{2, 0, "c"}}, 2, 2},
      {"path in a name skipped", "grp 01    ../x\r\ngrp 01    a/b\r\ngrp 01    ok\r\n", {{2, 0, "ok"}}, 2, 2},
      {"no line end at the end", "grp 03    last", {{4, 0, "last"}}, 4, 0},
      {"nothing", "", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scene::LoadList list = Scene::ParseLoadList(c.text);
    // A wrong group count must stop the case here, before the loop indexes both lists.
    ASSERT_EQ(list.mGroups.size(), c.groups.size());
    for (size_t i = 0; i < c.groups.size(); ++i) EXPECT_TRUE(c.groups[i] == list.mGroups[i]) << i;
    EXPECT_EQ(list.mTotal, c.total);
    EXPECT_EQ(list.mSkipped.size(), c.skipped);
  }
}

TEST(LoadList, ImageFileNamesNumberFromZeroInThreeDigits) {
  const Scene::LoadListEntry tree{6, 0, "tree"};
  EXPECT_EQ(Scene::ImageFileName(tree, 0), "tree000.dds");
  EXPECT_EQ(Scene::ImageFileName(tree, 5), "tree005.dds");
  // Index 99 lies past this group's 6 images and still gives a name, so keeping the index in range
  // is the caller's task.
  EXPECT_EQ(Scene::ImageFileName(tree, 99), "tree099.dds");
}

}  // namespace
