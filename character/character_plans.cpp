// A person's day: the plan table read from data/new_plans, the choice of the
// plan for the game time or a story flag, starting a plan entry, binding plans
// to flags, the task test and the short idle plans, and the study seats.
#include <algorithm>
#include <string_view>

#include "app/files/csv_table.h"
#include "app/files/log.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

// Entry names are relative to the plan root, so the same string serves as the key inside the
// archive and, put after kPlanFolder, as a loose path. The folder must keep its closing slash
// because the two are simply joined.
constexpr const char16_t* kPlanArchive = u"data/new_plans.pkg";
constexpr const char* kPlanFolder = "data/new_plans/";

// Country folder of a region; "" for the regions without one (0 and 5).
const char* CountryOfRegion(int region) {
  // LoadPlans uses the returned word twice, as folder and as file name suffix, so each spelling
  // here has to match the data files exactly, "egypet" included.
  switch (region) {
    case 1: return "london";
    case 2: return "japan";
    case 3: return "germany";
    case 4: return "usa";
    case 6: return "egypet";
    case 7: return "mexico";
    default: return "";
  }
}

int Now() { return GetGameClock().GetDayMinute(); }
// The clamp keeps the weekday in 1..7, the slots of mDays that ReadColumns fills, so the result
// can index that array directly.
int Weekday() { return std::clamp(GetGameClock().GetWeekday(), 1, 7); }

bool IsToday(const PlanRecord& p) { return p.mDays[static_cast<size_t>(Weekday())] == 1; }
// A row whose four time fields are all zero counts as having no window. Other methods rely on
// this: zeroing the fields puts a row to rest, and RetimeFromNow brings it back.
bool IsTimed(const PlanRecord& p) {
  return p.mStartHour != 0 || p.mStartMinute != 0 || p.mEndHour != 0 || p.mEndMinute != 0;
}
int StartOf(const PlanRecord& p) { return p.mStartHour * 60 + p.mStartMinute; }
int EndOf(const PlanRecord& p) { return p.mEndHour * 60 + p.mEndMinute; }
// The start minute belongs to the window and the end minute does not: 8:00 to 9:30 holds from 480
// to 569. Rows that meet at 9:30 therefore never hold together. A window whose end is not after
// its start never holds.
bool WindowHolds(const PlanRecord& p, int now) { return StartOf(p) <= now && now < EndOf(p); }

// Compares the whole cell, so only a lone "*" makes a row run once.
bool Once(const PlanRecord& p) { return p.mOnce == "*"; }
bool CategoryOnce(const PlanRecord& p) { return p.mCategory == "c" || p.mCategory == "b"; }

std::u16string PlanText(const std::string& key) {
  auto it = gPlanText.find(txt::Utf8ToUtf16(key));
  return it == gPlanText.end() ? std::u16string() : it->second;
}

// Opens a plan file: the archive entry, else the loose file.
bool OpenPlanFile(cCsvTable& table, const std::string& entry) {
  // The archive wins when both places have the entry; the loose file is tried only if the packed
  // load fails.
  if (table.LoadPacked(kPlanArchive, txt::Utf8ToUtf16(entry))) return true;
  return table.Load(txt::Utf8ToUtf16(kPlanFolder + entry));
}

// Calls fn for every plan row: two heading rows skipped, '*' or '"' ends the
// table, ';' rows are comments.
template <class Fn>
void ForEachPlanRow(cCsvTable& table, Fn&& fn) {
  // The table starts on its first row: two NextRow calls pass the headings.
  bool more = table.NextRow() && table.NextRow();
  for (; more; more = table.NextRow()) {
    const std::string& first = table.GetCell(0);
    const char tag = first.empty() ? 0 : first[0];
    // The markers stand in column 0, where a normal row has its priority. Rows after the end
    // marker are not looked at, whereas a comment row is passed over and reading goes on.
    if (tag == '*' || tag == '"') break;
    if (tag == ';' || table.IsCommentRow()) continue;
    fn(table);
  }
}

// Columns 0..19 of a plan row, every field of the record reset first.
PlanRecord ReadColumns(const cCsvTable& t) {
  // Cells are copied as they stand, with no range check; DeriveRow does the checking for the files
  // that go through it.
  PlanRecord p;
  p.mPriority = t.GetInt(0);
  for (int d = 1; d <= 7; ++d) p.mDays[static_cast<size_t>(d)] = t.GetInt(d);
  p.mStartHour = t.GetInt(8);
  p.mStartMinute = t.GetInt(9);
  p.mEndHour = t.GetInt(10);
  p.mEndMinute = t.GetInt(11);
  p.mDuration = t.GetInt(12);
  p.mCountDown = t.GetInt(13);
  p.mAction = t.GetCell(14);
  p.mScience = t.GetInt(15);
  p.mLocation = t.GetCell(16);
  p.mCondition = t.GetCell(17);
  p.mOnce = t.GetCell(18);
  p.mTextKey = t.GetCell(19);
  p.mTag = -1;
  p.mStudyExtra = 0;
  return p;
}

}  // namespace

// ---- loading ------------------------------------------------------------------------------

namespace {

// The person's name as it enters file names: plain characters only, lower case.
bool PlanFileName(const Character& c, std::string& name) {
  name = c.GetModelNameNarrow();
  // The name becomes part of a path, so it is tested before any file is opened. Lower case comes
  // afterwards, and plan files must be named in lower case to be found where case matters.
  if (name.empty() || !txt::IsPlainName(name, CharacterPrototype::kMaxName)) {
    GetLog().Error(u"Character %d: the name \"%hs\" cannot name a plan file", c.mUid, name.c_str());
    return false;
  }
  name = txt::ToLower(name);
  return true;
}

// Row steps of person, hero and variant files. False (and one log line) for a
// row that cannot run: an unknown place, a study without its scene, a time
// outside the clock.
bool DeriveRow(const Character& c, PlanRecord& p, bool variantExam) {
  // Hour 24 is allowed so that a window can reach the end of the day: 24:00 is minute 1440.
  const bool badTime = p.mStartHour < 0 || p.mStartHour > 24 || p.mEndHour < 0 || p.mEndHour > 24 ||
                       p.mStartMinute < 0 || p.mStartMinute > 59 || p.mEndMinute < 0 || p.mEndMinute > 59;
  if (badTime) {
    GetLog().Error(u"ERROR: LOAD PLAN--> person = %s time %d:%d - %d:%d is no time of day, row skipped",
                   c.mModelName.c_str(), p.mStartHour, p.mStartMinute, p.mEndHour, p.mEndMinute);
    return false;
  }
  const cGameData& game = GetGameData();
  // An exam row of a variant file has no study record under its own action, so it is looked up as
  // "study" with the same science. The reference holds a temporary copy, which lives as long as
  // the reference does.
  const std::string& findKind = variantExam ? std::string("study") : p.mAction;
  // Three lookups in turn, each tried only when the one before found nothing: action and science,
  // then action and place, then for "study" rows the place with the starting hour. A negative
  // result means no record, which is allowed for actions other than "study".
  int study = game.FindStudyByNameAndScience(findKind, p.mScience);
  if (study < 0) study = game.FindStudyByTypeAndName(p.mAction, p.mLocation);
  if (study < 0 && p.mAction == "study") study = game.FindStudyByCode(p.mAction, p.mLocation, p.mStartHour);
  p.mStudyIndex = study;
  // "-" stands for no value in these text fields, as it does in the condition column.
  p.mOwner = "-";
  p.mCategory = "-";
  if (study >= 0) {
    const StudyRecord& s = game.mStudiesAndJobs[static_cast<size_t>(study)];
    p.mTextKey = s.mScienceName;
    if (variantExam) {
      // FindPlanForFlag compares this owner with a person's name, so that an "examen" row starts
      // only for its owner.
      p.mOwner = s.mPerson;
      p.mTextKey = "examen_" + s.mScienceName;
    } else if (p.mStartHour == 0 && p.mEndHour == 0) {
      // With both hours zero the row has no window of its own and takes times, duration, science,
      // owner and category from the study record. The minutes are not asked about: a row of 0:00
      // to 0:30 is overwritten as well.
      p.mStudyExtra = s.mValue18;
      p.mOwner = s.mPerson;
      p.mCategory = s.mName;
      p.mStartHour = s.mStartHour;
      p.mStartMinute = s.mStartMinute;
      p.mEndHour = s.mEndHour;
      p.mEndMinute = s.mEndMinute;
      p.mDuration = s.mDuration;
      p.mScience = s.mScienceId;
      // A day stays on only if row and record both have it. A row for days 1 to 5 with a record
      // that is off on day 3 ends up with 1, 2, 4 and 5.
      for (int d = 1; d <= 7; ++d)
        if (s.mDays[static_cast<size_t>(d)] == 0) p.mDays[static_cast<size_t>(d)] = 0;
    }
  }
  const int start = StartOf(p), end = EndOf(p);
  // The length of the window overrides the duration read from the file: 8:00 to 9:30 gives 90. A
  // duration of its own survives only in a row without a window, which is what RetimeFromNow needs
  // to build one later.
  if (!(p.mDuration != 0 && start == 0 && end == 0)) p.mDuration = end - start;
  p.mDone = p.mSpareFlag = p.mEndHandled = 0;
  p.mText = PlanText(p.mTextKey);
  if (p.mText.empty()) p.mText = u"key not found";
  if (p.mAction == "study") {
    // The scene of a study comes from its record, while other actions have it read from the number
    // in the place name. Scene 0 means none, and such a study row is dropped.
    p.mScene = study >= 0 ? game.mStudiesAndJobs[static_cast<size_t>(study)].mNumber : 0;
    if (p.mScene == 0) {
      GetLog().Error(u"ERROR: LOAD PLAN--> person = %s study at %hs has no scene, row skipped", c.mModelName.c_str(),
                     p.mLocation.c_str());
      return false;
    }
  } else {
    p.mScene = cGameData::StringToInt(p.mLocation);
  }
  // "xxxxx" is let through without a lookup; AssignStudyPlace likewise does not count it as a
  // taken seat.
  if (p.mLocation != "xxxxx" && !game.IsKnownPlaceName(p.mLocation)) {
    GetLog().Error(u"ERROR: LOAD PLAN--> person = %s Place %hs not found !", c.mModelName.c_str(), p.mLocation.c_str());
    return false;
  }
  return true;
}

// Appends the rows of an opened person, hero or variant file; `examOnly`
// keeps only the "examen" rows of science 28.
void AppendRows(Character& c, cCsvTable& table, bool variant, bool examOnly) {
  ForEachPlanRow(table, [&](const cCsvTable& t) {
    PlanRecord p = ReadColumns(t);
    // The row is derived before the exam filter is applied, so a faulty row is logged even when
    // the filter would have dropped it.
    if (!DeriveRow(c, p, variant && p.mAction == "examen")) return;
    if (examOnly && !(p.mAction == "examen" && p.mScience == 28)) return;
    // mPlanRow is left holding the last row that was accepted.
    c.mPlanRow = p;
    c.mPlans.push_back(p);
  });
}

}  // namespace

// The list is emptied first, so a refused name leaves the person without plans. Except for the
// hero the common rows come first, and since the searches take the first match, they go before the
// person's own rows. If the own file is missing, the result is false but the common rows stay.
bool Character::LoadPlans() {
  mPlans.clear();
  std::string name;
  if (!PlanFileName(*this, name)) return false;
  const bool hero = mUid == 129 || mUid == 130;
  std::string entry;
  if (hero) {
    entry = "protagonist.csv";
  } else {
    LoadAllPlans();
    // The person's present scene decides the file: someone called x in region 2 reads
    // japan/x__japan.csv, and in region 0 plain x.csv. After a move to another country the plans
    // must be loaded again to follow.
    const char* country = CountryOfRegion(cGameData::RegionOfScene(mScene));
    entry = *country ? txt::Format("%s/%s__%s.csv", country, name.c_str(), country) : name + ".csv";
  }
  cCsvTable table;
  bool opened = OpenPlanFile(table, entry);
  // A person with no file for the present country falls back to the London one. In scene 1 this
  // second try is left out.
  if (!opened && mScene != 1) {
    entry = txt::Format("london/%s__london.csv", name.c_str());
    opened = OpenPlanFile(table, entry);
  }
  if (!opened) {
    GetLog().Error(u"Hm... File %hs not found", entry.c_str());
    return false;
  }
  AppendRows(*this, table, false, false);
  return true;
}

// Both names are checked before the list is cleared, so a refused call keeps the old plans, while
// a missing file leaves the list empty. The common rows are not read again here.
bool Character::ReloadPlan(const std::string& variant) {
  if (variant.empty() || !txt::IsPlainName(variant, 31)) {
    GetLog().Error(u"Character %d: ReloadPlan refuses the variant \"%hs\"", mUid, variant.c_str());
    return false;
  }
  std::string name;
  if (!PlanFileName(*this, name)) return false;
  mPlans.clear();
  const std::string v = txt::ToLower(variant);
  const std::string entry = txt::Format("%s/%s__%s.csv", v.c_str(), name.c_str(), v.c_str());
  cCsvTable table;
  if (!OpenPlanFile(table, entry)) {
    GetLog().Error(u"error: File %hs not found", (kPlanFolder + entry).c_str());
    return false;
  }
  AppendRows(*this, table, true, false);
  return true;
}

// Adds to the present list without clearing it, so each call appends the exam rows once more. The
// variant mode makes DeriveRow look them up as studies and fill in owner and text key.
bool Character::LoadExamPlans() {
  cCsvTable table;
  if (!OpenPlanFile(table, "protagonist.csv")) {
    GetLog().Error(u"error: File %hs not found", "protagonist.csv");
    return false;
  }
  AppendRows(*this, table, true, true);
  return true;
}

// These rows skip DeriveRow: no check of time or place, no study lookup, and the duration stays as
// the file has it. StartPlan looks for the study later because mStudyIndex is -1.
void Character::LoadAllPlans() {
  cCsvTable table;
  if (!OpenPlanFile(table, "all_plans.csv")) {
    GetLog().Error(u"File %hs not found.", (std::string(kPlanFolder) + "all_plans.csv").c_str());
    return;
  }
  const std::string name = GetModelNameNarrow();
  ForEachPlanRow(table, [&](const cCsvTable& t) {
    PlanRecord p = ReadColumns(t);
    // The common file is shared, so the person's name goes in front to give each person a flag of
    // their own. "-" becomes "x_-" too, so these rows never count as free of a condition in the
    // second pass of ChoosePlanForTime.
    p.mCondition = name + "_" + p.mCondition;
    p.mStudyIndex = -1;
    p.mOwner = "-";
    p.mCategory = "-";
    p.mScene = 0;
    p.mDone = p.mSpareFlag = p.mEndHandled = 0;
    p.mText = PlanText(p.mTextKey);
    mPlanRow = p;
    mPlans.push_back(p);
  });
}

// ---- plan choice --------------------------------------------------------------------------

namespace {

// Equal priority is enough to replace. A running "idle" gives way to anything, even when it holds
// priority 9 as after ResetCurrentPlan.
bool MayReplace(const PlanRecord& entry, const PlanRecord& running) {
  return entry.mPriority >= running.mPriority || running.mAction == "idle";
}

}  // namespace

// Returns an index into mPlans or -1 and changes nothing, so HasPlanNow can ask without side
// effects. The first fitting row in list order wins, not the one with the highest priority;
// priority only matters against the running plan, and only in the first pass.
int Character::ChoosePlanForTime() const {
  const Story& story = GetStory();
  const bool hero = IsHero();
  int now = Now();
  // At 1439 a window from 22:00 to 24:00 no longer fits and one from 0:00 does. The weekday is not
  // moved on, so the row still has to be set for the day that is ending.
  if (now == 1439) now = 0;  // 23:59 reads as midnight here only
  // Pass 1: plans bound to a story flag that is set.
  for (size_t i = 0; i < mPlans.size(); ++i) {
    const PlanRecord& p = mPlans[i];
    // mDone bars only rows marked once, by "*" or by category "c" or "b". Other rows can be chosen
    // again while their window holds.
    if ((Once(p) && p.mDone) || (CategoryOnce(p) && p.mDone) || !IsToday(p) || !IsTimed(p)) continue;
    if (hero && p.mPriority == 5) continue;
    if (!WindowHolds(p, now) || p.mCondition == "-" || !story.FlagPresent(p.mCondition)) continue;
    if (!MayReplace(p, mCurrentPlan)) continue;
    return static_cast<int>(i);
  }
  // Pass 2: plans without a condition.
  for (size_t i = 0; i < mPlans.size(); ++i) {
    const PlanRecord& p = mPlans[i];
    if ((Once(p) && p.mDone) || (CategoryOnce(p) && p.mDone)) continue;
    // A finished exam or study is not repeated by the hero within its window, even if the row is
    // not marked once.
    if (hero && (p.mAction == "examen" || p.mAction == "study") && p.mDone) continue;
    if (!IsToday(p) || !IsTimed(p)) continue;
    // Priority 5 rows are open to the hero only in auto mode, and only in this pass; the first
    // pass skips them in either mode.
    if (hero && !mAutoMode && p.mPriority == 5) continue;
    if (!WindowHolds(p, now) || p.mCondition != "-") continue;
    return static_cast<int>(i);
  }
  return -1;
}

// True means that a plan was started or the hero was told to travel. False means nothing fitted,
// though a "no_plane" row may have been started for other people.
bool Character::FindPlanForTime() {
  cGameData& game = GetGameData();
  const bool hero = IsHero();
  const int chosen = ChoosePlanForTime();
  if (chosen >= 0) {
    PlanRecord& p = mPlans[static_cast<size_t>(chosen)];
    if (hero && p.mCondition == "-" &&
        cGameData::RegionOfScene(game.GetCurrentScene()) != cGameData::RegionOfScene(p.mScene)) {
      // The hero has to travel first.
      p.mDone = 1;
      mAutoMode = false;
      Stop();
      StopPlan();
      QuickSpeech("protagonist/airport");
      return true;
    }
    // Others are not stopped when the new row has the same action, so they pass from one row to
    // the next without a break. The hero is stopped in both cases.
    if (hero || mCurrentPlan.mAction != p.mAction) Stop();
    StartPlan(chosen);
    return true;
  }
  if (!hero) {
    GetLog().Write(u" -> for %s not found plan dw = %d time %d:%d ", mModelName.c_str(), Weekday(),
                   GetGameClock().GetHour(), GetGameClock().GetMinute());
    Stop();
    SetIdle();
    // Does nothing if the person has no row with this action; otherwise that row gets a window
    // from now on and starts.
    ActivatePlan("no_plane");
    return false;
  }
  SetIdle();
  return false;
}

// Neither the story nor mDone is asked: the caller vouches for the flag, and a finished row can
// start again. Day, window and priority still have to fit.
bool Character::FindPlanForFlag(const std::string& flag) {
  const int now = Now();
  const std::string name = GetModelNameNarrow();
  for (size_t i = 0; i < mPlans.size(); ++i) {
    const PlanRecord& p = mPlans[i];
    if (!IsToday(p) || !IsTimed(p)) continue;
    if (p.mAction == "examen" && p.mOwner != name) continue;
    if (!WindowHolds(p, now) || p.mCondition != flag || !MayReplace(p, mCurrentPlan)) continue;
    Stop();
    SetIdle();
    StartPlan(static_cast<int>(i));
    return true;
  }
  return false;
}

// Stops the person if a row bound to the flag could be running now. The next plan is not chosen
// here.
void Character::OnStoryFlagRemoved(const std::string& flag) {
  const int now = Now();
  for (const PlanRecord& p : mPlans) {
    if (!IsToday(p) || !IsTimed(p) || !WindowHolds(p, now) || p.mCondition != flag) continue;
    if (!MayReplace(p, mCurrentPlan)) continue;
    Stop();
    SetIdle();
  }
}

// Reads the scene from the table, not from mCurrentPlan, so it also answers for a plan that has
// not been started. Priority plays no part, and 0 means no row fits.
int Character::FindCurrentPlanScene() const {
  const int now = Now();
  const Story& story = GetStory();
  for (const PlanRecord& p : mPlans) {
    if (p.mDone || !IsToday(p) || !WindowHolds(p, now)) continue;
    if (p.mCondition == "-" || story.FlagPresent(p.mCondition)) return p.mScene;
  }
  return 0;
}

void Character::SetPlanAsComplete() {
  // mCurrentPlan is a copy, so the mark has to be carried back to the table. Rows are matched by
  // action and end time because StartPlan may have changed the start: the hero's is set to the
  // present minute. Only the first match is marked.
  for (PlanRecord& p : mPlans) {
    if (IsToday(p) && p.mEndHour == mCurrentPlan.mEndHour && p.mEndMinute == mCurrentPlan.mEndMinute &&
        p.mAction == mCurrentPlan.mAction) {
      p.mDone = 1;
      return;
    }
  }
}

// ---- starting a plan entry ----------------------------------------------------------------------

void Character::StartPlan(int index) {
  if (index < 0 || index >= static_cast<int>(mPlans.size())) {
    GetLog().Warning(u"Character %d: no plan entry %d", mUid, index);
    return;
  }
  cGameData& game = GetGameData();
  const cGameClock& clock = GetGameClock();
  const int hour = clock.GetHour(), minute = clock.GetMinute(), now = hour * 60 + minute;
  // Copied before ClearPlan because the place of the old plan is still needed below, to tell
  // whether the person is already there.
  const PlanRecord previous = mCurrentPlan;
  ClearPlan();
  ClearPath();
  // From here on a copy is changed; the row in mPlans keeps its own times for the following days.
  mNextPlan = mPlans[static_cast<size_t>(index)];
  PlanRecord& next = mNextPlan;
  next.mIndex = index;
  next.mWeekday = Weekday();
  if (next.mLocation == "this") next.mScene = mScene;
  next.mDone = 0;
  if (next.mStartHour != 0 || next.mEndHour != 0) {
    // The hero's plan counts from now: starting at 10:20 in a window of 9:00 to 12:00 gives 720 -
    // 620 = 100 minutes. Others keep the row's duration, or take the shorter wait in mCountDown
    // when they already stand at the place in the shown scene. TaskEnded still ends them at the
    // end minute.
    if (IsHero()) {
      next.mStartHour = hour;
      next.mStartMinute = minute;
      next.mDuration = EndOf(next) - now;
    } else if (next.mDuration == 0) {
      next.mDuration = EndOf(next) - now;
    } else if (IsInShownScene() && IsAtNamedPlace(previous.mLocation) && next.mCountDown != 0) {
      next.mDuration = next.mCountDown;
    }
  }
  if (next.mAction == "nobel") next.mScene = 164;
  if (next.mAction == "study") {
    // The seat depends on the scene, so the scene must be settled before this call. The call also
    // writes the seat into this person's row in mPlans.
    next.mLocation = AssignStudyPlace(mProfession, next.mScene, mUid);
    if (mProfession == "l" && game.mCurrentExam == next.mScience) {
      // Removing the flag first means it is set afresh even if it was already there.
      GetStory().RemoveFlag("examen");
      GetStory().SetFlag("examen");
    }
  }
  // Follows the seat choice because the lookup uses the place name.
  if (next.mStudyIndex == -1) next.mStudyIndex = game.FindStudyByTypeAndName(next.mAction, next.mLocation);
  if (next.mLocation == "hero") {
    if (const Character* h = game.mHero) {
      // Slots 1 and 2 hold the target point, cut to whole units. It is where the hero stands at
      // this moment and is not updated here if the hero walks on.
      next.mRunSlots[1] = static_cast<int>(h->GetX());
      next.mRunSlots[2] = static_cast<int>(h->GetY());
      next.mScene = h->mScene;
    } else {
      next.mRunSlots[1] = next.mRunSlots[2] = 0;
    }
  }
  // Nonzero means the task is running. A plan that ends up with duration 0 is over at the next
  // TaskEnded.
  mTaskActive = next.mDuration;
  mCurrentPlan = next;
  if (mCurrentPlan.mLocation == "this") {
    mCurrentPlan.mScene = mScene;
    mAtEndStation = true;
  }
  mGoingToEndStation = false;
  // -1 means the action has not really begun; FactStartPlan fills in the time once. This is set
  // after the copy, so mNextPlan does not get it.
  mCurrentPlan.mRunSlots[3] = mCurrentPlan.mRunSlots[4] = -1;
  if (IsHero()) {
    GetLog().Write(u"%d plan = %hs  time = %d", mUid, mCurrentPlan.mAction.c_str(), mCurrentPlan.mDuration);
    if (mCurrentPlan.mAction == "idle") GetStory().RemoveFlag("hero_usebook");
  }
}

// ---- plans bound to story flags ---------------------------------------------------------------------

namespace {

// Window of an entry that starts now and lasts its duration (no wrap at midnight).
void RetimeFromNow(PlanRecord& p) {
  const cGameClock& clock = GetGameClock();
  p.mStartHour = clock.GetHour();
  p.mStartMinute = clock.GetMinute();
  // With 90 minutes at 22:50 the end is 1370 + 90 = 1460, stored as 24:20. The weekdays of the row
  // are left alone.
  const int end = StartOf(p) + p.mDuration;
  p.mEndHour = end / 60;
  p.mEndMinute = end % 60;
}

}  // namespace

// Readies the first row bound to the flag and sets the flag last, so that whatever answers to the
// flag finds window and target in place. The row is not started here, and without such a row the
// flag is not set.
void Character::ActivatePlanForFlag(const std::string& flag) {
  auto it = std::find_if(mPlans.begin(), mPlans.end(), [&](const PlanRecord& p) { return p.mCondition == flag; });
  if (it == mPlans.end()) return;
  PlanRecord& p = *it;
  p.mDone = 0;
  RetimeFromNow(p);
  const Character* where = p.mLocation == "hero" ? GetGameData().mHero : (p.mLocation == "this" ? this : nullptr);
  if (where) {
    p.mScene = where->mScene;
    p.mRunSlots[1] = static_cast<int>(where->GetX());
    p.mRunSlots[2] = static_cast<int>(where->GetY());
  }
  GetStory().SetFlag(flag);
}

// Starts the first row with this action at once, whatever its weekday, condition, priority or done
// mark. The window must be renewed before StartPlan, which copies the row.
void Character::ActivatePlan(const std::string& action) {
  auto it = std::find_if(mPlans.begin(), mPlans.end(), [&](const PlanRecord& p) { return p.mAction == action; });
  if (it == mPlans.end()) return;
  RetimeFromNow(*it);
  StartPlan(static_cast<int>(it - mPlans.begin()));
}

void Character::ClearFlagsInPlan() {
  cGameData& game = GetGameData();
  // While this person is in an open talk the flags stay, so the plan is not cut off in the middle
  // of a conversation.
  if (game.mDialogOpen && game.mTalkPartner && game.mTalkPartner == this) return;
  Story& story = GetStory();
  const int now = Now();
  for (PlanRecord& p : mPlans) {
    if (p.mDone || !IsToday(p) || !IsTimed(p)) continue;
    if (p.mCondition == "-" || !Once(p) || !story.FlagPresent(p.mCondition)) continue;
    if (now < EndOf(p)) continue;
    story.RemoveFlag(p.mCondition);
    Stop();
    p.mDone = 1;
    // A zeroed window makes a priority 9 row untimed, so the time searches pass it by until
    // ActivatePlanForFlag or ActivatePlan gives it a new one.
    if (p.mPriority == 9) p.mStartHour = p.mStartMinute = p.mEndHour = p.mEndMinute = 0;
  }
}

void Character::CancelCurrentPlanItem() {
  const std::string& action = mCurrentPlan.mAction;
  // These four actions cannot be cancelled; they run until their task ends.
  if (action == "examen" || action == "study" || action == "diplom" || action == "doctorwork") return;
  auto it = std::find_if(mPlans.begin(), mPlans.end(),
                         [&](const PlanRecord& p) { return IsTimed(p) && p.mAction == action; });
  if (it == mPlans.end()) return;
  if (it->mCondition != "-") GetStory().RemoveFlag(it->mCondition);
  if (it->mPriority == 9) {
    it->mStartHour = it->mStartMinute = it->mEndHour = it->mEndMinute = 0;
    // Lowering the priority ends the hold: HasPlanNow no longer refuses at once, and MayReplace
    // accepts any row of priority 0 or more.
    mCurrentPlan.mPriority = 0;
  }
}

void Character::UpdateTaskFromPlans() {
  Story& story = GetStory();
  const int now = Now();
  const int current = GetGameData().GetCurrentScene();
  for (const PlanRecord& p : mPlans) {
    // Only rows marked once with a condition and a window are handled. Priority 9 rows are left
    // out because their flag is set through ActivatePlanForFlag, not by the clock.
    if ((p.mStartHour == 0 && p.mEndHour == 0) || p.mPriority == 9 || p.mCondition == "-" || !Once(p)) continue;
    if (!IsToday(p) || now < StartOf(p) || now > EndOf(p)) continue;
    if (!story.FlagPresent(p.mCondition)) story.SetFlag(p.mCondition);
    const bool sameTimes = mCurrentPlan.mStartHour == p.mStartHour && mCurrentPlan.mStartMinute == p.mStartMinute &&
                           mCurrentPlan.mEndHour == p.mEndHour && mCurrentPlan.mEndMinute == p.mEndMinute;
    // Away from the shown scene, a plan that differs from the row in both action and times is
    // marked done. A person on screen is left alone, and the new row is not started here.
    if (mScene != current && mCurrentPlan.mAction != p.mAction && !sameTimes) mCurrentPlan.mDone = 1;
  }
}

bool Character::HasPlanNow() const {
  // A person held for a moment (priority 9) or in a talk keeps what it does.
  if (mCurrentPlan.mPriority == 9) return false;
  const cGameData& game = GetGameData();
  if (game.mTalkPartner == this) return false;
  if (mCurrentPlan.mAction == "talk" && game.mDialogPerson == mUid) return false;
  // A running task goes on until it ends; only then may another plan start.
  const bool untimed = mCurrentPlan.mStartHour == 0 && mCurrentPlan.mEndHour == 0;
  const bool taskOver =
      mCurrentPlan.mAction == "idle" || mTaskActive == 0 || (!untimed && Now() >= EndOf(mCurrentPlan));
  if (!taskOver) return false;
  // True when the plan choice would start a plan other than the one just
  // ended: the person is to be woken for it.
  const int chosen = ChoosePlanForTime();
  if (chosen < 0) return false;
  const PlanRecord& p = mPlans[static_cast<size_t>(chosen)];
  // The start time is not compared because StartPlan may have changed it in the running plan,
  // which would make the same row look like a new one.
  return p.mAction != mCurrentPlan.mAction || EndOf(p) != EndOf(mCurrentPlan);
}

// ---- the task ---------------------------------------------------------------------------------

bool Character::TaskEnded() {
  if (mTaskActive == 0) return true;
  // With both hours zero the clock cannot end the plan; only something that sets mTaskActive to 0
  // does, such as CompleteCurrentPlan.
  if (mCurrentPlan.mStartHour == 0 && mCurrentPlan.mEndHour == 0) return false;
  if (Now() >= EndOf(mCurrentPlan)) {
    mTaskActive = 0;
    return true;
  }
  return false;
}

void Character::CompleteCurrentPlan() {
  mTaskActive = 0;
  const int now = Now();
  for (PlanRecord& p : mPlans) {
    if (!IsTimed(p) || !IsToday(p)) continue;
    // For priority 9 the action alone decides. Otherwise the end time must match too, so a later
    // row with the same action keeps its turn.
    if (mCurrentPlan.mPriority != 9 && (p.mEndHour != mCurrentPlan.mEndHour || p.mEndMinute != mCurrentPlan.mEndMinute))
      continue;
    if (p.mAction != mCurrentPlan.mAction) continue;
    if (now >= StartOf(p)) p.mDone = 1;
    // The first row that is marked once and bound to a flag ends the search; until then every
    // matching row is marked. Its window is cleared before the flag is removed.
    if (p.mCondition != "-" && Once(p)) {
      if (p.mPriority == 9) {
        p.mStartHour = p.mStartMinute = p.mEndHour = p.mEndMinute = 0;
        mCurrentPlan.mPriority = 0;
      }
      if (GetStory().FlagPresent(p.mCondition)) GetStory().RemoveFlag(p.mCondition);
      break;
    }
  }
}

void Character::FactStartPlan() {
  // Only the first call after StartPlan counts; later ones keep the recorded time.
  if (mCurrentPlan.mRunSlots[3] != -1) return;
  mCurrentPlan.mRunSlots[3] = GetGameClock().GetHour();
  mCurrentPlan.mRunSlots[4] = GetGameClock().GetMinute();
}

// For a person who is still busy the result tells whether to carry on; otherwise it is that of
// FindPlanForTime.
bool Character::SetNextTask() {
  const bool hero = IsHero();
  if (mCurrentPlan.mAction == "idle") {
    mCurrentPlan.mPriority = 0;
  } else if (TaskEnded()) {
    // The hero's event runs before the row is marked done. For others it comes after all marks are
    // set, and only in the shown scene.
    if (hero) CallScriptEvent("on_end_plan");
    SetPlanAsComplete();
    mTaskActive = 0;
    mCurrentPlan.mEndHandled = 1;
    mCurrentPlan.mDone = 1;
    mCurrentPlan.mPriority = 0;
    // The plan was not idle when this branch was entered, so the event script must have changed
    // it, and no further plan is chosen.
    if (mCurrentPlan.mAction == "idle") return false;
    if (!hero && IsInShownScene()) CallScriptEvent("on_end_plan");
  } else {
    if (hero) return mCurrentPlan.mPriority == 9;
    // A running priority 9 task of another person does not return here but goes on to the choice,
    // so a fitting row can take over early.
    if (mCurrentPlan.mPriority != 9) return true;
  }
  if (!hero && GetGameData().mTalkPartner == this) return false;
  return FindPlanForTime();
}

namespace {

ActionRecord PlanCommand(int type) {
  ActionRecord a;
  a.mType = type;
  a.mMoveMode = kMoveAtOnce;
  a.mRepeat = 1;
  a.mEventArg = 1;
  return a;
}

}  // namespace

// Both only put a command on the action list; mCurrentPlan is unchanged when they return.
void Character::StopPlan() { mActions->Push(PlanCommand(kActionStopPlan)); }
void Character::DonePlan() { mActions->Push(PlanCommand(kActionDonePlan)); }

namespace {

// The idle plan the three resets share; they differ in priority and window.
void BuildIdlePlan(Character& c, int priority, int minutes, int duration) {
  const cGameClock& clock = GetGameClock();
  // The record is filled in place in mNextPlan and then copied to mCurrentPlan and mPlanRow, so
  // all three agree. It does not enter mPlans, so the plan searches do not find it.
  PlanRecord& p = c.mNextPlan;
  p.mPriority = priority;
  p.mDays.fill(0);
  p.mWeekday = Weekday();
  p.mCategory = p.mOwner = p.mTextKey = p.mCondition = "-";
  const std::u16string& idleText = GetGameData().mIdlePlanText;
  p.mText = idleText.empty() ? u"-" : idleText;
  p.mLocation = "this";
  p.mScene = c.mScene;
  p.mAction = "idle";
  p.mDone = p.mEndHandled = p.mSpareFlag = 0;
  p.mTag = p.mStudyIndex = p.mStudyExtra = p.mScience = 0;
  p.mRunSlots[0] = p.mRunSlots[1] = p.mRunSlots[2] = 0;
  p.mStartHour = clock.GetHour();
  p.mStartMinute = clock.GetMinute();
  p.mEndHour = p.mStartHour;
  // Minutes carry into the hour: 5 minutes at 10:58 gives 63, stored as 11:03, and 60 minutes at
  // 10:50 gives 11:50. The hour is not wrapped, so 23:58 plus 5 is 24:03.
  p.mEndMinute = p.mStartMinute + minutes % 60;
  p.mEndHour += minutes / 60;
  if (p.mEndMinute >= 60) {
    p.mEndMinute -= 60;
    ++p.mEndHour;
  }
  p.mDuration = p.mCountDown = duration;
  c.mCurrentPlan = p;
  c.mPlanRow = c.mCurrentPlan;
}

}  // namespace

// Priority 0 leaves the person free for the next plan at once. With 9, as in the two resets below,
// HasPlanNow answers false until SetNextTask lowers the priority.
void Character::ResetPlanToIdleHour() { BuildIdlePlan(*this, 0, 60, 0); }
void Character::ResetCurrentPlan() { BuildIdlePlan(*this, 9, 5, 5); }
void Character::ResetPlanToIdleNow() { BuildIdlePlan(*this, 9, 0, 0); }

// ---- plan queries for scripts ------------------------------------------------------------------

bool Character::PlanInThisLocation() const {
  // True only when the shown scene, the person's scene and the plan's scene are all the same.
  const int current = GetGameData().GetCurrentScene();
  return current == mScene && current == mCurrentPlan.mScene;
}

bool Character::CurrentPlace(const std::string& place) const {
  const cGameData& game = GetGameData();
  // Fractions are dropped on both sides, so standing at 120.7 matches a place at 120. There is no
  // wider tolerance.
  const int cx = static_cast<int>(mX), cy = static_cast<int>(mY);
  for (const VipPlaceRecord& v : game.mVipPlaces)
    if (v.mName == place && static_cast<int>(v.mPointX) == cx && static_cast<int>(v.mPointY) == cy) return true;
  for (const PlaceRecord& p : game.mPlaces)
    if (p.mName == place && p.mX == cx && p.mY == cy) return true;
  return false;
}

bool Character::DialogPerson() const {
  const cGameData& game = GetGameData();
  if (!game.mDialogOpen) return false;
  // The hero counts as taking part in any open talk, other people only as the current partner.
  return game.mTalkPartner == this || IsHero();
}

void Character::SetAsPartner() {
  cGameData& game = GetGameData();
  game.mTalkPartner = this;
  game.mExamPartner = game.mTalkPartner;
}

std::string Character::AssignStudyPlace(const std::string& profession, int scene, int) {
  // Profession "l" has one fixed place per scene, such as 007_place_lector for scene 7. It returns
  // before the seat search, so the row in mPlans is not changed.
  if (profession == "l") return txt::Format("%03d_place_lector", scene);
  const cGameData& game = GetGameData();
  const int weekday = Weekday();
  std::vector<std::string> taken;
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int u = 1; u <= registry.GetHighestUid(); ++u) {
    const Character* other = registry.GetCharacter(u);
    if (!other || other == this || other->mProfession != "s") continue;
    for (const PlanRecord& p : other->mPlans) {
      // A seat counts as taken if another person's unfinished, timed study row for today names it
      // in this scene, whether or not that person has arrived.
      if (p.mAction == "study" && p.mLocation != "xxxxx" && p.mScene == scene && !p.mDone &&
          p.mDays[static_cast<size_t>(weekday)] != 0 && IsTimed(p))
        taken.push_back(p.mLocation);
    }
  }
  auto isTaken = [&](const std::string& name) { return std::find(taken.begin(), taken.end(), name) != taken.end(); };
  std::string result;
  bool found = false;
  // Free "parta" seats go first, in table order.
  for (const VipPlaceRecord& v : game.mVipPlaces) {
    if (v.mText5 == "parta" && v.mScene == scene && !isTaken(v.mName)) {
      result = v.mName;
      found = true;
      break;
    }
  }
  if (!found) {
    std::string fallback;
    bool haveFallback = false;
    for (const PlaceRecord& p : game.mPlaces) {
      // Second choice are plain places with id 1 whose name carries the scene number. If all are
      // taken the first of them is shared; if there is none the result is empty.
      if (p.mId != 1 || cGameData::StringToInt(p.mName) != scene) continue;
      if (!haveFallback) {
        fallback = p.mName;
        haveFallback = true;
      }
      if (!isTaken(p.mName)) {
        result = p.mName;
        found = true;
        break;
      }
    }
    if (!found) result = fallback;
  }
  for (PlanRecord& p : mPlans) {
    if (p.mAction == "study" && p.mScene == scene && p.mDays[static_cast<size_t>(weekday)] != 0) {
      // Writing the seat back is what shows it as taken to the next person who searches. Without
      // it two people could be given the same one.
      p.mLocation = result;
      break;
    }
  }
  return result;
}

void Character::RotateToLector() {
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int u = 1; u <= registry.GetHighestUid(); ++u) {
    const Character* other = registry.GetCharacter(u);
    if (!other || other == this || other->mScene != mScene || other->mProfession != "l") continue;
    // Only the first person of profession "l" found in the scene matters. If that one is at a
    // bench no turn is made, and the search still ends.
    if (!GetGameData().IsBenchAt(static_cast<int>(other->GetX()), static_cast<int>(other->GetY())))
      TurnToward(other->GetX(), other->GetY());
    return;
  }
}

void Character::RotateToPerson(int uid) {
  const Character* other = GetCharacterRegistry().GetCharacter(uid);
  if (!other) {
    GetLog().Error(u"ERROR: call from script uid with number = %d", uid);
    return;
  }
  TurnToward(other->GetX(), other->GetY());
}

bool Character::Examenator() const {
  const cGameData& game = GetGameData();
  const std::string name = GetModelNameNarrow();
  for (const StudyRecord& s : game.mStudiesAndJobs)
    if (s.mPerson == name && s.mScienceId == game.mCurrentExam) return true;
  return false;
}

int Character::CurrentExamen() const { return GetGameData().mCurrentExam; }
// The exam number is shared by the whole game, not kept per person; StartPlan and Examenator
// compare against it.
void Character::SetCurrentExamen(int exam) { GetGameData().mCurrentExam = exam; }

bool Character::HasStudyPlanWithKnowledge(int science) const {
  // The question is about the hero, whichever character it is asked on. Any row of that science
  // counts, finished or not and whatever its action.
  const Character* hero = GetGameData().mHero;
  if (!hero) return false;
  // Must come before the lookup, since the number is used as an index into mKnowledge.
  if (science < 0 || science >= kKnowledge) return false;
  if (hero->mKnowledge[static_cast<size_t>(science)] == 0) return false;
  return std::any_of(hero->mPlans.begin(), hero->mPlans.end(),
                     [&](const PlanRecord& p) { return p.mScience == science; });
}

void Character::ExamenNoSuccess() { GetLog().Write(u"EXAMEN NO SUCCESS, science = 50"); }

void Character::SaveStartTimeStudy() {
  // Only hour and minute are kept, not the day.
  mStudyStartHour = GetGameClock().GetHour();
  mStudyStartMinute = GetGameClock().GetMinute();
}
