/*
 * Draws the developer pages and applies their clicks directly to the story flags, the hero's
 * inventory and the current scene. Init loads the flag and item tables into parallel vectors, and
 * Update picks the page by mShownPage. The flag, item and scene pages share one frame, its buttons
 * and the paging through FirstRow and EntryCount. The person page runs apart from them, on a table
 * widget rebuilt by a timer, with mPersonUids leading from a table row back to its person.
 * ApplyFlags works on the loaded flag list, so the list must have been read first.
 */
#include "gui/menus/menu_debug.h"

#include "app/files/csv_table.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_colors.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/debug_tables.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "platform/sound.h"
#include "platform/text/text.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

constexpr double kRefresh = 2.0;

}  // namespace

// One row adds one element to each of the three vectors, so a single index serves them all. A
// non-zero third cell switches the preset on. When the file can't be loaded the vectors stay
// empty.
bool MenuDebug::ReadFlags() {
  mFlagNames.clear();
  mFlagDescriptions.clear();
  mFlagPresets.clear();
  mFlagFirstRow = 0;
  cCsvTableW table;
  if (!debug_tables::Load(table, kFlagFile)) return false;
  debug_tables::ForEachRow(table, [&] {
    mFlagNames.push_back(table.GetCell(0));
    mFlagDescriptions.push_back(table.GetCell(1));
    mFlagPresets.push_back(table.GetInt(2) != 0);
  });
  return true;
}

// Also takes the scene page back to its first row; that page has no table of its own here, as its
// names come from the game data.
bool MenuDebug::ReadItems() {
  mItemIds.clear();
  mItemNames.clear();
  mItemFirstRow = 0;
  mSceneFirstRow = 0;
  cCsvTableW table;
  if (!debug_tables::Load(table, kItemFile)) return false;
  debug_tables::ForEachRow(table, [&] {
    mItemIds.push_back(table.GetInt(0));
    mItemNames.push_back(table.GetCell(1));
  });
  return true;
}

// ReadItems runs only if ReadFlags succeeded, so without the flag file the item list keeps its
// former content. mShownPage is left alone and the page set earlier stays.
void MenuDebug::Init() {
  mTableBuilt = 0;
  mRefreshTimer.Start();
  // The lists are read anew at every opening, never appended to.
  if (!ReadFlags() || !ReadItems()) GetGameData().mDebugOpen = 0;
}

// Only sets flags: a row whose preset is off does not remove a flag that is already there.
void MenuDebug::ApplyFlags() const {
  for (size_t i = 0; i < mFlagNames.size(); ++i)
    if (mFlagPresets[i]) GetStory().SetFlag(txt::Utf16ToUtf8(mFlagNames[i]));
}

// Returns a reference so that the paging buttons can move the shown page's first row in place.
// Pages other than items and scenes get the flag page's row.
int32_t& MenuDebug::FirstRow() {
  if (mShownPage == kItemPage) return mItemFirstRow;
  if (mShownPage == kScenePage) return mSceneFirstRow;
  return mFlagFirstRow;
}

// Must tell the pages apart just as FirstRow does, or paging would compare one list's length with
// another list's position.
int32_t MenuDebug::EntryCount() const {
  if (mShownPage == kItemPage) return int32_t(mItemIds.size());
  if (mShownPage == kScenePage) return int32_t(GetGameData().mSceneNames.size());
  return int32_t(mFlagNames.size());
}

void MenuDebug::DrawText(const std::u16string& text, int32_t x, int32_t y, bool highlighted) {
  if (!gFont13) return;
  if (highlighted) gRenderer2D->SetColor(gTextColors->Color(cTextColors::kDebugMenu, uint32_t(GetAlpha())));
  else SetFadedColor(255, 255, 255);
  gRenderer2D->DrawFontText(gFont13, x, y, text.c_str(), TextAlign::Left);
}

void MenuDebug::Update() {
  // Set before the person page branches off, because that page places its table and button by mX
  // and mY too.
  mX = 100;
  mY = 150;
  mWidth = 550;
  mHeight = 500;
  if (mShownPage == kPersonPage) {
    UpdatePersonPage();
    return;
  }
  UpdateFade();
  HitTest();
  FillRect(float(mX), float(mY), mWidth, mHeight, 155, 60, 60, 60);
  DrawPageButtons();
  if (mShownPage == kItemPage) DrawItemPage();
  else if (mShownPage == kScenePage) DrawScenePage();
  else DrawFlagPage();
}

void MenuDebug::DrawPageButtons() {
  cGameData& game = GetGameData();
  static const char16_t* const kPageNames[] = {u"ITEMS", u"FLAGGS", u"SCENE"};
  const char16_t* captions[3] = {u"Prev. page", u"Next. page", kPageNames[std::clamp(mShownPage, 0, 2)]};
  for (int i = 0; i < 3; ++i) {
    const int32_t left = mX + 10 + 160 * i;
    FillRect(float(left), float(mY + 420), 150, 50, 155, 20, 20, 20);
    const bool hovered = IsMouseInRect(left, mY + 420, left + 150, mY + 500);
    if (gFont13) {
      if (hovered) SetFadedColor(255, 255, 255);
      else SetFadedColor(130, 130, 130);
      gRenderer2D->DrawFontText(gFont13, left + 10, mY + 440, captions[i], TextAlign::Left);
    }
    if (!hovered || !game.mLeftClick) continue;
    // The click is used up here, before the page below is drawn, so it can't also hit a row there.
    game.ClearClicks();
    int32_t& first = FirstRow();
    if (i == 0 && first >= kPageRows) first -= kPageRows;
    // Moves on only if entries remain beyond this page. With 45 entries the first row goes 0, 20,
    // 40 and stops, as 45 - 40 = 5 is not above 20.
    if (i == 1 && EntryCount() - first > kPageRows) first += kPageRows;
    // Cycles through pages 0, 1 and 2; the person page (3) is reached through SetPage, never by
    // this button.
    if (i == 2) mShownPage = (mShownPage + 1) % 3;
  }
}

void MenuDebug::DrawFlagPage() {
  cGameData& game = GetGameData();
  Story& story = GetStory();
  for (int32_t r = 0; r < kPageRows; ++r) {
    const int32_t i = mFlagFirstRow + r;
    if (i >= int32_t(mFlagNames.size())) break;
    const int32_t y = mY + 20 * r;
    const std::string flag = txt::Utf16ToUtf8(mFlagNames[size_t(i)]);
    // Read before the click is handled, so a change shows as YES or NO in the next frame.
    const bool present = story.FlagPresent(flag);
    const bool hovered = IsMouseInRect(mX, y, mX + 200, y + 20);
    DrawText(mFlagNames[size_t(i)], mX + 10, y, hovered);
    DrawText(present ? u"YES" : u"NO", mX + 230, y, false);
    DrawText(mFlagDescriptions[size_t(i)], mX + 280, y, hovered);
    if (!hovered) continue;
    if (game.mLeftClick) {
      game.ClearClicks();
      if (!present) story.SetFlag(flag);
    } else if (game.mRightClick) {
      game.mRightClick = 0;
      if (present) story.RemoveFlag(flag);
    }
  }
}

void MenuDebug::DrawItemPage() {
  cGameData& game = GetGameData();
  DrawText(u"LB: +1        RB:  -1", mX + 20, mY + 480, false);
  Character* hero = game.mHero;
  for (int32_t r = 0; r < kPageRows; ++r) {
    const int32_t i = mItemFirstRow + r;
    if (i >= int32_t(mItemIds.size())) break;
    const int32_t y = mY + 10 + 20 * r, id = mItemIds[size_t(i)];
    const bool hovered = IsMouseInRect(mX + 10, y, mX + 210, y + 20);
    DrawText(txt::FormatW(u"%3d", id), mX + 20, y, false);
    DrawText(mItemNames[size_t(i)], mX + 60, y, hovered);
    DrawText(txt::FormatW(u"inv: %6d", hero ? hero->GetInventory().CountItem(id) : 0), mX + 350, y, false);
    if (!hovered || !hero) continue;
    if (game.mLeftClick) {
      game.ClearClicks();
      // Adding needs a positive id, while removing accepts any id but 0 that the hero holds. The
      // click is used up even when nothing is added.
      if (id > 0) hero->GetInventory().AddItem(id);
    } else if (game.mRightClick) {
      game.mRightClick = 0;
      if (id != 0 && hero->GetInventory().CountItem(id) > 0) hero->GetInventory().RemoveItem(id);
    }
  }
}

void MenuDebug::DrawScenePage() {
  cGameData& game = GetGameData();
  DrawText(u"LB: +1        RB:  -1", mX + 20, mY + 480, false);
  for (int32_t r = 0; r < kPageRows; ++r) {
    const int32_t i = mSceneFirstRow + r;
    if (i >= int32_t(game.mSceneNames.size())) break;
    const SceneNameRecord& scene = game.mSceneNames[size_t(i)];
    const int32_t y = mY + 10 + 20 * r;
    const bool hovered = IsMouseInRect(mX + 10, y, mX + 210, y + 20);
    DrawText(txt::FormatW(u"scene %3d  %s", scene.mScene, scene.mName.c_str()), mX + 20, y, hovered);
    if (!hovered || !game.mLeftClick) continue;
    game.ClearClicks();
    // Without a hero the click is consumed and nothing moves. Otherwise the hero gets the new
    // scene, a jump is requested and the position starts from 0, 0.
    if (Character* hero = game.mHero) {
      hero->SetScene(scene.mScene);
      game.mJumpRequested = 1;
      hero->SetPosition(0.0f, 0.0f);
    }
  }
}

// Table rows and mPersonUids are filled in the same pass and must stay in step, since JumpToPerson
// turns a row number into a uid.
void MenuDebug::BuildPersonTable() {
  mTable.Clear();
  mPersonCount = 0;
  mPersonUids.clear();
  const cCharacterRegistry& registry = GetCharacterRegistry();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    const Character* person = registry.GetCharacter(uid);
    // Free uids and the professions "-" and "a" get no row, so row and uid drift apart: if uid 2
    // is skipped, uid 3 stands in row 1.
    if (!person || person->mProfession == "-" || person->mProfession == "a") continue;
    const PlanRecord& task = person->mCurrentPlan;
    mTable.AddCell(1, txt::FormatW(u"%02d", uid));
    mTable.AddCell(2, person->mDisplayName);
    mTable.AddCell(3, txt::FormatW(u"%03d", person->GetScene()));
    mTable.AddCell(4, task.mText);
    mTable.AddCell(5, txt::FormatW(u"%02d:%02d - %02d:%02d", task.mStartHour, task.mStartMinute, task.mEndHour,
                                   task.mEndMinute));
    mPersonUids.push_back(uid);
    ++mPersonCount;
  }
  mTable.Init(mX, mY, 500, 500);
  mTable.SetColumnTitle(1, u"ID         name                sce  action                   hh:mm-hh:mm");
  mTable.SetColumn(1, 5, 20);
  mTable.SetColumn(2, 30, 130);
  mTable.SetColumn(3, 170, 16);
  mTable.SetColumn(4, 200, 110);
  mTable.SetColumn(5, 320, 120);
}

void MenuDebug::UpdatePersonPage() {
  cGameData& game = GetGameData();
  UpdateFade();
  if (IsMouseInRect(mX, mY, mX + 550, mY + 600)) {
    game.mMouseOverMenu = 1;
    game.mHoverText.clear();
  }
  // Leaving by Escape returns to the flag page and drops the table, so the person page builds it
  // afresh next time.
  if (game.mEscapePressed) {
    game.mEscapePressed = 0;
    game.mDebugOpen = 0;
    mShownPage = kFlagPage;
    mTableBuilt = 0;
    return;
  }
  // The first frame just builds the table; drawing starts with the next one.
  if (!mTableBuilt) {
    mTableBuilt = 1;
    BuildPersonTable();
  } else {
    mTable.Draw(mX, mY, GetAlpha(), 55, 55, 100);
  }
  if (mRefreshTimer.TimeSinceStart() >= kRefresh) {
    // Rebuilding clears the table, so scroll position and selection are saved first and put back
    // by row number.
    const int32_t first = mTable.GetFirstVisibleRow(), selected = mTable.GetSelectedRow();
    BuildPersonTable();
    mTable.SetFirstVisibleRow(first);
    mTable.SetSelectedRow(selected);
    mRefreshTimer.Restart();
  }
  // Read after a possible rebuild and checked against the new count, because the list may have
  // become shorter than the old selection.
  const int32_t selected = mTable.GetSelectedRow();
  if (selected >= 0 && selected < mPersonCount && gFont13 &&
      FramedTextButton(true, gFont13, u"jump to person", mX + 165, mY + 520, 140, 30, 255, 255, 255, 255, 255, 0)) {
    JumpToPerson(selected);
    game.mDebugOpen = 0;
    mTableBuilt = 0;
  }
}

// The teleport mark and the travel target are set even when the person is in the current scene;
// just the scene change is skipped then.
void MenuDebug::JumpToPerson(int32_t row) {
  cGameData& game = GetGameData();
  if (row < 0 || row >= int32_t(mPersonUids.size())) return;
  Character* person = GetCharacterRegistry().GetCharacter(mPersonUids[size_t(row)]);
  if (!person) return;
  game.mTeleported = 1;
  game.mPhoneTravelTarget = person->GetUid();
  const int32_t scene = person->GetScene(), current = game.GetCurrentScene();
  if (scene == current) return;
  if (Character* hero = game.mHero) {
    hero->SetScene(scene);
    hero->SetLastScene(scene);
    hero->SetNextScene(scene);
  }
  game.SetRequestedScene(scene);
  game.SetNextScene(scene);
  // Origin and previous scene get the value read before the current scene is set to 0, so they
  // name the scene really left.
  game.SetOriginScene(current);
  game.SetPreviousScene(current);
  game.SetCurrentScene(0);
  game.mStepCounter = 0;
  snd::StopAndRelease(game.mMusic);
  snd::StopAndRelease(game.mScriptMusic);
}

}  // namespace Scene
