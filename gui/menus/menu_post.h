// The letter bag (slot 16): a bag with three pockets that choose a page
// (cheques, mails, tickets), the hero's documents of that kind in a list, and
// a view of the opened document. Opening a mail of sender 79 hands the hero
// certificate 7 once.
#pragma once

#include <string>
#include <vector>

#include "gui/menu_prototype.h"
#include "gui/table_widget.h"

struct DocumentRecord;

namespace Scene {

class MenuPost : public MenuPrototype {
 public:
  // Rows a page lists at most.
  static constexpr int32_t kMaxRows = 500;

  MenuPost() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

  // Draws hoverPicture at (drawX, drawY) while the mouse is in the hit box and
  // reports (and consumes) a click there; normalPicture is not drawn.
  bool HoverPictureButton(const char16_t* normalPicture, const char16_t* hoverPicture, int32_t drawX, int32_t drawY,
                          int32_t hitX, int32_t hitY, int32_t hitW, int32_t hitH);

  // The date of a document as the list shows it: month first for "usa", day
  // first otherwise; with the time unless it is a ticket.
  static std::u16string ListDate(const DocumentRecord& document, bool withTime);

  const cTableWidget& Table() const { return mDocumentTable; }
  int32_t RowCount() const { return int32_t(mRowDocuments.size()); }
  bool DocumentOpen() const { return mDocumentOpen != 0; }
  int32_t OpenDocument() const { return mOpenDocument; }

 private:
  void UpdateDocumentList();
  void RebuildDocumentList();
  void FillDocumentRows();
  void UpdateChequeView(const DocumentRecord& document);
  void UpdateMailView(const DocumentRecord& document);
  void UpdateTicketView(const DocumentRecord& document);
  // The OK button of a view: closes it.
  void ViewOkButton(int32_t x, int32_t y);
  void CloseView();
  void DrawText(const std::u16string& text, int32_t x, int32_t y, uint32_t rgb);

  cTableWidget mDocumentTable;
  int32_t mOpenDocument = -1;
  std::u16string mChequePurpose, mChequeAmount, mChequeDate;
  std::u16string mButtonOverPictures[3];
  int32_t mButtonX[3] = {}, mButtonY[3] = {}, mButtonWidth[3] = {}, mButtonHeight[3] = {};
  uint8_t mListBuilt = 0;
  std::vector<int32_t> mRowDocuments;  // index in the hero's documents of each row
  uint8_t mDocumentOpen = 0;
};

}  // namespace Scene
