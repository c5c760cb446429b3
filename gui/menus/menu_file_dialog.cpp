/*
 * Lists the saved games and saves, loads or deletes one of them. Update drives everything: it
 * rereads the folder when mFileListDirty is set, draws the list, then handles buttons and keys.
 * mNames and mDates run in parallel, and mFirstRow and mSelectedRow index both. Overwriting and
 * deleting need two passes: Update raises mSureOpen with a question number, returns early while
 * the box is open, and acts on mSureConfirmed afterwards. The object owns its thumbnail and frees
 * it before it loads another.
 */
#include "gui/menus/menu_file_dialog.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gamedata/save_game_writer.h"
#include "gamedata/saved_game_request.h"
#include "gui/gui_symbols.h"
#include "platform/sound.h"
#include "platform/text/text.h"
#include "quillonu/font.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"
#include "quillonu/texture.h"

namespace Scene {

namespace {

namespace fs = std::filesystem;

// The alpha byte stays zero because DrawList puts the fade's alpha there.
constexpr uint32_t kListColor = (224u << 16) | (245u << 8) | 54u;

// Without a font each text counts as 0 wide, which also ends the trimming loop in Update at once.
int32_t TextWidth(iFont* font, const std::u16string& text) {
  if (!font) return 0;
  int size[2] = {0, 0};
  font->MeasureText(text.c_str(), size);
  return size[0];
}

// The text made exactly as wide as `width` as it can get: spaces appended
// while narrower, last characters dropped while wider.
std::u16string FitText(iFont* font, std::u16string text, int32_t width) {
  if (!font) return text;
  // The limit of 512 ends the loop even if a space adds no width. A last space that overshoots is
  // taken off again by the next loop.
  for (int guard = 0; guard < 512 && TextWidth(font, text) < width; ++guard) text.push_back(u' ');
  while (!text.empty() && TextWidth(font, text) > width) text.pop_back();
  return text;
}

// Keeps name, date and time together while sorting; afterwards they are split into mNames and
// mDates.
struct SaveEntry {
  std::u16string mName;
  std::u16string mDate;
  fs::file_time_type mTime;
};

}  // namespace

MenuFileDialog::MenuFileDialog() : MenuPrototype(0, 0, 486, 327) { mTextColors = {kListColor, kListColor}; }

MenuFileDialog::~MenuFileDialog() { DropThumbnail(); }

void MenuFileDialog::Init() {
  LoadSheet(mPage, kSheet);
  int32_t h = 0;
  ImageSize(u"menu_button_off.png", mButtonWidth, h);
  // Makes the first Update with the dialog open read the folder.
  GetGameData().mFileListDirty = 1;
  mThumbRect = {};
  mFirstRow = 0;
  mSaveFailed = 0;
  mLoadFailed = 0;
}

void MenuFileDialog::Release() {
  mPage.Clear();
  DropThumbnail();
}

void MenuFileDialog::DropThumbnail() {
  delete mThumbnail;
  // Reset to null because Release and the destructor may both come through here, and a second
  // delete must find nothing.
  mThumbnail = nullptr;
}

std::u16string MenuFileDialog::SaveFolder() { return GetGameData().mSaveFolder; }

// The time is taken as UTC. 86400 seconds give 02/01/1970 00:00, and with monthFirst 1970/01/02
// 00:00.
std::u16string MenuFileDialog::DateText(int64_t seconds, bool monthFirst) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // tm_year counts from 1900 and tm_mon from 0.
  const int year = tm.tm_year + 1900, month = tm.tm_mon + 1;
  if (monthFirst) return txt::FormatW(u"%02d/%02d/%02d %02d:%02d", year, month, tm.tm_mday, tm.tm_hour, tm.tm_min);
  return txt::FormatW(u"%02d/%02d/%02d %02d:%02d", tm.tm_mday, month, year, tm.tm_hour, tm.tm_min);
}

void MenuFileDialog::LoadThumbnail(const std::u16string& name) {
  DropThumbnail();
  // Only a plain name can name a thumbnail of the save folder.
  if (name.empty() || !IsPlainFileName(name)) return;
  // The picture lies beside the save: name "abc" has save_abc.game and image_abc.png. Update draws
  // no picture while the pointer is null.
  mThumbnail = LoadPictureFile(SaveFolder() + u"/image_" + name + u".png");
}

// Rows outside the list are ignored. mSelectedRow is left alone; DrawList sets it itself after a
// click.
void MenuFileDialog::SelectSave(int32_t row) {
  cGameData& game = GetGameData();
  if (row < 0 || row >= int32_t(mNames.size())) return;
  game.mTextEntry = mNames[size_t(row)];
  mLoadFailed = 0;  // another save: nothing refused yet
  LoadThumbnail(game.mTextEntry);
}

void MenuFileDialog::ListSaves() {
  cGameData& game = GetGameData();
  DropThumbnail();
  if (6 * mFirstRow > int32_t(mNames.size())) mFirstRow = std::max(0, mFirstRow - 1);
  mNames.clear();
  mDates.clear();
  const bool monthFirst = GetConfig().mLanguage == u"usa";
  std::vector<SaveEntry> entries;
  std::error_code error;
  // With the error code, a missing folder gives an empty list instead of an exception.
  fs::directory_iterator it(txt::Utf16ToUtf8(SaveFolder()), error);
  // An error on a single file does not end the walk: continue runs increment first, and that sets
  // the error code anew.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::u16string file = txt::Utf8ToUtf16(it->path().filename().string());
    if (file.empty() || file[0] == u'.') continue;
    // Prefix and ending take five characters each, so more than ten means that a name stands
    // between them: save_a.game has eleven and gives "a".
    if (file.size() <= 10 || file.compare(0, 5, u"save_") != 0 || file.compare(file.size() - 5, 5, u".game") != 0)
      continue;
    if (!it->is_regular_file(error)) continue;
    SaveEntry entry;
    entry.mName = file.substr(5);
    entry.mName.erase(entry.mName.find(u".game"), 5);
    entry.mTime = it->last_write_time(error);
    if (error) continue;
    // The file clock may count from another epoch; DateText needs seconds since 1970.
    const auto sys = std::chrono::file_clock::to_sys(entry.mTime);
    entry.mDate = DateText(std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count(),
                           monthFirst);
    entries.push_back(std::move(entry));
  }
  // Newest first, by the file's time (the day-first date text would sort by
  // the day of the month).
  std::stable_sort(entries.begin(), entries.end(), [](const SaveEntry& a, const SaveEntry& b) {
    // Saves with the same time are ordered by name, so their order does not depend on the
    // folder's.
    return a.mTime != b.mTime ? a.mTime > b.mTime : a.mName < b.mName;
  });
  for (SaveEntry& e : entries) {
    mNames.push_back(std::move(e.mName));
    mDates.push_back(std::move(e.mDate));
  }
  LoadThumbnail(game.mTextEntry);
}

// The label is drawn twice, first dark and one pixel off as a shadow. A click counts only while
// mDragging is off, and it is cleared before returning so that it is not used twice.
bool MenuFileDialog::DialogButton(const char16_t* label, int32_t x, int32_t y) {
  cGameData& game = GetGameData();
  const bool hovered = IsMouseInRect(x, y, x + 133, y + 32);
  mPage.Draw(hovered ? u"menu_button_over.png" : u"menu_button_off.png", x, y, 0, 0, 255, 255, 255, 255);
  SetFadedColor(40, 40, 40);
  DrawCenteredText(true, label, x + 1, y + 3, 132, gFont15Bold);
  if (hovered) SetFadedColor(205, 205, 255);
  else SetFadedColor(255, 255, 210);
  DrawCenteredText(true, label, x, y + 2, 132, gFont15Bold);
  if (!hovered || !game.mLeftClick || game.mDragging) return false;
  game.ClearClicks();
  return true;
}

void MenuFileDialog::Close() {
  cGameData& game = GetGameData();
  game.mFileDialogOpen = 0;
  game.mSubmenuOpen = 1;
}

// Changes only mFirstRow; the selection stays where it is.
void MenuFileDialog::ScrollKeysAndArrows(int32_t x, int32_t y, int32_t x0, int32_t y0) {
  cGameData& game = GetGameData();
  const int32_t count = int32_t(mNames.size());
  const int32_t w = kWidth, h = kHeight;
  if (game.mKeyPageUp) {
    game.mKeyPageUp = 0;
    mFirstRow = std::max(0, mFirstRow - kRows);
  }
  if (game.mKeyPageDown) {
    game.mKeyPageDown = 0;
    mFirstRow += kRows;
    // Stops so that the last page is full: with 20 saves, 12 becomes 18 and is set back to 14.
    // With fewer than six saves it is 0.
    if (count < mFirstRow + kRows) mFirstRow = std::max(0, count - kRows);
  }
  const bool inList = IsMouseInRect(x0, y0, x0 + w, y + h);
  // Up: the arrow, or the wheel over the list.
  const bool onUp = IsMouseInRect(x0 + w - 83, y0 + 65, x0 + w - 63, y0 + 85);
  if (((onUp && !game.mWheelUp) || (inList && game.mWheelUp)) &&
      (game.mLeftDown || game.mDragging || game.mWheelUp)) {
    if (game.mLeftDown) game.ClearAllClicks();
    game.mWheelUp = 0;
    // While this is set and the pointer stays on the arrow, each further call scrolls one more
    // row. DialogButton and DrawList ignore clicks during that time.
    game.mDragging = 1;
    if (mFirstRow > 0) --mFirstRow;
  }
  const bool onDown = IsMouseInRect(x0 + w - 83, y0 + h - 205, x0 + w - 63, y0 + h - 185);
  const bool inListDown = IsMouseInRect(x0, y0, x0 + w, y0 + h);
  if (((onDown && !game.mWheelDown) || (inListDown && game.mWheelDown)) &&
      (game.mLeftDown || game.mDragging || game.mWheelDown)) {
    game.mDragging = 1;
    if (game.mWheelDown) {
      game.mWheelDown = 0;
      ++mFirstRow;
      // Takes the step back if fewer than six rows would follow: with 8 saves, 2 becomes 3, and 8
      // is less than 9, so it returns to 2.
      if (count < mFirstRow + kRows) --mFirstRow;
    }
    if (game.mLeftDown) {
      game.ClearAllClicks();
      ++mFirstRow;
      if (count < mFirstRow + kRows) --mFirstRow;
    }
  }
  (void)x;
}

void MenuFileDialog::DrawList(int32_t x0, int32_t y0) {
  cGameData& game = GetGameData();
  const int32_t w = kWidth;
  const uint32_t alpha = uint32_t(GetAlpha());
  for (int32_t r = 0; r < kRows; ++r) {
    const int32_t i = mFirstRow + r;
    if (i >= int32_t(mNames.size())) break;
    const int32_t rowY = y0 + 28 * r;
    if (i == mSelectedRow) {
      // Frame and hover bar use a third of the fade's alpha, so the text stays readable and both
      // fade with the dialog.
      gRenderer2D->SetColor(((alpha / 3) << 24) | mTextColors[1]);
      DrawRectFrame(RECT{x0 + 50, rowY + 61, x0 + w - 100, rowY + 80});
    }
    uint32_t color = mTextColors[0];
    if (IsMouseInRect(x0 + 40, rowY + 60, x0 + w - 95, rowY + 80)) {
      FillRect(float(x0 + 50), float(rowY + 62), w - 150, 19, int32_t(alpha / 3), 224, 245, 54);
      color = mTextColors[1];
      // A pending yes blocks the selection. Update handles it only after DrawList, and a changed
      // mSelectedRow would make DeleteSelected remove a different save.
      if (game.mLeftClick && !game.mDragging && !game.mSureConfirmed) {
        game.ClearClicks();
        game.PlaySoundEffect(0);
        SelectSave(i);
        mSelectedRow = i;
      }
    }
    if (!gFont13) continue;
    gRenderer2D->SetColor((alpha << 24) | color);
    // Names start at 55 and dates at 280, so a width of 210 leaves 15 pixels between them.
    const std::u16string name = FitText(gFont13, mNames[size_t(i)], 210);
    gRenderer2D->DrawFontText(gFont13, x0 + 55, rowY + 62, name.c_str(), TextAlign::Left);
    gRenderer2D->DrawFontText(gFont13, x0 + 280, rowY + 62, mDates[size_t(i)].c_str(), TextAlign::Left);
  }
}

// Saves under the text field's name. Each way out before Close leaves the dialog open for another
// try.
void MenuFileDialog::SaveGame() {
  cGameData& game = GetGameData();
  game.mSaveName = game.mTextEntry;
  if (game.mSaveName.empty()) return;  // nothing to save under; the dialog stays
  // A typed name becomes part of a file name: only a plain one is taken.
  if (!savegame::IsPlainSaveName(game.mSaveName)) {
    GetLog().Warning(u"MenuFileDialog: the save name \"%s\" is refused", game.mSaveName.c_str());
    mSaveFailed = 1;
    return;
  }
  game.mStepCounter = 1;
  // Counter and request are set before the writer runs, and both are taken back if it fails.
  game.mThumbnailRequest = 1;
  if (!GetSaveGameWriter().Save()) {
    // The dialog stays open and says that nothing was saved.
    game.mStepCounter = 0;
    game.mThumbnailRequest = 0;
    mSaveFailed = 1;
    GetLog().Error(u"MenuFileDialog: the game could not be saved as \"%s\"", game.mSaveName.c_str());
    return;
  }
  mSaveFailed = 0;
  Close();
  game.MuteAudio(false);
  game.mFileListDirty = 1;
  game.mTextEntryActive = 0;
  DropThumbnail();
  // The list runs newest first, so a save just written usually comes to row 0 at the next reading.
  mSelectedRow = 0;
}

// Update calls this only with a name in the text field. After a refusal the same Update goes on to
// draw the note.
void MenuFileDialog::LoadGame() {
  cGameData& game = GetGameData();
  // The whole save is checked before anything of the running game changes: a
  // refused save keeps the dialog open, saying so, and the game as it is.
  if (!RequestSavedGame(game.mTextEntry)) {
    mLoadFailed = 1;
    return;
  }
  mLoadFailed = 0;
  Close();
  game.SetPreviousScene(game.GetCurrentScene());
  snd::StopAndRelease(game.mMusic);
  snd::StopAndRelease(game.mScriptMusic);
  game.MuteAudio(false);
}

// Goes by the selected row, not by the text field, whose name may differ.
void MenuFileDialog::DeleteSelected() {
  cGameData& game = GetGameData();
  if (mSelectedRow < 0 || mSelectedRow >= int32_t(mNames.size())) return;
  const std::u16string name = mNames[size_t(mSelectedRow)];
  if (IsPlainFileName(name)) {
    // The result is not looked at; a save without a picture is deleted without an exception.
    std::error_code error;
    fs::remove(txt::Utf16ToUtf8(SaveFolder() + u"/save_" + name + u".game"), error);
    fs::remove(txt::Utf16ToUtf8(SaveFolder() + u"/image_" + name + u".png"), error);
  }
  // The selection moves up one row, and deleting row 0 gives -1, no selection. The names stay as
  // they are until the next Update rereads the folder.
  --mSelectedRow;
  game.mFileListDirty = 1;
}

// Returning while the box is open keeps text field and selection unchanged until the answer is
// there.
void MenuFileDialog::Update() {
  cGameData& game = GetGameData();
  if (game.mSureOpen || !game.mFileDialogOpen) return;
  UpdateFade();
  const cConfig& config = GetConfig();
  const int32_t w = kWidth, h = kHeight;
  mWidth = w;
  mHeight = h;
  const bool loadMode = game.mFileDialogLoadMode != 0;
  // Load mode centres two panels side by side, the list and the picture. On a screen 1280 wide x
  // is 110, in save mode 375.
  const int32_t x = loadMode ? (config.mScreenWidth - 2 * w) / 2 : (config.mScreenWidth - w) / 2;
  const int32_t y = (config.mScreenHeight - h) / 2 + 80;
  mX = x;
  mY = y;
  mOriginX = x + 20;
  mOriginY = y + 20;
  const int32_t x0 = mOriginX, y0 = mOriginY;
  HitTest();

  if (game.mFileListDirty) {
    game.mFileListDirty = 0;
    ListSaves();
    if (mSelectedRow > 0 && mSelectedRow < int32_t(mNames.size())) SelectSave(mSelectedRow);
    else game.mTextEntry.clear();
  }
  DrawImage(game.mSystemMenuFromStart ? u"menu_save_load2.png" : u"menu_save_load.png", x, y);
  mThumbRect = {x0 + w + 42, y0 + 55, x0 + w + 448, y0 + 311};
  ScrollKeysAndArrows(x, y, x0, y0);
  DrawList(x0, y0);

  // The box said yes to deleting the selected save.
  if (game.mSureConfirmed && game.mSureQuestion == kDeleteQuestion) {
    game.mSureConfirmed = 0;
    DeleteSelected();
  }
  if (!loadMode) {
    const bool overwriteConfirmed = game.mSureConfirmed && game.mSureQuestion == 1;
    // DialogButton stands first because it also draws the button; after a true condition it would
    // be skipped and the button would vanish for that frame.
    if (DialogButton(gGuiText[0], x0 + mSaveButtonX, y0 + mButtonTop) || game.mEnterPressed || overwriteConfirmed) {
      game.mEnterPressed = 0;
      game.ClearAllClicks();
      game.PlaySoundEffect(0);
      game.mDragging = 0;
      std::error_code error;
      const bool exists =
          !game.mTextEntry.empty() && IsPlainFileName(game.mTextEntry) &&
          fs::exists(txt::Utf16ToUtf8(SaveFolder() + u"/save_" + game.mTextEntry + u".game"), error);
      if (!overwriteConfirmed && exists) {
        // Nothing is saved in this pass. After a yes, a later Update comes back with
        // overwriteConfirmed set and takes the other branch.
        game.mSureOpen = 1;
        game.mSureQuestion = 1;
      } else {
        // Cleared before saving, so a failed save is not tried again by the next Update.
        game.mSureConfirmed = 0;
        SaveGame();
      }
    }
  }
  if (game.mTextEntry.empty()) DropThumbnail();
  // The empty name is tested after DialogButton, so the button is drawn even with nothing to load.
  if (loadMode && DialogButton(gGuiText[1], x0 + mSaveButtonX, y0 + mButtonTop) && !game.mTextEntry.empty()) {
    game.mEnterPressed = 0;
    game.ClearAllClicks();
    game.PlaySoundEffect(0);
    game.mDragging = 0;
    LoadGame();
  } else if (loadMode && game.mEnterPressed && !game.mTextEntry.empty()) {
    game.mEnterPressed = 0;
    game.ClearAllClicks();
    game.PlaySoundEffect(0);
    game.mDragging = 0;
    LoadGame();
  }
  // The open flag is tested again because SaveGame or LoadGame may have closed the dialog earlier
  // in this call.
  if (game.mFileDialogOpen && DialogButton(gGuiText[11], x0 + mDeleteButtonX, y0 + mButtonTop)) {
    game.ClearAllClicks();
    game.PlaySoundEffect(0);
    game.mDragging = 0;
    // Deleting asks first; the box's yes deletes on the next frame.
    if (mSelectedRow >= 0 && mSelectedRow < int32_t(mNames.size())) {
      game.mSureOpen = 1;
      game.mSureQuestion = kDeleteQuestion;
    }
  }
  if (game.mFileDialogOpen && DialogButton(gGuiText[25], x0 + mCloseButtonX, y0 + mButtonTop)) {
    game.ClearAllClicks();
    game.mDragging = 0;
    Close();
    game.mSureConfirmed = 0;
    game.MuteAudio(false);
    game.mFileListDirty = 1;
    return;
  }

  // The name field, with a blinking underscore in save mode.
  std::u16string field = game.mTextEntry;
  uint32_t fieldColor = 0xFFFFFFu;
  if (!loadMode) {
    // Flips on each call, so the blinking follows the rate of the updates.
    mCaretOn = !mCaretOn;
    if (mCaretOn) {
      field.push_back(u'_');
      fieldColor = Rgb(255, 255, 210);
    }
  }
  while (!field.empty() && TextWidth(gFont13, field) > w - 50) field.pop_back();
  if (gFont13) {
    gRenderer2D->SetColor(0xFF000000u | Rgb(15, 15, 15));
    gRenderer2D->DrawFontText(gFont13, x0 + 54, y0 + h - 161, field.c_str(), TextAlign::Left);
    gRenderer2D->SetColor(0xFF000000u | fieldColor);
    gRenderer2D->DrawFontText(gFont13, x0 + 53, y0 + h - 162, field.c_str(), TextAlign::Left);
    // The note stands in the empty bar at the top of the dialog, clear of the
    // name field and the buttons.
    if (mSaveFailed || mLoadFailed) {
      gRenderer2D->SetColor(0xFF000000u | Rgb(255, 90, 60));
      // If both flags are set, the text of the refused load is shown.
      gRenderer2D->DrawFontText(gFont13, x0 + 40, y0 + 12,
                                gGuiText[mLoadFailed ? kLoadRefusedText : kSaveFailedText], TextAlign::Left);
    }
  }

  if (loadMode) {
    gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
    DrawImage(game.mSystemMenuFromStart ? u"menu_border2.png" : u"menu_border.png", x + w, y);
    if (mThumbnail) {
      // Only the alpha of the fade colour is kept, so the picture fades with the dialog but is not
      // tinted.
      gRenderer2D->SetColor((mFadeColor & 0xFF000000u) | 0xFFFFFFu);
      gRenderer2D->SetTexture(mThumbnail);
      const RECT dest{mThumbRect[0], mThumbRect[1], mThumbRect[2], mThumbRect[3]};
      gRenderer2D->DrawTexture(nullptr, &dest, nullptr, 0.0f);
    }
  }
  UpdateTooltipTimer();

  // A click outside the dialog, or Escape, closes it.
  if ((!IsMouseInRect(x, y, x + w, y + h) && game.mLeftClick) || game.mEscapePressed) {
    game.mEscapePressed = 0;
    game.mFileListDirty = 1;
    game.ClearAllClicks();
    game.mDragging = 0;
    Close();
  }
}

}  // namespace Scene
