// What a person's script makes the person do or tells about it: speech lines,
// music and story flags queued in order, costumes, the items it holds or hands
// over, the active flag, the interface lock, and the use flags of the cell it
// stands on.
#include <algorithm>

#include "app/files/log.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/text/text.h"
#include "scene/map.h"

namespace {

constexpr int kHeavyItem = 4;
constexpr size_t kMaxSpeechKey = 255;

// An action acting in place, taken once.
ActionRecord InPlace(int type) {
  ActionRecord a;
  a.mType = type;
  a.mMoveMode = kMoveAtOnce;
  a.mRepeat = 1;
  return a;
}

}  // namespace

// ---- speech ----------------------------------------------------------------------------------

void Character::Speak(const std::string& text) {
  // The key changes at once, while the action waits its turn in the queue.
  GetGameData().mSpeechKey = text;
  ActionRecord a = InPlace(kActionSpeak);
  a.mName = text;
  mActions->Push(a);
}

// Bypasses the action queue: the line opens during this call. With a partner whose model name is
// "anna", "*_hello" becomes the key "anna/hello"; text without the star is used as the key
// unchanged.
void Character::QuickSpeech(const std::string& text) {
  cGameData& game = GetGameData();
  if (!text.empty() && text[0] == '*') {
    // "*" + one separator + a sample name: the sample of the person the
    // hero talks with.
    if (!game.mTalkPartner) {
      GetLog().Warning(u"Character %d: QuickSpeech(\"%hs\") without a dialog person", mUid, text.c_str());
      return;
    }
    std::string key = game.mTalkPartner->GetModelNameNarrow();
    // The limit applies to the model name alone; the slash and sample name are added after the
    // cut.
    if (key.size() > kMaxSpeechKey) key.resize(kMaxSpeechKey);
    // The length test keeps substr from throwing on a lone "*"; such a text gives the name and
    // slash with nothing behind them.
    game.mSpeechKey = key + "/" + (text.size() > 2 ? text.substr(2) : std::string());
  } else {
    game.mSpeechKey = text;
  }
  OpenSpeechLine();
}

// Expects the key in mSpeechKey, since that key is also the text shown. QuickSpeech therefore sets
// it before calling this.
void Character::OpenSpeechLine() {
  cGameData& game = GetGameData();
  game.mDialogOpen = 1;
  game.ResetModes();
  game.MuteAudio(true);
  game.mSpeechStart = 1;
  game.mSpeechDone = 0;
  game.mSpeechPending = 0;
  ShowSpeechText(txt::Utf8ToUtf16(game.mSpeechKey));
}

void Character::ShowSpeechText(const std::u16string& text) {
  cGameData& game = GetGameData();
  game.mDialogText = text;
  game.mInventoryOpen = 0;
  game.CloseBoxMenu();  // the open box's items go back to it
  // The person returns to the saved animation state and previous motion mode, so both must have
  // been stored before the line is shown.
  mAnimationState = mSavedAnimationState;
  mMotionMode = mPreviousMotionMode;
}

// ---- music and story flags, in queue order ------------------------------------------------------

void Character::StartMusic(const std::string& name) {
  ActionRecord a = InPlace(kActionMusic);
  a.mName = name;
  mActions->Push(a);
}

void Character::SetStoryFlag(const std::string& flag) {
  ActionRecord a = InPlace(kActionSetFlag);
  a.mName = flag;
  mActions->Push(a);
}

void Character::RemoveStoryFlag(const std::string& flag) {
  ActionRecord a = InPlace(kActionRemoveFlag);
  a.mName = flag;
  mActions->Push(a);
}

// ---- costumes ------------------------------------------------------------------------------------

void Character::SetCostum(const std::string& costume) {
  // Changes only the person; the "_in_mantia" story flag is left to the caller. WearCostume,
  // TakeOffMantia and Exercise each keep the two in step.
  mCostume = costume;
  mPreviousClipName.clear();
}

bool Character::HasCostum(const std::string& costume) const {
  // The clamp keeps the end of the search inside the costume array even if the stored count is
  // negative or above kCostumes. Entries past the count are ignored.
  const auto end = mCostumes.begin() + std::clamp(mCostumeCount, 0, kCostumes);
  return std::find(mCostumes.begin(), end, costume) != end;
}

// The flag carries the model name, so each model has its own. Any name other than "mantia" removes
// the flag, but only the three names tested below change the costume: an unknown name clears the
// flag and leaves the costume as it was.
void Character::WearCostume(const std::string& costume) {
  const std::string flag = GetModelNameNarrow() + "_in_mantia";
  if (costume == "mantia")
    GetStory().SetFlag(flag);
  else
    GetStory().RemoveFlag(flag);
  if (costume == "mantia" || costume == "normal" || costume == "bikini") SetCostum(costume);
}

// Works on the hero, whichever person it is called on. Wearing the current costume again brings
// the story flag back in line with it; nothing happens when that costume is not among those the
// hero has.
void Character::UpdateCostume() {
  Character* hero = GetGameData().mHero;
  if (!hero || !hero->HasCostum(hero->mCostume)) return;
  hero->WearCostume(hero->mCostume);
}

// ---- items ----------------------------------------------------------------------------------------

bool Character::HasItem(int item) const { return CountItem(item) > 0; }

// Item 0 means no item, so it counts as 0 without asking the inventory. HasItem and
// ProtagonHasItem inherit this.
int Character::CountItem(int item) const { return item == 0 ? 0 : mInventory->CountItem(item); }

bool Character::ProtagonHasItem(int item) const {
  const Character* hero = GetGameData().mHero;
  return hero && hero->HasItem(item);
}

// Holding the heavy item raises the limit from 11 to 21. With a count of 15 the answer is true
// without that item and false with it.
bool Character::Hard() const {
  const int count = mInventory->GetCount();
  return mInventory->CountItem(kHeavyItem) > 0 ? count >= 21 : count >= 11;
}

void Character::DeleteItemByHero(int item) {
  if (Character* hero = GetGameData().mHero) hero->mInventory->RemoveItem(item);
}

int Character::TakeItem() const { return GetGameData().mTakenItem; }

// Hands the item named in mGivenItem from the hero to mExamPartner and returns its number, or 0
// when nothing was handed over. The person it is called on serves only for the warning.
int Character::GiveObjectNpc() {
  cGameData& game = GetGameData();
  const int item = game.mGivenItem;
  if (item == 0) return 0;
  Character* hero = game.mHero;
  Character* receiver = game.mExamPartner;
  if (!hero || !receiver) {
    GetLog().Warning(u"Character %d: GiveObjectNpc(%d) without %hs", mUid, item,
                     hero ? "a dialog person" : "a hero");
    return 0;
  }
  receiver->mInventory->AddItem(item, 1);
  hero->mInventory->RemoveItem(item);
  // The hero's plan is cleared and the hero goes idle only after a completed handover; the early
  // returns leave both alone.
  hero->ClearPlan();
  hero->ResetToIdle();
  return item;
}

// ---- active flag, interface lock, poses and state ---------------------------------------------------

void Character::SetActivePerson(int value) {
  ActionRecord a = InPlace(kActionActivate);
  a.mValue = value;
  mActions->Push(a);
}

// Takes effect at once, where SetActivePerson queues the change. Only the value 1 activates and
// also resets the state type; any other value deactivates and leaves the state type alone.
void Character::QuickActivePerson(int value) {
  if (value == 1) {
    mActivePerson = true;
    mStateType = 0;
  } else {
    mActivePerson = false;
  }
}

void Character::LockInterface(int value) {
  // A person who is walking or running keeps the plan. This happens at the call, before the queued
  // lock has its turn.
  if (mAnimationState != kActionWalk && mAnimationState != kActionRun) ClearPlan();
  ActionRecord a = InPlace(kActionLockInterface);
  a.mArg = value;
  mActions->Push(a);
}

void Character::ExtraPlaces() { mActions->Push(InPlace(kActionExtraPlaces)); }

void Character::SetStateType(int type) {
  ActionRecord a = InPlace(kActionStateType);
  a.mArg = type;
  mActions->Push(a);
}

// ---- use flags of the cell -----------------------------------------------------------------------------

bool Character::RaiseLevelUseFlags() {
  if (!mLevel) return false;
  const Scene::MapTile* tile = mLevel->GetCell(static_cast<int>(GetX()), static_cast<int>(GetY()));
  if (!tile) return false;
  for (uint8_t index : tile->mLevelFlags) {
    // Both tests come before the index is used: kNoLevelFlag and above mark an empty slot, and the
    // level's own count bounds the arrays read below.
    if (index >= Scene::kNoLevelFlag || index >= mLevel->mLevelFlagCount) continue;
    if (mLevel->mLevelFlags[index].mKind != Scene::kFlagUse) continue;
    // The name is set before the call so that the script function can tell which flag it is called
    // for. With several use flags on the cell, the function runs once for each, in slot order.
    mLevel->mFlagName = mLevel->mLevelFlagNames[index];
    mLevel->CallScriptFunction("on_level_flag");
  }
  return true;
}
