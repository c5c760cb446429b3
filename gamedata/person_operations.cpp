// The game data's operations on persons: the hero's first conversation, the
// per-minute end of tasks and talks, the day reset, the notice of a removed
// story flag, item tests by name and the person side of the SMS list.
#include <algorithm>

#include "app/files/log.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

// Calls fn for every registered person, uid 1 up to the highest.
template <class Fn>
void ForEachPerson(Fn&& fn) {
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int u = 1; u <= registry.GetHighestUid(); ++u)
    if (Character* c = registry.GetCharacter(u)) fn(*c);
}

// The laptop's person log gains a line for each talk the hero begins: when
// and where (day/month, time, the scene's name).
void LogMeeting(const cGameData& game, int32_t uid) {
  const cGameClock& clock = GetGameClock();
  std::u16string where = game.GetSceneName(game.GetCurrentScene());
  if (where.empty()) where = txt::FormatW(u"%03d", game.GetCurrentScene());
  GetPersonIdList().push_back({uid, txt::FormatW(u"%02d/%02d %02d:%02d  %s", clock.GetDay(), clock.GetMonth(),
                                                 clock.GetHour(), clock.GetMinute(), where.c_str())});
}

}  // namespace

bool cGameData::HandleFirstSpeech(int32_t uid) {
  Character* p = GetCharacterRegistry().GetCharacter(uid);
  if (!p || !mHero) {
    GetLog().Warning(u"HandleFirstSpeech: no person %d or no hero", uid);
    return false;
  }
  Story& story = GetStory();
  if (uid == 12 && story.FlagPresent("DOCTOR")) {
    p->Wait(5);
    return false;
  }
  if (p->mCurrentPlan.mPriority >= 9 && p->mCurrentPlan.mAction != "idle") return false;
  if (!p->FirstSpeech(uid) || p->mProfession == "d") {
    p->ClearPlan();
    p->Wait(5);
    return false;
  }
  mHero->SetLastSpeechTime(uid, "first");
  LogMeeting(*this, uid);
  mSpeechKey.clear();
  mTalkPartner = p;
  mExamPartner = p;
  mHero->DoSaveSMS();
  story.SetFlag("first speech person");
  mHero->ClearPlan();
  p->CallScriptEvent("on_speech");
  story.RemoveFlag("first speech person");
  mDialogOpen = 1;
  ResetModes();
  mSpeechStart = 1;
  mSpeechDone = 0;
  mSpeechPartnerUid = uid;
  ResetModes();
  mSpeechOpen = 1;
  p->StartTalkWithPartner();
  // The hero has stopped to talk: the line brings back nothing of his walk up
  // to the person, whose end, met again once the box closes, would greet him
  // a second time over the answer choice.
  mHero->ForgetStoppedMotion();
  // The person's opening line is the link its "on_speech" gave; a display
  // name is no link, so it stands only when the script gave none.
  mHero->ShowSpeechText(mSpeechKey.size() >= 2 ? txt::Utf8ToUtf16(mSpeechKey) : p->mDisplayName);
  return true;
}

void cGameData::SelectCharacterByName(std::u16string_view name) {
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int u = 1; u <= registry.GetHighestUid(); ++u) {
    Character* c = registry.GetCharacter(u);
    if (c && c != mHero && c->mModelName == name) {
      mTalkPartner = c;
      return;
    }
  }
}

void cGameData::UpdateTalkFlags() {
  ForEachPerson([this](Character& p) {
    if (!p.mActivePerson || mDialogOpen) return;
    if (p.IsHero() && p.mCurrentPlan.mPriority < 5) return;
    if (p.mScene != p.mCurrentPlan.mScene) return;
    p.SetTaskActive(p.GetCountDown() - 1);
    if (p.GetCountDown() > 0) return;
    if ((mSpeechOpen || mContextOpen) && mTalkPartner == &p) {
      p.BeginTalkFlag();
      return;
    }
    p.SetTaskActive(0);
    p.CompleteCurrentPlan();
    p.CallScriptEvent("on_idle");
  });
}

void cGameData::NotifyFlagRemoved(const std::string& flag) {
  ForEachPerson([&](Character& p) {
    if (!p.IsHero()) p.OnStoryFlagRemoved(flag);
  });
}

void cGameData::ResetCharactersForDay() {
  ForEachPerson([](Character& p) {
    p.Stop();
    p.ClearPath();
    p.ClearPlan();
    p.SetIdle();
  });
}

namespace {

// The first person with the name: the display name, else the model name (the
// place tables name persons by model name).
const Character* FindPersonByName(std::u16string_view name) {
  const Character* byModel = nullptr;
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int u = 1; u <= registry.GetHighestUid(); ++u) {
    const Character* c = registry.GetCharacter(u);
    if (!c) continue;
    if (c->mDisplayName == name) return c;
    if (!byModel && c->mModelName == name) byModel = c;
  }
  return byModel;
}

}  // namespace

bool cGameData::PersonHasItem(std::u16string_view name, int32_t item) const {
  const Character* c = FindPersonByName(name);
  return c && c->GetInventory().CountItem(item) != 0;
}

bool cGameData::CanUseVipPlace(const std::string& person, const std::string& place, int32_t x, int32_t y) {
  const Story& story = GetStory();
  return CanUseVipPlace(
      person, place, x, y, [&](const std::string& flag) { return story.FlagPresent(flag); },
      [this](const std::string& name, int32_t item) { return PersonHasItem(ToWide(name), item); });
}

void cGameData::SetSmsRead(int32_t id) {
  MarkSmsRead(id);
  if (!mHero) return;
  std::vector<SmsRecord>& list = mHero->mSmsList;
  auto it = std::find_if(list.begin(), list.end(), [id](const SmsRecord& r) { return r.mMessageId == id; });
  if (it != list.end()) list.erase(it);
}

bool cGameData::DeliverDueSms() {
  if (!mHero) return false;
  const int32_t id = TakeDueSms(mHero->mScene);
  if (id < 0) return false;
  // The hero receives the message from itself (the list's messages name no sender).
  mHero->SendSMS(id, mHero->mUid);
  GetLog().Write(u"SMS %d delivered to the hero", id);
  return true;
}
