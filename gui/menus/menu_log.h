// The quest log (slot 9): a hand-held organiser with two pages, the open and
// the closed quests. Each page lists one line per quest and, under the quest
// the player opened, one line per update; a line under the mouse shows its
// help text. The log opens on the page and quest of the last quest event.
#pragma once

#include <string>
#include <vector>

#include "gui/menu_prototype.h"

namespace Scene {

class MenuLog : public MenuPrototype {
 public:
  // Rows a page lists at most; further quest and update lines are left out
  // (with one warning a build).
  static constexpr int32_t kMaxRows = 200;
  static constexpr int32_t kVisibleRows = 10;

  struct Row {
    int32_t quest = 0;     // index in the quest log's list
    std::u16string text;   // the quest's or the update's text
    bool isUpdate = false;
    std::u16string key;    // help key (open page only)
    std::u16string help;   // help text (open page only)
  };

  MenuLog() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

  // The text cut to fit maxWidth in gFont13: texts of ten characters or less
  // stay whole; longer ones lose ten characters a step and get "...".
  static std::u16string ShortenToWidth(const std::u16string& text, int32_t maxWidth);

  const std::vector<Row>& Rows() const { return mRows; }
  int32_t FirstRow() const { return mFirstRow; }
  int32_t SelectedQuest() const { return mSelectedQuest; }
  int32_t QuestPage() const { return mQuestPage; }

 private:
  void UpdateOpenQuestsPage();
  void UpdateClosedQuestsPage();
  // The rows of the open or the closed page, with the updates of the opened
  // quest (mSelectedQuest) under its line.
  void BuildRows(bool closedPage);
  // Appends a row unless the page is full; false when it is.
  bool AddRow(Row row);
  // Draws the visible rows and handles their hover and click; true when a
  // click on a row rebuilt the rows.
  bool DrawRows(bool openPage, int32_t end);
  // The ". . ." indicators above and below the rows, with their hover boxes.
  void DrawIndicators(int32_t end, int32_t upHoverBottom, int32_t downHoverTop, int32_t downHoverRight,
                      int32_t downHoverBottom);
  void DrawTitle(int32_t guiText, uint32_t shadowRgb);
  // One text in gFont13 with its shadow one pixel right and below.
  void DrawShadowed(const std::u16string& text, int32_t x, int32_t y, uint32_t shadowRgb, uint32_t rgb);

  std::u16string mButtonCaptions[3];
  int32_t mButtonX[3] = {54, 231, 410};
  int32_t mButtonY[3] = {390, 390, 390};
  std::vector<Row> mRows;
  int32_t mFirstRow = 0;
  int32_t mSelectedQuest = -1;
  int32_t mQuestPage = 0;  // 0 open quests, 1 closed quests
};

}  // namespace Scene
