/*
 * Runs the laptop screen: a frame with five buttons around one of three pages, which are FTP, shop
 * and search. The page is chosen by mLappyMode in cGameData, while mFtpMode and mSearchMode hold
 * the step within a page. The tables and the map are set up when mPrepared is 0, so code that
 * moves to another screen clears it to force a rebuild. Update draws the frame, then handles the
 * buttons, then the page, then Escape, so a button press already shows its page in the same call.
 * The shop moves money and items on the hero, and the search page can set a story flag.
 */
#include "gui/menus/menu_lappy.h"

#include <cmath>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"
#include "scene/game_clock.h"

namespace Scene {

namespace {

// Buying on the laptop needs this item (the network card).
constexpr int32_t kNetworkItem = 111;
constexpr int32_t kRadarRadius = 120;
// Blip offsets run from 0 to 159 and are shifted by -80, so the farthest corner lies about 113
// from the centre, inside the radius of 120.
constexpr int32_t kBlipRange = 160;
constexpr int32_t kBlipLargest = 7;

struct Point {
  int32_t x, y;
};
// The route the target blip's map shows, and the one point of any other blip.
constexpr Point kTargetRoute[] = {{170, 60},  {195, 42}, {214, 56}, {183, 66}, {188, 77}, {167, 79},
                                  {165, 109}, {99, 145}, {49, 100}, {54, 73},  {77, 83}};
constexpr Point kOtherRoute = {170, 60};

constexpr uint32_t kWhite = 0xFFFFFFu;

// Packs the channels without alpha, which callers add in the top byte: Rgb(55, 255, 55) is
// 0x37FF37. Each channel must lie in 0 to 255, as a larger one would spill into its neighbour.
constexpr uint32_t Rgb(int32_t r, int32_t g, int32_t b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

bool Flag(const char* name) { return GetStory().FlagPresent(name); }

// A profession whose persons the FTP list leaves out.
bool IsHiddenProfession(const std::string& profession) {
  return profession == "a" || profession == "t" || profession == "d" || profession == "-";
}

bool HasLogLine(int32_t uid) {
  for (const PersonLogEntry& entry : GetPersonIdList())
    if (entry.mUid == uid) return true;
  return false;
}

}  // namespace

// One static state, made on first use and shared by all callers. The blip's place and size, the
// sweep and an armed target therefore outlast leaving the search page or closing the laptop.
MenuLappy::Radar& MenuLappy::GetRadar() {
  static Radar radar;
  return radar;
}

MenuLappy::MenuLappy() : MenuPrototype(0, 0, 0, 0) {
  // The third entry is the back button. Empty names mean it is hidden, and ShowBackButton and
  // HideBackButton switch it by setting or clearing them.
  mButtonPictures = {u"ftp_off.tga", u"shopping_off.tga", u"", u"search_off.tga", u"close_off.tga"};
  mButtonOverPictures = {u"ftp_over.tga", u"shopping_over.tga", u"", u"search_over.tga", u"close_over.tga"};
  GetGameData().mLappyMode = kFtpPage;
}

void MenuLappy::Init() {
  LoadSheetSized(u"data/gui/interface/menu/menu_lappy", u"lappy.tga");
  mButtonWidth = 29;
  mButtonHeight = 30;
  mPrepared = 0;
}

void MenuLappy::ShowBackButton() {
  mButtonPictures[2] = u"back_off.tga";
  mButtonOverPictures[2] = u"back_over.tga";
}

void MenuLappy::HideBackButton() {
  mButtonPictures[2].clear();
  mButtonOverPictures[2].clear();
}

// Builds the sector from one thin triangle per degree. Angles run counterclockwise from the right,
// and the sine is subtracted because y grows downward: 90 degrees at radius 120 is the point (cx,
// cy - 120). An end at or below the start draws nothing.
void MenuLappy::FillSector(int32_t cx, int32_t cy, int32_t radius, int32_t startDegree, int32_t endDegree, int32_t a,
                           int32_t r, int32_t g, int32_t b) {
  constexpr float kToRadians = 3.1415927f / 180.0f;
  for (int32_t d = startDegree; d < endDegree; ++d) {
    const float from = float(d) * kToRadians, to = float(d + 1) * kToRadians;
    const int32_t xs[3] = {cx, cx + int32_t(float(radius) * std::cos(to)),
                           cx + int32_t(float(radius) * std::cos(from))};
    const int32_t ys[3] = {cy, cy - int32_t(float(radius) * std::sin(to)),
                           cy - int32_t(float(radius) * std::sin(from))};
    FillTriangle(xs, ys, a, r, g, b);
  }
}

void MenuLappy::DrawWhite(iFont* font, const std::u16string& text, int32_t x, int32_t y) {
  gRenderer2D->SetColor(uint32_t(GetAlpha()) << 24 | kWhite);
  gRenderer2D->DrawFontText(font, x, y, text.c_str(), TextAlign::Left);
}

// Centres across the laptop's width, not the screen's.
void MenuLappy::DrawCenteredWhite(iFont* font, const std::u16string& text, int32_t y) {
  gRenderer2D->SetColor(uint32_t(GetAlpha()) << 24 | kWhite);
  DrawCenteredText(true, text.c_str(), mX, y, mWidth, font);
}

std::u16string MenuLappy::ButtonTooltip(int32_t i) const {
  const int32_t page = GetGameData().mLappyMode;
  switch (i) {
    case 0:
      return u"FTP";
    case 1:
      return gGuiText[109];
    case 2:
      // These are the screens GoBack can leave. On the others the back button has no tooltip, and
      // Update skips empty ones.
      if ((page == kFtpPage && (mFtpMode == kPersonList || mFtpMode == kPersonLog)) ||
          (page == kSearchPage && mSearchMode == 1))
        return gGuiText[6];
      return {};
    case 3:
      return gGuiText[119];
    default:
      return gGuiText[25];
  }
}

void MenuLappy::PressTabButton(int32_t i) {
  cGameData& g = GetGameData();
  // Any press makes the page shown next build its content again.
  mPrepared = 0;
  switch (i) {
    case 0:
      g.mLappyMode = kFtpPage;
      // Going to any page by its button resets the FTP page to the login, so the connection does
      // not last.
      mFtpMode = kLogin;
      HideBackButton();
      break;
    case 1:
      HideBackButton();
      mFtpMode = kLogin;
      g.mLappyMode = kShopPage;
      break;
    case 2:
      GoBack();
      break;
    case 3:
      mFtpMode = kLogin;
      g.mLappyMode = kSearchPage;
      mSearchMode = 0;
      mRouteTimer.Start();
      mTargetBlip = 0;
      HideBackButton();
      break;
    default:
      // Leaves the FTP login behind as the page for the next opening.
      g.mLappyMode = kFtpPage;
      g.mLappyOpen = 0;
      mFtpMode = kLogin;
      mSearchMode = 0;
      HideBackButton();
      ResetTooltipFrame();
      break;
  }
}

// Goes up a single level: log to person list, list to connected, map to radar. On other screens
// nothing changes, so a press on the hidden back button has no effect here. The button stays
// visible on the person list because there is still a level above it.
void MenuLappy::GoBack() {
  const int32_t page = GetGameData().mLappyMode;
  if (page == kFtpPage) {
    if (mFtpMode == kPersonList) {
      mFtpMode = kConnected;
      HideBackButton();
    } else if (mFtpMode == kPersonLog) {
      mFtpMode = kPersonList;
    }
  } else if (page == kSearchPage && mSearchMode == 1) {
    mSearchMode = 0;
    HideBackButton();
  }
}

void MenuLappy::HandleEscape() {
  cGameData& g = GetGameData();
  if (!g.mEscapePressed) return;
  // On the FTP page Escape goes back a level and never closes the laptop; the shop and the radar
  // do close on it.
  if (g.mLappyMode == kFtpPage) {
    // Escape is used up here, also on the login and connected pages.
    g.mEscapePressed = 0;
    mPrepared = 0;
    GoBack();
  } else if (g.mLappyMode == kSearchPage && mSearchMode == 1) {
    GoBack();
  } else {
    g.mLappyMode = kFtpPage;
    g.mLappyOpen = 0;
    ResetTooltipFrame();
  }
}

void MenuLappy::Update() {
  cGameData& g = GetGameData();
  if (!g.mLappyOpen) return;
  UpdateCentred();
  const int32_t alpha = GetAlpha();
  mPage.Draw(u"lappy.tga", mX, mY, 0, 0, 255, 255, 255, alpha);
  for (int32_t i = 0; i < kButtons; ++i) {
    const int32_t x = mX + mButtonX[size_t(i)], y = mY + mButtonY[size_t(i)];
    // The backing is drawn before the button so that it lies beneath it. This is a hover test of
    // its own, apart from the one for the press.
    if (IsMouseInRect(x, y, x + mButtonWidth, y + mButtonHeight)) {
      mPage.Draw(u"unterlage_over.tga", x, y, 0, 0, 255, 255, 255, alpha);
      const std::u16string tooltip = ButtonTooltip(i);
      if (!tooltip.empty()) SetTooltip(tooltip, 0);
    }
    if (PictureButton(mButtonPictures[size_t(i)].c_str(), mButtonOverPictures[size_t(i)].c_str(), x, y, mButtonWidth,
                      mButtonHeight))
      PressTabButton(i);
  }
  switch (g.mLappyMode) {
    case kFtpPage:
      UpdateFtpTab();
      break;
    case kShopPage:
      UpdateShopTab();
      break;
    case kSearchPage:
      UpdateSearchTab();
      break;
    default:
      break;  // no screen: only the laptop and its buttons
  }
  HandleEscape();
  UpdateTooltipTimer();
}

// ---- FTP ------------------------------------------------------------------------------------

void MenuLappy::UpdateFtpTab() {
  // Read afresh each time: a screen that changes the mode hands over at once
  // to a screen later in this order.
  if (mFtpMode == kConnected) DrawFtpConnected();
  // Going from connected to the list, or from the list to a log, shows in this same call. From
  // login to connected, or from a log back to the list, the matching test has already passed, so
  // the new screen waits for the next Update.
  if (mFtpMode == kLogin) DrawFtpLogin();
  if (mFtpMode == kPersonList) UpdateFtpPersonList();
  if (mFtpMode == kPersonLog) UpdateFtpPersonLog();
}

void MenuLappy::DrawFtpLogin() {
  cGameData& g = GetGameData();
  const int32_t alpha = GetAlpha();
  DrawWhite(gFont13, gGuiText[74], mX + 130, mY + 120);
  FillRect(float(mX + 300), float(mY + 125), 180, 20, alpha / 2, 80, 80, 220);
  DrawWhite(gFont13, g.mHero ? g.mHero->mDisplayName : u"", mX + 300, mY + 123);
  DrawWhite(gFont13, gGuiText[75], mX + 130, mY + 145);
  // Nothing is typed: a click on the password field logs in.
  if (IsMouseInRect(mX + 300, mY + 150, mX + 440, mY + 170)) {
    FillRect(float(mX + 300), float(mY + 150), 180, 20, alpha / 2, 120, 120, 250);
    gRenderer2D->SetColor(uint32_t(alpha) << 24 | Rgb(155, 155, 0));
    gRenderer2D->DrawFontText(gFont13, mX + 300, mY + 148, u"*******", TextAlign::Left);
    if (g.mLeftClick) {
      g.ClearClicks();
      mFtpMode = kConnected;
      // The screens behind the login start unprepared, so the person list is built anew after each
      // login.
      mPrepared = 0;
    }
  } else {
    FillRect(float(mX + 300), float(mY + 150), 180, 20, alpha / 2, 80, 80, 220);
    DrawWhite(gFont13, u"*******", mX + 300, mY + 148);
  }
}

void MenuLappy::DrawFtpConnected() {
  DrawCenteredWhite(gFont16BoldB, gGuiText[123], mY + 50);
  if (FramedTextButton(true, gFont13, gGuiText[73], mX + 230, mY + 160, 140, 20, 155, 155, 155, 255, 255, 255)) {
    mFtpMode = kPersonList;
    mPrepared = 0;
    ShowBackButton();
  }
}

void MenuLappy::UpdateFtpPersonList() {
  DrawCenteredWhite(gFont16BoldB, gGuiText[73], mY + 40);
  // The call that builds the table does not draw it; drawing starts with the next Update.
  if (!mPrepared) {
    mPrepared = 1;
    BuildFtpPersonList();
  } else {
    mPersonTable.Draw(mX + 130, mY + 90, GetAlpha(), 55, 55, 100);
  }
  const int32_t row = mPersonTable.GetSelectedRow();
  if (row < 0) return;
  // The choice is used up here, or coming back from the log would open the same person again at
  // once.
  mPersonTable.ClearSelection();
  // mRowUids runs parallel to the table rows; a row beyond it counts as uid 0.
  const int32_t uid = size_t(row) < mRowUids.size() ? mRowUids[size_t(row)] : 0;
  const Character* person = GetCharacterRegistry().GetCharacter(uid);
  if (!person) {
    // The person left the world since the list was built: no log to show.
    GetLog().Warning(u"MenuLappy: no person has the uid %d of the chosen row", uid);
    mPrepared = 0;
    return;
  }
  mSelectedUid = uid;
  // The name is copied, so the log's title does not depend on the person still being in the world.
  mSelectedName = person->mDisplayName;
  mFtpMode = kPersonLog;
  ShowBackButton();
  mPrepared = 0;
}

// Lists persons by rising uid, leaving out hidden professions and those without a log entry. Each
// shown row adds one entry to mRowUids and one cell, in the same order; UpdateFtpPersonList relies
// on that to find the person behind a row.
void MenuLappy::BuildFtpPersonList() {
  mPersonTable.Clear();
  mRowUids.clear();
  const cCharacterRegistry& registry = GetCharacterRegistry();
  for (int32_t uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    const Character* person = registry.GetCharacter(uid);
    // The null test must come first, as uids can have gaps.
    if (!person || IsHiddenProfession(person->mProfession) || !HasLogLine(person->UID())) continue;
    mRowUids.push_back(uid);
    mPersonTable.AddCell(1, person->mDisplayName);
  }
  mPersonTable.Setup(mX + 40, mY + 40, 320, 160, {{5, 150, gGuiText[83]}}, 183, 214, 249);
}

void MenuLappy::UpdateFtpPersonLog() {
  gRenderer2D->SetColor(uint32_t(GetAlpha()) << 24 | kWhite);
  DrawCenteredText(true, (mSelectedName + u" : " + gGuiText[90]).c_str(), mX, mY + 40, mWidth, gFont13);
  if (!mPrepared) {
    mPrepared = 1;
    BuildFtpPersonLog();
  } else {
    mPersonLogTable.Draw(mX + 130, mY + 90, GetAlpha(), 55, 55, 100);
  }
  // Back to the list, which is shown again without being rebuilt.
  if (PictureTextButtonColored(gFont16, u"button", u"button_over", gGuiText[6], mX + 230, mY + 270, 135, 30, 52, 134,
                               150, 84, 188, 247))
    mFtpMode = kPersonList;
}

// One row for each log entry of the chosen person, in the order of the list. It depends on
// mSelectedUid, which is set before the mode changes to the log.
void MenuLappy::BuildFtpPersonLog() {
  mPersonLogTable.Clear();
  for (const PersonLogEntry& entry : GetPersonIdList()) {
    if (entry.mUid != mSelectedUid) continue;
    mPersonLogTable.AddCell(1, txt::FormatW(u"%2d", entry.mUid));
    mPersonLogTable.AddCell(2, entry.mText);
  }
  mPersonLogTable.Setup(mX + 40, mY + 40, 320, 160, {{5, 50, u""}, {60, 220, u""}}, 183, 214, 249);
}

// ---- shop -----------------------------------------------------------------------------------

void MenuLappy::UpdateShopTab() {
  DrawCenteredWhite(gFont16BoldB, gGuiText[109], mY + 40);
  if (!mPrepared) {
    mPrepared = 1;
    BuildShopList();
    return;
  }
  mShopTable.Draw(mX + 130, mY + 90, GetAlpha(), 55, 55, 100);
  Character* hero = GetGameData().mHero;
  // The list can be looked at without the item; only buying ends here.
  if (!hero || !hero->HasItem(kNetworkItem)) {
    DrawCenteredWhite(gFont10Bold, gGuiText[111], mY + 280);
    return;
  }
  DrawCenteredWhite(gFont10Bold, gGuiText[126], mY + 300);
  const int32_t row = mShopTable.GetSelectedRow();
  // Covers no selection as well as a row beyond the prices. Prices and item ids are filled
  // together, so this test also holds for mShopItemIds below.
  if (row < 0 || size_t(row) >= mShopPrices.size()) return;
  const int32_t price = mShopPrices[size_t(row)];
  cInventory& inventory = hero->GetInventory();
  // The buy button is not offered when money is short. A price equal to the money passes and
  // leaves 0, so a purchase cannot push it below zero.
  if (price > inventory.GetMoney()) return;
  if (!FramedTextButton(true, gFont13, gGuiText[110], mX + 230, mY + 270, 140, 20, 155, 155, 155, 255, 255, 255))
    return;
  // One piece: counted in the row, paid now, sent by post.
  const int32_t bought = txt::ParseInt(mShopTable.GetCell(3, row)) + 1;
  mShopTable.SetCell(3, row, txt::FormatW(u"%d", bought));
  inventory.AddMoney(-price);
  // The item goes to the hero's post pocket and not into the inventory.
  hero->AddToPostPocket(mShopItemIds[size_t(row)]);
}

void MenuLappy::BuildShopList() {
  mShopTable.Clear();
  mShopItemIds.clear();
  mShopPrices.clear();
  const cPrototypeTable& prototypes = GetPrototypeTable();
  for (int32_t i = 1; i < prototypes.GetItemCount(); ++i) {
    const ItemPrototype* item = prototypes.GetItem(i);
    // For sale are items with a value above 0 and mFlag set. The ids are prototype indices, so a
    // row number has to be translated through mShopItemIds.
    if (!item || item->mValue <= 0 || !item->mFlag) continue;
    mShopItemIds.push_back(i);
    mShopPrices.push_back(item->mValue);
    mShopTable.AddCell(1, item->mDisplayName);
    mShopTable.AddCell(2, txt::FormatW(u"%d", item->mValue));
    mShopTable.AddCell(3, u"0");
  }
  mShopTable.Setup(mX + 40, mY + 40, 320, 160,
                   {{5, 195, gGuiText[83]}, {210, 35, gGuiText[26]}, {260, 35, gGuiText[129]}}, 183, 214, 249);
}

// ---- search ---------------------------------------------------------------------------------

void MenuLappy::UpdateSearchTab() {
  if (mSearchMode == 0)
    UpdateRadar();
  else
    UpdateMapView();
}

void MenuLappy::UpdateRadar() {
  cGameData& g = GetGameData();
  const cConfig& config = GetConfig();
  Radar& radar = GetRadar();
  const int32_t alpha = GetAlpha();
  gRenderer2D->SetColor(uint32_t(alpha) << 24 | Rgb(55, 255, 55));
  DrawCenteredText(true, gGuiText[119], mX, mY + 40, mWidth / 2, gFont13);
  const int32_t cx = config.mScreenWidth / 2, cy = config.mScreenHeight / 2 - 50;
  // The disc stays invisible until the menu has fully faded in, then keeps a fixed alpha of 50.
  const int32_t fill = alpha == 255 ? 50 : 0;
  FillSector(cx, cy, kRadarRadius, 0, 360, fill, 80, 255, 80);
  // Grey covers the disc from 0 to 360 - sweep degrees. At sweep 0 all of it is grey; at 90 the
  // grey ends at 270 and the last quarter shows green.
  FillSector(cx, cy, kRadarRadius, 0, 360 - radar.sweep, fill, 100, 100, 100);

  // Without a connection only the message and the sweep run; blips neither pulse nor move.
  if (!Flag("status_connected")) {
    gRenderer2D->SetColor(uint32_t(alpha) << 24 | Rgb(255, 0, 0));
    DrawCenteredText(true, gGuiText[122], mX, cy - 20, mWidth, gFont16BoldB);
  } else {
    // The first place is drawn once; later ones are drawn when a blip has shrunk away.
    if (!radar.blipPlaced) {
      radar.blipPlaced = true;
      radar.blipOffsetX = plat::Rand() % kBlipRange;
      radar.blipOffsetY = plat::Rand() % kBlipRange;
    }
    const cGameClock& clock = GetGameClock();
    // Arms only if this page is shown and connected while the game clock reads 3:00. Once armed it
    // stays so, also past that minute, until a new blip takes it over.
    if (Flag("Q24") && !Flag("Q24_CLOSE") && clock.GetHour() == 3 && clock.GetMinute() == 0) radar.targetArmed = true;
    const bool target = mTargetBlip == 1;
    const int32_t bx = cx - 80 + radar.blipOffsetX, by = cy - 80 + radar.blipOffsetY;
    if (target)
      FillSector(bx, by, radar.blipSize, 0, 360, alpha, 255, 0, 0);
    else
      FillSector(bx, by, radar.blipSize, 0, 360, alpha, 0, 255, 0);
    // The zone grows and shrinks with the blip, so a large blip is easier to hit.
    if (IsMouseInRect(bx - radar.blipSize, by - radar.blipSize, bx + radar.blipSize, by + radar.blipSize)) {
      CCursor& cursor = GetCursor();
      cursor.SetCursor(u"Select", 10);
      gRenderer2D->SetColor(uint32_t(alpha) << 24 | Rgb(55, 255, 55));
      cursor.DrawHint(gGuiText[target ? 121 : 120], 250);
      if (g.mLeftClick) {
        g.ClearClicks();
        mSearchMode = 1;
        ShowBackButton();
        mRoutePhase = 1;
        // Step 1 means the first segment shows at once; UpdateRoute adds the others.
        mRouteStep = 1;
        mRouteTimer.Restart();
        if (target) {
          mRoutePointCount = int32_t(std::size(kTargetRoute));
          for (size_t i = 0; i < std::size(kTargetRoute); ++i) {
            mRouteX[i] = kTargetRoute[i].x;
            mRouteY[i] = kTargetRoute[i].y;
          }
        } else {
          mRoutePointCount = 1;
          // The single point is stored twice because UpdateRoute starts at step 1 and reads points
          // 0 and 1. The segment then has no length and the end marker lands on that point.
          mRouteX[0] = mRouteX[1] = kOtherRoute.x;
          mRouteY[0] = mRouteY[1] = kOtherRoute.y;
        }
      }
    }
    // The blip pulses: it grows to 7 and shrinks to nothing, then the next
    // one shows somewhere else; an armed target is the next new blip.
    if (mRouteTimer.TimeSinceStart() > 0.5) {
      mRouteTimer.Restart();
      // One step each half second: 8 steps up, the last held at 7, and 8 down, the last ending the
      // blip. A pulse from 0 back to 0 thus takes 16 steps, a little over 8 seconds.
      radar.blipSize += radar.shrinking ? -1 : 1;
      if (radar.blipSize > kBlipLargest) {
        radar.blipSize = kBlipLargest;
        radar.shrinking = true;
      } else if (radar.blipSize < 0) {
        radar.blipSize = 0;
        radar.shrinking = false;
        radar.blipOffsetX = plat::Rand() % kBlipRange;
        radar.blipOffsetY = plat::Rand() % kBlipRange;
        // After a target blip an ordinary one follows, even if the target was armed again
        // meanwhile; the arming then waits for the blip after that.
        if (radar.targetArmed && mTargetBlip != 1) {
          mTargetBlip = 1;
          radar.targetArmed = false;
        } else {
          mTargetBlip = 0;
        }
      }
    }
  }
  // Moves one degree per Update, so its speed depends on how often Update is called.
  if (++radar.sweep > 360) radar.sweep = 0;
}

void MenuLappy::UpdateMapView() {
  const int32_t alpha = GetAlpha();
  // Sets the map back to nothing, so it grows and fades in again whenever mPrepared was cleared.
  if (!mPrepared) {
    mPrepared = 1;
    mMapTargetHalfWidth = mMapWidth / 2;
    mMapTargetHalfHeight = mMapHeight / 2;
    mMapAlpha = 0;
    mMapHalfWidth = 0;
    mMapHalfHeight = 0;
    mRouteBlink = 1;
  }
  // The map grows out of its centre and fades in.
  if (mMapHalfWidth < mMapTargetHalfWidth) mMapHalfWidth += 3;
  if (mMapHalfHeight < mMapTargetHalfHeight) mMapHalfHeight += 2;
  // Capped at the menu's alpha, which the test below relies on: 255 is reached in 128 calls, the
  // last step being cut from 256.
  mMapAlpha = std::min(mMapAlpha + 2, alpha);
  // The corner moves out by as much as the half size grows, which keeps the map's centre in place.
  mPage.DrawStretched(u"lappy_map.tga", mX + 110 + mMapTargetHalfWidth - mMapHalfWidth,
                      mY + 40 + mMapTargetHalfHeight - mMapHalfHeight, 2 * mMapHalfWidth, 2 * mMapHalfHeight, 255, 255,
                      255, mMapAlpha);
  DrawCenteredWhite(gFont16BoldB, gGuiText[106], mY + 50);
  // The route appears only once the map has reached the menu's full alpha.
  if (mMapAlpha == alpha) UpdateRoute();
}

// Draws the route in two phases: in phase 1 it gains segments, in phase 2 it is complete and its
// end blinks and can be pointed at. UpdateRadar fills the points and sets phase and step when the
// blip is clicked.
void MenuLappy::UpdateRoute() {
  const int32_t alpha = GetAlpha();
  const bool target = mTargetBlip == 1;
  auto px = [this](int32_t i) { return mX + 105 + mRouteX[size_t(i)]; };
  auto py = [this](int32_t i) { return mY + 63 + mRouteY[size_t(i)]; };
  gRenderer2D->SetColor(uint32_t(alpha) << 24 | Rgb(255, 0, 0));
  // The whole route so far is drawn again each time; segment i joins points i - 1 and i.
  for (int32_t i = 1; i <= mRouteStep; ++i) DrawLine(px(i - 1), py(i - 1), px(i), py(i));
  // One more segment every 2 s until the route is complete.
  if (mRouteTimer.TimeSinceStart() > 2.0) {
    mRouteTimer.Restart();
    // The target's 11 points make 10 segments: step 11 is taken back to 10 and phase 2 begins.
    // With a single point, step 2 goes back to 1, so phase 2 follows the first wait.
    if (++mRouteStep > mRoutePointCount - 1) {
      --mRouteStep;
      mRoutePhase = 2;
    }
  }
  if (mRoutePhase != 2) return;
  if (mRouteTimer.TimeSinceStart() > 0.7) {
    mRouteTimer.Stop();
    mRouteTimer.Start();
    // Flips between 1 and 0, showing and hiding the end marker in turn.
    mRouteBlink ^= 1;
  }
  const int32_t ex = px(mRouteStep), ey = py(mRouteStep);
  if (mRouteBlink) {
    if (target)
      FillSector(ex, ey, 4, 0, 360, alpha, 255, 0, 0);
    else
      FillSector(ex, ey, 4, 0, 360, alpha, 0, 0, 255);
  }
  // The zone around the end works also while the blinking marker is hidden.
  if (IsMouseInRect(ex - 4, ey - 4, ex + 4, ey + 4)) {
    CCursor& cursor = GetCursor();
    cursor.SetCursor(u"Select", 10);
    cursor.DrawHint(gGuiText[target ? 124 : 120], 250);
    // Pointing at the target's end is enough to set the flag; no click is needed. Ordinary blips
    // do not set it.
    if (target && !Flag("Q24_4")) GetStory().SetFlag("Q24_4");
  }
}

}  // namespace Scene
