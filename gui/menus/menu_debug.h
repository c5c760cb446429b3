// The developer menu (slot 5, with "debug" in the configuration): pages to set
// and remove story flags, give the hero items, move the hero to a scene and
// watch every person and jump to one. Its flag list is also the list of story
// flags every new game starts with (ApplyFlags).
#pragma once

#include <string>
#include <vector>

#include "app/shell/process.h"
#include "gui/menu_prototype.h"
#include "gui/table_widget.h"

class Character;

namespace Scene {

class MenuDebug : public MenuPrototype {
 public:
  static constexpr const char16_t* kFlagFile = u"debug_flags_rus.csv";
  static constexpr const char16_t* kItemFile = u"debug_items_rus.csv";
  static constexpr int32_t kPageRows = 20;
  enum Page { kFlagPage = 0, kItemPage, kScenePage, kPersonPage };

  MenuDebug() : MenuPrototype(0, 0, 0, 0) {}
  // Reads the flag and item lists anew; closes the menu when one is missing.
  void Init() override;
  void Update() override;

  void SetPage(int32_t page) { mShownPage = page; }
  // Sets every story flag of the list whose preset is on.
  void ApplyFlags() const;
  void BuildPersonTable();
  void JumpToPerson(int32_t row);

  cTableWidget mTable;
  int32_t mShownPage = 0;
  int32_t mFlagFirstRow = 0;
  std::vector<std::u16string> mFlagNames;
  std::vector<std::u16string> mFlagDescriptions;
  std::vector<bool> mFlagPresets;
  int32_t mItemFirstRow = 0;
  int32_t mSceneFirstRow = 0;
  std::vector<int32_t> mItemIds;
  std::vector<std::u16string> mItemNames;
  uint8_t mTableBuilt = 0;
  nUtil::cTimer mRefreshTimer;
  int32_t mPersonCount = 0;
  std::vector<int32_t> mPersonUids;

 private:
  bool ReadFlags();
  bool ReadItems();
  void UpdatePersonPage();
  void DrawPageButtons();
  void DrawFlagPage();
  void DrawItemPage();
  void DrawScenePage();
  // A row's text; highlighted while the mouse is in the row's hot rectangle.
  void DrawText(const std::u16string& text, int32_t x, int32_t y, bool highlighted);
  int32_t& FirstRow();
  int32_t EntryCount() const;
};

}  // namespace Scene
