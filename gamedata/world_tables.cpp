// The world's 8-bit tables: where persons enter scenes, paths, exits, vip
// places, lights, experiments, treasures, appointments, places with routes,
// countries, hidden areas, quest flags and the studies-and-jobs timetable; and
// the lookups that live beside them.
#include <algorithm>
#include <cstdlib>

#include "app/files/csv_table.h"
#include "app/shell/config.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gamedata/table_reader.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

using tables::Source;

namespace {

constexpr const char16_t* kArchive = u"data/csv_files.pkg";
constexpr const char16_t* kFolder = u"data/csv_files";

// Every 8-bit world table is read the same way: emptied, opened, and each data
// row turned into one record by `read`.
template <class Record, class Read>
void LoadTable(std::vector<Record>& out, const Source& source, tables::Rules rules, Read&& read) {
  // Clearing before the open means a failed load leaves an empty list instead of old rows, and a
  // second load does not append duplicates.
  out.clear();
  cCsvTable table;
  if (!tables::Open(table, source)) return;
  // The callback runs only for data rows and at most kMaxRows times, so the record list has the
  // same upper limit.
  tables::ForEachRow(table, rules, source.name, [&](const cCsvTable& t) { out.push_back(read(t)); });
}

// Rectangles of center.csv and no_visible.csv.
CenterRecord ReadArea(const cCsvTable& t) {
  return CenterRecord{t.GetInt(0), t.GetInt(1), t.GetInt(2), t.GetInt(3), t.GetInt(4)};
}

// All four edges belong to the area: left 10 and right 12 cover x = 10, 11 and 12. One matching
// rectangle is enough, so areas may overlap, and an empty list gives false.
bool InArea(const std::vector<CenterRecord>& areas, int32_t scene, int32_t x, int32_t y) {
  return std::any_of(areas.begin(), areas.end(), [&](const CenterRecord& a) {
    return a.mScene == scene && a.mLeft <= x && x <= a.mRight && a.mTop <= y && y <= a.mBottom;
  });
}

// The most extra points a place keeps: with its own cell they fill the
// 20-point route of the game data.
constexpr int kMaxExtraPoints = cGameData::kRoutePoints - 1;

// Builds one place from a row whose layout after cell 5 depends on the type: "r" carries a
// rectangle, "s" a counted list of points, and other types get no extra points. The three point
// lists grow together and keep equal lengths, because ResolveCurrentPlace reads them by a common
// index and stops at the shortest.
PlaceRecord ReadPlace(const cCsvTable& t) {
  PlaceRecord p;
  p.mId = t.GetInt(0);
  p.mName = t.GetCell(1);
  p.mDirection = t.GetInt(2);
  // The scene has no cell of its own; it is the number at the start of the name, so the name must
  // be read first.
  p.mScene = tables::StringToInt(p.mName);
  p.mX = t.GetInt(3);
  p.mY = t.GetInt(4);
  p.mType = t.GetCell(5);
  if (p.mType == "r") {
    p.mLeft = t.GetInt(6);
    p.mTop = t.GetInt(7);
    p.mRight = t.GetInt(8);
    p.mBottom = t.GetInt(9);
    // An "r" place gets three extra points: its own cell and the corners (left, top) and (right,
    // bottom), each with direction 0. ResolveCurrentPlace puts the own cell in front of them, so
    // the route has four entries.
    p.mPointsX = {p.mX, p.mLeft, p.mRight};
    p.mPointsY = {p.mY, p.mTop, p.mBottom};
    p.mDirections = {0, 0, 0};
  } else if (p.mType == "s") {
    // The count may claim more points than the row holds or the route takes.
    const int listed = std::max(0, t.GetInt(6));
    // Seven cells come before the points and each point takes three. A row of 14 cells holds (14 -
    // 7) / 3 = 2 whole points, and the leftover cell is dropped. A row shorter than seven cells
    // gives 0 instead of a negative count.
    const int present = std::max(0, (t.GetCellCount() - 7) / 3);
    // The smallest limit wins: a row that lists 5 points but holds 2 yields 2, so the loop never
    // reads past the row or overfills the route.
    const int n = std::min({listed, present, kMaxExtraPoints});
    for (int i = 0; i < n; ++i) {
      p.mPointsX.push_back(t.GetInt(7 + 3 * i));
      p.mPointsY.push_back(t.GetInt(8 + 3 * i));
      p.mDirections.push_back(t.GetInt(9 + 3 * i));
    }
  }
  // Counted from the points actually stored, not from the number the row claims.
  p.mExtraCount = static_cast<int32_t>(p.mPointsX.size());
  return p;
}

// Turns one row into a vip place. The point is kept as floats, unlike the whole cells of a place,
// and is truncated only when VipKindAt compares it with a cell. The one-letter kind read here
// decides the answers of the bench, bed and wc tests below.
VipPlaceRecord ReadVipPlace(const cCsvTable& t) {
  VipPlaceRecord v;
  v.mEnabled = t.GetInt(0);
  v.mName = t.GetCell(1);
  v.mScene = tables::StringToInt(v.mName);
  v.mText16 = t.GetCell(16);
  v.mAnimation = t.GetCell(2);
  v.mDirection = t.GetInt(3);
  v.mKind = t.GetCell(4);
  v.mText5 = t.GetCell(5);
  v.mPointX = t.GetFloat(6);
  v.mPointY = t.GetFloat(7);
  v.mUser = t.GetCell(8);
  v.mNumber = t.GetInt(9);
  v.mValue10 = t.GetInt(10);
  v.mLeft = t.GetInt(11);
  v.mTop = t.GetInt(12);
  v.mRight = t.GetInt(13);
  v.mBottom = t.GetInt(14);
  v.mFlag = t.GetCell(15);
  return v;
}

StudyRecord ReadStudy(const cCsvTable& t) {
  StudyRecord s;
  s.mId = t.GetInt(0);
  s.mName = t.GetCell(2);
  s.mValue = t.GetInt(1);
  // Cells 3 to 9 go to indices 1 to 7, so the array is indexed by the weekday number itself and
  // index 0 is not filled here.
  for (int day = 1; day <= 7; ++day) s.mDays[size_t(day)] = t.GetInt(2 + day);
  s.mStartHour = t.GetInt(10);
  s.mStartMinute = t.GetInt(11);
  s.mEndHour = t.GetInt(12);
  s.mEndMinute = t.GetInt(13);
  s.mDuration = t.GetInt(14);
  // The minutes between start and end replace the duration unless the row
  // gives its own duration with both times at 00:00.
  const bool bothMidnight = s.mStartHour == 0 && s.mStartMinute == 0 && s.mEndHour == 0 && s.mEndMinute == 0;
  // A row from 08:30 to 10:00 gets 600 - 510 = 90 minutes, whatever duration it lists. A row with
  // 45 and both times at 00:00 keeps its 45.
  if (s.mDuration == 0 || !bothMidnight)
    s.mDuration = (s.mEndHour * 60 + s.mEndMinute) - (s.mStartHour * 60 + s.mStartMinute);
  s.mType = t.GetCell(15);
  s.mNumber = t.GetInt(16);
  s.mKind = t.GetCell(17);
  s.mValue18 = t.GetInt(18);
  s.mScienceId = t.GetInt(19);
  s.mValue20 = t.GetInt(20);
  s.mScienceName = t.GetCell(22);
  // The UTF-16 copy is made once here, so GetScienceName can return it without converting on each
  // call.
  s.mScienceNameW = tables::Wide(s.mScienceName);
  s.mText23 = t.GetCell(23);
  // GetStudyByScience looks this name up among the character names, so its spelling must match
  // them exactly.
  s.mPerson = t.GetCell(21);
  s.mCountry = t.GetInt(24);
  return s;
}

}  // namespace

// ---- loaders ---------------------------------------------------------------------------------

void cGameData::LoadJumpPlaces() {
  // The empty braces before the lambda select the default row rules: one heading row is passed
  // over, and rows whose first cell begins with '-' are skipped. Tables without a heading, or with
  // two, give their own rules.
  LoadTable(mJumpPlaces,
            Source{kArchive, kFolder, u"find_place_after_jump.csv", u"File find_place_after_jump.csv not found"}, {},
            [](const cCsvTable& t) {
              // Values follow the field order of the record, not the order of the row: cell 5
              // comes before cell 4. Changing either the record or the table means checking this
              // list.
              return JumpPlaceRecord{t.GetInt(0), t.GetInt(1), t.GetInt(2), t.GetInt(3), t.GetInt(5),
                                     t.GetInt(4), t.GetInt(6), t.GetInt(7), t.GetInt(8)};
            });
}

void cGameData::LoadCenters() {
  LoadTable(mCenters, Source{kArchive, kFolder, u"center.csv", u"File center.csv not found"}, {}, ReadArea);
}

void cGameData::LoadHiddenAreas() {
  // No heading row. The line names the file as the game always has.
  LoadTable(mHiddenAreas, Source{kArchive, kFolder, u"no_visible.csv", u"error: File no_visiblet.csv not found"},
            {0, true}, ReadArea);
}

void cGameData::LoadScenePlaces() {
  LoadTable(mScenePlaces,
            Source{kArchive, kFolder, u"find_place_in_scene.csv", u"File find_place_in_scene.csv not found"}, {},
            [](const cCsvTable& t) {
              // Cells 3 and 4 change places here: a row whose cells 2 to 5 hold 1, 2, 3, 4 fills
              // the last four fields with 1, 3, 2, 4.
              return ScenePlaceRecord{t.GetInt(0), t.GetInt(1), t.GetFloat(2), t.GetFloat(4), t.GetFloat(3),
                                      t.GetFloat(5)};
            });
}

void cGameData::LoadPaths() {
  LoadTable(mPaths, Source{kArchive, kFolder, u"path.csv", u"error: File path.csv not found"}, {},
            [](const cCsvTable& t) { return PathRecord{t.GetInt(0), t.GetInt(1), t.GetInt(2)}; });
}

void cGameData::LoadExits() {
  LoadTable(mExits, Source{kArchive, kFolder, u"exit.csv", u"error: File exit.csv not found"}, {},
            [](const cCsvTable& t) {
              ExitRecord e;
              e.mSet = t.GetInt(0);
              e.mTarget = t.GetInt(1);
              e.mSlot = t.GetInt(2);
              // The rectangle stands in the row as left, top, right, bottom in cells 3 to 6, so
              // the cell numbers below do not rise line by line.
              e.mLeft = t.GetInt(3);
              e.mRight = t.GetInt(5);
              e.mTop = t.GetInt(4);
              e.mBottom = t.GetInt(6);
              e.mEntryX = t.GetInt(7);
              e.mEntryY = t.GetInt(8);
              e.mDirection = t.GetInt(9);
              e.mFlag = t.GetCell(10);
              e.mNumber = t.GetInt(11);
              e.mExitX = t.GetInt(12);
              e.mExitY = t.GetInt(13);
              e.mArrowX = t.GetInt(14);
              e.mArrowY = t.GetInt(15);
              return e;
            });
}

void cGameData::LoadVipPlaces() {
  LoadTable(mVipPlaces, Source{kArchive, kFolder, u"vip_places.csv", u"File vip_places.csv not found"}, {},
            ReadVipPlace);
}

void cGameData::LoadLights() {
  LoadTable(mLights, Source{kArchive, kFolder, u"light.csv", u"File light.csv not found"}, {},
            [](const cCsvTable& t) {
              return LightRecord{t.GetCell(0), t.GetInt(1), t.GetInt(2), t.GetInt(3), t.GetInt(4), t.GetCell(5)};
            });
}

void cGameData::LoadExperiments() {
  LoadTable(mExperiments, Source{kArchive, kFolder, u"experiment.csv", u"error: File experiment.csv not found"}, {},
            [](const cCsvTable& t) {
              return ExperimentRecord{{t.GetInt(0), t.GetInt(1), t.GetInt(2)}, t.GetInt(3)};
            });
}

void cGameData::LoadTreasures() {
  LoadTable(mTreasures, Source{kArchive, kFolder, u"klad.csv", u"error: File klad.csv not found"}, {},
            [](const cCsvTable& t) {
              return TreasureRecord{t.GetInt(0),  t.GetInt(1),  t.GetInt(2), t.GetInt(3),
                                    t.GetCell(4), t.GetCell(5), t.GetCell(6)};
            });
}

void cGameData::LoadAppointments() {
  LoadTable(mAppointments, Source{kArchive, kFolder, u"termine.csv", u"error: File termine.csv not found"}, {},
            [](const cCsvTable& t) {
              return AppointmentRecord{t.GetInt(0), t.GetInt(1), t.GetInt(2), t.GetCell(3), t.GetCell(4)};
            });
}

void cGameData::LoadLightPoints() {
  LoadTable(mLightPoints, Source{kArchive, kFolder, u"light_point.csv", u"error: file light_point.csv not found"}, {},
            [](const cCsvTable& t) { return LightPointRecord{t.GetInt(0), t.GetInt(1), t.GetInt(2)}; });
}

// This table has its own archive and folder and two heading rows. Several lookups hand out row
// indices into the loaded list, so a reload from a changed table can make indices kept elsewhere
// point to different rows.
void cGameData::LoadStudiesAndJobs() {
  LoadTable(mStudiesAndJobs,
            Source{u"data/new_plans.pkg", u"data/new_plans", u"studies_and_job.csv",
                   u"error: File studies_and_job.csv not found"},
            {2, true}, ReadStudy);
}

void cGameData::LoadPlaces() {
  LoadTable(mPlaces, Source{kArchive, kFolder, u"places.csv", u"error: File places.csv not found"}, {}, ReadPlace);
}

void cGameData::LoadCountries() {
  // No heading row.
  LoadTable(mCountries, Source{kArchive, kFolder, u"countries.csv", u"error: File countries.csv not found"},
            {0, true},
            [](const cCsvTable& t) { return CountryRecord{t.GetInt(0), t.GetInt(1), t.GetInt(2), t.GetCell(3)}; });
}

void cGameData::LoadQuestFlags() {
  LoadTable(mQuestFlags, Source{kArchive, kFolder, u"quest_flags.csv", u"error: File quest_flags.csv not found"}, {},
            [](const cCsvTable& t) {
              return QuestFlagRecord{t.GetCell(0), t.GetCell(1), t.GetCell(2), t.GetCell(3), t.GetCell(4)};
            });
}

// ---- lookups ---------------------------------------------------------------------------------

bool cGameData::IsInCenterArea(int32_t x, int32_t y) const { return InArea(mCenters, mCurrentScene, x, y); }

bool cGameData::IsInHiddenArea(int32_t x, int32_t y) const { return InArea(mHiddenAreas, mCurrentScene, x, y); }

// Answers the value of the first light in table order that has this name, lies in the current
// scene and spans x, both ends included. The start of that span goes to `from`, which is written
// only on a match; on -1 it keeps the caller's old value.
int32_t cGameData::FindLight(const std::string& name, int32_t x, int32_t& from) const {
  for (const LightRecord& l : mLights) {
    if (l.mName == name && l.mScene == mCurrentScene && l.mFrom <= x && x <= l.mTo) {
      from = l.mFrom;
      return l.mValue;
    }
  }
  return -1;
}

// Looks for a light point of the current scene within two cells in both directions, a square of 5
// by 5 cells. The first such point in table order decides, even when a later one is closer. Both
// answers fit int8_t, and -1 means none is near.
int8_t cGameData::FindLightPointNear(int32_t x, int32_t y) const {
  for (const LightPointRecord& p : mLightPoints) {
    if (p.mScene != mCurrentScene) continue;
    // In 64 bits: cells from a table or a script may lie anywhere.
    const int64_t dx = std::llabs(int64_t(x) - p.mX);
    const int64_t dy = std::llabs(int64_t(y) - p.mY);
    // A distance of exactly 1 on either axis gives 80: (1, 2) and (0, 1) do, while (0, 0), (0, 2)
    // and (2, 2) give 50.
    if (dx <= 2 && dy <= 2) return (dx == 1 || dy == 1) ? 80 : 50;
  }
  return -1;
}

// Key and name must both match, and the first such row wins. The 0 for no match looks the same as
// a stored 0.
int32_t cGameData::GetCountryField(int32_t key, const std::string& name) const {
  for (const CountryRecord& c : mCountries) {
    if (c.mKey == key && c.mName == name) return c.mX;
  }
  return 0;
}

// Works like GetCountryField but answers the row's other value, mY.
int32_t cGameData::GetCountryField2(int32_t key, const std::string& name) const {
  for (const CountryRecord& c : mCountries) {
    if (c.mKey == key && c.mName == name) return c.mY;
  }
  return 0;
}

namespace {

// The common search behind the science lookups: the first row with this science, or with
// `studiesOnly` the first whose kind is "study". The pointer leads into the vector, so it holds
// only until the table is loaded again; callers use it at once and must be ready for nullptr.
const StudyRecord* FindStudy(const std::vector<StudyRecord>& studies, int32_t science, bool studiesOnly) {
  for (const StudyRecord& s : studies) {
    if (s.mScienceId == science && (!studiesOnly || s.mKind == "study")) return &s;
  }
  return nullptr;
}

}  // namespace

// Only rows of kind "study" count here, while GetScienceName accepts a row of any kind, so the two
// can answer from different rows.
std::string cGameData::GetStudyName(int32_t science) const {
  const StudyRecord* s = FindStudy(mStudiesAndJobs, science, true);
  return s ? s->mScienceName : "-";
}

// The two failures differ: a science without a study row gives the fixed text, and a country
// without an entry in the plan texts gives an empty string.
std::u16string cGameData::GetCountryName(int32_t science) const {
  const StudyRecord* s = FindStudy(mStudiesAndJobs, science, true);
  if (!s) return u"country not found";
  // Country 3 is looked up as "country_3". Using find instead of operator[] keeps a missing key
  // from being added to the shared texts.
  auto it = gPlanText.find(txt::FormatW(u"country_%d", s->mCountry));
  return it == gPlanText.end() ? std::u16string() : it->second;
}

int32_t cGameData::FindStudyIndexByScience(int32_t science) const {
  const StudyRecord* s = FindStudy(mStudiesAndJobs, science, false);
  // The distance from the start of the vector is the row index, which works because FindStudy
  // returns a pointer to the element itself.
  return s ? int32_t(s - mStudiesAndJobs.data()) : -1;
}

// Goes from the science to its first row, and from the person named there to a uid. 0 covers both
// a science without a row and a name no character has.
int32_t cGameData::GetStudyByScience(int32_t science) const {
  const StudyRecord* s = FindStudy(mStudiesAndJobs, science, false);
  return s ? FindCharacterUidByName(s->mPerson) : 0;
}

int32_t cGameData::FindStudyByTypeAndName(const std::string& kind, const std::string& type) const {
  for (size_t i = 0; i < mStudiesAndJobs.size(); ++i) {
    if (mStudiesAndJobs[i].mType == type && mStudiesAndJobs[i].mKind == kind) return int32_t(i);
  }
  return -1;
}

// Finds the first row of this kind and start hour whose number, written in decimal, begins with
// the first three characters of the code. An empty code matches each number, so then kind and hour
// alone decide.
int32_t cGameData::FindStudyByCode(const std::string& kind, const std::string& code, int32_t startHour) const {
  const std::string prefix = code.substr(0, 3);
  for (size_t i = 0; i < mStudiesAndJobs.size(); ++i) {
    const StudyRecord& s = mStudiesAndJobs[i];
    // Code "120_a" becomes "120", which matches the numbers 120 and 1205 but not 12, whose text is
    // too short.
    if (txt::IntToA(s.mNumber).compare(0, prefix.size(), prefix) == 0 && s.mKind == kind && s.mStartHour == startHour)
      return int32_t(i);
  }
  return -1;
}

int32_t cGameData::FindStudyByNameAndScience(const std::string& kind, int32_t science) const {
  for (size_t i = 0; i < mStudiesAndJobs.size(); ++i) {
    if (mStudiesAndJobs[i].mKind == kind && mStudiesAndJobs[i].mScienceId == science) return int32_t(i);
  }
  return -1;
}

// An unknown science yields a readable text with its number, so the result alone does not tell
// callers that the lookup failed.
std::u16string cGameData::GetScienceName(int32_t science) const {
  const StudyRecord* s = FindStudy(mStudiesAndJobs, science, false);
  return s ? s->mScienceNameW : txt::FormatW(u"name of science N%d  not found", science);
}

int32_t cGameData::FindCharacterUidByName(const std::string& name) const {
  // Starts at 1 because 0 is the answer for "not found"; a name stored at index 0 is never
  // considered.
  for (size_t uid = 1; uid < mCharacterNames.size(); ++uid) {
    // Names are stored as UTF-16 and converted for the comparison. Empty entries are passed over,
    // so an empty name gives 0 instead of the first unused uid.
    if (!mCharacterNames[uid].empty() && tables::Narrow(mCharacterNames[uid]) == name) return int32_t(uid);
  }
  return 0;
}

bool cGameData::IsBeforeDayLimit() const {
  // Without the timers (before the start-up stamps them) no day has passed.
  const double since = mGlobalTimers.size() > 10 ? GetGameClock().GetMinuteStamp() - mGlobalTimers[10] : 0.0;
  // A day is 1440 minutes and the fraction is cut off: 2879 minutes count as 1 day, 2880 as 2.
  // With a limit of 2 the answer therefore turns false at minute 2880.
  const long long days = static_cast<long long>(since / 1440.0);
  return days < mRestDayLimit;
}

std::string cGameData::ToNarrow(std::u16string_view text) { return tables::Narrow(text); }
std::u16string cGameData::ToWide(std::string_view text) { return tables::Wide(text); }

namespace {

// Kind "u" counts as a bench and also has its own test in IsUKindPlaceAt, so both can be true for
// one cell.
bool IsBenchKind(const std::string& kind) { return kind == "s" || kind == "u" || kind == "p"; }

// A vip place of the current scene whose point, truncated, is (x, y) and whose
// kind passes the test.
template <class KindTest>
bool VipKindAt(const cGameData& g, int32_t x, int32_t y, KindTest&& test) {
  for (const VipPlaceRecord& v : g.mVipPlaces) {
    // A point at (12.7, 5.2) matches the cell (12, 5). A place on the cell with another kind does
    // not end the search, so several places may share one cell.
    if (v.mScene == g.mCurrentScene && tables::TruncatesTo(v.mPointX, x) && tables::TruncatesTo(v.mPointY, y) && test(v.mKind)) return true;
  }
  return false;
}

}  // namespace

bool cGameData::IsBenchPlace(int32_t index) const {
  // The range checks come first and stop the evaluation, so an index of -1, as the lookups return
  // for no match, gives false without touching the vector.
  return index >= 0 && size_t(index) < mVipPlaces.size() && IsBenchKind(mVipPlaces[size_t(index)].mKind);
}

bool cGameData::IsBedPlace(int32_t index) const {
  return index >= 0 && size_t(index) < mVipPlaces.size() && mVipPlaces[size_t(index)].mKind == "r";
}

bool cGameData::IsBenchAt(int32_t x, int32_t y) const { return VipKindAt(*this, x, y, IsBenchKind); }

bool cGameData::IsUKindPlaceAt(int32_t x, int32_t y) const {
  return VipKindAt(*this, x, y, [](const std::string& k) { return k == "u"; });
}

bool cGameData::IsBedAt(int32_t x, int32_t y) const {
  return VipKindAt(*this, x, y, [](const std::string& k) { return k == "r"; });
}

bool cGameData::IsWcAt(int32_t x, int32_t y) const {
  return VipKindAt(*this, x, y, [](const std::string& k) { return k == "w"; });
}

// Turns a story flag into at most one quest change, made through the story object so that the
// quest hints are refreshed as well. A flag without a row does nothing.
void cGameData::UpdateQuestFlag(const std::string& flag) const {
  for (const QuestFlagRecord& q : mQuestFlags) {
    if (q.mFlag != flag) continue;
    const Story& story = GetStory();
    // "-" marks an unused cell, and the order is start, update, end: a row naming both a quest to
    // start and one to end only starts the first. A blank cell is not "-" and would be taken as a
    // quest name.
    if (q.mStartQuest != "-") story.StartUniqueQuest(q.mStartQuest);
    else if (q.mUpdateQuest != "-") story.UpdateUniqueQuest(q.mUpdateQuest, q.mUpdateText);
    else if (q.mEndQuest != "-") story.EndUniqueQuest(q.mEndQuest);
    // The first row with the flag settles it; later rows for the same flag are not reached.
    return;
  }
}

// Story::NextNews uses this width as the starting position of a news line.
int32_t cGameData::GetScreenWidth() const { return GetConfig().mScreenWidth; }
