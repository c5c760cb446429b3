/*
 * Owns the menus, one per slot, and runs them for a frame. The open flags in cGameData are the
 * input: Render brings each menu into line with its flag through Show, updates the lower menus,
 * draws tooltips, then updates the help and system menus on top. The order tables fix who is drawn
 * over whom and who sees a click first. CreateAll fills the slots and DestroyAll empties them;
 * empty slots are skipped, so Render copes with both states.
 */
#include "gui/menu_set.h"

#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/menus/menu_avi.h"
#include "gui/menus/menu_box.h"
#include "gui/menus/menu_change.h"
#include "gui/menus/menu_choiceperson.h"
#include "gui/menus/menu_context.h"
#include "gui/menus/menu_debug.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_events.h"
#include "gui/menus/menu_f1.h"
#include "gui/menus/menu_file_dialog.h"
#include "gui/menus/menu_help.h"
#include "gui/menus/menu_inventory.h"
#include "gui/menus/menu_key.h"
#include "gui/menus/menu_laboratory.h"
#include "gui/menus/menu_lappy.h"
#include "gui/menus/menu_log.h"
#include "gui/menus/menu_main.h"
#include "gui/menus/menu_map.h"
#include "gui/menus/menu_mp3.h"
#include "gui/menus/menu_options.h"
#include "gui/menus/menu_planet.h"
#include "gui/menus/menu_post.h"
#include "gui/menus/menu_puzzle.h"
#include "gui/menus/menu_shop.h"
#include "gui/menus/menu_sms.h"
#include "gui/menus/menu_speech.h"
#include "gui/menus/menu_study.h"
#include "gui/menus/menu_submenu.h"
#include "gui/menus/menu_sure.h"
#include "gui/menus/menu_test.h"
#include "gui/menus/menu_time.h"

using S = cMenuSet::Slot;

// A new slot must be added here and to kCreateOrder. Too few entries still compile: the missing
// elements take the slot value 0, and the new menu would not be opened.
const std::array<S, cMenuSet::kSlotCount> cMenuSet::kShowOrder = {
    kF1,   kDebug, kLappy,  kEvents, kSubmenu, kContext, kSpeech, kDialog,        kLog,  kInventory, kChange,
    kBox,  kTime,  kShop,   kAvi,    kLaboratory, kPost, kSure,   kTest,          kPuzzle, kPlanet,  kMp3,
    kSMS,  kStudy, kKey,    kMap,    kChoiceperson, kHelp, kMain, kFileDialog,    kOptions};

// Later entries draw over earlier ones, while earlier ones get the first chance to take a click.
// kHelp and the slots of kTopOrder are left out because Render updates them afterwards.
const std::array<S, 25> cMenuSet::kLowerOrder = {
    kSubmenu, kLappy, kDebug, kShop,  kAvi,   kLaboratory, kChange, kBox,  kStudy, kMap,    kLog, kContext, kSpeech,
    kInventory, kTime, kEvents, kPost, kTest, kPuzzle,     kPlanet, kMp3,  kKey,   kSMS,    kDialog, kF1};

// Render draws no tooltip for a slot that is missing here. kFileDialog is updated after this pass,
// so a tooltip it has pending dates from its previous update.
const std::array<S, 23> cMenuSet::kTooltipOrder = {
    kSubmenu, kShop, kMap,   kLaboratory, kChange, kLappy, kLog, kContext, kSpeech,     kDialog, kBox,  kPost,
    kTest,    kPuzzle, kPlanet, kMp3,     kKey,    kStudy, kInventory, kFileDialog, kEvents, kTime, kSMS};

// Updated after the tooltips, so these menus cover them; kSure comes last and lies over the other
// four.
const std::array<S, 5> cMenuSet::kTopOrder = {kOptions, kChoiceperson, kMain, kFileDialog, kSure};

const std::array<S, cMenuSet::kSlotCount> cMenuSet::kCreateOrder = {
    kF1,   kDebug,  kLappy, kPost,   kKey,     kTest,    kPuzzle, kPlanet, kMp3,   kEvents, kSubmenu,
    kLog,  kContext, kSpeech, kFileDialog, kHelp, kInventory, kMain, kOptions, kChoiceperson, kShop, kAvi,
    kLaboratory, kChange, kBox, kDialog, kTime, kSure, kSMS, kMap, kStudy};

// Returns a pointer to the flag member, not its value, so that Render can read and CreateAll can
// clear through the same table. Without a default label, compilers can warn when a new slot lacks
// a case.
uint8_t cGameData::*cMenuSet::OpenFlag(Slot slot) {
  switch (slot) {
    case kFileDialog: return &cGameData::mFileDialogOpen;
    case kOptions: return &cGameData::mOptionsOpen;
    case kChoiceperson: return &cGameData::mPersonChoiceOpen;
    case kSpeech: return &cGameData::mSpeechOpen;
    case kDebug: return &cGameData::mDebugOpen;
    case kMp3: return &cGameData::mMp3Open;
    case kHelp: return &cGameData::mHelpOpen;
    case kLappy: return &cGameData::mLappyOpen;
    case kLog: return &cGameData::mLogOpen;
    case kSMS: return &cGameData::mSmsOpen;
    case kDialog: return &cGameData::mDialogOpen;
    case kSubmenu: return &cGameData::mSubmenuOpen;
    case kStudy: return &cGameData::mStudyOpen;
    case kMap: return &cGameData::mMapOpen;
    case kPost: return &cGameData::mPostOpen;
    case kTest: return &cGameData::mTestOpen;
    case kPuzzle: return &cGameData::mPuzzleOpen;
    case kPlanet: return &cGameData::mPlanetOpen;
    case kKey: return &cGameData::mKeyOpen;
    case kEvents: return &cGameData::mEventsOpen;
    case kInventory: return &cGameData::mInventoryOpen;
    case kMain: return &cGameData::mMainOpen;
    case kShop: return &cGameData::mShopOpen;
    case kAvi: return &cGameData::mAviOpen;
    case kLaboratory: return &cGameData::mLaboratoryOpen;
    case kChange: return &cGameData::mChangeOpen;
    case kBox: return &cGameData::mBoxOpen;
    case kTime: return &cGameData::mTimeOpen;
    case kSure: return &cGameData::mSureOpen;
    // These slots have no flag to follow: Render takes the null pointer to mean that the menu
    // stays open.
    case kContext:
    case kF1:
    case kSlotCount: break;
  }
  return nullptr;
}

namespace {

std::unique_ptr<Scene::MenuPrototype> MakeMenu(S slot) {
  using namespace Scene;
  switch (slot) {
    case S::kFileDialog: return std::make_unique<MenuFileDialog>();
    case S::kOptions: return std::make_unique<MenuOptions>();
    case S::kChoiceperson: return std::make_unique<MenuChoiceperson>();
    case S::kContext: return std::make_unique<MenuContext>();
    case S::kSpeech: return std::make_unique<MenuSpeech>();
    case S::kDebug: return std::make_unique<MenuDebug>();
    case S::kMp3: return std::make_unique<MenuMp3>();
    case S::kHelp: return std::make_unique<MenuHelp>();
    case S::kLappy: return std::make_unique<MenuLappy>();
    case S::kLog: return std::make_unique<MenuLog>();
    case S::kSMS: return std::make_unique<MenuSMS>();
    case S::kDialog: return std::make_unique<MenuDialog>();
    case S::kSubmenu: return std::make_unique<MenuSubmenu>();
    case S::kF1: return std::make_unique<MenuF1>();
    case S::kStudy: return std::make_unique<MenuStudy>();
    case S::kMap: return std::make_unique<MenuMap>();
    case S::kPost: return std::make_unique<MenuPost>();
    case S::kTest: return std::make_unique<MenuTest>();
    case S::kPuzzle: return std::make_unique<MenuPuzzle>();
    case S::kPlanet: return std::make_unique<MenuPlanet>();
    case S::kKey: return std::make_unique<MenuKey>();
    case S::kEvents: return std::make_unique<MenuEvents>();
    case S::kInventory: return std::make_unique<MenuInventory>();
    case S::kMain: return std::make_unique<MenuMain>();
    case S::kShop: return std::make_unique<MenuShop>();
    case S::kAvi: return std::make_unique<MenuAvi>();
    case S::kLaboratory: return std::make_unique<MenuLaboratory>();
    case S::kChange: return std::make_unique<MenuChange>();
    case S::kBox: return std::make_unique<MenuBox>();
    case S::kTime: return std::make_unique<MenuTime>();
    case S::kSure: return std::make_unique<MenuSure>();
    case S::kSlotCount: break;
  }
  return nullptr;
}

}  // namespace

void cMenuSet::CreateAll() {
  for (S slot : kCreateOrder) {
    mSlots[size_t(slot)] = MakeMenu(slot);
    // The debug menu is set up at creation although it stays closed.
    if (slot == kDebug) mSlots[size_t(slot)]->Init();
  }
  cGameData& game = GetGameData();
  for (int32_t i = 0; i < kSlotCount; ++i) {
    const S slot = S(i);
    // The flags of these two slots keep the value they had before creation.
    if (slot == kHelp || slot == kMap) continue;
    if (uint8_t cGameData::*flag = OpenFlag(slot)) game.*flag = 0;
  }
  // OpenFlag gives null for kF1 and kContext, so the loop did not reach these two flags.
  game.mF1Open = 0;
  game.mContextOpen = 0;
  // Must follow the loop, which has just cleared these three. The menus themselves open at the
  // next Render.
  game.mEventsOpen = 1;
  game.mSubmenuOpen = 1;
  game.mTimeOpen = 1;
}

void cMenuSet::SetMapScroller(Scene::cMapScroller* scroller) { Scene::MenuPrototype::SetMapScroller(scroller); }

void cMenuSet::DestroyAll() {
  // The slots are left null, so CreateAll can fill them again.
  for (auto& menu : mSlots) menu.reset();
}

bool cMenuSet::Visible(Slot slot) const {
  const Scene::MenuPrototype* menu = Get(slot);
  // A closed menu counts as visible until its fade-out ends, so it is still updated for those
  // frames.
  return menu && menu->IsVisible();
}

void cMenuSet::UpdateIfVisible(Slot slot) {
  if (Visible(slot)) Get(slot)->Update();
}

void cMenuSet::UpdateAlways(Slot slot) {
  // Runs at alpha 0 too, unlike UpdateIfVisible.
  if (Scene::MenuPrototype* menu = Get(slot)) menu->Update();
}

void cMenuSet::Render() {
  cGameData& game = GetGameData();
  const Story& story = GetStory();
  // Without "menu_render" only the debug menu runs.
  if (!story.FlagPresent("menu_render")) {
    if (Scene::MenuPrototype* debug = Get(kDebug)) {
      debug->Show(game.mDebugOpen != 0);
      if (debug->IsVisible()) debug->Update();
    }
    // The other menus are neither opened, closed nor updated on this path, so their fade levels
    // stand still until the flag is back.
    return;
  }
  for (S slot : kShowOrder) {
    Scene::MenuPrototype* menu = Get(slot);
    if (!menu) continue;
    uint8_t cGameData::*flag = OpenFlag(slot);
    // Show acts only on a change, so it can be called each frame. The flags are read before the
    // updates below, so one that a menu changes in its Update takes effect in the next Render.
    menu->Show(flag ? game.*flag != 0 : true);
  }
  // A system menu over the game keeps the click from the menus below it,
  // unless a conversation runs.
  uint8_t savedClick = 0;
  // With the main menu open and mLeftClick 1, savedClick becomes 1, the lower menus find no click,
  // and it is put back before kTopOrder runs. During a dialogue the lower menus get the click and
  // savedClick stays 0, so the system menus get none. The open flags are tested, not visibility,
  // so a system menu that is fading out no longer holds clicks back.
  if (!game.mDialogOpen &&
      (game.mMainOpen || game.mOptionsOpen || game.mPersonChoiceOpen || game.mFileDialogOpen || game.mSureOpen)) {
    savedClick = game.mLeftClick;
    game.ClearClicks();
  }
  for (S slot : kLowerOrder) {
    if (slot == kSubmenu) {
      // Skipping Update halts the submenu's fade as well as its drawing, so it returns at the
      // level it had.
      if (!game.mFileDialogOpen && !story.FlagPresent("monch")) UpdateIfVisible(slot);
    } else if (slot == kTime || slot == kEvents) {
      UpdateAlways(slot);
    } else {
      UpdateIfVisible(slot);
    }
  }
  // A separate pass, so that no lower menu paints over the tooltip of another.
  for (S slot : kTooltipOrder) {
    if (Visible(slot)) Get(slot)->DrawTooltip();
  }
  UpdateAlways(kHelp);
  // Only a click saved above reaches the system menus.
  if (Visible(kMain) || Visible(kOptions) || Visible(kChoiceperson) || Visible(kSure) || Visible(kF1) ||
      Visible(kFileDialog)) {
    game.mLeftClick = savedClick;
    if (!savedClick) game.ClearClicks();
  }
  for (S slot : kTopOrder) UpdateIfVisible(slot);
}

cMenuSet& GetMenuSet() {
  // Built on the first call, with empty slots until CreateAll runs, and destroyed at program exit;
  // DestroyAll frees the menus before that.
  static cMenuSet set;
  return set;
}
