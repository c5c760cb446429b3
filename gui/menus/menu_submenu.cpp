/*
 * Runs the icon bar at the screen's edge together with the selected item's slot, the hint panel
 * and the tutorial overlays. Each frame Update works out which icons are present, gives them
 * consecutive places, draws them and passes hover and clicks to UpdateIconTooltip and
 * HandleIconClick. A click opens another menu by setting its flag in cGameData. The story flags
 * "Q1" and "tutorial" decide whether the welcome screen is up, during which the icons do not
 * react. The hint panel shows texts collected by RebuildQuestHints, which other code triggers
 * through RefreshQuestHints and ShowHintNotice. Wrapped text goes through one buffer in cGameData,
 * so it must be drawn before the next WrapText call.
 */
#include "gui/menus/menu_submenu.h"

#include <algorithm>

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_wrap.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/item_prototype.h"
#include "gamedata/game_data.h"
#include "gamedata/quest_log.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menu_set.h"
#include "gui/menus/item_menus.h"
#include "gui/menus/menu_sms.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "quillonu/font.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

// Side of an icon's mouse area. It equals the step between icon places, so neighbouring areas meet
// without a gap.
constexpr int32_t kCell = 80;

// The stem names the pictures, as in "box_over.png" and "box_off.png", and identifies the icon
// again later; hoverText is an index into gGuiText.
struct IconInfo {
  const char16_t* stem;
  int32_t hoverText;  // -1: none
};

// By stem: box, mail, laptop, handy, map, mp3, ask, menu.
enum Icon { kBox, kMail, kLaptop, kHandy, kMap, kMp3, kAsk, kMenu, kIconKinds };
// Indexed by Icon, so the rows must keep the order of the enum. A row left out at the end would
// have a null stem, which IconOf would then compare with.
constexpr IconInfo kIcons[kIconKinds] = {{u"box", 114}, {u"mail", 116}, {u"laptop", 113}, {u"handy", 117},
                                         {u"map", -1},  {u"mp3", 118},  {u"ask", 175},    {u"menu", -1}};

// Returns kIconKinds for an unknown stem; that is no valid index into kIcons, so check for it
// before a lookup.
Icon IconOf(const std::u16string& stem) {
  for (int i = 0; i < kIconKinds; ++i)
    if (stem == kIcons[i].stem) return Icon(i);
  return kIconKinds;
}

bool Flag(const char* name) { return GetStory().FlagPresent(name); }

// Draws whatever the last WrapText left in cGameData, so the caller has to wrap its own text just
// before.
void DrawLines(iFont* font, int32_t x, int32_t y, int32_t step) {
  const cGameData& g = GetGameData();
  for (int32_t j = 0; j < g.mWrappedLineCount; ++j)
    gRenderer2D->DrawFontText(font, x, y + j * step, g.mWrappedLines[size_t(j)].c_str(), TextAlign::Left);
}

}  // namespace

// The places are fixed at y 5, 85, 165 and so on; Update fills them from the top. The timers start
// here because DrawBlinkingIcon reads their elapsed time.
MenuSubmenu::MenuSubmenu() : MenuPrototype(0, 0, 0, 0) {
  for (size_t i = 0; i < mIconX.size(); ++i) {
    mIconX[i] = 5;
    mIconY[i] = 5 + 80 * int32_t(i);
  }
  mMailBlinkTimer.Start();
  mPhoneBlinkTimer.Start();
}

void MenuSubmenu::Init() {
  mPage.Load(u"data/gui/interface/menu/menu_submenu");
  mPage2.Load(u"data/gui/interface/menu/menu_items_boden");
  mWidth = 75;
  mHeight = 568;
  mHintCount = 0;
}

void MenuSubmenu::Release() { mPage.Clear(); }

// Takes the first flag present in table order, so an earlier step wins when several are set; the
// result is empty when none is. HandleIconClick uses it to hold back icons that do not belong to
// the current step.
std::u16string MenuSubmenu::ChooseTutorialHint() {
  static const std::pair<const char*, const char16_t*> kSteps[] = {
      {"tutor_post_1", u"tutorpost1"},
      {"tutor_log_1", u"tutorlog1"},
      {"tutor_help_1", u"tutorhelp1"},
      {"tutor_post_1check", u"tutorpost1check"},
      {"tutor_post_1ticket", u"tutorpost1ticket"},
      {"tutor_post_1exitbutton", u"tutor_post_1exitbutton"},
      {"tutor_log_quest", u"tutorlogquest"},
      {"tutor_inv_1", u"tutorinv1"}};
  for (const auto& [flag, key] : kSteps)
    if (Flag(flag)) return key;
  return {};
}

// Direction 1 with frame 7 draws "pfeil_links0007". A direction outside 0..2 draws nothing but
// still advances the animation. Frame and timer are shared by the arrows, and a cycle of 20 frames
// lasts at least 20 * 0.017 = 0.34 seconds.
void MenuSubmenu::DrawTutorialArrow(int32_t x, int32_t y, int32_t direction) {
  static const char16_t* kNames[] = {u"pfeil_top00%02d", u"pfeil_links00%02d", u"pfeil_down00%02d"};
  if (direction >= 0 && direction <= 2) {
    mPage.Draw(txt::FormatW(kNames[direction], mArrowFrame).c_str(), x, y, 0, 0, 255, 255, 255, 255);
  }
  if (mArrowTimer.TimeSinceStart() > 0.017) {
    mArrowTimer.Restart();
    mArrowFrame = mArrowFrame >= 19 ? 0 : mArrowFrame + 1;
  }
}

// Only the caption follows the menu's fade; the picture is drawn opaque. Returns true in the frame
// of the click, which is consumed.
bool MenuSubmenu::CaptionButton(const char16_t* hoverPicture, const char16_t* normalPicture, const char16_t* text,
                                int32_t x, int32_t y, int32_t w, int32_t h) {
  const uint32_t alpha = uint32_t(GetAlpha()) << 24;
  const bool over = IsMouseInRect(x, y, x + w, y + h);
  mPage.Draw(over ? hoverPicture : normalPicture, x, y, 0, 0, 255, 255, 255, 255);
  gRenderer2D->SetColor(alpha | (over ? 0x00FFFF00u : 0x0096DEFFu));
  DrawCenteredText(true, text, x, y + 2, w, gFont16Bold);
  cGameData& g = GetGameData();
  if (over && g.mLeftClick) {
    g.ClearClicks();
    return true;
  }
  return false;
}

void MenuSubmenu::Update() {
  cGameData& g = GetGameData();
  if (g.mDialogBrowse || g.IsInterfaceLocked() || Flag("day_night")) return;
  // A closed panel has shown its notice.
  if (!g.mQuestBarMode) mNotice.clear();
  Character* hero = items::Hero();
  if (Flag("Q1") && !g.mDialogOpen && !Flag("tutorial")) {
    g.MuteAudio(true);
    // The hints are built when there are none yet. After that the count is above zero, which keeps
    // this from rebuilding them and resetting the page in each frame.
    if (mHintCount == 0) {
      g.mQuestBarMode = 1;
      RebuildQuestHints();
      g.mIconBarHint = 0;
    }
  }
  mY = 95;
  UpdateFade();
  mFadeColor |= 0xFF000000u;
  HitTest();

  // The icons of this frame.
  mBoxIcon = mLaptopIcon = mMailIcon = mPhoneIcon = mMp3Icon = mMapIcon = mMenuIcon = mAskIcon = -1;
  mIconCount = 0;
  // Owning the item switches the icon on, and nothing in this function switches it off again, so
  // it stays after the item is gone. The map and the mp3 icon work the same way.
  if (hero && hero->GetInventory().CountItem(108) > 0) g.mLaptopIconOn = 1;
  // The first cheque, mail or ticket brings the letter bag's icon.
  if (hero && std::any_of(hero->mDocuments.begin(), hero->mDocuments.end(), [](const DocumentRecord& d) {
        return d.mKind == kDocumentCheque || d.mKind == kDocumentMail || d.mKind == kDocumentTicket;
      }))
    g.mMailIconOn = 1;
  // The first phone message brings the phone's icon, and it stays.
  if (hero && !hero->mSmsList.empty()) g.mPhoneIconOn = 1;
  if (Flag("second time on level 101")) g.mMapIconOn = 1;
  if (hero && hero->GetInventory().CountItem(222) > 0) g.mMp3IconOn = 1;
  // Gives an icon the next free place and remembers it; -1 means the icon is absent. The order of
  // the calls is the order on screen. With box, ask and menu the places are 0, 1 and 2; once mail
  // appears, ask moves to 2 and menu to 3, so an icon must be found by its name or stored place,
  // not by a fixed number.
  auto add = [this](Icon icon, int32_t& place) {
    place = mIconCount;
    mIconNames[size_t(mIconCount++)] = kIcons[icon].stem;
  };
  add(kBox, mBoxIcon);
  if (g.mMailIconOn) add(kMail, mMailIcon);
  if (g.mLaptopIconOn) add(kLaptop, mLaptopIcon);
  if (g.mPhoneIconOn) add(kHandy, mPhoneIcon);
  if (g.mMapIconOn) add(kMap, mMapIcon);
  if (g.mMp3IconOn) add(kMp3, mMp3Icon);
  add(kAsk, mAskIcon);
  add(kMenu, mMenuIcon);
  // Grows with the icons: three of them give 95 + 160 = 255.
  mHeight = mY + 80 * (mIconCount - 1);

  const int32_t alpha = GetAlpha();
  const bool tutorial = Flag("tutorial");
  for (int32_t i = 0; i < mIconCount; ++i) {
    const int32_t left = mX + mIconX[size_t(i)], top = mY + mIconY[size_t(i)];
    const std::u16string over = mIconNames[size_t(i)] + u"_over.png";
    // Three cases: a hovered icon shows its bright picture, one with news may show it in the lit
    // phase of its blinking, and otherwise the "_off" picture is drawn.
    if (IsMouseInRect(left, top, left + kCell, top + kCell)) {
      mPage.Draw(over.c_str(), left, top, 0, 0, 255, 255, 255, alpha);
    } else if (!DrawBlinkingIcon(i, over.c_str())) {
      mPage.Draw((mIconNames[size_t(i)] + u"_off.png").c_str(), left, top, 0, 0, 255, 255, 255, alpha);
    }
    // Until the welcome screen has been confirmed the icons are mere pictures, without tooltip or
    // click.
    if (tutorial) {
      UpdateIconTooltip(i);
      HandleIconClick(i);
    }
  }

  // The slot of the selected item.
  const int32_t item = hero ? hero->GetInventory().GetSelected() : 0;
  // A nonzero item implies that there is a hero, which the uses of hero below rely on. Item 112
  // gets no slot although it can be selected.
  if (item != 0 && item != 112) {
    const int32_t left = mX + mIconX[0] + kCell, top = mY + mIconY[0];
    if (IsMouseInRect(left, top, left + kCell, top + kCell)) {
      if (const ItemPrototype* prototype = items::Item(item)) SetTooltip(prototype->mDisplayName + u"#", 0);
      mPage.Draw(u"space_full.png", left, top, 0, 0, 255, 255, 255, alpha);
      g.mMouseOverMenu = 1;
      // A click on the slot puts the item away, except in the laboratory or while the hero is in
      // state 1. The hero's animation name is cleared together with the selection.
      if (g.mLeftClick && !g.mLaboratoryOpen && hero->GetStateType() != 1) {
        g.ClearClicks();
        hero->GetInventory().ClearSelection();
        items::ClearAnimationName(*hero);
      }
    } else {
      mPage.Draw(u"space_empty.png", left, top, 0, 0, 255, 255, 255, alpha);
    }
    items::DrawItemPicture(item, left, top, 255);
  }

  if (g.mQuestBarMode) DrawHintPanel();
  UpdateTooltipTimer();

  if (g.mDialogOpen || g.mSpeechOpen || !Flag("Q1")) return;
  if (!tutorial) {
    DrawWelcome();
    return;
  }
  // The places are fixed, while icon tops lie at 95 + 5 + 80 * i. So 100 is the top of place 0,
  // 190 falls in place 1 and 340 is the top of place 3; the arrows fit only as long as the wanted
  // icons stand there.
  if (Flag("tutor_post_1")) DrawTutorialArrow(90, 190, 1);
  if (Flag("tutor_inv_1")) DrawTutorialArrow(90, 100, 1);
  if (Flag("tutor_help_1")) DrawTutorialArrow(90, 340, 1);
}

// Gives the hovered icon its tooltip unless one of these windows is open. The kind is checked
// before the table lookup, since kIconKinds lies past the table's end; map and menu have no text.
void MenuSubmenu::UpdateIconTooltip(int32_t icon) {
  const cGameData& g = GetGameData();
  if (g.mBoxOpen || g.mDialogOpen || g.mTestOpen || g.mLaboratoryOpen) return;
  mFadeColor |= 0xFF000000u;
  const int32_t left = mX + mIconX[size_t(icon)], top = mY + mIconY[size_t(icon)];
  const Icon kind = IconOf(mIconNames[size_t(icon)]);
  if (kind == kIconKinds || kIcons[kind].hoverText < 0) return;
  if (IsMouseInRect(left, top, left + kCell, top + kCell)) SetTooltip(gGuiText[kIcons[kind].hoverText], 0);
}

void MenuSubmenu::CloseAllMenus() { GetGameData().EndModes(); }

// Runs in stages: consume the click, drop it if the tutorial step forbids the icon, reset the
// modes, then act. Menu and ask return early; the remaining icons close what is open before they
// open their own window.
void MenuSubmenu::HandleIconClick(int32_t icon) {
  cGameData& g = GetGameData();
  if (g.mLaboratoryOpen || g.mBoxOpen || g.mTestOpen || g.mDialogOpen || g.mShopOpen) return;
  // Read before ResetModes, so that the ask icon can tell below whether the panel was open when it
  // was clicked.
  const uint8_t hintsWere = g.mQuestBarMode;
  const int32_t left = mX + mIconX[size_t(icon)], top = mY + mIconY[size_t(icon)];
  if (!IsMouseInRect(left, top, left + kCell, top + kCell) || !g.mLeftClick) return;
  // Consumed before the tutorial checks, so a click on a held-back icon is swallowed too.
  g.mLeftClick = 0;
  g.ClearClicks();
  const Icon kind = IconOf(mIconNames[size_t(icon)]);
  const std::u16string step = ChooseTutorialHint();
  // In this step only the mail and the menu icon react. The menu icon is let through in each of
  // the three steps, so the main menu stays within reach.
  if (step == u"tutorpost1" && kind != kMail && kind != kMenu) return;
  if (step == u"tutorlog1" && kind != kMenu) return;
  if (step == u"tutorhelp1" && kind != kAsk && kind != kMenu) return;
  g.ResetModes();
  Story& story = GetStory();
  Character* hero = items::Hero();
  switch (kind) {
    case kMenu:
      g.mSpeechOpen = 0;
      g.mMainOpen = 1;
      g.MuteAudio(true);
      return;
    case kAsk:
      // Toggles the panel: open becomes closed and the reverse. It opens on page 0, the hint
      // texts.
      g.mQuestBarMode = hintsWere ? 0 : 1;
      RebuildQuestHints();
      g.mIconBarHint = 0;
      if (story.FlagPresent("tutor_help_1")) {
        story.RemoveFlag("tutor_help_1");
        story.SetFlag("tutor_help_mouse");
      }
      return;
    default:
      break;
  }
  // Has to come before the second switch, because it ends the running modes and would otherwise
  // hit the window just opened.
  CloseAllMenus();
  switch (kind) {
    case kLaptop:
      g.mLappyOpen = 1;
      g.mLappyMode = 1;
      break;
    case kBox:
      g.mInventoryOpen = 1;
      if (story.FlagPresent("tutor_inv_1")) story.RemoveFlag("tutor_inv_1");
      break;
    case kMail:
      g.mPostOpen = 1;
      g.mPostMenuPage = 1;
      // The mail counts as seen once the bag is opened, which ends the icon's blinking; mNewSms
      // does the same for the phone.
      if (hero) hero->mNewMail = false;
      if (story.FlagPresent("tutor_post_1")) {
        story.RemoveFlag("tutor_post_1");
        story.SetFlag("tutor_post_1check");
      }
      break;
    case kHandy:
    case kMap:
      g.mSmsOpen = 1;
      // Both icons open the same phone menu, the phone icon on the messages tab and the map icon
      // on the GPS tab.
      g.mSmsPage = kind == kHandy ? 0 : 2;
      // The phone builds its lists anew, without the messages done with.
      if (auto* phone = dynamic_cast<MenuSMS*>(GetMenuSet().Get(cMenuSet::kSMS))) {
        phone->mListsBuilt = 0;
        phone->PurgeMessages();
      }
      if (hero) hero->mNewSms = false;
      break;
    case kMp3:
      g.mMp3Open = 1;
      break;
    default:
      break;
  }
}

// Returns true only if it drew the icon. With no hero, no news or in the dark phase it returns
// false, and the caller must draw the "_off" picture. An absent icon has place -1 and so matches
// no index.
bool MenuSubmenu::DrawBlinkingIcon(int32_t icon, const char16_t* overPicture) {
  mFadeColor |= 0xFF000000u;
  const cGameData& g = GetGameData();
  const Character* hero = items::Hero();
  if (!hero) return false;
  nUtil::cTimer* timer = nullptr;
  uint8_t* phase = nullptr;
  if (icon == mPhoneIcon && g.mPhoneIconOn && hero->mNewSms) {
    timer = &mPhoneBlinkTimer, phase = &mPhoneBlinkOn;
  } else if (icon == mMailIcon && g.mMailIconOn && hero->mNewMail) {
    timer = &mMailBlinkTimer, phase = &mMailBlinkOn;
  } else {
    return false;
  }
  // The phase flips after more than a second, so the icon is lit and dark for about a second each.
  // Mail and phone have their own timers and blink independently.
  if (timer->TimeSinceStart() > 1.0) {
    timer->Restart();
    *phase = !*phase;
  }
  if (!*phase) return false;
  mPage.Draw(overPicture, mX + mIconX[size_t(icon)], mY + mIconY[size_t(icon)], 0, 0, 255, 255, 255, 255);
  return true;
}

void MenuSubmenu::DrawItemIcon(int32_t item, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t a) {
  if (const ItemPrototype* prototype = items::Item(item))
    mPage2.Draw(prototype->mPicture.c_str(), x - 10, y + 50, 0, 0, r, g, b, a);
}

void MenuSubmenu::DrawMask(int32_t n, int32_t x, int32_t y, int32_t r, int32_t g, int32_t b, int32_t a) {
  mPage.Draw(txt::FormatW(u"mask%d.png", n).c_str(), x, y, 0, 0, r, g, b, a);
}

// Comes up in each frame until the button sets "tutorial". That flag also ends the branch in
// Update that mutes the audio, so the unmuting here lasts.
void MenuSubmenu::DrawWelcome() {
  cGameData& g = GetGameData();
  const cConfig& config = GetConfig();
  mPage.Draw(u"tutor", 0, 0, 0, 0, 255, 255, 255, 255);
  // Centres a window of 328 x 155 pixels; at the two listed screen widths it is moved up and left.
  // A width of 1280 gives 640 - 164 - 150 = 326.
  int32_t left = config.mScreenWidth / 2 - 164, top = config.mScreenHeight / 2 - 77;
  if (config.mScreenWidth == 1440) left -= 100, top -= 100;
  if (config.mScreenWidth == 1280) left -= 150, top -= 150;
  mPage.Draw(u"menu_tutor", left, top, 0, 0, 255, 255, 255, 255);
  if (IsMouseInRect(left, top, left + 328, top + 155)) g.mMouseOverMenu = 1;
  if (CaptionButton(u"menu_button", u"menu_button_over", gGuiText[4], left + 97, top + 61, 132, 32)) {
    g.MuteAudio(false);
    g.mQuestBarMode = 0;
    GetStory().SetFlag("tutorial");
  }
  DrawTutorialArrow(left + 127, top - 19, 2);
  struct Label {
    int32_t text, x, y, yThreeLines;
  };
  // GUI text 115 is drawn once, from y 400.
  static constexpr Label kLabels[] = {{114, 120, 150, 153}, {116, 120, 240, 240}, {117, 120, 320, 320},
                                      {115, 120, 400, 397}, {175, 120, 480, 480}, {3, 120, 567, 567},
                                      {27, 640, 100, 100},  {206, 370, 123, 123}, {207, 865, 560, 560}};
  for (const Label& label : kLabels) {
    // Each label is drawn before the next one is wrapped into the same buffer. A text of exactly
    // three lines uses its own height, such as 153 instead of 150 for the first label.
    WrapText(g, false, gGuiText[label.text], 135, gFont10Bold);
    gRenderer2D->SetColor(0xFFFFFFFFu);
    DrawLines(gFont10Bold, label.x, g.mWrappedLineCount == 3 ? label.yThreeLines : label.y, 12);
  }
}

// Hints beyond kMaxHints are dropped silently, so what is added first has priority.
void MenuSubmenu::AddHint(const std::u16string& hint) {
  if (mHintCount >= kMaxHints) return;
  mHintTexts[size_t(mHintCount++)] = hint;
}

// Collects the hints in order of priority: the notice, open quests, new received phone messages
// and last the general hints.
void MenuSubmenu::RebuildQuestHints() {
  cGameData& g = GetGameData();
  const cQuestLog& log = GetQuestLog();
  mHintCount = 0;
  if (!mNotice.empty()) AddHint(u"- " + mNotice);
  for (const QuestText& quest : log.mOpenQuests) {
    if (quest.mState == cQuestLog::kClosed) continue;
    const std::string key = cGameData::ToNarrow(quest.mKey);
    const int32_t updates = int32_t(std::count_if(log.mUpdates.begin(), log.mUpdates.end(),
                                                  [&key](const QuestUpdate& u) { return u.mQuest == key; }));
    // A quest needs at least two updates to give a hint, and the newest one picks the text: three
    // updates of quest "abc" look up the help for "abc_2".
    if (updates < 2) continue;
    std::u16string hint = u"- " + g.GetQuestHelp(quest.mKey);
    if (!g.GetQuestHelp(quest.mKey).empty()) hint += u": ";
    hint += g.GetQuestHelp(txt::FormatW(u"%s_%d", quest.mKey.c_str(), updates - 1));
    AddHint(hint);
  }
  // Back to the first line, since the new text can be shorter than the old scroll position.
  mHintFirstLine = 0;
  for (const SmsListRecord& sms : g.mSmsList)
    if (sms.mReceived && sms.mNew) AddHint(u"- " + sms.mText);
  // The two general hints, when there is room for both.
  if ((mHintCount < 3 || plat::Rand() % 100 < 50) && mHintCount <= kMaxHints - 2) {
    // With fewer than three hints so far these two follow whenever both fit; with three or more
    // they follow in about half of the rebuilds.
    AddHint(std::u16string(u"- ") + gGuiText[171]);
    AddHint(std::u16string(u"- ") + gGuiText[173]);
  }
}

// A closed panel needs no refresh, because the paths here that open it rebuild the hints
// themselves.
void RefreshQuestHints() {
  if (!GetGameData().mQuestBarMode) return;
  if (auto* bar = dynamic_cast<MenuSubmenu*>(GetMenuSet().Get(cMenuSet::kSubmenu))) bar->RebuildQuestHints();
}

void ShowHintNotice(const std::u16string& text) {
  cGameData& g = GetGameData();
  auto* bar = dynamic_cast<MenuSubmenu*>(GetMenuSet().Get(cMenuSet::kSubmenu));
  if (!bar) return;
  // The notice must be stored before the rebuild, which puts it first in the list. The panel must
  // be open as well, since Update discards the notice while mQuestBarMode is 0.
  bar->mNotice = text;
  g.mQuestBarMode = 1;
  g.mIconBarHint = 0;
  bar->RebuildQuestHints();
}

// Page 0 shows the hint texts and page 1 explains the mouse cursors; mIconBarHint holds the page.
void MenuSubmenu::DrawHintPanel() {
  cGameData& g = GetGameData();
  const cConfig& config = GetConfig();
  Story& story = GetStory();
  const int32_t page = g.mIconBarHint;
  int32_t visible = 4, top = config.mScreenHeight - 160;
  std::u16string joined;
  if (page == 0) {
    for (int32_t i = 0; i < mHintCount; ++i) joined += (i ? u"#" : u"") + mHintTexts[size_t(i)];
    WrapText(g, false, joined.c_str(), 860, gFont16Bold);
    visible = std::min(g.mWrappedLineCount, 4);
    top = config.mScreenHeight - 60 - 25 * visible;
  }
  const bool over = IsMouseInRect(10, top, 1024, config.mScreenHeight);
  if (over) g.mMouseOverMenu = 1;
  mPage.Draw(u"dialog_top2.png", 10, top, 0, 0, 255, 255, 255, 255);
  for (int32_t i = 0; i < visible; ++i)
    mPage.Draw(u"dialog_middle2.png", 10, top + 30 + 25 * i, 1004, 25, 255, 255, 255, 255);
  mPage.Draw(u"dialog_down2.png", 10, top + 30 + 25 * visible, 0, 0, 255, 255, 255, 255);
  WrapText(g, false, gGuiText[page == 0 ? 194 : 195], 130, gFont10Bold);
  gRenderer2D->SetColor(0xFFCEDCE7u);
  DrawLines(gFont10Bold, 865, top + 92, 14);

  // Draws the button that changes the page. 1 - page swaps 0 and 1, and the new page appears in
  // the next frame because page was read at the start. The first use also ends the
  // "tutor_help_mouse" step.
  auto pageButton = [&](int32_t areaTop, const char16_t* overPicture, const char16_t* picture) {
    if (IsMouseInRect(875, areaTop, 975, top + 110)) {
      mPage.Draw(overPicture, 873, top + 8, 0, 0, 255, 255, 255, 255);
      if (g.mLeftClick) {
        g.mLeftClick = 0;
        if (story.FlagPresent("tutor_help_mouse")) story.RemoveFlag("tutor_help_mouse");
        g.mIconBarHint = 1 - page;
      }
    } else {
      mPage.Draw(picture, 875, top + 10, 0, 0, 255, 255, 255, 255);
    }
  };

  if (page == 0) {
    if (over && g.mWheelDown) {
      g.mWheelDown = 0;
      if (mHintFirstLine + 4 < g.mWrappedLineCount) ++mHintFirstLine;
    }
    if (over && g.mWheelUp) {
      g.mWheelUp = 0;
      if (mHintFirstLine > 0) --mHintFirstLine;
    }
    // Wrapped again, because the caption drawn above has replaced the hint lines in the shared
    // buffer.
    WrapText(g, false, joined.c_str(), 820, gFont16Bold);
    pageButton(top + 30, u"mouse_while_over.png", u"mouse_while.png");
    if (story.FlagPresent("tutor_help_mouse")) DrawTutorialArrow(885, top - 30, 2);
    const int32_t end = std::min(mHintFirstLine + visible, g.mWrappedLineCount);
    for (int32_t k = mHintFirstLine; k < end; ++k) {
      const std::u16string& line = g.mWrappedLines[size_t(k)];
      // Hints start with "- ", so a line without the dash is taken for a continuation and indented
      // to stand under the text.
      const std::u16string shown = !line.empty() && line[0] == u'-' ? line : u"  " + line;
      const int32_t y = top + 22 + 25 * (k - mHintFirstLine);
      // Drawn in black first and then in white two pixels higher, which leaves a dark shade below
      // the letters.
      gRenderer2D->SetColor(0xFF000000u);
      gRenderer2D->DrawFontText(gFont16Bold, 30, y, shown.c_str(), TextAlign::Left);
      gRenderer2D->SetColor(0xFFFFFFFFu);
      gRenderer2D->DrawFontText(gFont16Bold, 30, y - 2, shown.c_str(), TextAlign::Left);
    }
    return;
  }
  pageButton(top + 10, u"mouse_over.png", u"mouse.png");
  static const char16_t* kCursors[] = {u"cursor_frage",    u"cursor_ausrufe", u"cursor_eye",   u"cursor_hand",
                                       u"cursor_kanne",    u"cursor_open_key", u"cursor_reiniger", u"cursor_shovel",
                                       u"cursor_spray",    u"cursor_use",     u"cursor_raum",  u"cursor_go"};
  // Two rows of six: cursor 7 lies at dx 80, dy 60 and has GUI text 182 + 7 = 189. The order of
  // kCursors must therefore match the order of the texts from 182 on.
  for (int32_t i = 0; i < 12; ++i) {
    const int32_t dx = (i % 6) * 80, dy = (i / 6) * 60;
    mPage.Draw(kCursors[i], 30 + dx, top + 25 + dy, 0, 0, 255, 255, 255, 255);
    if (IsMouseInRect(30 + dx, top + 30 + dy, 80 + dx, top + 75 + dy)) {
      mPage.Draw(u"box_cursor", 30 + dx, top + 25 + dy, 0, 0, 255, 255, 255, 255);
      // Only the hovered cursor has its explanation wrapped and drawn; the panel's caption is
      // already on screen, so the buffer is free to reuse.
      WrapText(g, false, gGuiText[182 + i], 320, gFont15Bold);
      gRenderer2D->SetColor(0xFFC8C800u);
      DrawLines(gFont15Bold, 530, top + 20, 22);
    } else {
      mPage.Draw(u"box_cursor_normal", 30 + dx, top + 25 + dy, 0, 0, 255, 255, 255, 255);
    }
  }
}

}  // namespace Scene
