// What a person remembers of its talks (topic, last time and count per
// partner) and the automatic talk of two persons who meet on neighbouring
// cells.
#include <algorithm>

#include "app/files/log.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/random.h"
#include "scene/game_clock.h"
#include "scene/map.h"

namespace {

constexpr const char* kTalkTopic = "xx";
constexpr float kBystanderDistance = 4.0f;

// Guards the index into mSpeeches. 0 passes, although registered uids start at 1.
bool ValidPartner(int uid) { return uid >= 0 && uid < Character::kSpeechPartners; }

}  // namespace

// Keeps one record per partner and topic: a repeated topic gets a new time and a higher count, a
// new one is appended. The length of a partner's list is therefore its number of different topics,
// which FirstSpeech reads.
void Character::SetLastSpeechTime(int uid, const std::string& topic) {
  if (!ValidPartner(uid)) {
    GetLog().Warning(u"Character %d: SetLastSpeechTime for partner %d out of range", mUid, uid);
    return;
  }
  const double now = GetGameClock().GetMinuteStamp();
  std::vector<SpeechRecord>& list = mSpeeches[static_cast<size_t>(uid)];
  for (SpeechRecord& r : list) {
    if (r.mTopic == topic) {
      r.mTime = now;
      ++r.mCount;
      return;
    }
  }
  list.push_back(SpeechRecord{topic, now, 1});
}

// Game minutes since the last talk on the topic, fraction dropped. 9999 stands for "no such talk",
// so a test for "long enough ago" passes without a special case.
int Character::IntervalLastSpeech(int uid, const std::string& topic) const {
  if (!ValidPartner(uid)) return 9999;
  const double now = GetGameClock().GetMinuteStamp();
  for (const SpeechRecord& r : mSpeeches[static_cast<size_t>(uid)]) {
    if (r.mTopic != topic) continue;
    if (mUid == 129 && topic == "news") GetLog().Write(u"curtime = %9.0f lt = %9.0f", now, r.mTime);
    return static_cast<int>(now - r.mTime);
  }
  return 9999;
}

int Character::CounterLastSpeech(int uid, const std::string& topic) const {
  if (!ValidPartner(uid)) return 0;
  for (const SpeechRecord& r : mSpeeches[static_cast<size_t>(uid)])
    if (r.mTopic == topic) return r.mCount;
  return 0;
}

// Looks into the hero's memory, not this person's. It counts topics rather than talks, so several
// talks on a single topic still give true.
bool Character::FirstSpeech(int uid) const {
  const Character* hero = GetGameData().mHero;
  if (!hero || !ValidPartner(uid)) return false;
  return hero->mSpeeches[static_cast<size_t>(uid)].size() < 2;
}

void Character::SetLastSpeechWork() { mLastSpeechWork = GetGameClock().GetMinuteStamp(); }

// For the model name "anna" the flag is "anna_talk". BreakPlan raises "on_idle", so the script may
// already react before FindPlanForFlag is called.
void Character::BeginTalkFlag() {
  const std::string flag = GetModelNameNarrow() + "_talk";
  Story& story = GetStory();
  if (!story.FlagPresent(flag)) story.SetFlag(flag);
  ActivatePlanForFlag(flag);
  BreakPlan();
  FindPlanForFlag(flag);
}

void Character::BeginTalkWith(Character& partner) {
  cGameData& game = GetGameData();
  game.mSpeechOpen = 1;
  game.mContextOpen = 0;
  // Runs before mTalkPartner is set, so the "on_idle" event it raises comes before HandleIdle's
  // guard can hold this person as the new partner.
  partner.BeginTalkFlag();
  game.mDialogPerson = partner.mUid;
  game.mTalkPartner = &partner;
  game.mSpeechPartnerUid = partner.mUid;
}

void Character::StartTalkWithPartner() {
  Stop();
  const Character* partner = GetGameData().mTalkPartner;
  // Without a talk partner the person's own name makes the flag.
  const std::string flag = (partner ? partner : this)->GetModelNameNarrow() + "_talk";
  Story& story = GetStory();
  if (!story.FlagPresent(flag)) story.SetFlag(flag);
  ActivatePlanForFlag(flag);
}

namespace {

// A person that may talk now: not the hero, talks at all, stands, and is not
// busy with a talk, a once-plan or an important plan.
bool MayTalk(const Character& c) {
  if (c.IsHero() || c.mProperties[1] == "-" || c.mStateType != 0) return false;
  const PlanRecord& p = c.mCurrentPlan;
  return p.mAction != "talk" && p.mOnce != "*" && p.mPriority <= 4;
}

}  // namespace

// Searches the nine cells around the person, its own included, and takes the first occupant who
// may talk and is not too recent a partner. Both then stop, face each other and remember the talk.
// True means that a talk has begun.
bool Character::UpdateTalk() {
  cGameData& game = GetGameData();
  if (game.IsInterfaceLocked() || !MayTalk(*this) || mGoingToEndStation) return false;
  if (!mLevel) return false;
  cCharacterRegistry& registry = GetCharacterRegistry();
  const int cx = static_cast<int>(mX), cy = static_cast<int>(mY);
  Character* partner = nullptr;
  for (int x = cx - 1; x <= cx + 1 && !partner; ++x) {
    for (int y = cy - 1; y <= cy + 1 && !partner; ++y) {
      const Scene::MapTile* cell = mLevel->GetCell(x, y);
      if (!cell) continue;
      for (uint16_t id : cell->mOccupants) {
        if (id == 0 || id == mUid) continue;
        Character* other = registry.GetCharacter(id);
        if (!other || !MayTalk(*other)) continue;
        // The wait is drawn anew at each check, from 50 to 79 minutes. After 60 minutes a draw of
        // 0 to 10 lets the talk begin, and a higher one puts it off.
        if (IntervalLastSpeech(id, kTalkTopic) < 50 + plat::Rand() % 30) continue;
        partner = other;
        break;
      }
    }
  }
  if (!partner) return false;
  Stop();
  TurnToward(static_cast<int>(partner->GetX()), static_cast<int>(partner->GetY()));
  BeginTalkFlag();
  SetLastSpeechTime(partner->mUid, kTalkTopic);
  partner->Stop();
  partner->TurnToward(cx, cy);
  partner->BeginTalkFlag();
  partner->SetLastSpeechTime(mUid, kTalkTopic);
  // Those standing near hear it too (only in the talker's scene).
  for (int u = 1; u <= registry.GetHighestUid(); ++u) {
    Character* other = registry.GetCharacter(u);
    if (!other || other == this || other == partner || other->mProperties[1] == "-") continue;
    if (other->mScene != mScene) continue;
    if (GetDistance(mX, mY, other->GetX(), other->GetY()) >= kBystanderDistance) continue;
    // The record is written on both sides, so neither the bystander nor this person soon picks the
    // other for an automatic talk. The partner's own records with bystanders stay as they are.
    other->SetLastSpeechTime(mUid, kTalkTopic);
    SetLastSpeechTime(u, kTalkTopic);
  }
  return true;
}
