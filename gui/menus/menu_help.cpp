/*
 * Runs a scripted talk as an overlay that fades in, steps through lines from a csv table and fades
 * out again. StartMonchDialog silences the game, sets the story flag "monch" and primes the menu,
 * and from then on Update does the work on each call while that flag is present. The lines are
 * read on the first Update after SetDialog, not when the dialog is set. DrawDialog both draws and
 * handles the continue click, and the click on the last line turns the fade around. Finish undoes
 * what the start did, so every way out of the talk has to pass through it.
 */
#include "gui/menus/menu_help.h"

#include "app/files/csv_table.h"
#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_colors.h"
#include "app/shell/text_wrap.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_dialog.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

// Seconds a fade waits after its start. The timer is not restarted between steps, so once this
// time is over each Update call moves alpha by kFadeStep.
constexpr double kFadeDelay = 0.017;
constexpr double kClickPause = 0.5;
constexpr int32_t kFadeStep = 5;
constexpr int32_t kBoxWidth = 550;
constexpr int32_t kPitch = 25;

// The text column of each language in speech/monch.csv.
int TextColumn(const std::u16string& language) {
  // "eng" and "usa" share column 6. An unlisted language gives -1, and LoadLines then keeps the
  // lines with empty text instead of dropping them.
  static const std::pair<const char16_t*, int> kColumns[] = {
      {u"rus", 5}, {u"eng", 6}, {u"usa", 6}, {u"esp", 7},  {u"fra", 8},
      {u"ger", 9}, {u"por", 10}, {u"ita", 11}, {u"bul", 12}, {u"tur", 13}};
  for (const auto& [code, column] : kColumns)
    if (language == code) return column;
  return -1;
}

// Loading and drawing both ask this, so DrawDialog uses mPage3 just for the widths
// LoadPageForResolution loads a sheet for. A new width needs a sheet and pictures named after it,
// such as menu_help_1280 with quor_menu_1280 and endbild_1280.
bool IsScreenWidthWithPicture(int32_t w) { return w == 1024 || w == 1280 || w == 1440; }

}  // namespace

void MenuHelp::Init() { mPage.Load(u"data/gui/interface/menu/menu_help"); }

void MenuHelp::LoadPageForResolution(int32_t startAlpha) {
  const int32_t w = GetConfig().mScreenWidth;
  if (IsScreenWidthWithPicture(w))
    mPage3.Load(txt::FormatW(u"data/gui/interface/menu/menu_help_%d", w));
  else
    mPage3.Clear();
  mAlpha = startAlpha;
}

void MenuHelp::Start(int32_t fadeDirection) {
  cGameData& g = GetGameData();
  mFadeDirection = fadeDirection;
  mFadeStepTimer.Restart();
  mLineIndex = 0;
  // The talk's music borrows the voice slot, so a sound still held there is stopped and released
  // before the handle is overwritten.
  snd::StopAndRelease(g.mVoice);
  // The level music pauses (it resumes where it stopped at the end).
  if (g.mMusic) {
    g.mMusic->SetVolume(0.0f);
    g.mMusic->SetPaused(true);
  }
  if (g.mSoundEngine) {
    g.mVoice = g.mSoundEngine->Play2D("data/sound/music/kirche.ogg", false, false, true);
    // With mute on, the music still plays, at volume 0, so Update can raise it if mute is switched
    // off during the talk.
    if (g.mVoice) g.mVoice->SetVolume(GetConfig().mMute ? 0.0f : g.mMusicVolume);
  }
}

// Only marks the lines as stale; the next Update with "monch" present reads the table. Setting the
// same number again also rereads it.
void MenuHelp::SetDialog(int32_t dialog) {
  mDialogId = dialog;
  mLinesLoaded = 0;
}

void MenuHelp::LoadLines() {
  cCsvTableW table;
  mLines.clear();
  mLineCount = 0;
  mLineIndex = 0;
  // The loose file is tried only when the packed one fails to load.
  if (!table.LoadPacked(u"data/dialog/speech.pkg", u"speech/monch.csv") &&
      !table.Load(u"data/dialog/speech/monch.csv")) {
    // Without the table there is nothing to show: the dialog holds no lines.
    GetLog().Write(u"error +++ file data/dialog/monch not found");
    mText.clear();
    mFaceCode.clear();
    return;
  }
  const int column = TextColumn(GetConfig().mLanguage);
  // The row the table stands on after loading is examined before the first NextRow. A continue in
  // this loop jumps to the while condition, so skipped rows still advance the table.
  do {
    const std::u16string& control = table.GetCell(0);
    // A first cell beginning with '*' ends the reading; rows below it are ignored even if their
    // dialog number matches.
    if (!control.empty() && control[0] == u'*') break;
    if (table.IsCommentRow() || (!control.empty() && (control[0] == u'-' || control[0] == u';'))) continue;
    const int32_t dialog = table.GetInt(1);
    // Number 0 counts as no dialog, so such rows are skipped even while mDialogId still has its
    // default of 0.
    if (dialog == 0 || dialog != mDialogId) continue;
    HelpLine line;
    line.mDialog = dialog;
    line.mNumber = table.GetInt(2);
    line.mFaceCode = table.GetCell(3);
    line.mFlag = txt::Utf16ToUtf8(table.GetCell(4));
    if (column >= 0) line.mText = table.GetCell(column);
    mLines.push_back(std::move(line));
    ++mLineCount;
  } while (table.NextRow());
  if (mLineCount > 0) {
    mText = mLines[0].mText;
    mFaceCode = mLines[0].mFaceCode;
  } else {
    mText.clear();
    mFaceCode.clear();
  }
}

// Picks one of four face variants with equal chance: 0 to 24 gives "00", 25 to 49 "05", 50 to 74
// "15" and the rest "20". It has to run before FacePicture, which builds the file name from the
// suffix.
void MenuHelp::NewFaceSuffix() {
  const int r = plat::Rand() % 100;
  mFaceSuffix = r < 25 ? u"00" : r < 50 ? u"05" : r < 75 ? u"15" : u"20";
}

// Code "m2" with suffix "15" gives "monahface_B0015.png". For an unknown code the empty name makes
// DrawDialog leave the face out.
std::u16string MenuHelp::FacePicture(const std::u16string& code) const {
  static const std::pair<const char16_t*, const char16_t*> kFaces[] = {
      {u"m1", u"monahface_A00"}, {u"m2", u"monahface_B00"}, {u"m3", u"monahface_C00"}, {u"m4", u"monahface_D00"}};
  for (const auto& [face, base] : kFaces)
    if (code == face) return std::u16string(base) + mFaceSuffix + u".png";
  return u"";
}

// The index is not checked here; DrawDialog calls this only after testing mLineIndex against
// mLineCount.
void MenuHelp::ShowLine(int32_t i, bool setFlag) {
  const HelpLine& line = mLines[size_t(i)];
  mText = line.mText;
  mFaceCode = line.mFaceCode;
  Story& story = GetStory();
  if (setFlag && !line.mFlag.empty() && line.mFlag != "-" && !story.FlagPresent(line.mFlag)) story.SetFlag(line.mFlag);
  NewFaceSuffix();
  mFacePicture = FacePicture(mFaceCode);
}

// Reached after the fade-out and also when a dialog has no lines. Removing "monch" is what makes
// the following Updates return early.
void MenuHelp::Finish() {
  cGameData& g = GetGameData();
  mAlpha = 0;
  mFadeDirection = 0;
  Story& story = GetStory();
  if (mDialogId == kEndDialog) story.SetFlag("ENDE");
  story.RemoveFlag("monch");
  g.MuteAudio(false);
  snd::StopAndRelease(g.mVoice);
  if (g.mMusic) {
    g.mMusic->SetPaused(false);
    if (!GetConfig().mMute) g.mMusic->SetVolume(g.mMusicVolume);
  }
  mPage3.Clear();
}

void MenuHelp::Update() {
  cGameData& g = GetGameData();
  if (g.mVoice && !GetConfig().mMute) g.mVoice->SetVolume(g.mMusicVolume);
  if (!GetStory().FlagPresent("monch")) return;
  UpdateFade();
  // The mark is set before loading, so a missing table is tried once and not on every Update.
  if (!mLinesLoaded) {
    mLinesLoaded = 1;
    LoadLines();
    if (mLineCount == 0) {
      // Nothing to show: the mini-dialog ends at once rather than holding the
      // game's input for good.
      GetLog().Warning(u"Help dialog %d has no lines", mDialogId);
      Finish();
      return;
    }
    NewFaceSuffix();
    mFacePicture = FacePicture(mFaceCode);
  }
  // From alpha 0, 51 steps of 5 reach 255; the 52nd would give 260, is cut back to 255 and ends
  // the fade. The click timer starts there, so the first click must wait out kClickPause too.
  if (mFadeDirection > 0 && mFadeStepTimer.TimeSinceStart() > kFadeDelay) {
    mAlpha += kFadeStep;
    if (mAlpha > 255) {
      mAlpha = 255;
      mFadeDirection = 0;
      mClickTimer.Restart();
    }
  }
  if (mFadeDirection < 0 && mFadeStepTimer.TimeSinceStart() > kFadeDelay) {
    mAlpha -= kFadeStep;
    // Alpha 0 is still drawn; the step to -5 ends the talk. The return keeps DrawDialog from using
    // the sheet that Finish has just cleared.
    if (mAlpha < 0) {
      Finish();
      return;
    }
  }
  DrawDialog();
  // Escape does nothing while the mini-dialog runs.
  g.mEscapePressed = 0;
}

void MenuHelp::DrawDialog() {
  cGameData& g = GetGameData();
  const int32_t a = mAlpha;
  const int32_t w = GetConfig().mScreenWidth, h = GetConfig().mScreenHeight;
  if (IsScreenWidthWithPicture(w)) {
    const std::u16string picture = txt::FormatW(mDialogId == kEndDialog ? u"endbild_%d" : u"quor_menu_%d", w);
    mPage3.Draw(picture.c_str(), 0, 0, 0, 0, 255, 255, 255, a);
  }
  // The wrapped lines land in cGameData, which other menus use as well, so they have to be drawn
  // before anything wraps another text.
  WrapText(g, true, mText.c_str(), 510, gFont16Bold);
  const int32_t n = g.mWrappedLineCount;
  // The box is centred across: on a screen 1280 wide, x is (1280 - 550) / 2 = 365. The button and
  // its caption move down by kPitch for each wrapped line.
  const int32_t x = (w - kBoxWidth) / 2, y = h / 10 + 110;
  const bool buttonShown = mLineIndex <= mLineCount;
  mPage.Draw(u"dialog_face.png", x - 95, y, 0, 0, 255, 255, 255, a);
  if (!mFacePicture.empty()) mPage.Draw(mFacePicture.c_str(), x - 90, y + 5, 0, 0, 255, 255, 255, a);
  DrawBoxPieces(mPage, x, y, n, a);
  if (buttonShown) mPage.Draw(u"weiter.png", x + 410, y + kPitch * n + 42, 0, 0, 255, 255, 255, a);
  for (int32_t i = 0; i < n; ++i) {
    const char16_t* line = g.mWrappedLines[size_t(i)].c_str();
    // The black pass lies two pixels right and down of the light one and serves as its shadow, so
    // it has to come first.
    SetMenuColor(a, 0, 0, 0);
    gRenderer2D->DrawFontText(gFont16Bold, x + 23, y + 20 + kPitch * i, line, TextAlign::Left);
    SetMenuColor(a, 255, 255, 190);
    gRenderer2D->DrawFontText(gFont16Bold, x + 21, y + 18 + kPitch * i, line, TextAlign::Left);
  }
  if (!buttonShown) return;
  if (!DrawContinueCaption(x, y, n, a) || !g.mMonchClick) return;
  // The click is used up before the tests below, so one made during a fade or too early is dropped
  // and not kept for later.
  g.mMonchClick = 0;
  g.ClearAllClicks();
  // A click counts at full alpha, at most one each half second, and not once
  // the last line was left.
  if (mAlpha != 255 || mClickTimer.TimeSinceStart() <= kClickPause || mLineIndex >= mLineCount) return;
  mClickTimer.Restart();
  ++mLineIndex;
  if (mLineIndex >= mLineCount) {
    // mLineIndex already stands past the end here, so minus one names the last line. In a talk of
    // one line, ShowLine never ran and this is the place its flag gets set.
    const std::string& flag = mLines[size_t(mLineIndex - 1)].mFlag;
    Story& story = GetStory();
    if (!flag.empty() && flag != "-" && !story.FlagPresent(flag)) story.SetFlag(flag);
    mFadeDirection = -1;
    mFadeStepTimer.Restart();
  } else {
    ShowLine(mLineIndex, true);
  }
}

// The menu is looked up before anything changes, so a false return leaves the game as it was. True
// means only that the talk has started; whether the dialog has lines shows at the next Update.
bool StartMonchDialog(int32_t dialog, int32_t startAlpha) {
  auto* help = dynamic_cast<MenuHelp*>(GetMenuSet().Get(cMenuSet::kHelp));
  if (!help) {
    // Without the menu nothing would ever end the mini-dialog's mode.
    GetLog().Error(u"StartMonchDialog: no help menu for dialog %d", dialog);
    return false;
  }
  cGameData& g = GetGameData();
  g.MuteAudio(true);
  g.ResetModes();
  g.mSpeechOpen = 0;
  GetStory().SetFlag("monch");
  help->LoadPageForResolution(startAlpha);
  help->Start(1);
  help->SetDialog(dialog);
  return true;
}

}  // namespace Scene
