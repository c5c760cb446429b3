// Script functions of "Map" about the hero and the other persons: start
// places and arrivals, scene jumps, where persons stand, vip places a person
// uses, and the hero's items, money and partners. A uid that names no person
// gives a neutral result and one warning naming the function.
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/files/log.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"
#include "scene/map.h"

namespace Scene {

namespace {

int Cell(float v) { return static_cast<int>(v); }

// The registered person, or null with a warning naming the function.
Character* PersonOf(int uid, const char16_t* function) {
  Character* c = GetCharacterRegistry().GetCharacter(uid);
  if (!c) GetLog().Warning(u"Map:%s: no person with uid %d", function, uid);
  return c;
}

Character* Hero(const char16_t* function) {
  Character* hero = GetGameData().mHero;
  if (!hero) GetLog().Warning(u"Map:%s: there is no hero", function);
  return hero;
}

bool IsBenchKind(const std::string& kind) { return kind == "s" || kind == "u" || kind == "p"; }

// The edges belong to the rectangle, and the cell of the point counts even if it lies outside. A
// place spanning 4 to 6 both ways with its point at 7.5, 5.0 also holds cell 7, 5.
bool PlaceHoldsCell(const VipPlaceRecord& place, int x, int y) {
  return (place.mLeft <= x && x <= place.mRight && place.mTop <= y && y <= place.mBottom) ||
         (Cell(place.mPointX) == x && Cell(place.mPointY) == y);
}

// The person stands on the point of a vip place of its own scene whose kind
// matches; it then faces the place's way.
bool OnPlaceOfKind(int uid, const char16_t* function, bool (*kind)(const std::string&)) {
  Character* c = PersonOf(uid, function);
  if (!c) return false;
  for (const VipPlaceRecord& place : GetGameData().mVipPlaces) {
    if (place.mScene != c->mScene || !kind(place.mKind)) continue;
    // Only the cell of the point counts here, not the rectangle as in PlaceHoldsCell. Standing
    // elsewhere on the place is not enough.
    if (Cell(place.mPointX) != Cell(c->GetX()) || Cell(place.mPointY) != Cell(c->GetY())) continue;
    // A script that merely asks also turns the person, so the question has a side effect when the
    // answer is true.
    c->QuickDirection(place.mDirection);
    return true;
  }
  return false;
}

// Puts the person down around the other hero and into that hero's scene.
void PlaceBesideOtherHero(Character& c, const Character& other) {
  // The area reaches 2 units to each side: with the other hero at 10, 20 it runs from 8, 18 to 12,
  // 22. Only the position is set here; both callers assign the scene themselves.
  c.SetstartPlace(other.GetX() - 2.0f, other.GetY() - 2.0f, other.GetX() + 2.0f, other.GetY() + 2.0f);
}

}  // namespace

// ---- start places and arrivals ------------------------------------------------------------------

void cMap::FindStartPlace(int uid, int scene) {
  Character* c = PersonOf(uid, u"FindStartPlace");
  if (!c) return;
  cGameData& game = GetGameData();
  // For persons 129 and 130 an active other hero outranks the table, and the scene asked for is
  // then replaced by that hero's scene. Scene 136 is exempt and goes through the table.
  if ((uid == 129 || uid == 130) && scene != 136 && game.mOtherHeroActive && game.mOtherHero) {
    PlaceBesideOtherHero(*c, *game.mOtherHero);
    c->mNextScene = c->mScene = game.mOtherHero->mScene;
    return;
  }
  // Remembers the first row with uid 0 as a fallback. The loop still runs on, because a row for
  // this very uid wins even if it comes later in the table.
  const ScenePlaceRecord* anybody = nullptr;
  for (const ScenePlaceRecord& row : game.mScenePlaces) {
    if (row.mScene != scene) continue;
    if (row.mUid == uid) {
      c->SetstartPlace(row.mX1, row.mY1, row.mX2, row.mY2);
      return;
    }
    if (row.mUid == 0 && !anybody) anybody = &row;
  }
  if (!anybody) {
    GetLog().Write(u">>>>>>>>>>>>>>>>>>>>>>> scene %d NOT FOUND START PLACE", scene);
    return;
  }
  // A person that already has a position, both coordinates above 0, keeps it as the first corner.
  // At 5, 7 with a row of 10, 10, 20, 20 the area becomes 5, 7, 20, 20.
  if (c->GetX() > 0.0f && c->GetY() > 0.0f) c->SetstartPlace(c->GetX(), c->GetY(), anybody->mX2, anybody->mY2);
  else c->SetstartPlace(anybody->mX1, anybody->mY1, anybody->mX2, anybody->mY2);
}

// True means the person has been put down, or is a hero standing at exactly 0, 0, who is left
// there. False means there was no arrival to handle, no matching row or no such person.
bool cMap::FromAnotherLocation(int uid) {
  Character* p = PersonOf(uid, u"FromAnotherLocation");
  if (!p) return false;
  cGameData& game = GetGameData();
  if (p->IsHero()) {
    if (game.mOtherHeroActive && game.mOtherHero && game.mOtherHero->mScene != 136) {
      PlaceBesideOtherHero(*p, *game.mOtherHero);
      // Clearing the flag makes this meeting happen once; later calls go on to the ordinary
      // arrival.
      game.mOtherHeroActive = 0;
      // The scene being left must be saved before mScene takes over the other hero's scene below.
      p->mLastScene = p->mScene;
      p->Stop();
      p->mFadeLevel = 0;
      p->mScene = game.mOtherHero->mScene;
      return true;
    }
    if (p->GetX() == 0.0f && p->GetY() == 0.0f) return true;
  }
  // Equal scenes mean no change since the last placing. An active other hero lets the search go on
  // regardless.
  if (p->mLastScene == p->mScene && !game.mOtherHeroActive) return false;
  for (const JumpPlaceRecord& row : game.mJumpPlaces) {
    // A row fits only for the exact pair of scene left and scene entered, so the way back needs a
    // row of its own.
    if (row.mSceneLeft != p->mLastScene || row.mSceneEntered != p->mScene) continue;
    // Both corners are the same for the hero, who thus gets an exact point, while other persons
    // get an area.
    if (p->IsHero()) p->SetstartPlace(float(row.mHeroX), float(row.mHeroY), float(row.mHeroX), float(row.mHeroY));
    else p->SetstartPlace(float(row.mX1), float(row.mY1), float(row.mX2), float(row.mY2));
    // Marks the arrival as handled: the next call finds both scenes equal and, with no other hero
    // active, stops early.
    p->mLastScene = p->mScene;
    p->Stop();
    p->QuickDirection(row.mDirection);
    // Someone arriving in a scene that is not shown starts the transit timer; in the shown scene
    // the fade level is set to 0 instead.
    if (p->mScene != game.GetCurrentScene()) p->mTimers[Character::kTransitTimer].Restart();
    else p->mFadeLevel = 0;
    return true;
  }
  // Without a jump row, the first start place of the scene is taken whatever its uid, unlike in
  // FindStartPlace. The person is neither stopped nor turned.
  for (const ScenePlaceRecord& row : game.mScenePlaces) {
    if (row.mScene != p->mScene) continue;
    p->SetstartPlace(row.mX1, row.mY1, row.mX2, row.mY2);
    p->mLastScene = p->mScene;
    return true;
  }
  return false;
}

// The jump request is raised even when there is no hero to move.
void cMap::JumpToScene(int scene) {
  if (Character* hero = Hero(u"JumpToScene")) hero->SetScene(scene);
  GetGameData().mJumpRequested = 1;
}

void cMap::JumpToNobelScene(int scene) {
  GetGameData().mJumpRequested = 1;
  if (Character* hero = Hero(u"JumpToNobelScene")) hero->SetScene(scene);
}

// Being in the scene is not enough; the person's current plan must belong to the same scene.
bool cMap::NPC_In_Scene(int uid, int scene) {
  const Character* c = PersonOf(uid, u"NPC_In_Scene");
  return c && c->mScene == scene && c->mCurrentPlan.mScene == scene;
}

// Walks all uids from 1 to the highest and skips gaps. It asks the registry directly, since
// PersonOf would log a warning for each gap.
bool cMap::IsCharacterAt(int x, int y) const {
  cCharacterRegistry& registry = GetCharacterRegistry();
  const int scene = GetGameData().GetCurrentScene();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    const Character* c = registry.GetCharacter(uid);
    if (c && c->mScene == scene && Cell(c->GetX()) == x && Cell(c->GetY()) == y) return true;
  }
  return false;
}

// ---- where persons stand --------------------------------------------------------------------------------

bool cMap::Bench(int uid) { return OnPlaceOfKind(uid, u"Bench", IsBenchKind); }

bool cMap::Bett(int uid) {
  return OnPlaceOfKind(uid, u"Bett", [](const std::string& kind) { return kind == "r"; });
}

bool cMap::Place(int uid, int x, int y) {
  const Character* c = PersonOf(uid, u"Place");
  return c && Cell(c->GetX()) == x && Cell(c->GetY()) == y;
}

// The area is a square, not a circle, with its edges included: x 10 and r 2 accept cells 8 to 12.
// The scene is not compared.
bool cMap::InRadius(int uid, int x, int y, int r) {
  const Character* c = PersonOf(uid, u"InRadius");
  if (!c) return false;
  const int cx = Cell(c->GetX()), cy = Cell(c->GetY());
  return x - r <= cx && cx <= x + r && y - r <= cy && cy <= y + r;
}

// Compares the float positions rather than cells, within 8 units on each axis. For x 10 a person
// at 18.0 is near and one at 18.5 is not.
bool cMap::ThisPersonIsNear(int uid, int x, int y) {
  const Character* c = PersonOf(uid, u"ThisPersonIsNear");
  return c && c->mScene == mLevelNumber && std::fabs(c->GetX() - float(x)) <= 8.0f &&
         std::fabs(c->GetY() - float(y)) <= 8.0f;
}

// Returns the number of the first "k" place under the hero whose item the hero carries. 0 stands
// for none, which is why rows with number 0 are skipped.
int cMap::PlaceNeedItem() {
  const Character* hero = Hero(u"PlaceNeedItem");
  if (!hero) return 0;
  const cGameData& game = GetGameData();
  const int x = Cell(hero->GetX()), y = Cell(hero->GetY());
  for (const VipPlaceRecord& place : game.mVipPlaces) {
    if (place.mScene != game.GetCurrentScene() || place.mKind != "k" || place.mNumber == 0) continue;
    if (!(place.mLeft <= x && x <= place.mRight && place.mTop <= y && y <= place.mBottom)) continue;
    if (hero->GetInventory().CountItem(place.mNumber) > 0) return place.mNumber;
  }
  return 0;
}

// On success mWalkTarget holds the point of the place, not the cell asked about. "w" places come
// in a second pass, so a place of the other kinds on the same cell wins over them.
bool cMap::FindVipPlaceAt(int x, int y) {
  cGameData& game = GetGameData();
  // Reset first, so that a refusal from an earlier call cannot linger.
  game.mRefusedPlace = 0;
  static constexpr const char* kFirstPass[] = {"m", "a", "z", "s", "u", "p", "l", "y"};
  for (const VipPlaceRecord& place : game.mVipPlaces) {
    if (place.mScene != game.GetCurrentScene() || !PlaceHoldsCell(place, x, y)) continue;
    for (const char* kind : kFirstPass) {
      if (place.mKind != kind) continue;
      game.mWalkTarget = {place.mPointX, place.mPointY};
      return true;
    }
  }
  const std::string sex = game.mHero ? game.mHero->mSex : std::string();
  for (const VipPlaceRecord& place : game.mVipPlaces) {
    if (place.mScene != game.GetCurrentScene() || place.mKind != "w" || !PlaceHoldsCell(place, x, y)) continue;
    // The tables use different letters: a hero with sex "f" matches places whose user is "w".
    const char* wanted = sex == "m" ? "m" : sex == "f" ? "w" : nullptr;
    // With no hero or an unknown sex only places for everybody, marked "-", remain. This also
    // keeps the null pointer out of the comparison below.
    if (place.mUser != "-" && !wanted) continue;
    if (place.mUser == "-" || place.mUser == wanted) {
      game.mWalkTarget = {place.mPointX, place.mPointY};
      return true;
    }
    // The first "w" place that does not admit the hero ends the search, so a later one on the same
    // cell is not tried. The flag lets the caller tell a refusal from finding nothing.
    game.mRefusedPlace = 1;
    return false;
  }
  return false;
}

// ---- the hero ----------------------------------------------------------------------------------------

int cMap::UidProtagonist() {
  // 0 without a hero: scripts ask this to find out whether there is one.
  const Character* hero = GetGameData().mHero;
  return hero ? hero->mUid : 0;
}

std::string cMap::ProtagonistSex() {
  const Character* hero = Hero(u"ProtagonistSex");
  return hero ? hero->mSex : std::string();
}

int cMap::ProtagonistX() {
  const Character* hero = Hero(u"ProtagonistX");
  return hero ? Cell(hero->GetX()) : 0;
}

int cMap::ProtagonistY() {
  const Character* hero = Hero(u"ProtagonistY");
  return hero ? Cell(hero->GetY()) : 0;
}

int cMap::ProtagonistGetMoney() {
  const Character* hero = Hero(u"ProtagonistGetMoney");
  return hero ? hero->GetInventory().GetMoney() : 0;
}

// Negative amounts are stored as 0, so -50 leaves the hero with no money.
void cMap::ProtagonistSetMoney(int amount) {
  if (Character* hero = Hero(u"ProtagonistSetMoney")) hero->GetInventory().SetMoney(amount < 0 ? 0 : amount);
}

bool cMap::ProtagonistHasItem(int item) {
  const Character* hero = Hero(u"ProtagonistHasItem");
  return hero && hero->GetInventory().CountItem(item) > 0;
}

int cMap::ProtagonistCountItem(int item) {
  const Character* hero = Hero(u"ProtagonistCountItem");
  return hero ? hero->GetInventory().CountItem(item) : 0;
}

bool cMap::ProtagonistHasItemInSlot() { return ItemInSlot() != 0; }

// A selection of 0 or below counts as an empty slot and gives 0.
int cMap::ItemInSlot() {
  const Character* hero = Hero(u"ItemInSlot");
  const int selected = hero ? hero->GetInventory().GetSelected() : 0;
  return selected > 0 ? selected : 0;
}

// Item 0 is ruled out because ItemInSlot answers 0 for an empty slot, which would otherwise count
// as a match.
bool cMap::ProtagonistHasInSlot(int item) { return ItemInSlot() == item && item != 0; }

// The item number passed by the script is ignored; the answer concerns the selected item.
bool cMap::ItemIsFixed(int) {
  const Character* hero = Hero(u"ItemIsFixed");
  return hero && hero->GetInventory().GetSelectedFixedValue() == 1;
}

// True while the hero is not walking.
bool cMap::ProtagonistWait() {
  const Character* hero = Hero(u"ProtagonistWait");
  return hero && !hero->IsWalking();
}

int cMap::ProtagonistGetAnimation() {
  const Character* hero = Hero(u"ProtagonistGetAnimation");
  return hero ? hero->GetAnimationState() : 0;
}

std::string cMap::ProtagonGetCostum() {
  const Character* hero = Hero(u"ProtagonGetCostum");
  return hero ? hero->mCostume : std::string();
}

float cMap::ProtagonistGetProperty(int index) {
  const Character* hero = Hero(u"ProtagonistGetProperty");
  return hero ? hero->GetProperty(index) : 0.0f;
}

// The plan is not touched directly: a stop action goes into the hero's action queue, to take
// effect when that action is handled.
void cMap::ProtagonistBreakPlan() {
  Character* hero = Hero(u"ProtagonistBreakPlan");
  if (!hero) return;
  ActionRecord stop;
  stop.mType = kActionStopPlan;
  stop.mMoveMode = kMoveAtOnce;
  hero->GetActions().Push(stop);
}

// The order counts: the plans for the flag are activated and the running plan is broken off before
// a plan for the flag is searched for.
void cMap::ProtagonistActivatePlanForFlag(std::string flag) {
  Character* hero = Hero(u"ProtagonistActivatePlanForFlag");
  if (!hero) return;
  hero->ActivatePlanForFlag(flag);
  hero->BreakPlan();
  hero->FindPlanForFlag(flag);
}

bool cMap::ProtagonistHasLector(std::string lecture) {
  const Character* hero = Hero(u"ProtagonistHasLector");
  if (!hero) return false;
  for (const PlanRecord& plan : hero->mPlans)
    if (plan.mAction == "study" && plan.mTextKey == lecture) return true;
  return false;
}

int cMap::LectionProcent(int index) {
  const Character* hero = Hero(u"LectionProcent");
  if (!hero) return 0;
  // Guards the array access: a negative index would turn into a huge one in the cast to size_t.
  if (index < 0 || index >= Character::kKnowledge) {
    GetLog().Warning(u"Map:LectionProcent: lection %d is out of range", index);
    return 0;
  }
  return hero->mKnowledge[static_cast<size_t>(index)];
}

// Both partners stay as they were if no examiner is found, unlike in SetAsPartner.
void cMap::SetPartnerForExamen(int science) {
  cGameData& game = GetGameData();
  const int examiner = game.GetStudyByScience(science);
  if (examiner < 1) {
    GetLog().Error(u"examenator for examen %d not found", science);
    return;
  }
  Character* c = PersonOf(examiner, u"SetPartnerForExamen");
  if (!c) return;
  game.mTalkPartner = c;
  game.mExamPartner = c;
}

// ---- other persons --------------------------------------------------------------------------------------

int cMap::GetXPerson(int uid) {
  const Character* c = PersonOf(uid, u"GetXPerson");
  return c ? Cell(c->GetX()) : 0;
}

int cMap::GetYPerson(int uid) {
  const Character* c = PersonOf(uid, u"GetYPerson");
  return c ? Cell(c->GetY()) : 0;
}

int cMap::GetScenePerson(int uid) {
  const Character* c = PersonOf(uid, u"GetScenePerson");
  return c ? c->mScene : 0;
}

// A negative uid gives 0 without the warning that GetScenePerson would log.
int cMap::PersonScene(int uid) { return uid < 0 ? 0 : GetScenePerson(uid); }

bool cMap::PersonInMoving(int uid) {
  if (uid < 0) return false;
  const Character* c = PersonOf(uid, u"PersonInMoving");
  return c && c->IsWalking();
}

bool cMap::PersonActive(int uid) {
  const Character* c = PersonOf(uid, u"PersonActive");
  return c && c->mActivePerson;
}

void cMap::QuickActivePerson(int uid, int value) {
  if (Character* c = PersonOf(uid, u"QuickActivePerson")) c->mActivePerson = value != 0;
}

// Uses the registry directly, so an unknown uid is passed over without a warning; MoveTo and
// GiveItem do the same.
void cMap::ClearPlan(int uid) {
  if (Character* c = GetCharacterRegistry().GetCharacter(uid)) c->ClearPlan();
}

void cMap::MoveTo(int uid, const std::string& mode, float x, float y) {
  Character* c = GetCharacterRegistry().GetCharacter(uid);
  if (!c) return;
  // Clearing comes first so that it acts on the old plan and not on the move given next.
  c->ClearPlan();
  c->MoveTo(mode, x, y);
}

void cMap::GiveItem(int uid, int item) {
  if (uid < 0) return;
  if (Character* c = GetCharacterRegistry().GetCharacter(uid)) c->GiveItem(item);
}

void cMap::PutInSlot(int uid, int item) {
  if (uid < 0) return;
  Character* c = PersonOf(uid, u"PutInSlot");
  if (!c) return;
  c->GetInventory().SelectItem(item);
  // Follows the selection, so that the update already finds the new item selected.
  c->UpdateAnimation();
}

// The index picks a slot in mCharacterNames and is checked before use. The name is limited to 31
// UTF-16 units; shorter ones are taken whole.
void cMap::CharacterName(int uid, int index) {
  if (uid < 0 || index < 0 || index >= cGameData::kPersonSlots) return;
  Character* c = PersonOf(uid, u"CharacterName");
  if (!c) return;
  c->SetDisplayName(std::u16string_view(GetGameData().mCharacterNames[static_cast<size_t>(index)]).substr(0, 31));
}

std::string cMap::NamePartner() {
  const Character* partner = GetGameData().mTalkPartner;
  if (!partner) return {};
  // At most 255 bytes, cut before a character, never inside one.
  std::string name = txt::Utf16ToUtf8(partner->mDisplayName);
  if (name.size() > 255) {
    // If a two-byte character fills bytes 254 and 255, byte 255 is a continuation byte, so the end
    // moves back to 254 and the whole character is dropped.
    size_t end = 255;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    name.resize(end);
  }
  return name;
}

// An unknown uid sets both partners to null, so a failed call also ends the former partnership.
void cMap::SetAsPartner(int uid) {
  Character* c = PersonOf(uid, u"SetAsPartner");
  GetGameData().mTalkPartner = c;
  GetGameData().mExamPartner = c;
}

void cMap::ClearPartner() { GetGameData().ClearTalkCharacter(); }
void cMap::SetDialogPerson(int uid) { GetGameData().mDialogPerson = uid; }
int cMap::GetDialogPerson() { return GetGameData().mDialogPerson; }
int cMap::ItemByDialog() { return GetGameData().mGivenItem; }
int cMap::TakedItem() { return GetGameData().mTakenItem; }
int cMap::UsedItem() { return GetGameData().mUsedItem; }
int cMap::MixedItem() { return GetGameData().mMixedItem; }

// Numbers outside 1 to 299 never reach the table. They give 0, as does a number without a
// prototype, so 0 does not prove that the item exists.
int cMap::GetItemPrice(int item) {
  if (item < 1 || item > 299) return 0;
  const ItemPrototype* prototype = GetPrototypeTable().GetItem(item);
  return prototype ? prototype->mValue : 0;
}

}  // namespace Scene
