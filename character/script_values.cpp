// What a person's script reads and sets of the person itself: identity and
// state, items and money, float properties, knowledge, timers, the mouse and
// the clock; the detector places, the hero's exercises, learning from a book
// and fast game time.
#include <algorithm>
#include <cmath>

#include "app/files/log.h"
#include "app/shell/cursor.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

constexpr int kDetectorItemA = 215;
constexpr int kDetectorItemB = 238;
constexpr int kDetectorSound = 28;
// The comparisons are strict, so a distance of exactly 3.0 is already out of range.
constexpr float kDetectorRange = 3.0f;
// Distances are capped here, so the beep interval never exceeds kBeepInterval.
constexpr float kDetectorFar = 8.0f;
constexpr double kBeepInterval = 0.8;
constexpr int kWeightTextRow = 60;
constexpr int kHulaHoopTextRow = 132;

// An index a script gives: inside 0 .. count - 1, or a warning naming the
// method and false.
bool InRange(int index, int count, const char16_t* method, int uid) {
  // For a count of 4, indices 0 to 3 pass and 4 is logged as out of range 0..3. Getters answer a
  // failed check with a zero or empty value, setters by changing nothing.
  if (index >= 0 && index < count) return true;
  GetLog().Warning(u"Character %d: %s index %d is out of range 0..%d", uid, method, index, count - 1);
  return false;
}

bool IsDetector(int item) { return item == kDetectorItemA || item == kDetectorItemB; }

// The detector row answers item `item` in `scene` now.
bool IsActiveTreasure(const TreasureRecord& row, int scene, int item) {
  const Story& story = GetStory();
  return row.mScene == scene && row.mItem == item && !story.FlagPresent(row.mFlagAbsent) &&
         story.FlagPresent(row.mFlagSet);
}

}  // namespace

// ---- identity and state ----------------------------------------------------------------------------

void Character::SetAbilities(int index, bool value) {
  if (!InRange(index, kAbilities, u"SetAbilities", mUid)) return;
  mAbilities[static_cast<size_t>(index)] = value;
}

// Tells a room by its light: day and night ambient colours are equal there. The mask drops the top
// byte, so 0xFF102030 and 0x00102030 count as the same colour.
bool Character::InternRoom() const {
  const cGameClock& clock = GetGameClock();
  return (clock.GetDayAmbient() & 0x00FFFFFFu) == (clock.GetNightAmbient() & 0x00FFFFFFu);
}

std::string Character::GetPrototypeText(int index) const {
  if (!InRange(index, 4, u"GetPrototypeText", mUid)) return {};
  return mProperties[static_cast<size_t>(index)];
}

// ---- items and money ----------------------------------------------------------------------------------

void Character::SetMoney(int money) { mInventory->SetMoney(money); }

// Reads the hero's money whichever person asks, and 0 without a hero, whereas SetMoney acts on
// this person's own inventory.
int Character::GetCash() const {
  const Character* hero = GetGameData().mHero;
  return hero ? hero->mInventory->GetMoney() : 0;
}

// Passes the number straight to the inventory, without the special case for item 0 that CountItem
// has.
int Character::ItemPresent(int item) const { return mInventory->CountItem(item); }

bool Character::GiveItem(int item) {
  if (item <= 0) {
    GetLog().Warning(u"Character %d: GiveItem of item %d", mUid, item);
    return false;
  }
  return mInventory->AddItem(item, 1);
}

void Character::QuickInSlot(int item) { mInventory->SelectItem(item); }

// Writes to the shared prototype, so the change holds for the item wherever it is, not just in
// this person's inventory. Loading the items again brings back the value from column 14.
void Character::ItemFixedInInventory(int item, int value) {
  if (ItemPrototype* p = GetPrototypeTable().GetItem(item)) {
    p->mValues[6] = value;
  } else {
    GetLog().Warning(u"Character::ItemFixedInInventory: no item %d", item);
  }
}

// Also changes the shared prototype. Only 1 sets the flag, while the loader takes any non-zero
// number in column 15 as set.
void Character::ItemInternetShop(int item, int flag) {
  if (ItemPrototype* p = GetPrototypeTable().GetItem(item)) {
    p->mFlag = flag == 1;
  } else {
    GetLog().Warning(u"Character::ItemInternetShop: no item %d", item);
  }
}

void Character::UseThisItem(int item) {
  const ItemPrototype* p = GetPrototypeTable().GetItem(item);
  if (!p) {
    GetLog().Warning(u"Character %d: UseThisItem of item %d", mUid, item);
    return;
  }
  // The item's three effect values (items.csv columns 11 to 13).
  const int e1 = p->mValues[3], e2 = p->mValues[4], e3 = p->mValues[5];
  // The first two effects are subtracted and the third is added. With property 2 at 30, an effect
  // of 10 leaves 20 and one of 40 ends at 0, because SetProperty applies the bounds. A negative
  // effect raises the first two properties.
  SetProperty(2, mFloatProperties[2] - static_cast<float>(e1));
  SetProperty(1, mFloatProperties[1] - static_cast<float>(e2));
  SetProperty(6, static_cast<float>(e3) + mFloatProperties[6]);
}

// ---- properties, knowledge and timers ---------------------------------------------------------------------

void Character::SetProperty(int index, float value) {
  if (!InRange(index, kProperties, u"SetProperty", mUid)) return;
  if (value < 0.0f || std::isnan(value)) value = 0.0f;
  const Story& story = GetStory();
  // Under these flags property 3 cannot fall below 1: a value of 0.4, or a negative one already
  // raised to 0, is stored as 1. The first flag covers every person, the second only the hero.
  if (index == 3 && value < 1.0f &&
      (story.FlagPresent("STOP_DOCTOR") || (IsHero() && story.FlagPresent("jump to prison")))) {
    value = 1.0f;
  }
  const float limit = mPropertyLimits[static_cast<size_t>(index)];
  if (value >= limit) value = limit;
  mFloatProperties[static_cast<size_t>(index)] = value;
}

float Character::GetProperty(int index) const {
  if (!InRange(index, kProperties, u"GetProperty", mUid)) return 0.0f;
  return mFloatProperties[static_cast<size_t>(index)];
}

void Character::SetTimerSpeed(int index, float speed) {
  if (!InRange(index, kSpeedParameters, u"SetTimerSpeed", mUid)) return;
  mTimerSpeeds[static_cast<size_t>(index)] = speed;
}

int Character::GetSpeedParameter(int index) const {
  if (!InRange(index, kSpeedParameters, u"GetSpeedParameter", mUid)) return 0;
  return mSpeedParameters[static_cast<size_t>(index)];
}

void Character::SetSpeedParameter(int index, int value) {
  if (!InRange(index, kSpeedParameters, u"SetSpeedParameter", mUid)) return;
  mSpeedParameters[static_cast<size_t>(index)] = value;
}

// An index without a timer gives 0.0, the same as a timer that has just been started, so the
// caller cannot tell the two apart.
double Character::GetTimerSeconds(int index) {
  nUtil::cTimer* timer = GetTimer(index);
  return timer ? timer->TimeSinceStart() : 0.0;
}

void Character::ClearTimer(int index) {
  if (nUtil::cTimer* timer = GetTimer(index)) timer->Restart();
}

// Lowers the hero's knowledge by `delta`, but only in subjects that are above 30 and have a plan
// with that science number.
void Character::ChangeKnowledge(int delta) {
  Character* hero = GetGameData().mHero;
  if (!hero) {
    GetLog().Warning(u"Character::ChangeKnowledge: there is no hero");
    return;
  }
  // Starts at 1 because 0 is the default mScience of a plan, so plans without a subject would
  // otherwise match.
  for (int lection = 1; lection < kKnowledge; ++lection) {
    int& value = hero->mKnowledge[static_cast<size_t>(lection)];
    if (value == 0) continue;
    const bool planned = std::any_of(hero->mPlans.begin(), hero->mPlans.end(),
                                     [&](const PlanRecord& p) { return p.mScience == lection; });
    if (!planned || value <= 30) continue;
    value -= delta;
    // Only a result below zero becomes 5: from 40, a delta of 50 gives -10 and so 5, while a delta
    // of 40 gives 0. A subject at 0 is skipped from then on.
    if (value < 0) value = 5;
  }
}

// Does nothing for anyone but the hero. Costume and story flag change together, since scripts can
// ask for either.
void Character::TakeOffMantia() {
  Character* hero = GetGameData().mHero;
  if (hero != this || mCostume != "mantia") return;
  SetCostum("normal");
  GetStory().RemoveFlag(GetModelNameNarrow() + "_in_mantia");
}

// ---- the mouse and the clock ------------------------------------------------------------------------------

double Character::GetTime() const { return GetGameClock().GetMinuteStamp(); }
float Character::MouseX() const { return GetCursor().GetX(); }
float Character::MouseY() const { return GetCursor().GetY(); }
// The cast cuts the fraction off, so 12.9 becomes 12.
int Character::MouseXI() const { return static_cast<int>(GetCursor().GetX()); }
int Character::MouseYI() const { return static_cast<int>(GetCursor().GetY()); }

// ---- detector places ------------------------------------------------------------------------------------------

void Character::UpdatePlaceAvailability() {
  const Character* hero = GetGameData().mHero;
  if (hero && hero->InternRoom()) return;
  const int item = mInventory->GetSelected();
  if (!IsDetector(item)) return;
  double interval = kBeepInterval;
  for (const TreasureRecord& row : GetGameData().mTreasures) {
    // The first active row decides and ends the loop, so later rows for the same scene and item
    // have no effect, even if nearer. Without an active row the interval stays at its full length.
    if (!IsActiveTreasure(row, mScene, item)) continue;
    const float d = std::min(kDetectorFar, GetDistance(float(row.mX), float(row.mY), GetX(), GetY()));
    if (d < kDetectorRange) {
      GetGameData().EnableVipPlace(row.mText);
    } else {
      GetGameData().DisableVipPlace(row.mText);
    }
    // The interval shrinks in proportion to the distance: at 2 cells it is 0.8 * 2 / 8 = 0.2, at 8
    // or more the full 0.8.
    interval = kBeepInterval * d / kDetectorFar;
    break;
  }
  nUtil::cTimer& timer = mTimers[kDetectorTimer];
  // The timer restarts only with a beep, so coming closer shortens the wait already running
  // instead of beginning a new one.
  if (timer.TimeSinceStart() > interval) {
    GetGameData().PlaySoundEffect(kDetectorSound);
    timer.Restart();
  }
}

// True when a detector is selected and some active row lies inside the given place, borders
// included, with the person within range of it. All rows are tried here, so a match need not be
// the row that sets the beep.
bool Character::CanUseActiveItemOn(int vipPlace) const {
  const int item = mInventory->GetSelected();
  if (!IsDetector(item)) return false;
  const cGameData& game = GetGameData();
  if (vipPlace < 0 || vipPlace >= static_cast<int>(game.mVipPlaces.size())) {
    GetLog().Warning(u"Character %d: CanUseActiveItemOn of vip place %d", mUid, vipPlace);
    return false;
  }
  const VipPlaceRecord& place = game.mVipPlaces[static_cast<size_t>(vipPlace)];
  for (const TreasureRecord& row : game.mTreasures) {
    if (!IsActiveTreasure(row, mScene, item)) continue;
    if (row.mX < place.mLeft || row.mX > place.mRight || row.mY < place.mTop || row.mY > place.mBottom) continue;
    if (GetDistance(float(row.mX), float(row.mY), GetX(), GetY()) < kDetectorRange) return true;
  }
  return false;
}

// ---- exercises, books and fast time ----------------------------------------------------------------------------

namespace {

// The steps both exercises share: the mantle comes off, the running plan is
// complete, the day's flag is set and the exercise plan bound to `planFlag`
// starts from now.
void Exercise(Character& c, int textRow, const char* dayFlag, const char* planFlag) {
  if (c.mCostume == "mantia") {
    c.SetCostum("normal");
    GetStory().RemoveFlag(c.GetModelNameNarrow() + "_in_mantia");
  }
  // The text is set before the running plan is completed, and the day's flag only after that, so
  // the completion still sees the story without this exercise's flag.
  GetGameData().mIdlePlanText = GuiText(textRow);
  c.CompleteCurrentPlan();
  GetStory().SetFlag(dayFlag);
  c.ActivatePlanForFlag(planFlag);
  c.StopPlan();
  c.FindPlanForFlag(planFlag);
}

}  // namespace

void Character::DoWeight() { Exercise(*this, kWeightTextRow, "hero_weight_day", "hero_weight_time"); }

// One flag serves both as the day's flag and as the one the plan is bound to, where DoWeight uses
// two. State type 2 ends with the exercise; other state types are kept.
void Character::DoHulaHoop() {
  Exercise(*this, kHulaHoopTextRow, "hero_hulahoop_time", "hero_hulahoop_time");
  if (mStateType == 2) mStateType = 0;
}

// Item 0 is a quiet no-op, while an unknown item is logged. The knowledge goes to the hero,
// whoever uses the book.
void Character::AddKnowledgeFromBook(int item) {
  if (item == 0) return;
  const ItemPrototype* p = GetPrototypeTable().GetItem(item);
  Character* hero = GetGameData().mHero;
  if (!p || !hero) {
    GetLog().Warning(u"Character::AddKnowledgeFromBook: no item %d or no hero", item);
    return;
  }
  // This is column 16 of the item's row. It comes from a data file, so it is checked before it is
  // used as an index.
  const int lection = p->mLastValue;
  if (!InRange(lection, kKnowledge, u"AddKnowledgeFromBook", mUid)) return;
  // Sets the full 100 whatever the value was, so reading the same book again adds nothing on top.
  hero->mKnowledge[static_cast<size_t>(lection)] = 100;
  GetLog().Write(u"add knowledge 100 for lection %d", lection);
}

// Only records the request: the length, the clock's present minute stamp, and then the flag, which
// goes up last so that both values are in place once it is set. A second call starts the period
// again from now.
void Character::SpeedTime(int minutes) {
  cGameData& game = GetGameData();
  game.mSpeedTimeLength = minutes;
  game.mSpeedTimeStart = GetGameClock().GetMinuteStamp();
  GetStory().SetFlag("SPEED TIME");
}
