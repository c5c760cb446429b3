/*
 * Lists the hero's documents by page and opens one as a cheque, a mail or a ticket. mDocumentOpen
 * decides whether Update shows the list or a view. A selected table row is turned through
 * mRowDocuments into mOpenDocument, an index into the hero's mDocuments, and the next Update
 * passes that document to the view of the current page. Setting mListBuilt to 0 asks for a
 * rebuild, which refills the table and mRowDocuments together. Page clicks and the way out also
 * move the tutorial on through story flags.
 */
#include "gui/menus/menu_post.h"

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_wrap.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_submenu.h"
#include "platform/text/text.h"
#include "quillonu/font.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

constexpr int32_t kPages = 3;
// Per page: the document kind it lists, its title and the text of an empty page.
constexpr int32_t kPageKind[kPages] = {kDocumentCheque, kDocumentMail, kDocumentTicket};
constexpr int32_t kPageTitle[kPages] = {77, 76, 97};
constexpr int32_t kPageEmpty[kPages] = {209, 203, 208};
// The mail that comes with a certificate.
constexpr int32_t kCertificateSender = 79;
constexpr int32_t kCertificateOfMail = 7;

// The top byte stays 0 for the alpha that callers add: Rgb(234, 191, 178) is 0x00EABFB2.
constexpr uint32_t Rgb(int32_t r, int32_t g, int32_t b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

bool Flag(const char* name) { return GetStory().FlagPresent(name); }

// The page shown, or -1 for a page value the bag has no page for.
int32_t PageOf(const cGameData& g) { return g.mPostMenuPage >= 0 && g.mPostMenuPage < kPages ? g.mPostMenuPage : -1; }

bool MonthFirst() { return GetConfig().mLanguage == u"usa"; }

// "%02d/%02d/%4d" with the day and month in the language's order.
std::u16string DayMonthYear(int32_t day, int32_t month, int32_t year) {
  // Day 5 of month 3 starts with 05/03, or with 03/05 when the language is "usa".
  return MonthFirst() ? txt::FormatW(u"%02d/%02d/%4d", month, day, year)
                      : txt::FormatW(u"%02d/%02d/%4d", day, month, year);
}

}  // namespace

void MenuPost::Init() {
  LoadSheetSized(u"data/gui/interface/menu/menu_post", u"menu_letterbag.tga");
  // The order is that of the pages, so close_over.tga belongs to the ticket page.
  static const char16_t* const kOver[kPages] = {u"check_over.tga", u"mail_over.tga", u"close_over.tga"};
  // Each box is x, y, width and height from the bag's corner and says where the mouse counts, not
  // where the picture is drawn.
  static const int32_t kBox[kPages][4] = {{57, 37, 111, 65}, {169, 12, 166, 84}, {440, 20, 127, 82}};
  for (int32_t i = 0; i < kPages; ++i) {
    mButtonOverPictures[i] = kOver[i];
    mButtonX[i] = kBox[i][0];
    mButtonY[i] = kBox[i][1];
    mButtonWidth[i] = kBox[i][2];
    mButtonHeight[i] = kBox[i][3];
  }
  // The table is left to the first list frame, since its setup needs the position that Update
  // works out.
  mListBuilt = 0;
  mDocumentOpen = 0;
  mOpenDocument = -1;
}

// Drawing place and hit rectangle are separate because Update draws the over pictures at the bag's
// corner, while the boxes lie inside the bag. The result is true only on a click, which is used up
// here; mere hovering draws the picture and gives false.
bool MenuPost::HoverPictureButton(const char16_t*, const char16_t* hoverPicture, int32_t drawX, int32_t drawY,
                                  int32_t hitX, int32_t hitY, int32_t hitW, int32_t hitH) {
  if (!IsMouseInRect(hitX, hitY, hitX + hitW, hitY + hitH)) return false;
  mPage.Draw(hoverPicture, drawX, drawY, 0, 0, 255, 255, 255, GetAlpha());
  cGameData& g = GetGameData();
  if (!g.mLeftClick) return false;
  g.ClearClicks();
  return true;
}

std::u16string MenuPost::ListDate(const DocumentRecord& d, bool withTime) {
  const std::u16string date = DayMonthYear(d.mDay, d.mMonth, d.mYear);
  return withTime ? date + txt::FormatW(u" %02d:%02d", d.mHour, d.mMinute) : date;
}

void MenuPost::DrawText(const std::u16string& text, int32_t x, int32_t y, uint32_t rgb) {
  gRenderer2D->SetColor(uint32_t(GetAlpha()) << 24 | rgb);
  gRenderer2D->DrawFontText(gFont13, x, y, text.c_str(), TextAlign::Left);
}

void MenuPost::Update() {
  cGameData& g = GetGameData();
  if (!g.mPostOpen) return;
  UpdateCentred();
  const int32_t alpha = GetAlpha();

  if (mDocumentOpen) {
    // The documents may have changed while the view was open (a script
    // deleting a mail): a view whose document is gone closes.
    Character* hero = g.mHero;
    const int32_t page = PageOf(g);
    // The kind is checked along with the index, because after a deletion the same index can land
    // on a document of another page.
    if (!hero || page < 0 || mOpenDocument < 0 || size_t(mOpenDocument) >= hero->mDocuments.size() ||
        hero->mDocuments[size_t(mOpenDocument)].mKind != kPageKind[page]) {
      CloseView();
      return;
    }
    // This refers into the hero's own list, so the views must not add or remove documents while
    // they use it.
    const DocumentRecord& document = hero->mDocuments[size_t(mOpenDocument)];
    if (page == 0)
      UpdateChequeView(document);
    else if (page == 1)
      UpdateMailView(document);
    else
      UpdateTicketView(document);
    return;
  }

  // The views put their own size into mWidth and mHeight, so the bag's size is fetched again
  // before the list is laid out.
  mPage.GetImageSize(u"menu_letterbag.tga", mWidth, mHeight);
  mPage.Draw(u"menu_letterbag.tga", mX, mY, 0, 0, 255, 255, 255, alpha);
  Story& story = GetStory();
  for (int32_t i = 0; i < kPages; ++i) {
    const int32_t x = mX + mButtonX[i], y = mY + mButtonY[i];
    if (IsMouseInRect(x, y, x + mButtonWidth[i], y + mButtonHeight[i])) SetTooltip(gGuiText[kPageTitle[i]], 0);
    if (!HoverPictureButton(u"", mButtonOverPictures[i].c_str(), mX, mY, x, y, mButtonWidth[i], mButtonHeight[i]))
      continue;
    g.mPostMenuPage = i;
    // Each page lists another kind of document, so the rows of the previous page must not stay.
    mListBuilt = 0;
    // The tutorial wants the cheque page first and the ticket page second. Each click swaps its
    // step's flag for the next, and a page clicked out of turn changes nothing because its flag is
    // not set yet.
    if (i == 0 && story.FlagPresent("tutor_post_1check")) {
      story.RemoveFlag("tutor_post_1check");
      story.SetFlag("tutor_post_1ticket");
    } else if (i == 2 && story.FlagPresent("tutor_post_1ticket")) {
      story.RemoveFlag("tutor_post_1ticket");
      story.SetFlag("tutor_post_1exit");
      story.SetFlag("tutor_post_1exitbutton");
    }
  }

  // During the tutorial the bag has its own way out.
  if (story.FlagPresent("tutor_post_1exit") &&
      (g.mEscapePressed ||
       TextButton(gFont16BoldB, gGuiText[80], mX + 254, mY + 425, 100, 20, 234, 191, 178, 255, 255, 0))) {
    g.mPostOpen = 0;
    g.mSubmenuOpen = 1;
    // The next opening starts with a fresh list and no open view.
    mListBuilt = 0;
    mDocumentOpen = 0;
    // Only the button flag is used up, so this block does not run again unless that flag is set
    // anew; tutor_post_1exit itself is left in place here.
    if (story.FlagPresent("tutor_post_1exitbutton")) {
      story.RemoveFlag("pay rechnung");
      story.RemoveFlag("tutor_post_1exitbutton");
      story.SetFlag("tutor_help_1");
    }
    return;
  }

  const int32_t page = PageOf(g);
  if (page >= 0) {
    gRenderer2D->SetColor(uint32_t(alpha) << 24 | Rgb(234, 191, 178));
    DrawCenteredText(true, gGuiText[kPageTitle[page]], mX, mY + 120, mWidth, gFont16BoldB);
  }
  UpdateDocumentList();
  UpdateTooltipTimer();

  auto* bar = dynamic_cast<MenuSubmenu*>(GetMenuSet().Get(cMenuSet::kSubmenu));
  // The arrows are drawn by the submenu's object; without it the bag works but shows none.
  if (!bar) return;
  // Each arrow needs both its tutorial step and a certain page: the first shows on the mail page,
  // the second on the cheque page and the third on the ticket page.
  if (Flag("tutor_post_1check") && page == 1) bar->DrawTutorialArrow(mX + 50, mY - 20, 2);
  if (Flag("tutor_post_1ticket") && page == 0) bar->DrawTutorialArrow(mX + mWidth - 140, mY - 20, 2);
  if (Flag("tutor_post_1exitbutton") && page == 2) bar->DrawTutorialArrow(mX + mWidth / 2 - 40, mY + mHeight - 20, 0);
}

void MenuPost::UpdateDocumentList() {
  cGameData& g = GetGameData();
  Character* hero = g.mHero;
  // Mail that arrives while the list is shown forces a rebuild as well. Its mark is cleared at
  // once, or the list would be rebuilt on every frame and never drawn.
  if (!mListBuilt || (hero && hero->mNewMail)) {
    mListBuilt = 1;
    if (hero) hero->mNewMail = false;
    RebuildDocumentList();
    return;
  }
  mDocumentTable.Draw(mX + 75, mY + 180, GetAlpha(), 72, 84, 63);
  const int32_t r = mDocumentTable.GetSelectedRow();
  mOpenDocument = r;
  if (r >= 0 && size_t(r) < mRowDocuments.size()) {
    // Rows count only the documents of this page. If the hero holds a mail, a cheque and a mail,
    // row 1 of the mail page is document 2.
    mOpenDocument = mRowDocuments[size_t(r)];
    mDocumentOpen = 1;
  }
  const int32_t page = PageOf(g);
  // The rows are also empty when there is no hero, so the page's empty text appears then too.
  if (mRowDocuments.empty() && page >= 0) {
    gRenderer2D->SetColor(uint32_t(GetAlpha()) << 24 | 0xFFFFFFu);
    DrawCenteredText(true, gGuiText[kPageEmpty[page]], mX, mY + mHeight / 2, mWidth, gFont13);
  }
}

void MenuPost::RebuildDocumentList() {
  FillDocumentRows();
  // Tickets have no sender, so the heading is a blank like the cells that FillDocumentRows puts
  // below it.
  const std::u16string from = GetGameData().mPostMenuPage == 2 ? u" " : gGuiText[85];
  // The place must match the one UpdateDocumentList draws at. The last column starts at 225 and is
  // 205 wide, which ends at the table's width of 430.
  mDocumentTable.Setup(mX + 75, mY + 180, 430, 180,
                       {{5, 100, gGuiText[81]}, {110, 110, from}, {225, 205, gGuiText[82]}}, 194, 203, 178);
}

void MenuPost::FillDocumentRows() {
  const cGameData& g = GetGameData();
  // Both are cleared before the early return, so a missing hero or page leaves an empty list
  // instead of old rows.
  mDocumentTable.Clear();
  mRowDocuments.clear();
  const Character* hero = g.mHero;
  const int32_t page = PageOf(g);
  if (!hero || page < 0) return;
  for (size_t i = 0; i < hero->mDocuments.size(); ++i) {
    // The limit counts the rows of this page, not all the hero's documents; whatever comes after
    // it is left out and logged.
    if (int32_t(mRowDocuments.size()) >= kMaxRows) {
      GetLog().Error(u".... mails > 500 !!");
      break;
    }
    const DocumentRecord& d = hero->mDocuments[i];
    if (d.mKind != kPageKind[page]) continue;
    // One entry goes in for each table row and in the same order, which UpdateDocumentList relies
    // on.
    mRowDocuments.push_back(int32_t(i));
    if (page == 2) {
      mDocumentTable.AddCell(1, ListDate(d, false));
      mDocumentTable.AddCell(2, u" ");
      mDocumentTable.AddCell(3, d.mLines[0] + u" - " + d.mLines[1]);
    } else {
      std::u16string first = d.mLines[0];
      const size_t hash = first.find(u'#');
      // Only the first '#' becomes a blank, so "Hello#you" is listed as "Hello you". The change is
      // made to a copy, and the document keeps its text.
      if (hash != std::u16string::npos) first[hash] = u' ';
      mDocumentTable.AddCell(1, ListDate(d, true));
      mDocumentTable.AddCell(2, d.mTitle);
      mDocumentTable.AddCell(3, first);
    }
  }
}

void MenuPost::CloseView() {
  mDocumentOpen = 0;
  // A selection left in place would be read by the next list frame and open the same document
  // again.
  mDocumentTable.ClearSelection();
}

void MenuPost::ViewOkButton(int32_t x, int32_t y) {
  if (PictureButton(u"ok2_off.tga", u"ok2_over.tga", x, y, 47, 47)) CloseView();
}

void MenuPost::UpdateChequeView(const DocumentRecord& d) {
  // The view states its size itself, and the centring of the next frame works with it.
  mWidth = 489;
  mHeight = 259;
  mPage.Draw(u"check", mX, mY, 0, 0, 255, 255, 255, GetAlpha());
  mChequePurpose = txt::FormatW(u"%s", d.mLines[0].c_str());
  mChequeAmount = txt::FormatW(u"%d", d.mAmount);
  mChequeDate = DayMonthYear(d.mDay, d.mMonth, d.mYear);
  const uint32_t ink = Rgb(10, 10, 10);
  const Character* hero = GetGameData().mHero;
  DrawText(hero ? hero->mDisplayName : u"", mX + 28, mY + 56, ink);
  DrawText(mChequeAmount, mX + 340, mY + 56, ink);
  DrawText(mChequeDate, mX + 332, mY + 100, ink);
  // The purpose is fitted to 290, while mChequePurpose keeps the full text for the tooltip.
  const std::u16string shown = FitTextToWidth(mChequePurpose, 290, 1, gFont13);
  DrawText(shown, mX + 28, mY + 100, ink);
  if (IsMouseInRect(mX + 28, mY + 100, mX + 328, mY + 122)) {
    DrawText(shown, mX + 28, mY + 100, Rgb(10, 10, 200));
    int size[2] = {0, 0};
    if (gFont13) gFont13->MeasureText(mChequePurpose.c_str(), size);
    // The tooltip appears only when the purpose was too wide to be shown whole. Without a font the
    // measured width stays 0 and there is none.
    if (size[0] > 290) SetTooltip(mChequePurpose, 0);
  } else {
    DrawText(shown, mX + 28, mY + 100, ink);
  }
  ViewOkButton(mX + 430, mY + 200);
  UpdateTooltipTimer();
}

void MenuPost::UpdateMailView(const DocumentRecord& d) {
  cGameData& g = GetGameData();
  mWidth = 361;
  mHeight = 490;
  mPage.Draw(u"blatt_info", mX, mY, 0, 0, 255, 255, 255, GetAlpha());
  // The result lands in the shared mWrappedLines and mWrappedLineCount, so it must be drawn before
  // any other text is wrapped.
  WrapText(g, false, d.mLines[0].c_str(), 250, gFont13);
  Character* hero = g.mHero;
  // This runs on every frame the mail is open, and the HasCertificat test keeps the certificate
  // from being added again. It is viewing the mail, not receiving it, that grants the certificate
  // here.
  if (d.mSenderUid == kCertificateSender && hero && !hero->HasCertificat(kCertificateOfMail))
    hero->AddCertificat(kCertificateOfMail);
  for (int32_t k = 0; k < g.mWrappedLineCount; ++k) {
    // The black copy lies one pixel right and down and is drawn first, so it acts as a shadow.
    // Lines are 30 apart, with the text at 60, 90, 120 and so on.
    DrawText(g.mWrappedLines[size_t(k)], mX + 51, mY + 61 + 30 * k, 0);
    DrawText(g.mWrappedLines[size_t(k)], mX + 50, mY + 60 + 30 * k, Rgb(170, 170, 255));
  }
  ViewOkButton(mX + 262, mY + 410);
}

void MenuPost::UpdateTicketView(const DocumentRecord& d) {
  mWidth = 609;
  mHeight = 318;
  mPage.Draw(u"sky_ticket", mX, mY, 0, 0, 255, 255, 255, GetAlpha());
  const uint32_t ink = Rgb(10, 10, 10);
  // A ticket uses three of the document's lines; the first two also make up its text in the list.
  DrawText(d.mLines[0], mX + 68, mY + 70, ink);
  DrawText(d.mLines[1], mX + 68, mY + 120, ink);
  DrawText(d.mLines[2], mX + 400, mY + 70, ink);
  const Character* hero = GetGameData().mHero;
  DrawText(hero ? hero->mDisplayName : u"", mX + 68, mY + 170, ink);
  ViewOkButton(mX + 530, mY + 240);
}

}  // namespace Scene
