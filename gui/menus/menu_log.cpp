/*
 * Runs the quest log one frame at a time: Update draws the panel, handles the three buttons and
 * then hands over to the open or the closed page. A page first turns the quest list into a flat
 * list of rows and draws those rows from the next frame on, until a button clears mPrepared or a
 * click on a row rebuilds them. Clicks, wheel steps and the notice of the last quest event come
 * through the shared game data, and the code that uses a click or wheel step clears it.
 */
#include "gui/menus/menu_log.h"

#include <algorithm>

#include "app/files/log.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gamedata/quest_log.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_submenu.h"
#include "platform/text/text.h"
#include "quillonu/font.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

// Ten visible rows of 22 pixels fill 220, from mY + 110 down to mY + 330, where the lower
// indicator is drawn.
constexpr int32_t kRowHeight = 22;
constexpr int32_t kTextWidth = 480;
constexpr uint32_t kCream = 0xFFFFD2u;  // (255, 255, 210)

// Leaves the top byte zero so that the alpha can be OR-ed in: Rgb(88, 144, 144) gives 0x589090.
// Values must lie in 0 to 255, since a larger one would spill into the next channel.
constexpr uint32_t Rgb(int32_t r, int32_t g, int32_t b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// The tutorial step of the log ends with a click on one of its lines or its
// close button.
void EndLogTutorialStep() {
  Story& story = GetStory();
  // With the flag gone the call does nothing, so callers may call this on every click.
  if (!story.FlagPresent("tutor_log_quest")) return;
  story.RemoveFlag("tutor_log_quest");
  story.SetFlag("tutor_help_1");
}

// The quest's key as the quest events name it (8-bit, at most 255 bytes).
std::string NarrowKey(const std::u16string& key) {
  std::string narrow = txt::Utf16ToUtf8(key);
  // The limit counts UTF-8 bytes, not characters: 130 two-byte letters make 260 bytes and are cut
  // to 255.
  if (narrow.size() > 255) narrow.resize(255);
  return narrow;
}

bool NoHelp(const std::u16string& help) { return help.empty() || help == u"xxx"; }

}  // namespace

void MenuLog::Init() {
  LoadSheetSized(u"data/gui/interface/menu/menu_log", u"menu_pda_01.png");
  mPrepared = 0;
  mQuestPage = 0;
  for (int32_t i = 0; i < 3; ++i) mButtonCaptions[i] = txt::FormatW(u"%s", gGuiText[78 + i]);
  mFirstRow = 0;
  mRows.clear();
}

std::u16string MenuLog::ShortenToWidth(const std::u16string& text, int32_t maxWidth) {
  return FitTextToWidth(text, maxWidth, 10, gFont13);
}

void MenuLog::DrawShadowed(const std::u16string& text, int32_t x, int32_t y, uint32_t shadowRgb, uint32_t rgb) {
  const uint32_t alpha = uint32_t(GetAlpha()) << 24;
  gRenderer2D->SetColor(alpha | shadowRgb);
  gRenderer2D->DrawFontText(gFont13, x + 1, y + 1, text.c_str(), TextAlign::Left);
  gRenderer2D->SetColor(alpha | rgb);
  gRenderer2D->DrawFontText(gFont13, x, y, text.c_str(), TextAlign::Left);
}

void MenuLog::DrawTitle(int32_t guiText, uint32_t shadowRgb) {
  const uint32_t alpha = uint32_t(GetAlpha()) << 24;
  gRenderer2D->SetColor(alpha | shadowRgb);
  DrawCenteredText(true, gGuiText[guiText], mX + 1, mY + 51, mWidth, gFont16BoldB);
  gRenderer2D->SetColor(alpha | kCream);
  DrawCenteredText(true, gGuiText[guiText], mX, mY + 50, mWidth, gFont16BoldB);
}

void MenuLog::Update() {
  cGameData& g = GetGameData();
  if (!g.mLogOpen) return;
  UpdateCentred(-10);
  // A pending notice picks the page before the buttons are handled, so a button pressed in the
  // same frame still wins.
  if (!g.mQuestNoticeKind.empty()) mQuestPage = g.mQuestNoticeKind == "update" ? 0 : 1;
  mPage.Draw(u"menu_pda_01.png", mX, mY, 0, 0, 255, 255, 255, GetAlpha());

  for (int32_t i = 0; i < 3; ++i) {
    const std::u16string hover = txt::FormatW(u"menu_pda_button%d.png", i + 1);
    if (!PictureTextButtonColored(gFont16BoldB, u"", hover.c_str(), mButtonCaptions[i].c_str(), mX + mButtonX[i],
                                  mY + mButtonY[i], 153, 36, 255, 255, 210, 255, 255, 0)) {
      continue;
    }
    // Makes the page called below rebuild its rows in this same frame.
    mPrepared = 0;
    if (i == 2) {
      g.mLogOpen = 0;
      mQuestPage = 0;
      g.mQuestBarMode = 0;
      EndLogTutorialStep();
    } else {
      mQuestPage = i;
    }
    mFirstRow = 0;
  }

  if (mQuestPage == 0)
    UpdateOpenQuestsPage();
  else if (mQuestPage == 1)
    UpdateClosedQuestsPage();
  UpdateTooltipTimer();
}

bool MenuLog::AddRow(Row row) {
  if (int32_t(mRows.size()) >= kMaxRows) return false;
  mRows.push_back(std::move(row));
  return true;
}

// Despite its name, mOpenQuests also holds closed quests, and onPage separates them by state. Rows
// keep the index in that full list, so mSelectedQuest doesn't depend on which quests the page
// leaves out.
void MenuLog::BuildRows(bool closedPage) {
  cGameData& g = GetGameData();
  const std::vector<QuestText>& quests = GetQuestLog().mOpenQuests;
  auto onPage = [closedPage](const QuestText& q) { return (q.mState == cQuestLog::kClosed) == closedPage; };
  mRows.clear();
  // The quest of the last event of this page's kind opens by itself.
  if (g.mQuestNotice && g.mQuestNoticeKind == (closedPage ? "close" : "update")) {
    for (size_t i = 0; i < quests.size(); ++i) {
      if (!onPage(quests[i]) || NarrowKey(quests[i].mKey) != g.mQuestNoticeKey) continue;
      mSelectedQuest = int32_t(i);
      // The notice is used up once its quest is found, so a later rebuild doesn't open that quest
      // again over the player's choice.
      g.mQuestNotice = 0;
      g.mQuestNoticeKind.clear();
      break;
    }
  }
  // Help texts only on the open page.
  auto help = [&](const std::u16string& key) { return closedPage ? std::u16string() : g.GetQuestHelp(key); };
  for (size_t i = 0; i < quests.size(); ++i) {
    const QuestText& quest = quests[i];
    // The first line serves as the quest's heading, so a quest without lines can't have a row.
    if (!onPage(quest) || quest.mLines.empty()) continue;
    const std::u16string key = closedPage ? std::u16string() : quest.mKey;
    bool room = AddRow(Row{int32_t(i), quest.mLines[0], false, key, help(quest.mKey)});
    for (size_t n = 1; room && int32_t(i) == mSelectedQuest && n < quest.mLines.size(); ++n) {
      const std::u16string updateKey = txt::FormatW(u"%s_%d", quest.mKey.c_str(), int(n));
      room = AddRow(Row{int32_t(i), quest.mLines[n], true, closedPage ? std::u16string() : updateKey, help(updateKey)});
    }
    if (!room) {
      GetLog().Warning(u"MenuLog: more than %d lines of %s quests; the rest is not listed", kMaxRows,
                       closedPage ? u"closed" : u"open");
      break;
    }
  }
}

bool MenuLog::DrawRows(bool openPage, int32_t end) {
  cGameData& g = GetGameData();
  const int32_t alpha = GetAlpha();
  for (int32_t r = mFirstRow; r < end; ++r) {
    const Row& row = mRows[size_t(r)];
    const int32_t rowY = mY + 110 + kRowHeight * (r - mFirstRow);
    const std::u16string line = row.isUpdate ? u"- " + row.text : row.text;
    const std::u16string shown = ShortenToWidth(line, kTextWidth);
    // The hover box is 19 pixels high in a 22 pixel row, which leaves a gap, so two neighbouring
    // rows never light up together.
    if (!IsMouseInRect(mX + 70, rowY, mX + 550, rowY + 19)) {
      DrawShadowed(shown, mX + 70, rowY, 0, kCream);
      continue;
    }
    // A shortened line differs from its source, and its tooltip then gives the full text.
    const bool cut = shown != line;
    if (openPage) {
      if (cut)
        SetTooltip(NoHelp(row.help) ? line : line + u"#" + row.help, 0);
      else if (!NoHelp(row.help))
        SetTooltip(row.help, 0);
      FillRect(float(mX + 65), float(rowY - 2), 486, 24, alpha / 2, 90, 230, 230);
    } else {
      if (cut) SetTooltip(line, 0);
      FillRect(float(mX + 65), float(rowY - 2), 486, 24, alpha / 2, 70, 220, 220);
    }
    DrawShadowed(shown, mX + 70, rowY, Rgb(88, 144, 144), Rgb(11, 52, 52));
    if (!g.mLeftClick) continue;
    g.mLeftClick = 0;
    if (openPage) EndLogTutorialStep();
    // A click on a quest line opens that quest, or closes the opened one.
    if (!row.isUpdate) mSelectedQuest = mSelectedQuest == -1 ? row.quest : -1;
    // BuildRows clears mRows, so row dangles from here on and must not be read again.
    BuildRows(!openPage);
    g.mQuestNoticeKind.clear();
    return true;
  }
  return false;
}

void MenuLog::DrawIndicators(int32_t end, int32_t upHoverBottom, int32_t downHoverTop, int32_t downHoverRight,
                             int32_t downHoverBottom) {
  cGameData& g = GetGameData();
  const int32_t alpha = GetAlpha();
  const int32_t rowCount = int32_t(mRows.size());
  if (mFirstRow > 0) {
    DrawShadowed(u". . .", mX + 70, mY + 90, 0, kCream);
    if (IsMouseInRect(mX + 70, mY + 90, mX + 550, upHoverBottom)) {
      FillRect(float(mX + 65), float(mY + 88), 486, 24, alpha / 2, 70, 220, 220);
      if (g.mLeftClick) {
        g.mLeftClick = 0;
        // Going up from row 12 gives 2, then 1, then 0, so the first row never turns negative.
        mFirstRow -= mFirstRow >= 10 ? 10 : 1;
      }
    }
  }
  if (end < rowCount) {
    DrawShadowed(u". . .", mX + 70, mY + 330, 0, kCream);
    if (IsMouseInRect(mX + 70, downHoverTop, downHoverRight, downHoverBottom)) {
      FillRect(float(mX + 65), float(mY + 328), 486, 24, alpha / 2, 70, 220, 220);
      if (g.mLeftClick) {
        g.mLeftClick = 0;
        // With 25 rows the first row goes 0, 10, 20; the last page then shows five rows and no
        // lower indicator.
        mFirstRow += mFirstRow + 10 <= rowCount ? 10 : 1;
      }
    }
  }
}

void MenuLog::UpdateOpenQuestsPage() {
  cGameData& g = GetGameData();
  DrawTitle(71, Rgb(40, 40, 40));
  if (!mPrepared) {
    mPrepared = 1;
    // Must come before BuildRows, which may select the quest of the notice.
    mSelectedQuest = -1;
    BuildRows(false);
    // Cleared even when no quest matched, because a kind left set would force its page again in
    // the next Update and override the buttons.
    g.mQuestNoticeKind.clear();
  } else {
    const int32_t rowCount = int32_t(mRows.size());
    const int32_t end = std::min(mFirstRow + kVisibleRows, rowCount);
    // After a rebuild, end and rowCount describe the old rows, so the rest of the frame is
    // skipped.
    if (DrawRows(true, end)) return;
    DrawIndicators(end, mY + 109, mY + 338, mX + 550, mY + 361);
    if (IsMouseInRect(mX, mY, mX + mWidth, mY + mHeight)) {
      if (g.mWheelUp) {
        g.mWheelUp = 0;
        g.mDragging = 1;
        if (mFirstRow > 0) --mFirstRow;
      }
      if (g.mWheelDown) {
        g.mWheelDown = 0;
        g.mDragging = 1;
        if (end < rowCount) ++mFirstRow;
      }
    }
  }
  if (GetStory().FlagPresent("tutor_log_quest")) {
    if (auto* bar = dynamic_cast<MenuSubmenu*>(GetMenuSet().Get(cMenuSet::kSubmenu)))
      bar->DrawTutorialArrow(mX + 260, mY + 85, 1);
  }
}

void MenuLog::UpdateClosedQuestsPage() {
  cGameData& g = GetGameData();
  DrawTitle(72, 0);
  const bool building = !mPrepared;
  if (building) {
    mPrepared = 1;
    // Every build of the closed page starts with no quest opened.
    mSelectedQuest = -1;
    BuildRows(true);
    mFirstRow = 0;
    g.mQuestNoticeKind.clear();
  }
  const int32_t rowCount = int32_t(mRows.size());
  if (!building) {
    const int32_t end = std::min(mFirstRow + kVisibleRows, rowCount);
    if (DrawRows(false, end)) return;
    DrawIndicators(end, mY + 113, mY + 330, mX + 490, mY + 353);
  }
  if (IsMouseInRect(mX, mY, mX + mWidth, mY + mHeight)) {
    if (g.mWheelUp) {
      g.mWheelUp = 0;
      g.mDragging = 1;
      if (mFirstRow > 0) --mFirstRow;
    } else if (g.mWheelDown) {
      g.mWheelDown = 0;
      g.mDragging = 1;
      // The wheel stops at the last full page: with 12 rows the first row reaches 2 at most, and
      // with ten or fewer it stays put.
      if (mFirstRow < rowCount - kVisibleRows) ++mFirstRow;
    }
  }
  if (!building && rowCount == 0) DrawShadowed(gGuiText[205], mX + 70, mY + 110, 0, kCream);
}

}  // namespace Scene
