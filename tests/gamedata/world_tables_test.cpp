// The 8-bit world tables: every loader's source, error line and row rules,
// the columns each record takes, bounds on what a row may claim, and the
// lookups beside the loaders.
#include <functional>

#include "app/shell/vocabulary.h"
#include "scene/game_clock.h"
#include "table_fixture.h"

using table_test::TableTest;
using table_test::U8;

namespace {

// Holds all that differs between the loaders, so that the parametrised tests below can run the
// same checks on each of them. A further loader needs only a row in kLoaders.
struct LoaderCase {
  const char* path;     // loose copy under the program folder
  const char* missing;  // the error line when there is no copy
  // These rows are passed over by count, whatever they hold; with 0 the very first line is already
  // data.
  int heading;          // rows passed over
  // True when a row that starts with '-' is skipped. In the sound table such a row is data and is
  // counted.
  bool dashSkips;
  void (cGameData::*load)();
  // The tables are members of different types; std::function hides the type, so one struct can
  // serve them all.
  std::function<size_t(const cGameData&)> size;
};

// Captures a pointer to member, not a table, so the function made here can be applied to the fresh
// game data of whichever test is running.
template <class Member>
std::function<size_t(const cGameData&)> SizeOf(Member m) {
  return [m](const cGameData& g) { return (g.*m).size(); };
}

// The error text is compared to the letter, and the loaders do not agree on its form: some
// messages start with "error: ", others with "File". A changed message in a loader has to be
// changed here too.
const LoaderCase kLoaders[] = {
    {"data/csv_files/find_place_after_jump.csv", "File find_place_after_jump.csv not found", 1, true,
     &cGameData::LoadJumpPlaces, SizeOf(&cGameData::mJumpPlaces)},
    {"data/csv_files/center.csv", "File center.csv not found", 1, true, &cGameData::LoadCenters,
     SizeOf(&cGameData::mCenters)},
    {"data/csv_files/find_place_in_scene.csv", "File find_place_in_scene.csv not found", 1, true,
     &cGameData::LoadScenePlaces, SizeOf(&cGameData::mScenePlaces)},
    {"data/csv_files/path.csv", "error: File path.csv not found", 1, true, &cGameData::LoadPaths,
     SizeOf(&cGameData::mPaths)},
    {"data/csv_files/exit.csv", "error: File exit.csv not found", 1, true, &cGameData::LoadExits,
     SizeOf(&cGameData::mExits)},
    {"data/csv_files/vip_places.csv", "File vip_places.csv not found", 1, true, &cGameData::LoadVipPlaces,
     SizeOf(&cGameData::mVipPlaces)},
    {"data/csv_files/light.csv", "File light.csv not found", 1, true, &cGameData::LoadLights,
     SizeOf(&cGameData::mLights)},
    {"data/csv_files/experiment.csv", "error: File experiment.csv not found", 1, true, &cGameData::LoadExperiments,
     SizeOf(&cGameData::mExperiments)},
    {"data/csv_files/klad.csv", "error: File klad.csv not found", 1, true, &cGameData::LoadTreasures,
     SizeOf(&cGameData::mTreasures)},
    {"data/csv_files/termine.csv", "error: File termine.csv not found", 1, true, &cGameData::LoadAppointments,
     SizeOf(&cGameData::mAppointments)},
    {"data/csv_files/light_point.csv", "error: file light_point.csv not found", 1, true, &cGameData::LoadLightPoints,
     SizeOf(&cGameData::mLightPoints)},
    {"data/new_plans/studies_and_job.csv", "error: File studies_and_job.csv not found", 2, true,
     &cGameData::LoadStudiesAndJobs, SizeOf(&cGameData::mStudiesAndJobs)},
    {"data/csv_files/places.csv", "error: File places.csv not found", 1, true, &cGameData::LoadPlaces,
     SizeOf(&cGameData::mPlaces)},
    {"data/csv_files/countries.csv", "error: File countries.csv not found", 0, true, &cGameData::LoadCountries,
     SizeOf(&cGameData::mCountries)},
    {"data/csv_files/no_visible.csv", "error: File no_visiblet.csv not found", 0, true, &cGameData::LoadHiddenAreas,
     SizeOf(&cGameData::mHiddenAreas)},
    {"data/csv_files/quest_flags.csv", "error: File quest_flags.csv not found", 1, true, &cGameData::LoadQuestFlags,
     SizeOf(&cGameData::mQuestFlags)},
    {"data/sound/music.csv", "ERROR: not found music.csv", 0, true, &cGameData::LoadMusicTable,
     SizeOf(&cGameData::mMusicTable)},
    {"data/sound/sound.csv", "File sound.csv not found", 0, false, &cGameData::LoadSounds,
     SizeOf(&cGameData::mSounds)},
};

class WorldLoaders : public TableTest, public ::testing::WithParamInterface<LoaderCase> {};

// The first load has to succeed, or an empty table at the end would prove nothing about clearing.
TEST_P(WorldLoaders, MissingFileIsLoggedAndLeavesTheTableEmpty) {
  const LoaderCase& c = GetParam();
  // A table filled before is emptied even when its file has gone.
  Write8(c.path, "h;h\nh;h\n1;a\n");
  (g.get()->*c.load)();
  // The file has two "h;h" lines, enough for the largest heading count. Loaders with fewer heading
  // rows may meet them as data, so the check asks for some rows and not for an exact number.
  ASSERT_GT(c.size(*g), 0u);
  std::filesystem::remove(mDir / c.path);
  (g.get()->*c.load)();
  EXPECT_EQ(c.size(*g), 0u);
  // The "] " before the text and the closing tag behind it pin both ends of the message: "File x"
  // does not match "error: File x". The count of one also shows that the first load, with the file
  // in place, did not log it.
  EXPECT_EQ(LogCount("] " + std::string(c.missing) + "</error>"), 1) << LogText();
}

TEST_P(WorldLoaders, HeadingCommentDashAndStarRowsFollowTheRules) {
  const LoaderCase& c = GetParam();
  std::string text;
  // Only as many heading lines are written as the loader passes over, so a loader that skips one
  // row too many loses row 1 and the count below falls short.
  for (int i = 0; i < c.heading; ++i) text += "heading;row\n";
  // Counted: 1, the dash row where dashes are data, 3; the comment and all after '*' are not.
  text += "1;a;b\n-2;a;b\n;4;comment\n3;c;d\n*end\n5;e;f\n";
  Write8(c.path, text);
  (g.get()->*c.load)();
  // Rows 1 and 3 make 2; where dashes are data, row -2 makes it 3. Row 5 would add one more if '*'
  // did not end the table.
  EXPECT_EQ(c.size(*g), c.dashSkips ? 2u : 3u);
  // Loading again gives the same table, not a longer one.
  (g.get()->*c.load)();
  EXPECT_EQ(c.size(*g), c.dashSkips ? 2u : 3u);
}

TEST_P(WorldLoaders, TheLooseCopyServesWithoutAnArchive) {
  const LoaderCase& c = GetParam();
  // (The archive copy of each table is read by the world tests.)
  std::string text;
  for (int i = 0; i < c.heading; ++i) text += "heading\n";
  Write8(c.path, text + "7;x\n");
  (g.get()->*c.load)();
  EXPECT_EQ(c.size(*g), 1u);
  // All the messages in kLoaders contain "not found", whatever else they say, so this one search
  // covers every loader.
  EXPECT_EQ(LogCount("not found"), 0);
}

// The file's stem becomes the name of the test instance, as "light_point" for light_point.csv.
// GoogleTest wants these names unique and made of letters, digits and underscores, so two tables
// with the same stem would clash here.
INSTANTIATE_TEST_SUITE_P(Tables, WorldLoaders, ::testing::ValuesIn(kLoaders),
                         [](const ::testing::TestParamInfo<LoaderCase>& info) {
                           std::string name = std::filesystem::path(info.param.path).stem().string();
                           for (char& ch : name) {
                             // isalnum is undefined for negative values, which a plain char may
                             // hold; hence the cast.
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(TableTest, FullTableKeepsItsCapacityAndWarnsOnce) {
  std::string text = "scene;x;y\n";
  // 4100 rows are four more than the 4096 the table holds. The warning must still come once, not
  // once for each row dropped.
  for (int i = 0; i < 4100; ++i) text += "101;" + std::to_string(i) + ";1\n";
  Write8("data/csv_files/light_point.csv", text);
  g->LoadLightPoints();
  EXPECT_EQ(g->mLightPoints.size(), 4096u);
  EXPECT_EQ(LogCount("light_point.csv: more than 4096 rows, the rest is ignored"), 1);
}

// Neighbouring columns mostly get different values, so a record that takes two of them in the
// wrong order fails the comparison.
TEST_F(TableTest, RecordsTakeTheirColumnsInTheirOrder) {
  Write8("data/csv_files/find_place_after_jump.csv", "h\n101;102;3;10;11;12;13;14;15\n");
  Write8("data/csv_files/find_place_in_scene.csv", "h\n102;4;1.5;2.5;3.5;4.5\n");
  // The flag is the eleventh column, between the direction (7) and the number (3); the arrow's x
  // is negative to show that the sign is kept.
  Write8("data/csv_files/exit.csv", "h\n101;102;1;10;11;12;13;14;15;7;open_door;3;20;21;-5;6\n");
  Write8("data/csv_files/light.csv", "h\nlamp;101;5;9;70;glow\n");
  Write8("data/csv_files/klad.csv", "h\n103;4;5;17;spade;found;map\n");
  Write8("data/csv_files/termine.csv", "h\n3;10;30;-;exam_week\n");
  Write8("data/csv_files/quest_flags.csv", "h\ntutorial;Q1;-;-;-\n");
  Write8("data/csv_files/experiment.csv", "h\n1;2;3;4\n");
  g->LoadJumpPlaces();
  g->LoadScenePlaces();
  g->LoadExits();
  g->LoadLights();
  g->LoadTreasures();
  g->LoadAppointments();
  g->LoadQuestFlags();
  g->LoadExperiments();

  // The size is asserted before the first element is used: ASSERT_EQ leaves the test on failure,
  // while an EXPECT_EQ would go on to read from an empty vector.
  ASSERT_EQ(g->mJumpPlaces.size(), 1u);
  const JumpPlaceRecord& j = g->mJumpPlaces[0];
  EXPECT_EQ((std::vector<int>{j.mSceneLeft, j.mSceneEntered, j.mDirection, j.mX1, j.mY1, j.mX2, j.mY2, j.mHeroX,
                              j.mHeroY}),
            (std::vector<int>{101, 102, 3, 10, 11, 12, 13, 14, 15}));
  ASSERT_EQ(g->mScenePlaces.size(), 1u);
  const ScenePlaceRecord& sp = g->mScenePlaces[0];
  EXPECT_EQ(sp.mScene, 102);
  EXPECT_EQ(sp.mUid, 4);
  EXPECT_EQ((std::vector<float>{sp.mX1, sp.mY1, sp.mX2, sp.mY2}), (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f}));
  ASSERT_EQ(g->mExits.size(), 1u);
  const ExitRecord& e = g->mExits[0];
  // Listed in column order with the text column left out, so this vector can be held against the
  // row written above.
  EXPECT_EQ((std::vector<int>{e.mSet, e.mTarget, e.mSlot, e.mLeft, e.mTop, e.mRight, e.mBottom, e.mEntryX, e.mEntryY,
                              e.mDirection, e.mNumber, e.mExitX, e.mExitY, e.mArrowX, e.mArrowY}),
            (std::vector<int>{101, 102, 1, 10, 11, 12, 13, 14, 15, 7, 3, 20, 21, -5, 6}));
  EXPECT_EQ(e.mFlag, "open_door");
  ASSERT_EQ(g->mLights.size(), 1u);
  EXPECT_EQ(g->mLights[0].mName, "lamp");
  EXPECT_EQ(g->mLights[0].mText, "glow");
  ASSERT_EQ(g->mTreasures.size(), 1u);
  EXPECT_EQ(g->mTreasures[0].mItem, 17);
  EXPECT_EQ(g->mTreasures[0].mFlagAbsent, "found");
  EXPECT_EQ(g->mTreasures[0].mFlagSet, "map");
  ASSERT_EQ(g->mAppointments.size(), 1u);
  EXPECT_EQ(g->mAppointments[0].mWeekday, 3);
  EXPECT_EQ(g->mAppointments[0].mMinute, 30);
  EXPECT_EQ(g->mAppointments[0].mFlagSet, "exam_week");
  ASSERT_EQ(g->mQuestFlags.size(), 1u);
  EXPECT_EQ(g->mQuestFlags[0].mStartQuest, "Q1");
  EXPECT_EQ(g->mQuestFlags[0].mEndQuest, "-");
  ASSERT_EQ(g->mExperiments.size(), 1u);
  EXPECT_EQ(g->mExperiments[0].mResult, 4);
}

TEST_F(TableTest, VipPlaceFieldsAndTheSceneFromTheName) {
  Write8("data/csv_files/vip_places.csv",
         "h\n1;101_bench_a;bench;3;s;note;4.5;6.25;anna;9;10;1;2;3;4;tutorial;key16\n0;7x;-;0;r;-;0;0;-;0;0;0;0;0;0;-;-\n");
  g->LoadVipPlaces();
  // The second row has 0 in its enabled column and is loaded all the same; the loader stores the
  // switch and does not filter by it.
  ASSERT_EQ(g->mVipPlaces.size(), 2u);
  const VipPlaceRecord& v = g->mVipPlaces[0];
  EXPECT_EQ(v.mEnabled, 1);
  // No column holds the scene. It is the number at the start of the name: "101_bench_a" gives 101.
  EXPECT_EQ(v.mScene, 101);
  EXPECT_EQ(v.mName, "101_bench_a");
  EXPECT_EQ(v.mAnimation, "bench");
  EXPECT_EQ(v.mDirection, 3);
  EXPECT_EQ(v.mKind, "s");
  EXPECT_EQ(v.mText5, "note");
  EXPECT_FLOAT_EQ(v.mPointX, 4.5f);
  EXPECT_FLOAT_EQ(v.mPointY, 6.25f);
  EXPECT_EQ(v.mUser, "anna");
  EXPECT_EQ(v.mNumber, 9);
  EXPECT_EQ(v.mValue10, 10);
  EXPECT_EQ((std::vector<int>{v.mLeft, v.mTop, v.mRight, v.mBottom}), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(v.mFlag, "tutorial");
  EXPECT_EQ(v.mText16, "key16");
  EXPECT_EQ(g->mVipPlaces[1].mScene, 7);  // a short name gives the number it starts with
}

// The sixth column, the type, decides how the rest of a row is read. For "r" four numbers follow,
// the rectangle; for "s" a count and then the triples; for "x" nothing is taken as a point, even
// if numbers follow.
TEST_F(TableTest, PlacePointsByTypeAndBounded) {
  struct Case {
    const char* row;
    const char* type;
    // Three lists in step: entry i of each belongs to the same point. In the first case the point
    // (10, 11) comes from the fourth and fifth columns, then come the corners (2, 3) and (8, 9).
    std::vector<int> xs, ys, dirs;
  };
  const Case cases[] = {
      // A rectangle: its cell and two corners, one direction each.
      {"1;101_door;5;10;11;r;2;3;8;9", "r", {10, 2, 8}, {11, 3, 9}, {0, 0, 0}},
      // A list of points: (x, y, direction) triples.
      {"2;101_queue;1;4;4;s;2;5;6;7;8;9;3", "s", {5, 8}, {6, 9}, {7, 3}},
      {"3;101_none;1;4;4;s;0", "s", {}, {}, {}},
      // A count larger than the row holds reads only the points present.
      {"4;101_short;1;4;4;s;1000000000;5;6;7", "s", {5}, {6}, {7}},
      {"5;101_neg;1;4;4;s;-3;5;6;7", "s", {}, {}, {}},
      {"6;101_spot;1;4;4;x;1;2;3", "x", {}, {}, {}},
  };
  std::string text = "h\n";
  for (const Case& c : cases) text += std::string(c.row) + "\n";
  // More points than the route holds: 19 extra points are kept.
  text += "7;101_long;1;0;0;s;25";
  // All 25 triples are really there, so it is the limit that cuts the list and not the end of the
  // row.
  for (int i = 0; i < 25; ++i) text += ";" + std::to_string(i) + ";" + std::to_string(i) + ";1";
  Write8("data/csv_files/places.csv", text + "\n");
  g->LoadPlaces();
  ASSERT_EQ(g->mPlaces.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].row);
    // Rows without points are kept too, so the place at index i belongs to case i.
    const PlaceRecord& p = g->mPlaces[i];
    EXPECT_EQ(p.mScene, 101);
    EXPECT_EQ(p.mType, cases[i].type);
    EXPECT_EQ(p.mPointsX, cases[i].xs);
    EXPECT_EQ(p.mPointsY, cases[i].ys);
    EXPECT_EQ(p.mDirections, cases[i].dirs);
    // The count is that of the points stored, not the one the row claims: the row that claims
    // 1000000000 ends with 1, the one with -3 ends with 0.
    EXPECT_EQ(p.mExtraCount, int(cases[i].xs.size()));
  }
  EXPECT_EQ(g->mPlaces[0].mLeft, 2);
  EXPECT_EQ(g->mPlaces[0].mBottom, 9);
  EXPECT_EQ(g->mPlaces[1].mLeft, 0);  // only a rectangle place has a rectangle
  EXPECT_EQ(g->mPlaces.back().mExtraCount, 19);
}

TEST_F(TableTest, StudyTimesGiveTheDuration) {
  // id;value;name;seven day switches;start h;m;end h;m;duration;type;number;kind;c18;science;c20;person;science name;c23;country
  auto row = [](const char* times, const char* duration) {
    // Only the times and the duration vary. The four rows share science 7, number 102 and the
    // person, so the lookups further down also show which of several matches is returned.
    return std::string("1;5;Maths;1;0;1;0;1;0;0;") + times + ";" + duration +
           ";lecture;102;study;18;7;20;boris;Mathematics;t23;2\n";
  };
  Write8("data/new_plans/studies_and_job.csv", "h1\nh2\n" + row("8;0;10;30", "0") + row("8;0;10;30", "45") +
                                                   row("0;0;0;0", "90") + row("0;0;0;0", "0"));
  g->LoadStudiesAndJobs();
  ASSERT_EQ(g->mStudiesAndJobs.size(), 4u);
  // From 8:00 to 10:30 is 2 * 60 + 30 = 150 minutes. The next row has the same times, and its own
  // 45 is passed over.
  EXPECT_EQ(g->mStudiesAndJobs[0].mDuration, 150);
  EXPECT_EQ(g->mStudiesAndJobs[1].mDuration, 150);  // a time not at 00:00: computed
  EXPECT_EQ(g->mStudiesAndJobs[2].mDuration, 90);   // both 00:00: the row's own
  EXPECT_EQ(g->mStudiesAndJobs[3].mDuration, 0);
  const StudyRecord& s = g->mStudiesAndJobs[0];
  EXPECT_EQ(s.mName, "Maths");
  EXPECT_EQ(s.mValue, 5);
  // Eight entries for seven switches: entry 0 stays 0 and the columns 1;0;1;0;1;0;0 fill entries 1
  // to 7, so the days are counted from 1.
  EXPECT_EQ((std::vector<int>(s.mDays.begin(), s.mDays.end())), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 0}));
  EXPECT_EQ(s.mType, "lecture");
  EXPECT_EQ(s.mNumber, 102);
  EXPECT_EQ(s.mKind, "study");
  EXPECT_EQ(s.mScienceId, 7);
  EXPECT_EQ(s.mPerson, "boris");
  EXPECT_EQ(s.mScienceName, "Mathematics");
  EXPECT_EQ(s.mScienceNameW, u"Mathematics");
  EXPECT_EQ(s.mCountry, 2);
  // No column gives the state; a freshly loaded row has -1.
  EXPECT_EQ(s.mState, -1);

  // A miss looks different from lookup to lookup: "-" here, a sentence with the number from
  // GetScienceNameW, -1 from those that return an index, and 0 from GetStudyByScience.
  EXPECT_EQ(g->GetStudyName(7), "Mathematics");
  EXPECT_EQ(g->GetStudyName(8), "-");
  EXPECT_EQ(U8(g->GetScienceName(7)), "Mathematics");
  EXPECT_EQ(U8(g->GetScienceNameW(8)), "name of science N8  not found");
  EXPECT_EQ(g->FindStudyIndexByScience(7), 0);
  EXPECT_EQ(g->FindStudyIndexByScience(8), -1);
  // The first argument is held against mKind ("study") and the second against mType ("lecture").
  EXPECT_EQ(g->FindStudyByTypeAndName("study", "lecture"), 0);
  EXPECT_EQ(g->FindStudyByTypeAndName("job", "lecture"), -1);
  // The number at the start of the code, 102, has to match the row's mNumber, and the last
  // argument is an hour. Hour 8 finds the first row, 8:00 to 10:30; hour 0 passes over both rows
  // of that time and finds index 2, whose times are 00:00.
  EXPECT_EQ(g->FindStudyByCode("study", "102_desk", 8), 0);
  EXPECT_EQ(g->FindStudyByCode("study", "102_desk", 0), 2);
  EXPECT_EQ(g->FindStudyByCode("study", "103_desk", 8), -1);
  EXPECT_EQ(g->FindStudyByNameAndScience("study", 7), 0);
  EXPECT_EQ(g->FindStudyByNameAndScience("job", 7), -1);
  // The result is the slot of the study's person in the name table, not the index of a study:
  // science 7 belongs to "boris", and he is put in slot 4.
  g->mCharacterNames[4] = u"boris";
  EXPECT_EQ(g->GetStudyByScience(7), 4);
  EXPECT_EQ(g->GetStudyByScience(9), 0);
  // The key is "country_" and the number in the study's country column, here 2. gPlanText is
  // global and outlives the test, so the entry is erased below; the checks between are EXPECTs,
  // which go on after a failure, so the erase is still reached.
  gPlanText[u"country_2"] = u"Japan";
  EXPECT_EQ(U8(g->GetCountryName(7)), "Japan");
  EXPECT_EQ(U8(g->GetCountryName(9)), "country not found");
  gPlanText.erase(u"country_2");
}

TEST_F(TableTest, AreaLightAndCountryLookups) {
  g->mCurrentScene = 101;
  // The area of scene 102 comes first and covers (50, 50), yet that cell must count as outside,
  // because the current scene is 101. The edges belong to an area: both (2, 3) and (5, 7) are
  // inside.
  g->mCenters = {{102, 0, 0, 100, 100}, {101, 2, 3, 5, 7}};
  g->mHiddenAreas = {{101, 10, 10, 10, 10}};
  struct Area {
    int x, y;
    bool center, hidden;
  };
  for (Area a : {Area{2, 3, true, false}, Area{5, 7, true, false}, Area{1, 3, false, false}, Area{5, 8, false, false},
                 Area{10, 10, false, true}, Area{50, 50, false, false}}) {
    EXPECT_EQ(g->IsInCenterArea(a.x, a.y), a.center) << a.x << "," << a.y;
    EXPECT_EQ(g->IsInHiddenArea(a.x, a.y), a.hidden) << a.x << "," << a.y;
  }
  g->mLights = {{"b", 102, 0, 100, 1, ""}, {"b", 101, 10, 20, 70, ""}, {"b", 101, 15, 30, 90, ""}};
  // A value no row contains, so it shows whether the lookup wrote to it: after a hit it holds the
  // start of the row found, after a miss it is still -7.
  int from = -7;
  // 15 lies in both rows of scene 101, 10 to 20 and 15 to 30, and the earlier row wins. 25 lies
  // only in the later one.
  EXPECT_EQ(g->FindLight("b", 15, from), 70);
  EXPECT_EQ(from, 10);
  EXPECT_EQ(g->FindLight("b", 25, from), 90);
  EXPECT_EQ(from, 15);
  from = -7;
  EXPECT_EQ(g->FindLight("o", 15, from), -1);
  EXPECT_EQ(from, -7);

  g->mLightPoints = {{102, 0, 0}, {101, 10, 10}};
  struct Near {
    int x, y, value;
  };
  // Cells up to two away from (10, 10) on both axes are near. Those equally far on both axes, such
  // as (12, 12) and (8, 8), give 50, and (11, 10) and (12, 11) give 80. (0, 0) is the point of
  // scene 102 and does not count. In the last case the distance does not fit in 32 bits, and the
  // answer must still be -1.
  for (Near n : {Near{10, 10, 50}, Near{11, 10, 80}, Near{12, 11, 80}, Near{12, 12, 50}, Near{8, 8, 50},
                 Near{13, 10, -1}, Near{0, 0, -1}, Near{INT32_MIN, INT32_MAX, -1}}) {
    EXPECT_EQ(g->FindLightPointNear(n.x, n.y), n.value) << n.x << "," << n.y;
  }

  g->mCountries = {{1024, 500, 144, "london"}, {1280, 628, 196, "london"}};
  // Both the number and the name must match. The first lookup returns the second column of the
  // row, GetCountryField2 the third; 0 means that no row fits.
  EXPECT_EQ(g->GetCountryField(1280, "london"), 628);
  EXPECT_EQ(g->GetCountryField2(1280, "london"), 196);
  EXPECT_EQ(g->GetCountryField(1440, "london"), 0);
  EXPECT_EQ(g->GetCountryField2(1024, "usa"), 0);
}

TEST_F(TableTest, VipKindsAtACell) {
  g->mCurrentScene = 101;
  auto vip = [](const char* name, const char* kind, float x, float y) {
    return table_test::Vip(name, x, y, "-", "-", 0, 0, kind);
  };
  // Kinds "s" and "u" are benches, "r" is a bed and "w" a WC; "p" is none of these. The order
  // matters, as the checks by index below rely on it.
  g->mVipPlaces = {vip("101_a", "s", 3.7f, 4.2f), vip("101_b", "r", 6, 6), vip("101_c", "w", 8, 1),
                   vip("101_d", "u", 2, 2),     vip("102_e", "r", 1, 1), vip("101_f", "p", 1e30f, -1e30f)};
  EXPECT_TRUE(g->IsBenchAt(3, 4));  // truncated
  EXPECT_TRUE(g->IsBenchAt(2, 2));  // "u" is a bench kind
  EXPECT_FALSE(g->IsBenchAt(6, 6));
  EXPECT_TRUE(g->IsUKindPlaceAt(2, 2));
  EXPECT_FALSE(g->IsUKindPlaceAt(3, 4));
  EXPECT_TRUE(g->IsBedAt(6, 6));
  EXPECT_FALSE(g->IsBedAt(1, 1));  // another scene's bed
  EXPECT_TRUE(g->IsWcAt(8, 1));
  EXPECT_FALSE(g->IsBenchAt(INT32_MAX, INT32_MIN));  // a point beyond every cell lies on none
  // These two take an index into mVipPlaces and not a cell: 0 is the "s" place, 3 the "u" place
  // and 1 the bed.
  EXPECT_TRUE(g->IsBenchPlace(0));
  EXPECT_TRUE(g->IsBenchPlace(3));
  EXPECT_FALSE(g->IsBenchPlace(1));
  EXPECT_TRUE(g->IsBedPlace(1));
  // Six places have the indexes 0 to 5, so 6 is the first one past the end. Such an index gets the
  // answer false.
  for (int bad : {-1, 6, INT32_MAX}) {
    EXPECT_FALSE(g->IsBenchPlace(bad));
    EXPECT_FALSE(g->IsBedPlace(bad));
  }
}

TEST_F(TableTest, DayLimitCountsWholeDaysSinceTimerTen) {
  cGameClock& clock = GetGameClock();
  // The game data is fresh for each test, but the clock comes from GetGameClock() and may still
  // hold the date of an earlier test, so it is set first.
  clock.SetDate(9, 3, 1, 8, 0);
  g->mRestDayLimit = 2;
  EXPECT_TRUE(g->IsBeforeDayLimit());  // no timers yet: no day has passed
  g->StampTimers();
  // The first stamp creates all 50 timers; the second call must not append another 50.
  ASSERT_EQ(g->mGlobalTimers.size(), 50u);
  g->StampTimers();
  EXPECT_EQ(g->mGlobalTimers.size(), 50u);
  // One minute short of 24 hours after the stamp. The next steps are 47:59 hours, still one whole
  // day, and exactly 48:00 hours, the second day, which is no longer below the limit of 2.
  clock.SetDate(9, 4, 2, 7, 59);
  EXPECT_TRUE(g->IsBeforeDayLimit());  // 0 whole days
  clock.SetDate(9, 5, 3, 7, 59);
  EXPECT_TRUE(g->IsBeforeDayLimit());  // 1 whole day
  clock.SetDate(9, 5, 3, 8, 0);
  EXPECT_FALSE(g->IsBeforeDayLimit());  // 2 whole days
}

TEST_F(TableTest, CharacterUidsByDisplayName) {
  g->mCharacterNames[3] = u"Anna";
  g->mCharacterNames[5] = u"Doc";
  // The name is given twice; the lookup returns the lower slot, 3. A result of 0 stands for
  // nobody.
  g->mCharacterNames[9] = u"Anna";
  EXPECT_EQ(g->FindCharacterUidByName("Anna"), 3);
  EXPECT_EQ(g->FindCharacterUidByName("Doc"), 5);
  EXPECT_EQ(g->FindCharacterUidByName(""), 0);  // empty slots are no persons
  EXPECT_EQ(g->FindCharacterUidByName("Boris"), 0);
}

}  // namespace
