// The writers' mode of the conversation box: every row of one person, one per
// click, with a panel naming person and dialog id, paging buttons and the list
// of persons to choose from.
#include <algorithm>

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_colors.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "gui/menus/menu_dialog.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

// Caps the uids offered in the person list; SetSpeakerByName still searches up to the registry's
// highest uid.
constexpr int32_t kHighestListedUid = 127;
constexpr int32_t kPageRows = 10;
// Fewer than 15 entries left are drawn on one page. With 24 entries and the first shown at 10, the
// 14 left end at y 609, just above the paging buttons at 615.
constexpr int32_t kLastPageRows = 15;

// The browser ends: the box closes and the key's toggle is off again.
void EndBrowser(cGameData& g) {
  g.mDialogOpen = 0;
  // MenuEvents::Update draws nothing while this flag is set.
  g.mDialogBrowse = 0;
  g.mDebugDialogMode = 0;
}

}  // namespace

// Buttons, clicks and the person list don't change the shown row themselves. They set mLineIndex
// and mSpeechStart, and the next call fetches the row before it draws the panel.
void MenuDialog::UpdateBrowser() {
  cGameData& g = GetGameData();
  UpdateFade();
  const int32_t f = GetAlpha();
  if (g.mSpeechStart) {
    if (BrowseNextLine(mBrowsePerson)) {
      BuildBrowserPersons();
      g.mSpeechStart = 0;
    } else {
      // Past the person's last row; the request stays for the next time.
      g.mEscapePressed = 0;
      EndBrowser(g);
    }
  }
  const int32_t x = BoxX(), y = BoxY();
  SetMenuColor(f, 255, 255, 255);
  mPage.Draw(u"top_new2.tga", x, y - 100, 0, 0, 255, 255, 255, f);
  mPage.Draw(u"top_new2_over.tga", x, y - 100, 0, 0, 255, 255, 255, f);
  FillRect(120, 40, 450, 60, 155, 20, 20, 20);
  gRenderer2D->DrawFontText(gFont13, 125, 45, txt::FormatW(u" %s / %s", mBrowsePerson.c_str(), mDialogId.c_str()).c_str(),
                            TextAlign::Left);
  if (IsMouseInRect(120, 40, 570, 100)) {
    g.mMouseOverMenu = 1;
    g.mHoverText.clear();
  }
  if (FramedTextButton(true, gFont13, u"PREV", 130, 70, 100, 20, 155, 155, 155, 255, 255, 255)) {
    // BrowseNextLine adds one before it reads, so going back one row takes two off: from row 5 the
    // index becomes 3 and row 4 is shown. The floor of -1 makes row 0 show again.
    mLineIndex = std::max(mLineIndex - 2, -1);
    g.mSpeechStart = 1;
    return;
  }
  if (FramedTextButton(true, gFont13, u"NEXT", 280, 70, 100, 20, 155, 155, 155, 255, 255, 255)) {
    g.mSpeechStart = 1;
    return;
  }
  if (FramedTextButton(true, gFont13, u"REPEAT", 430, 70, 100, 20, 155, 155, 155, 255, 255, 255)) {
    // One off and one added again gives the same row, read from the table reloaded below.
    mLineIndex = std::max(mLineIndex - 1, -1);
    g.mSpeechStart = 1;
    // Edits of the table show at once.
    g.LoadDialogs();
    return;
  }
  DrawBox();
  DrawBrowserPersons();
  // Tested after the panel's buttons and the list have had their turn; a click still set here asks
  // for the next row.
  if (g.mLeftClick) {
    g.ClearClicks();
    g.mSpeechStart = 1;
  } else if (g.mEscapePressed) {
    g.mEscapePressed = 0;
    EndBrowser(g);
  }
}

// Steps to the person's next row in table order; false means the index has left the rows. A person
// without rows gives true and keeps the old text and index, so the browser stays open. The
// pointers are collected anew on each call because REPEAT reloads the table they point into.
bool MenuDialog::BrowseNextLine(std::u16string person) {
  std::vector<const DialogRecord*> rows;
  for (const DialogRecord& row : GetGameData().mDialogs)
    if (row.mText1 == person) rows.push_back(&row);
  if (rows.empty()) return true;
  ++mLineIndex;
  if (mLineIndex < 0 || mLineIndex >= int32_t(rows.size())) return false;
  const DialogRecord& row = *rows[size_t(mLineIndex)];
  mText = row.mLanguageText;
  mLink = row.mText3;
  mDialogId = row.mText2;
  return true;
}

// The keys are compared with mText1 of the dialog rows; the names are only shown.
void MenuDialog::BuildBrowserPersons() {
  mBrowseCount = 0;
  auto add = [this](const std::u16string& key, const std::u16string& name) {
    // Entries past kBrowseEntries are dropped. The three fixed ones are added last, so a full list
    // loses those first.
    if (mBrowseCount >= kBrowseEntries) return;
    mBrowseKeys[size_t(mBrowseCount)] = key;
    mBrowseNames[size_t(mBrowseCount)] = name;
    ++mBrowseCount;
  };
  cCharacterRegistry& registry = GetCharacterRegistry();
  const int32_t last = std::min(registry.GetHighestUid(), kHighestListedUid);
  for (int32_t uid = 1; uid <= last; ++uid) {
    const Character* c = registry.GetCharacter(uid);
    // Not every uid need have a character, hence the null test.
    if (c && (c->mSex == "m" || c->mSex == "f")) add(c->mModelName, c->mDisplayName);
  }
  add(u"protagonist", u"Your hero");
  add(u"monch", u"monch");
  add(u"all", u"all");
}

void MenuDialog::DrawBrowserPersons() {
  cGameData& g = GetGameData();
  const int32_t f = GetAlpha();
  const int32_t remaining = mBrowseCount - mBrowseFirst;
  const int32_t rows = remaining < kLastPageRows ? remaining : kPageRows;
  if (IsMouseInRect(180, 310, 580, 730)) {
    g.mMouseOverMenu = 1;
    g.mHoverText.clear();
  }
  FillRect(280, 310, 500, 340, 155, 20, 20, 20);
  SetMenuColor(f, 155, 155, 155);
  DrawRectFrame(RECT{280, 310, 780, 650});
  for (int32_t i = mBrowseFirst; i < mBrowseFirst + rows; ++i) {
    const int32_t y = 330 + 20 * (i - mBrowseFirst);
    const std::u16string key = mBrowseKeys[size_t(i)];
    if (IsMouseInRect(300, y, 750, y + 19)) {
      SetMenuColor(f, 255, 255, 255);
      if (g.mLeftClick) {
        mBrowsePerson = key;
        SetSpeakerByName(key);
        g.mSpeechStart = 1;
        // The next BrowseNextLine raises this to 0, the first row of the newly chosen person.
        mLineIndex = -1;
        g.ClearClicks();
      }
    } else {
      SetMenuColor(f, 155, 155, 155);
    }
    gRenderer2D->DrawFontText(gFont13, 300, y, mBrowseNames[size_t(i)].c_str(), TextAlign::Left);
    gRenderer2D->DrawFontText(gFont13, 580, y, key.c_str(), TextAlign::Left);
    // The chosen person is drawn a second time in yellow, on top of the grey or white text.
    if (key == mBrowsePerson) {
      SetMenuColor(f, 255, 255, 0);
      gRenderer2D->DrawFontText(gFont13, 300, y, mBrowseNames[size_t(i)].c_str(), TextAlign::Left);
      gRenderer2D->DrawFontText(gFont13, 580, y, key.c_str(), TextAlign::Left);
    }
  }
  // Paging moves by ten, back only if ten entries precede and on only if more than ten remain, so
  // mBrowseFirst stays at 0 or above and a new page has at least one entry.
  if (FramedTextButton(true, gFont13, u"PREV", 300, 615, 100, 20, 155, 155, 155, 255, 255, 255) &&
      mBrowseFirst >= kPageRows)
    mBrowseFirst -= kPageRows;
  if (FramedTextButton(true, gFont13, u"NEXT", 450, 615, 100, 20, 155, 155, 155, 255, 255, 255) &&
      mBrowseCount - mBrowseFirst > kPageRows)
    mBrowseFirst += kPageRows;
}

// The lowest uid with this model name wins. A key that no character has leaves mSpeakerUid as it
// was.
void MenuDialog::SetSpeakerByName(std::u16string name) {
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int32_t uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    const Character* c = registry.GetCharacter(uid);
    if (c && c->mModelName == name) {
      GetGameData().mSpeakerUid = uid;
      return;
    }
  }
}

}  // namespace Scene
