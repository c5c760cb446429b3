/*
 * Draws the phone and runs its three pages, chosen by g.mSmsPage: 0 lists messages, 1 contacts
 * with the answers to send them, 2 shows the maps. Update handles the tab buttons, the ring and
 * Escape before the page, so a switch takes effect in the same frame. mEntries is shared: it holds
 * messages on page 0 and answers on page 1, so a page change must clear mListsBuilt to get the
 * right list. Rows that stand for a person leave the uid in mShownContact, which the travel line,
 * the portrait and the teleporter map read. A trip clears g.mSmsOpen, which the list loops test to
 * stop.
 */
#include "gui/menus/menu_sms.h"

#include <algorithm>
#include <array>

#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "app/files/log.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menus/item_menus.h"
#include "platform/sound.h"
#include "platform/text/text.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

constexpr const char16_t* kSheet = u"data/gui/interface/menu/menu_sms";
constexpr const char16_t* kGpsFile = u"data/gui/interface/menu/menu_sms/gps.dat";
constexpr const char16_t* kRow = u"menu_communicator_felder1.png";
constexpr const char16_t* kRowOver = u"menu_communicator_felder1_over.png";
// The index is the tab: messages, contacts, maps, close. kButtonX and kButtonText run in the same
// order, and the switch in Update relies on it.
constexpr std::array<const char16_t*, 4> kButtons = {
    u"menu_communicator_button_01.png", u"menu_communicator_button_02.png", u"menu_communicator_button_03.png",
    u"menu_communicator_button_04.png"};
constexpr std::array<int32_t, 4> kButtonX = {203, 293, 382, 472};
constexpr std::array<int32_t, 4> kButtonText = {69, 66, 180, 80};
constexpr int32_t kButtonY = 91;
// Layout offsets from the phone's corner.
constexpr int32_t kListX = 88, kListY = 245, kAnswerY = 470, kGpsX = 148, kGpsY = 210;
constexpr int32_t kRowStep = 29;
constexpr int32_t kContactRows = 5, kAnswerRows = 3;
constexpr int32_t kTeleporterItem = 266;
constexpr int32_t kFreeText = 6;  // a message whose text is its own

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kYellow = 0xFFFFFF00u;
// An opaque grey with the same value in red, green and blue: Shade(55) is 0xFF373737.
constexpr uint32_t Shade(uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; }

// The districts of the teleporter map: code in gps.dat, scene, picture.
struct District {
  uint8_t code;
  int32_t scene;
  const char16_t* picture;
};
constexpr std::array<District, 9> kDistricts = {{{59, 131, u"gps_03.png"},
                                                 {68, 101, u"gps_02.png"},
                                                 {96, 164, u"gps_01.png"},
                                                 {9, 157, u"gps_09.png"},
                                                 {21, 172, u"gps_08.png"},
                                                 {28, 171, u"gps_07.png"},
                                                 {42, 150, u"gps_05.png"},
                                                 {51, 149, u"gps_05.png"},
                                                 {36, 138, u"gps_06.png"}}};

// The points of the region map (offset from the phone's corner), the GUI
// text of each region's name and the scene a travel there arrives in.
struct Region {
  int32_t x, y, name, arrival;
};
// The position in this table is the region number GetRegionOfScene returns, so the order must not
// change: entry 3 arrives in scene 302, and scene 302 is in region 3. DrawRegionMap compares the
// two to find the hero's own point.
constexpr std::array<Region, 6> kRegions = {
    {{205, 306, 100, 402}, {190, 346, 102, 702}, {272, 291, 98, 158}, {285, 301, 101, 302}, {305, 331, 103, 602},
     {390, 321, 99, 202}}};

bool Flag(const char* name) { return GetStory().FlagPresent(name); }

// Without a font the width is 0, so a text then counts as fitting.
int32_t TextWidth(iFont* font, const std::u16string& text) {
  if (!font) return 0;
  int size[2] = {0, 0};
  font->MeasureText(text.c_str(), size);
  return size[0];
}

// Returns the first row of the scene, or null when it has none. The pointer leads into
// g.mSceneNames and holds only as long as that list is unchanged.
const SceneNameRecord* SceneRow(int32_t scene) {
  for (const SceneNameRecord& row : GetGameData().mSceneNames)
    if (row.mScene == scene) return &row;
  return nullptr;
}

std::u16string SceneName(int32_t scene) {
  const SceneNameRecord* row = SceneRow(scene);
  return row ? row->mName : std::u16string();
}

// The scene the hero is in; the current scene without a hero.
int32_t HeroScene() {
  const cGameData& g = GetGameData();
  return g.mHero ? g.mHero->GetScene() : g.GetCurrentScene();
}

// A registered person by uid; a warning when the uid names nobody.
Character* PersonOf(int32_t uid, const char16_t* where) {
  Character* person = GetCharacterRegistry().GetCharacter(uid);
  if (!person) GetLog().Warning(u"MenuSMS::%s: no person with uid %d", where, uid);
  return person;
}

}  // namespace

// The phone starts on the map page. The district grid is loaded here and again each time the map
// tab is pressed.
MenuSMS::MenuSMS() : MenuPrototype(0, 0, 0, 0) {
  GetGameData().mSmsPage = 2;
  mBlinkTimer.Restart();
  LoadGpsData();
}

MenuSMS::~MenuSMS() = default;

void MenuSMS::Init() {
  LoadSheetSized(kSheet, u"menu_communicator_01.png");
  // The size of the first button serves for drawing and hit-testing all four.
  mPage.GetImageSize(kButtons[0], mButtonWidth, mButtonHeight);
}

// Looks the person up anew on each call instead of keeping a pointer, so callers must expect null:
// for a uid of 0 or less, and when the registry has nobody under it.
Character* MenuSMS::ShownContact() const {
  return mShownContact > 0 ? GetCharacterRegistry().GetCharacter(mShownContact) : nullptr;
}

// The order matters: tabs, ring and Escape come first and may change the page or close the phone,
// and the page drawn last sees the clicks they left over.
void MenuSMS::Update() {
  cGameData& g = GetGameData();
  // Closed, the phone vanishes at once: no drawing and no fade.
  if (!g.mSmsOpen) return;
  UpdateCentred(20);
  mPage.Draw(u"menu_communicator_01.png", mX, mY, 0, 0, 255, 255, 255, 255);

  for (size_t i = 0; i < kButtons.size(); ++i) {
    const int32_t bx = mX + kButtonX[i], by = mY + kButtonY;
    if (IsMouseInRect(bx, by, bx + mButtonWidth, by + mButtonHeight)) DrawStatusLine(GuiText(kButtonText[i]));
    if (!PictureTextButton(gFont16Bold, u"", kButtons[i], u"", bx, by, mButtonWidth, mButtonHeight)) continue;
    switch (i) {
      case 0:
        // Clearing the flag makes DrawMessagesScreen build the list again below; its rows appear
        // from the next frame on.
        mListsBuilt = 0;
        g.mSmsPage = 0;
        BuildMessageList();
        break;
      case 1:
        g.mSmsPage = 1;
        BuildAnswerList();
        BuildContactList();
        // DrawContactsScreen therefore starts afresh later in this frame and drops the contact
        // chosen before.
        mListsBuilt = 0;
        break;
      case 2:
        mListsBuilt = 0;
        g.mSmsPage = 2;
        LoadGpsData();
        break;
      default:
        Close();
        return;
    }
  }

  // The gold ring switches between the two maps while the hero carries it.
  if (g.mSmsPage == 2 && g.mHero && g.mHero->HasItem(kTeleporterItem)) {
    const int32_t rx = mX + 445, ry = mY + 300;
    const bool inside = IsMouseInRect(rx, ry, rx + 80, ry + 80);
    const bool teleporterMap = g.mPhoneMode == 1;
    if (inside) {
      const std::u16string text = GuiText(teleporterMap ? 211 : 212);
      gRenderer2D->SetColor(kBlack);
      gRenderer2D->DrawFontText(gFont13, mX + 445, mY + 286, text.c_str(), TextAlign::Left);
      gRenderer2D->SetColor(kYellow);
      gRenderer2D->DrawFontText(gFont13, mX + 446, mY + 287, text.c_str(), TextAlign::Left);
    }
    // The picture shows the state a click would lead to. On the region map the ring is plain and
    // turns to "over" when pointed at; on the teleporter map it is "over" and turns plain.
    mPage.Draw(inside == teleporterMap ? u"goldring.png" : u"goldring_over.png", rx, ry, 0, 0, 255, 255, 255, 255);
    if (inside && g.mLeftClick) {
      // Consumed here, or the map drawn below would take the same click as a trip.
      g.mLeftClick = 0;
      g.mPhoneMode = 1 - g.mPhoneMode;
    }
  }

  if (g.mEscapePressed) {
    g.mEscapePressed = 0;
    Close();
    return;
  }

  switch (g.mSmsPage) {
    case 0:
      DrawMessagesScreen();
      break;
    case 1:
      DrawContactsScreen();
      break;
    case 2:
      DrawGpsScreen();
      break;
    default:
      break;
  }
}

// Clearing mListsBuilt makes the next opening build its lists again. The travel methods do not
// come through here; they clear g.mSmsOpen themselves.
void MenuSMS::Close() {
  cGameData& g = GetGameData();
  mListsBuilt = 0;
  g.mSmsOpen = 0;
  g.mSubmenuOpen = 1;
  g.mTextEntryActive = 0;
  ResetTooltipFrame();
}

// The shade goes first, one pixel right and down, so that the coloured text lies over it.
void MenuSMS::DrawShaded(const std::u16string& text, int32_t x, int32_t y, uint32_t shade, uint32_t color) {
  gRenderer2D->SetColor(shade);
  gRenderer2D->DrawFontText(gFont13, x + 1, y + 1, text.c_str(), TextAlign::Left);
  gRenderer2D->SetColor(color);
  gRenderer2D->DrawFontText(gFont13, x, y, text.c_str(), TextAlign::Left);
}

void MenuSMS::DrawStatusLine(const std::u16string& text) {
  gRenderer2D->SetColor(0xFF323232u);
  DrawCenteredText(true, text.c_str(), mX + 201, mY + 61, 340, gFont13);
  gRenderer2D->SetColor(0xFFE1D2E1u);
  DrawCenteredText(true, text.c_str(), mX + 200, mY + 60, 340, gFont13);
}

void MenuSMS::DrawTabTitle(const std::u16string& text) {
  gRenderer2D->SetColor(kBlack);
  DrawCenteredText(true, text.c_str(), mX + 1, mY + 211, mWidth, gFont16Bold);
  gRenderer2D->SetColor(0xFFAAB4FFu);
  DrawCenteredText(true, text.c_str(), mX, mY + 210, mWidth, gFont16Bold);
}

bool MenuSMS::OverListRow(int32_t r) const {
  // A row's hit box ends two pixels before the next one begins, so two rows are not hovered at
  // once: row 0 spans 274 to 301, row 1 spans 303 to 330.
  return IsMouseInRect(mX + kListX, mY + 274 + kRowStep * r, mX + 488, mY + 301 + kRowStep * r);
}

bool MenuSMS::OverAnswerRow(int32_t r) const {
  return IsMouseInRect(mX + kListX, mY + kAnswerY + kRowStep * r, mX + 488, mY + 496 + kRowStep * r);
}

void MenuSMS::DrawPortrait(const std::u16string& picture, int32_t x, int32_t y) {
  mPage.Draw(picture.c_str(), x + 5, y + 9, 0, 0, 255, 255, 255, 255);
}

// ---- messages ---------------------------------------------------------------------------------

void MenuSMS::BuildMessageList() {
  cGameData& g = GetGameData();
  // Emptied before the hero is looked at, so without a hero the page shows no old rows or answers.
  mEntries.clear();
  const Character* hero = g.mHero;
  if (!hero) return;
  for (size_t i = 0; i < hero->mSmsList.size(); ++i) {
    const SmsRecord& record = hero->mSmsList[i];
    // Records with mIncoming 0 are not listed. Value 1 shows the partner's name, any other value
    // the hero's own.
    if (record.mIncoming == 0) continue;
    const int32_t n = record.mMessageId;
    const Character* sender = GetCharacterRegistry().GetCharacter(record.mPartnerUid);
    std::u16string text;
    if (n == kFreeText) {
      text = record.mText;
    } else {
      text = u"message not found";
      for (const SmsTextRecord& row : g.mSmsTexts) {
        if (row.mId != n) continue;
        text = row.mText;
        // A received task may have a later row of the same number.
        if (!(n >= 20 && n <= 40 && g.HasReceivedSms(n))) break;
      }
    }
    std::u16string name;
    if (record.mIncoming == 1) {
      // A sender that is gone keeps the name the message was sent under.
      if (!sender) GetLog().Warning(u"MenuSMS::BuildMessageList: no person with uid %d", record.mPartnerUid);
      name = sender ? sender->mDisplayName : record.mPartnerName;
    } else {
      name = hero->mDisplayName;
    }
    // Numbers 20 to 39 show GUI text 148 as their sender, whatever name was found above.
    if (n > 19 && n < 40) name = GuiText(148);
    // The second value is the position in the hero's mSmsList. In the answer list the same field
    // is a row of g.mSmsTexts, so the two must not be mixed.
    mEntries.push_back({record.mPartnerUid, int32_t(i), n, name, text});
  }
}

void MenuSMS::DrawMessagesScreen() {
  cGameData& g = GetGameData();
  if (!mListsBuilt) {
    // The frame that builds the list draws no rows. Setting the flag first keeps the list from
    // being rebuilt in each later frame.
    mListsBuilt = 1;
    BuildMessageList();
    return;
  }
  DrawTabTitle(GuiText(64));
  if (mEntries.empty()) DrawShaded(GuiText(203), mX + 98, mY + 276, Shade(55), kWhite);
  // The entries are copied: a travel may rebuild nothing, but keeps the loop simple.
  const std::vector<PhoneListEntry> entries = mEntries;
  for (size_t i = 0; i < entries.size(); ++i) {
    const PhoneListEntry& e = entries[i];
    const int32_t r = int32_t(i);
    // The row draws the plain text. The full one, which for numbers 20 to 40 adds the place and
    // the received state, is for the tooltip.
    const std::u16string plain = e.name + u": " + e.text;
    std::u16string full = plain;
    bool received = false;
    if (e.number >= 20 && e.number <= 40) {
      full += u"#" + GuiText(151) + g.GetSmsSceneName(e.number);
      received = g.HasReceivedSms(e.number);
      full += u"#" + GuiText(received ? 149 : 150);
    }
    // Serves only as a test: if it differs from the full text, that text does not fit 400 pixels
    // and the row gets a tooltip.
    const std::u16string shortText = ShortenToWidth(full, 400);
    if (OverListRow(r)) {
      mPage.Draw(kRowOver, mX + kListX, mY + 274 + kRowStep * r, 0, 0, 255, 255, 255, 255);
      gRenderer2D->SetColor(kWhite);
      gRenderer2D->DrawFontText(gFont13, mX + 99, mY + 277 + kRowStep * r, plain.c_str(), TextAlign::Left);
      if (shortText != full && e.number != kFreeText) SetTooltip(full, 0);
      if (e.number == kFreeText) {
        // Must be set before the travel line is drawn, which finds its person through
        // mShownContact. A free text leads to its sender, other messages to a recorded scene.
        mShownContact = e.uid;
        DrawContactTravelLine();
      } else {
        DrawMessageTravelLine(e);
      }
      if (!g.mSmsOpen) return;  // travelled
    } else {
      mPage.Draw(kRow, mX + kListX, mY + 276 + kRowStep * r, 0, 0, 255, 255, 255, 255);
      gRenderer2D->SetColor(received ? 0xFFFFFF32u : kWhite);
      gRenderer2D->DrawFontText(gFont13, mX + 98, mY + 276 + kRowStep * r, plain.c_str(), TextAlign::Left);
    }
  }
  UpdateTooltipTimer();
}

// Shared by the message and contact pages; the caller sets mShownContact first. Another region
// shows text 198 and offers no trip, the same scene shows 201, and otherwise the story flag
// "teleporter" decides whether a trip is offered. Without the flag the row stays empty.
void MenuSMS::DrawContactTravelLine() {
  cGameData& g = GetGameData();
  Character* contact = ShownContact();
  Character* hero = g.mHero;
  if (!contact || !hero) return;
  DrawPortrait(contact->mModelName + u".png", mX + 80, mY + 80);
  mPage.Draw(kRow, mX + kListX, mY + 472, 0, 0, 255, 255, 255, 255);
  // A hero in scene 158 (region 2) and a contact in scene 250 (region 5) cannot meet this way.
  if (GetRegionOfScene(hero->GetScene()) != GetRegionOfScene(contact->GetScene())) {
    DrawShaded(GuiText(198), mX + 108, mY + 472, Shade(55), kWhite);
    return;
  }
  if (hero->GetScene() == contact->GetScene()) {
    DrawShaded(GuiText(201), mX + 108, mY + 472, Shade(50), kWhite);
  } else if (Flag("teleporter")) {
    DrawShaded(GuiText(196), mX + 108, mY + 472, Shade(50), kWhite);
    if (g.mLeftClick) {
      // Cleared before the trip, so the contact row that called this does not also take the click
      // as a choice.
      g.ClearClicks();
      TravelToContact();
    }
  }
}

// The entry supplies the message number, while the destination comes from g.mSmsTargetScene.
// HeroScene falls back to the current scene, so the comparison also works without a hero; the trip
// itself needs one.
void MenuSMS::DrawMessageTravelLine(const PhoneListEntry& entry) {
  cGameData& g = GetGameData();
  mPage.Draw(kRow, mX + kListX, mY + kAnswerY, 0, 0, 255, 255, 255, 255);
  const int32_t target = g.mSmsTargetScene;
  if (HeroScene() == target) {
    DrawShaded(GuiText(201), mX + 108, mY + 472, Shade(50), kWhite);
  } else if (Flag("teleporter") && target > 0 && g.mHero) {
    // Only a message whose place was recorded offers the trip (scene 0 is no place).
    DrawShaded(GuiText(197), mX + 108, mY + 472, Shade(50), kWhite);
    if (g.mLeftClick) {
      g.ClearClicks();
      g.ReceiveSms(entry.number);
      TravelToScene(target);
    }
  }
}

// ---- travel -----------------------------------------------------------------------------------

void MenuSMS::TravelToContact() {
  cGameData& g = GetGameData();
  Character* contact = ShownContact();
  Character* hero = g.mHero;
  // If the contact is already in the current scene nothing moves, but the phone still closes.
  if (contact && hero && contact->GetScene() != g.GetCurrentScene()) {
    const int32_t s = contact->GetScene();
    hero->SetScene(s);
    hero->SetLastScene(s);
    hero->SetNextScene(s);
    // Kept before the scene fields change: the origin and previous scene need the old number, and
    // the current scene is set to 0 below.
    const int32_t current = g.GetCurrentScene();
    g.SetRequestedScene(s);
    g.SetNextScene(s);
    g.SetOriginScene(current);
    g.SetPreviousScene(current);
    g.SetCurrentScene(0);
    g.mStepCounter = 0;
    // The arrival places the hero beside the contact.
    g.mOtherHero = contact;
    g.mOtherHeroActive = 1;
    snd::StopAndRelease(g.mMusic);
    snd::StopAndRelease(g.mScriptMusic);
  }
  g.mSmsOpen = 0;
}

// Sets the hero's scene and requests the jump, but leaves his position alone, unlike TeleportTo.
// Without a hero the phone closes and no jump is requested.
void MenuSMS::TravelToScene(int32_t scene) {
  cGameData& g = GetGameData();
  if (g.mHero) {
    g.mHero->SetScene(scene);
    g.mJumpRequested = 1;
  }
  g.mSmsOpen = 0;
}

// The trip from the teleporter map: the position is reset to (0, 0) along with the scene change,
// and the map is closed together with the phone.
void MenuSMS::TeleportTo(int32_t scene) {
  cGameData& g = GetGameData();
  if (Character* hero = g.mHero) {
    hero->SetScene(scene);
    hero->SetPosition(0, 0);
    g.mJumpRequested = 1;
  }
  g.mMapOpen = 0;
  g.mSmsOpen = 0;
}

// Drops the free texts and those of the messages 20 to 40 that count as received, keeping the rest
// in order. Number 6 goes, 25 goes once received, 12 stays. Positions stored in mEntries before
// the purge may no longer match the list.
void MenuSMS::PurgeMessages() {
  cGameData& g = GetGameData();
  Character* hero = g.mHero;
  if (!hero) return;
  auto& list = hero->mSmsList;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&g](const SmsRecord& r) {
                              const int32_t n = r.mMessageId;
                              return n == kFreeText || (n >= 20 && n <= 40 && g.HasReceivedSms(n));
                            }),
             list.end());
}

// ---- texts and regions ------------------------------------------------------------------------

std::u16string MenuSMS::ShortenToWidth(const std::u16string& text, int32_t maxWidth) const {
  return FitTextToWidth(text, maxWidth, 1, gFont13);
}

// Returns the index into kRegions, or -1 for scene 151 and scenes 500 to 599. Two scenes that both
// give -1 compare as the same region in DrawContactTravelLine.
int32_t MenuSMS::GetRegionOfScene(int32_t scene) {
  if (scene < 200 && scene != 151) return 2;
  if (scene >= 200 && scene < 300) return 5;
  if (scene >= 300 && scene < 400) return 3;
  if (scene >= 400 && scene < 500) return 0;
  if (scene >= 600 && scene < 700) return 4;
  if (scene >= 700) return 1;
  return -1;
}

// ---- contacts ---------------------------------------------------------------------------------

void MenuSMS::SortContacts() { std::sort(mContacts.begin(), mContacts.end(), PhoneContactLess()); }

// The label takes the person's scene at build time; someone who moves later keeps the old place
// name until the list is built again. Sorting comes last, so row numbers are settled before the
// page uses them.
void MenuSMS::BuildContactList() {
  mContacts.clear();
  if (const Character* hero = GetGameData().mHero) {
    for (int32_t uid : hero->mKnownNumbers) {
      // A number of a person who is gone is left out.
      const Character* person = PersonOf(uid, u"BuildContactList");
      if (!person) continue;
      mContacts.push_back({uid, person->mDisplayName + u" / " + SceneName(person->GetScene())});
    }
  }
  SortContacts();
  mContactScroll = 0;
}

// Lists the free texts with key "s" as answers, each with its row in g.mSmsTexts for SendAnswer.
// With no contact chosen, or the hero himself chosen, the list stays empty; callers set
// mSelectedContact to -1 first when they want that.
void MenuSMS::BuildAnswerList() {
  cGameData& g = GetGameData();
  if (Flag("first line  = oma sertificat")) GetStory().RemoveFlag("first line  = oma sertificat");
  mEntries.clear();
  const int32_t heroUid = g.mHero ? g.mHero->GetUid() : -1;
  if (mSelectedContact == -1 || mSelectedContact == heroUid) return;
  for (size_t j = 0; j < g.mSmsTexts.size(); ++j) {
    const SmsTextRecord& row = g.mSmsTexts[j];
    if (row.mKey == u"s" && row.mId == kFreeText) mEntries.push_back({0, int32_t(j), kFreeText, u"", row.mText});
  }
}

// Turns the chosen answer into its g.mSmsTexts row through mEntries, so it must run while mEntries
// still holds the answers. An invalid choice or a missing contact ends it early. The contact
// learns the hero's number even when the row test below sends nothing.
void MenuSMS::SendAnswer() {
  cGameData& g = GetGameData();
  if (mSelectedAnswer < 0 || mSelectedContact < 0) return;
  Character* contact = PersonOf(mSelectedContact, u"SendAnswer");
  if (!contact) return;
  mShownContact = contact->GetUid();
  if (size_t(mSelectedAnswer) >= mEntries.size()) return;
  const size_t row = size_t(mEntries[size_t(mSelectedAnswer)].index);
  if (row < g.mSmsTexts.size() && g.mSmsTexts[row].mId == kFreeText) contact->SendSmsFromMenu();
  // The contact now knows the hero's number (once).
  if (const Character* hero = g.mHero) {
    auto& known = contact->mKnownNumbers;
    if (std::find(known.begin(), known.end(), hero->GetUid()) == known.end()) known.push_back(hero->GetUid());
  }
}

void MenuSMS::DrawContactsScreen() {
  cGameData& g = GetGameData();
  if (!mListsBuilt) {
    mListsBuilt = 1;
    BuildContactList();
    // Reset before BuildAnswerList, which then only empties mEntries; messages left there from
    // page 0 would otherwise be drawn as answers.
    mSelectedContact = -1;
    mContactScroll = 0;
    BuildAnswerList();
    mSelectedAnswer = -1;
    mAnswerScroll = 0;
    return;
  }
  DrawTabTitle(GuiText(66));

  // Answers to the chosen contact: three rows; a click sends one and shows
  // the messages.
  const int32_t answers = int32_t(mEntries.size());
  for (int32_t k = mAnswerScroll; k < std::min(mAnswerScroll + kAnswerRows, answers); ++k) {
    const int32_t r = k - mAnswerScroll;
    const std::u16string& full = mEntries[size_t(k)].text;
    const std::u16string text = ShortenToWidth(full, 400);
    const bool over = OverAnswerRow(r);
    mPage.Draw(over || k == mSelectedAnswer ? kRowOver : kRow, mX + kListX, mY + kAnswerY + kRowStep * r, 0, 0, 255,
               255, 255, 255);
    DrawShaded(text, mX + 98, mY + kAnswerY + kRowStep * r, Shade(55), kWhite);
    if (!over) continue;
    if (TextWidth(gFont13, full) > 400) SetTooltip(full, 0);
    if (g.mLeftClick) {
      g.ClearClicks();
      mSelectedAnswer = k;
      SendAnswer();
      // With the flag cleared, the message page builds its list again when it is next drawn.
      mListsBuilt = 0;
      g.mSmsPage = 0;
      BuildMessageList();
      // BuildMessageList has refilled mEntries, so the reference to the answer text and the loop
      // bounds no longer hold.
      return;
    }
  }

  const int32_t count = int32_t(mContacts.size());
  if (count == 0) DrawShaded(GuiText(204), mX + 98, mY + 276, Shade(55), kWhite);
  bool rowHovered = false;
  // Both bounds are fixed before the loop because the wheel changes mContactScroll inside it; the
  // new position shows from the next frame.
  const int32_t end = std::min(mContactScroll + kContactRows, count);
  const int32_t first = mContactScroll;
  for (int32_t j = first; j < end; ++j) {
    const int32_t r = j - first;
    const PhoneContact contact = mContacts[size_t(j)];
    const int32_t rowY = mY + 274 + kRowStep * r;
    if (OverListRow(r)) {
      rowHovered = true;
      mPage.Draw(kRowOver, mX + kListX, rowY, 0, 0, 255, 255, 255, 255);
      DrawShaded(contact.label, mX + 98, mY + 276 + kRowStep * r, Shade(55), kWhite);
      mShownContact = contact.uid;
      DrawContactTravelLine();
      if (!g.mSmsOpen) return;  // travelled
      // A click the travel line did not take chooses the contact: its
      // answers appear below the list.
      if (g.mLeftClick) {
        g.ClearClicks();
        mSelectedContact = contact.uid;
        BuildAnswerList();
        mSelectedAnswer = -1;
        mAnswerScroll = 0;
      }
      // The wheel works while a contact row is pointed at and moves one row at a time, keeping the
      // chosen contact. With 7 contacts it stops at scroll 2, where the last five rows fill the
      // list.
      if (g.mWheelDown) {
        g.mWheelDown = 0;
        if (end < count) ++mContactScroll;
      }
      if (g.mWheelUp) {
        g.mWheelUp = 0;
        if (mContactScroll > 0) --mContactScroll;
      }
    } else {
      mPage.Draw(contact.uid == mSelectedContact ? kRowOver : kRow, mX + kListX, rowY, 0, 0, 255, 255, 255, 255);
      DrawShaded(contact.label, mX + 98, mY + 276 + kRowStep * r, Shade(55), kWhite);
    }
  }

  // Scroll arrows: five rows a step; scrolling forgets the chosen contact.
  auto resetChoice = [this] {
    // BuildAnswerList reads the selection, so it is cleared first and the answer rows vanish with
    // it.
    mSelectedContact = -1;
    BuildAnswerList();
    mSelectedAnswer = -1;
    mAnswerScroll = 0;
  };
  if (mContactScroll > 0) {
    const bool over = IsMouseInRect(mX + kListX, mY + kListY, mX + 488, mY + 271);
    mPage.Draw(over ? u"arrow_up_over.png" : u"arrow_up.png", mX + 108, mY + kListY, 0, 0, 255, 255, 255, 255);
    if (over && g.mLeftClick) {
      g.ClearClicks();
      resetChoice();
      // Stops at the top: from scroll 3, which the wheel can reach, the arrow goes to 0 and not to
      // -2.
      mContactScroll = std::max(mContactScroll - kContactRows, 0);
    }
  }
  // Shown while contacts remain below the fifth row. The arrow may go further than the wheel: with
  // 7 contacts it leads from 0 to 5, where two rows are left.
  if (std::min(mContactScroll + kContactRows, count) < count) {
    const bool over = IsMouseInRect(mX + kListX, mY + 419, mX + 488, mY + 445);
    mPage.Draw(over ? u"arrow_down_over.png" : u"arrow_down.png", mX + 108, mY + 419, 0, 0, 255, 255, 255, 255);
    if (over && g.mLeftClick) {
      g.ClearClicks();
      resetChoice();
      if (mContactScroll + kContactRows < count) mContactScroll += kContactRows;
    }
  }

  // A pointed row has already drawn its own person's portrait. With none pointed at, the chosen
  // contact takes that place again, for the teleporter map's contact mark as well.
  if (!rowHovered && mSelectedContact != -1) {
    mShownContact = mSelectedContact;
    if (const Character* chosen = ShownContact()) DrawPortrait(chosen->mModelName + u".png", mX + 80, mY + 80);
  }
  UpdateTooltipTimer();
}

// ---- GPS --------------------------------------------------------------------------------------

void MenuSMS::LoadGpsData() {
  cFileManager& files = GetFileManager();
  iFile* file = files.OpenFile(kGpsFile);
  // If the file cannot be opened, a grid loaded earlier stays in use.
  if (!file) return;
  const uint8_t* data = GetFileData(file);
  const size_t size = file->GetSize();
  // Copied before the file is closed, so the grid does not depend on the file's buffer. A null
  // buffer gives an empty grid, which has no districts.
  mGpsData.assign(data, data + (data ? size : 0));
  files.CloseFile(file);
}

// Takes a point relative to the map's corner and reads its byte from the grid, stored row by row.
// Code 68 gives scene 101; a point outside the map or a code not in kDistricts gives 0, which
// callers take as no district.
int32_t MenuSMS::DistrictSceneAt(int32_t dx, int32_t dy) const {
  if (dx < 0 || dy < 0 || dx >= kGpsWidth || dy >= kGpsHeight) return 0;
  const size_t index = size_t(dy) * size_t(kGpsWidth) + size_t(dx);
  // A grid shorter than the map has no district where it ends.
  if (index >= mGpsData.size()) return 0;
  for (const District& d : kDistricts)
    if (d.code == mGpsData[index]) return d.scene;
  return 0;
}

// Scene 158 is known from the start; the others need their story flag, such as "second time on
// level 149". The flag's text must match exactly.
bool MenuSMS::IsKnown(int32_t scene) {
  return scene == 158 || GetStory().FlagPresent("second time on level " + std::to_string(scene));
}

bool MenuSMS::IsDistrictScene(int32_t scene) {
  return std::any_of(kDistricts.begin(), kDistricts.end(), [scene](const District& d) { return d.scene == scene; });
}

void MenuSMS::DrawGpsScreen() {
  if (GetGameData().mPhoneMode == 1) DrawTeleporterMap();
  else DrawRegionMap();
}

// The offsets are built in: a call with (left + 60, top + 185) puts the name at the map's left
// edge, 205 pixels below its top.
void MenuSMS::DrawSceneName(int32_t scene, int32_t x, int32_t y) {
  const std::u16string name = SceneName(scene);
  gRenderer2D->SetColor(kBlack);
  gRenderer2D->DrawFontText(gFont13, x - 59, y + 21, name.c_str(), TextAlign::Left);
  gRenderer2D->SetColor(kYellow);
  gRenderer2D->DrawFontText(gFont13, x - 60, y + 20, name.c_str(), TextAlign::Left);
}

void MenuSMS::DrawRegionMap() {
  cGameData& g = GetGameData();
  const int32_t left = mX + 25 + kGpsX, top = mY + 40 + kGpsY;
  DrawTabTitle(GuiText(210));
  mPage.Draw(u"gps.png", left, top, 0, 0, 255, 255, 255, 255);
  mPage.Draw(u"gps_map.png", left, top, 0, 0, 255, 255, 255, 255);
  mPage.Draw(u"gps_rahmen.png", left - 2, top - 2, 0, 0, 255, 255, 255, 255);
  // Worked out once before the loop, so a trip started at one point does not change which point is
  // marked as the hero's own. A hero in no region (-1) gets no mark.
  const int32_t own = GetRegionOfScene(HeroScene());
  for (size_t i = 0; i < kRegions.size(); ++i) {
    const Region& region = kRegions[i];
    const int32_t px = mX + region.x, py = mY + region.y;
    mPage.Draw(u"gps_point1.png", px, py, 0, 0, 255, 255, 255, 255);
    if (IsMouseInRect(px, py, px + 8, py + 8)) {
      std::u16string label;
      // The hero's own region gets no label and no trip.
      if (int32_t(i) != own) {
        label = GuiText(63) + u" -> " + GuiText(region.name);
        if (g.mLeftClick && g.mHero) {
          g.ClearClicks();
          g.mHero->SetScene(region.arrival);
          g.mJumpRequested = 1;
          g.mMapOpen = 0;
          g.mHero->SetPosition(0, 0);
          g.mSmsOpen = 0;
          g.mTeleported = 1;  // no travel picture for the trip
        }
      }
      gRenderer2D->SetColor(kBlack);
      gRenderer2D->DrawFontText(gFont13, mX + 174, mY + 466, label.c_str(), TextAlign::Left);
      gRenderer2D->SetColor(kYellow);
      gRenderer2D->DrawFontText(gFont13, mX + 173, mY + 465, label.c_str(), TextAlign::Left);
    } else {
      ResetTooltipFrame();
    }
    if (int32_t(i) == own) mPage.Draw(u"gps_point2.png", px, py, 0, 0, 250, 250, 250, 255);
  }
  UpdateTooltipTimer();
}

void MenuSMS::DrawTeleporterMap() {
  cGameData& g = GetGameData();
  const int32_t left = mX + 25 + kGpsX, top = mY + 40 + kGpsY;
  DrawTabTitle(GuiText(68));
  mPage.Draw(u"gps.png", left, top, 0, 0, 255, 255, 255, 255);
  mPage.Draw(u"gps_rahmen.png", left - 2, top - 2, 0, 0, 255, 255, 255, 255);
  const int32_t heroScene = HeroScene();
  // Outside the scenes this map covers, the empty map with its frame is all that is shown.
  if (heroScene >= 200 || heroScene == 151) return;
  const bool teleporter = Flag("teleporter");

  // All known districts are drawn in a pass of their own, before the points, so that no district
  // picture covers a point.
  for (const SceneNameRecord& row : g.mSceneNames) {
    const int32_t s = row.mScene;
    if (s >= 200 || s == 151 || !IsKnown(s)) continue;
    for (const District& d : kDistricts)
      if (d.scene == s) mPage.Draw(d.picture, left, top, 0, 0, 255, 255, 255, 255);
  }

  // Toggles the blinking marks each time the timer passes 1.0. It runs only while this map is
  // drawn.
  if (mBlinkTimer.TimeSinceStart() > 1.0) {
    mBlinkTimer.Restart();
    mBlinkOn = !mBlinkOn;
  }
  const Character* contact = ShownContact();
  int32_t hovered = -1;
  for (const SceneNameRecord& row : g.mSceneNames) {
    const int32_t s = row.mScene;
    // Districts are picked by area further down, so they get no point here. The first two values
    // of a row are the point's offset from the map's corner, and a second value of 0 means the
    // scene has none.
    if (s >= 200 || s == 151 || IsDistrictScene(s) || row.mValues[1] == 0 || !IsKnown(s)) continue;
    const int32_t px = left + row.mValues[0], py = top + row.mValues[1];
    if (IsMouseInRect(px, py, px + 11, py + 11)) {
      mPage.Draw(u"gps_point1.png", px, py, 0, 0, 255, 255, 255, 255);
      hovered = s;
      if (teleporter && heroScene != s && g.mLeftClick) {
        g.ClearClicks();
        TeleportTo(s);
      }
    } else {
      mPage.Draw(u"gps_point1.png", px, py, 0, 0, 200, 200, 200, 255);
    }
    // The contact's mark is drawn after the hero's and so lies on top when both are in the same
    // scene.
    if (mBlinkOn) {
      if (s == heroScene) mPage.Draw(u"gps_point2.png", px, py, 0, 0, 200, 200, 200, 255);
      if (contact && s == contact->GetScene()) mPage.Draw(u"gps_point3.png", px, py, 0, 0, 200, 200, 200, 255);
    }
  }

  auto teleportHint = [this] {
    const std::u16string hint = GuiText(197);
    gRenderer2D->SetColor(kBlack);
    gRenderer2D->DrawFontText(gFont13, mX + 173, mY + 486, hint.c_str(), TextAlign::Left);
    gRenderer2D->SetColor(kWhite);
    gRenderer2D->DrawFontText(gFont13, mX + 173, mY + 485, hint.c_str(), TextAlign::Left);
  };
  if (hovered != -1) {
    DrawSceneName(hovered, left + 60, top + 185);
    if (teleporter && heroScene != hovered) teleportHint();
    // A point takes precedence over the district beneath it, whose name and trip are skipped.
    return;
  }
  if (!IsMouseInRect(left, top, left + kGpsWidth, top + kGpsHeight)) return;
  // The grid counts from the map's corner, so that corner is taken off the mouse position.
  const int32_t d = DistrictSceneAt(gMouse->GetX() - left, gMouse->GetY() - top);
  if (d == 0 || !IsKnown(d)) return;
  DrawSceneName(d, left + 60, top + 180);
  if (teleporter && heroScene != d) {
    if (g.mLeftClick) {
      g.mLeftClick = 0;
      TeleportTo(d);
    }
    teleportHint();
  }
}

}  // namespace Scene
