/*
 * Runs a conversation as a chain of links, one frame at a time. A starter or a finished line puts
 * the next link into the game data's mDialogText and raises mSpeechStart; UpdateTalk then has
 * FollowLink resolve it, through PickLine or PickNews, into a random matching row, which DrawBox
 * shows until the player goes on. A line's story flags are set when it is left, not when it
 * appears. mSpeechDone bars further links once a talk has ended, so a new talk needs it cleared.
 */
#include "gui/menus/menu_dialog.h"

#include <algorithm>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_colors.h"
#include "app/shell/text_wrap.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"
#include "scene/game_clock.h"
#include "scene/map_scroller.h"

namespace Scene {

namespace {

constexpr int32_t kBoxWidth = 550;
// With the text starting 21 pixels inside the box, a full line ends at 531 and leaves 19 pixels
// free on the right.
constexpr int32_t kWrapWidth = 510;
constexpr int32_t kPitch = 25;
constexpr double kNewsInterval = 20.0;

// Searching backwards from position 0 can match only at the start, so a longer link such as
// "END_x" counts as "END" too.
bool StartsWith(const std::u16string& s, std::u16string_view prefix) { return s.rfind(prefix, 0) == 0; }

// "-" and an empty cell both mean "no flag".
bool IsNoFlag(const std::u16string& flag) { return flag.empty() || flag == u"-"; }

bool FlagPresent(const std::u16string& flag) { return GetStory().FlagPresent(txt::Utf16ToUtf8(flag)); }

// The view may follow the scene again.
void UnlockView() {
  if (cMapScroller* scroller = MenuPrototype::GetMapScroller()) scroller->mLocked = false;
}

}  // namespace

void SetMenuColor(int32_t a, int32_t r, int32_t g, int32_t b) {
  gRenderer2D->SetColor(MakeColor(uint32_t(a), uint32_t(r), uint32_t(g), uint32_t(b)));
}

// The height follows the line count: for 3 lines the middle pieces lie at y + 20, 45 and 70 and
// the bottom at y + 95.
void DrawBoxPieces(CPageManager& page, int32_t x, int32_t y, int32_t lines, int32_t alpha) {
  page.Draw(u"dialog_top.png", x, y, 0, 0, 255, 255, 255, alpha);
  for (int32_t i = 0; i < lines; ++i)
    page.Draw(u"dialog_middle.png", x, y + 20 + kPitch * i, 0, 0, 255, 255, 255, alpha);
  page.Draw(u"dialog_down.png", x, y + 20 + kPitch * lines, 0, 0, 255, 255, 255, alpha);
}

// The hot area moves down with the text: for 2 lines it runs from y + 92 to y + 134. Only hovering
// is reported; the caller adds the click test.
bool DrawContinueCaption(int32_t x, int32_t y, int32_t lines, int32_t alpha) {
  const int32_t bx = x + 410, by = y + kPitch * lines + 42;
  const bool over = IsMouseInRect(bx, by, x + kBoxWidth, y + kPitch * lines + 84);
  if (over)
    SetMenuColor(alpha, 255, 255, 255);
  else
    SetMenuColor(alpha, 215, 215, 140);
  DrawCenteredText(true, gGuiText[4], bx, y + kPitch * lines + 49, 140, gFont16Bold);
  return over;
}

Character* PersonByUid(int32_t uid) { return uid > 0 ? GetCharacterRegistry().GetCharacter(uid) : nullptr; }

Character* CurrentSpeaker() { return PersonByUid(GetGameData().mSpeakerUid); }

MenuDialog::MenuDialog() : MenuPrototype(0, 0, 0, 0) { GetGameData().mSpeechDone = 0; }

// On a 1024 x 768 screen the box starts at x = 237, y = 256.
int32_t MenuDialog::BoxX() { return (GetConfig().mScreenWidth - kBoxWidth) / 2; }
int32_t MenuDialog::BoxY() { return GetConfig().mScreenHeight / 3; }

void MenuDialog::Init() {
  mPage.Load(u"data/gui/interface/menu/menu_dialog");
  if (GetGameData().mDialogBrowse) {
    mLineIndex = -1;
    mBrowseFirst = 0;
    mBrowsePerson = u"protagonist";
    mDialogId.clear();
  }
  mTextAlpha = 0;
}

void MenuDialog::Update() {
  if (GetGameData().mDialogBrowse)
    UpdateBrowser();
  else
    UpdateTalk();
}

// After an END link some of this is already done and is simply repeated; links that fail or lead
// to a shop rely on it entirely. The sound comes back only here.
void MenuDialog::CloseTalk() {
  cGameData& g = GetGameData();
  g.mSpeechDone = 1;
  g.mEscapePressed = 0;
  g.mDialogOpen = 0;
  // Every end of a conversation gives the view back, a failed link too.
  UnlockView();
  g.MuteAudio(false);
}

void MenuDialog::UpdateTalk() {
  cGameData& g = GetGameData();
  UpdateFade();
  if (GetAlpha() <= 0 || !g.mDialogOpen) return;
  // Keeps the colour part and forces full alpha; the box fades in through mTextAlpha instead.
  mFadeColor = 0xFF000000u | (mFadeColor & 0x00FFFFFFu);
  // The help mini-dialog runs: the conversation waits.
  if (GetStory().FlagPresent("monch")) return;
  // A link is followed once. After an END mSpeechStart stays raised, and it is mSpeechDone that
  // keeps the link from being followed again.
  if (g.mSpeechStart && !g.mSpeechDone) {
    mTextAlpha = 0;
    if (!FollowLink()) {
      CloseTalk();
      return;
    }
    g.mSpeechStart = 0;
  }
  SetMenuColor(255, 255, 255, 255);
  // A new line is fully visible after 16 frames: 15 steps reach 240, and the next is capped at
  // 255.
  mTextAlpha = std::min(mTextAlpha + 16, 255);
  DrawBox();
  // Right click and Escape go on like the continue button, also while the
  // line still fades in.
  if (g.mRightClick || g.mEscapePressed) {
    g.mRightClick = 0;
    g.mEscapePressed = 0;
    // The link must be copied before LeaveLine, which reads mDialogText to decide about the flags.
    g.mDialogText = mLink;
    LeaveLine();
    g.mSpeechStart = 1;
  }
}

bool MenuDialog::FollowLink() {
  cGameData& g = GetGameData();
  const std::u16string link = g.mDialogText;
  if (StartsWith(link, u"END")) {
    // mSpec still belongs to the line just left. At 0 the partner and the open answer choice are
    // kept, so the talk can go on from there.
    if (mSpec > 0) {
      // The talk ends completely: the answer choice closes and the partner goes.
      g.mSpeechOpen = 0;
      if (Character* partner = g.mTalkPartner) {
        partner->Stop();
        partner->SetIdle();
      }
      g.mTalkPartner = nullptr;
      g.mSpeakerUid = 0;
    }
    if (!g.mSpeechDone) {
      g.mDialogOpen = 0;
      UnlockView();
      // LeaveLine passes over END links, so the last line's flags are set here.
      ApplyLineFlags();
    }
    g.mSpeechDone = 1;
    return false;
  }
  g.mSpeechStart = 0;
  const size_t slash = link.find(u'/');
  std::u16string person, dialog;
  if (slash == std::u16string::npos) {
    // A shop link leads out of the conversation; it is no error.
    if (StartsWith(link, u"SHOP")) return false;
    GetLog().Error(u"error +++ value %s not correct", link.c_str());
  } else {
    person = link.substr(0, slash);
    dialog = link.substr(slash + 1);
    if (person == u"*") {
      if (g.mTalkPartner) person = g.mTalkPartner->mModelName;
    } else if (person == u"protagonist") {
      g.mTalkPartner = g.mHero;
      g.mSpeakerUid = g.mHero ? g.mHero->UID() : 0;
    } else {
      g.SelectCharacterByName(person);
      g.mSpeakerUid = g.mTalkPartner ? g.mTalkPartner->UID() : 0;
    }
    if (Character* partner = g.mTalkPartner; partner && partner->IsWalking()) {
      partner->Stop();
      partner->SetIdle();
    }
  }
  if (dialog == u"news") {
    if (Character* hero = g.mHero) {
      // The stamp is renewed only once the interval is over: with the last one at 100, news at 115
      // leaves it and news at 120 renews it.
      if (GetGameClock().GetMinuteStamp() - hero->GetLastSpeechWork() >= kNewsInterval) hero->SetLastSpeechWork();
    }
    if (!PickNews()) {
      GetLog().Error(u"file news not found ");
      return false;
    }
    return true;
  }
  // The shared rows of "all" are tried only if the person has no row for this dialog; the two sets
  // are never mixed.
  if (!PickLine(person, dialog) && !PickLine(u"all", dialog)) {
    GetLog().Error(u"error by read dialog: %s %s not found ", link.c_str(), dialog.c_str());
    return false;
  }
  return true;
}

// The list must not be empty, as its size is the divisor for the random index. mLineIndex counts
// within the candidates, not within the dialog table.
void MenuDialog::InstallRandom(const std::vector<DialogLine>& candidates) {
  cGameData& g = GetGameData();
  mLineIndex = plat::Rand() % int32_t(candidates.size());
  const DialogLine& line = candidates[size_t(mLineIndex)];
  mText = line.mText;
  mLink = line.mLink;
  mDialogId = line.mDialogId;
  mSpec = line.mSpec;
  mPendingFlags.clear();
  if (!IsNoFlag(line.mFlag)) mPendingFlags.push_back(line.mFlag);
  // If the speaker uid leads to nobody, the hero speaks, so that the box has a face to show.
  if (!CurrentSpeaker() && g.mHero) g.mSpeakerUid = g.mHero->UID();
}

bool MenuDialog::PickLine(std::u16string person, std::u16string dialog) {
  std::vector<DialogLine> candidates;
  for (const DialogRecord& row : GetGameData().mDialogs) {
    if (row.mText1 != person) continue;
    // Cuts off a variant suffix: "greet__2" gives 5 and compares as "greet". Without "__" the
    // search yields npos and the whole id is compared, so "greet" and "greet__2" compete for the
    // same link.
    const size_t variant = row.mText2.find(u"__");
    if (row.mText2.substr(0, variant) != dialog) continue;
    DialogLine line;
    line.mDialogId = dialog;
    line.mLink = row.mText3;
    line.mFlag = row.mText4;
    line.mSpec = row.mNumber1;
    line.mText = row.mLanguageText;
    candidates.push_back(std::move(line));
  }
  if (candidates.empty()) return false;
  InstallRandom(candidates);
  return true;
}

bool MenuDialog::PickNews() {
  const cGameData& g = GetGameData();
  std::vector<DialogLine> candidates;
  for (const DialogRecord& row : g.mNewsDialogs) {
    // Region 0 fits everywhere. A row is also dropped if it carries the partner's own uid, if its
    // first flag is missing, or if its second flag is already set.
    if (row.mNumber2 != 0 && !IsInNewsRegion(row.mNumber2)) continue;
    if (row.mNumber1 != 0 && g.mTalkPartner && row.mNumber1 == g.mTalkPartner->UID()) continue;
    if (!IsNoFlag(row.mText4) && !FlagPresent(row.mText4)) continue;
    if (!IsNoFlag(row.mText5) && FlagPresent(row.mText5)) continue;
    DialogLine line;
    line.mLink = u"END";
    line.mFlag = u"-";
    line.mText = row.mLanguageText;
    // A piece of news ends its telling but not the talk: the answer choice
    // comes back after it.
    line.mSpec = 0;
    candidates.push_back(std::move(line));
  }
  if (candidates.empty()) return false;
  InstallRandom(candidates);
  return true;
}

// Scene 151 counts to region 2 despite its number. Scenes 500 to 600 fit no region, and an
// unlisted region number never matches.
bool MenuDialog::IsInNewsRegion(int32_t region) {
  const int32_t s = GetGameData().GetCurrentScene();
  switch (region) {
    case 1: return s < 200 && s != 151;
    case 2: return (s >= 200 && s < 300) || s == 151;
    case 3: return s >= 300 && s < 400;
    case 4: return s >= 400 && s < 500;
    case 6: return s > 600 && s < 700;
    case 7: return s >= 700;
    default: return false;
  }
}

void MenuDialog::DrawFace(std::u16string picture, int32_t x, int32_t y, int32_t alpha) {
  mPage.Draw(u"dialog_face.png", x - 5, y - 5, 0, 0, 255, 255, 255, alpha);
  mPage.Draw(picture.c_str(), x, y, 0, 0, 255, 255, 255, alpha);
}

void MenuDialog::DrawBox() {
  cGameData& g = GetGameData();
  const bool browsing = g.mDialogBrowse != 0;
  const int32_t yo = browsing ? -100 : 0;
  const int32_t x = BoxX(), y = BoxY();
  WrapText(g, true, mText.c_str(), kWrapWidth, gFont16Bold);
  // The wrapped lines live in the shared game data, so the count and the lines must be used before
  // anything else wraps text.
  const int32_t n = g.mWrappedLineCount;
  if (IsMouseInRect(x, y, x + kBoxWidth, y + kPitch * n + 40)) g.mMouseOverMenu = 1;
  if (browsing) mTextAlpha = 255;
  const int32_t a = mTextAlpha;
  DrawBoxPieces(mPage, x, y + yo, n, a);
  mPage.Draw(u"weiter.png", x + 410, y + kPitch * n + 42, 0, 0, 255, 255, 255, a);
  if (Character* speaker = CurrentSpeaker()) DrawFace(speaker->mModelName + u".png", x - 90, y + yo + 5, a);
  SetMenuColor(a, 255, 255, 190);
  for (int32_t i = 0; i < n; ++i)
    gRenderer2D->DrawFontText(gFont16Bold, x + 21, y + yo + 18 + kPitch * i, g.mWrappedLines[size_t(i)].c_str(),
                              TextAlign::Left);
  if (DrawContinueCaption(x, y, n, a) && g.mLeftClick) {
    // The click stays for the frame; the scene ignores it while the box is open.
    g.mDialogText = mLink;
    LeaveLine();
    g.mSpeechStart = 1;
  }
}

// Judges the link in mDialogText, not mLink, so callers store the new link first.
void MenuDialog::LeaveLine() {
  const std::u16string& link = GetGameData().mDialogText;
  if (StartsWith(link, u"SHOP") || StartsWith(link, u"END")) return;
  ApplyLineFlags();
}

// The pending list is not emptied here; InstallRandom clears it when the next line is installed.
void MenuDialog::ApplyLineFlags() {
  Story& story = GetStory();
  for (const std::u16string& flag : mPendingFlags) story.SetFlag(txt::Utf16ToUtf8(flag));
}

}  // namespace Scene
