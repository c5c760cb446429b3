// Loading every table of the sample world from its archive, against a plain
// read of the same archive entries (open, decipher, inflate, no parsing), and
// the memory the loaded tables take. Runs in the program folder next to the
// benchmark (the built world's data/).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "app/shell/vocabulary.h"
#include "bench/ratio_reporter.h"
#include "gamedata/game_data.h"

namespace {

// Every table the start-up reads into the game data, in its order.
void LoadEveryTable(cGameData& g) {
  // Takes no game data, so what it loads is timed here but not counted by TableBytes, which looks
  // at g alone.
  LoadVocabularies();
  g.LoadCountries();
  g.LoadStudiesAndJobs();
  g.LoadExits();
  g.LoadPaths();
  g.LoadScenePlaces();
  g.LoadJumpPlaces();
  g.LoadCenters();
  g.LoadVipPlaces();
  g.LoadLights();
  g.LoadExperiments();
  g.LoadTreasures();
  g.LoadAppointments();
  g.LoadQuestHelp();
  g.LoadLightPoints();
  g.LoadPlaces();
  g.LoadHiddenAreas();
  g.LoadNewsVocabulary();
  // The benchmark runs this function again and again on the same g; emptying the list here keeps
  // the rows of an earlier pass out of the next one.
  g.mSmsList.clear();
  g.LoadSmsVocabulary();
  g.LoadSpeechWords();
  g.LoadQuestFlags();
  g.LoadMusicTable();
  g.LoadSceneNames();
  g.LoadDialogs();
  g.LoadNewsDialogs();
  g.LoadSounds();
}

struct Entry {
  const char16_t* archive;
  const char16_t* name;
};

// The same archive entries the loaders read.
const Entry kEntries[] = {
    {u"data/language.pkg", u"gui_vocabular.csv"},     {u"data/language.pkg", u"plan_vocabular.csv"},
    {u"data/csv_files.pkg", u"countries.csv"},        {u"data/new_plans.pkg", u"studies_and_job.csv"},
    {u"data/csv_files.pkg", u"exit.csv"},             {u"data/csv_files.pkg", u"path.csv"},
    {u"data/csv_files.pkg", u"find_place_in_scene.csv"}, {u"data/csv_files.pkg", u"find_place_after_jump.csv"},
    {u"data/csv_files.pkg", u"center.csv"},           {u"data/csv_files.pkg", u"vip_places.csv"},
    {u"data/csv_files.pkg", u"light.csv"},            {u"data/csv_files.pkg", u"experiment.csv"},
    {u"data/csv_files.pkg", u"klad.csv"},             {u"data/csv_files.pkg", u"termine.csv"},
    {u"data/language.pkg", u"quests_help.csv"},       {u"data/csv_files.pkg", u"light_point.csv"},
    {u"data/csv_files.pkg", u"places.csv"},           {u"data/csv_files.pkg", u"no_visible.csv"},
    {u"data/language.pkg", u"news_vocabular.csv"},    {u"data/language.pkg", u"sms_vocabular.csv"},
    {u"data/language.pkg", u"speech_word.csv"},       {u"data/csv_files.pkg", u"quest_flags.csv"},
    {u"data/sound/music.pkg", u"music.csv"},          {u"data/language.pkg", u"scene_names.csv"},
    {u"data/dialog/speech.pkg", u"speech/dialog.csv"}, {u"data/dialog/speech.pkg", u"speech/news.csv"},
    {u"data/sound/sound.pkg", u"sound.csv"},
};

// Opens, touches and closes the entries one after another and returns the sum of their sizes.
size_t ReadEveryEntry() {
  size_t bytes = 0;
  for (const Entry& e : kEntries) {
    iFile* f = GetFileManager().OpenPackedFile(e.archive, e.name);
    // An entry that does not open adds nothing and raises no error; it shows only as a smaller
    // file_bytes.
    if (!f) continue;
    bytes += f->GetSize();
    benchmark::DoNotOptimize(f->GetData());
    GetFileManager().CloseFile(f);
  }
  return bytes;
}

// Heap bytes of a string beyond the object itself.
template <class S>
size_t Heap(const S& s) {
  // An empty string's capacity is the room inside the object, so a string that fits there counts
  // as 0. A larger one owns a block with one more character for the terminator: capacity 30 gives
  // 31 bytes for char and 62 for char16_t.
  return s.capacity() > S().capacity() ? (s.capacity() + 1) * sizeof(typename S::value_type) : 0;
}
// Chosen over the string form for vectors, being the more specialized template. It counts the
// vector's own block by capacity, not size: room for 8 records of 40 bytes is 320 bytes, even with
// 5 in use. Memory the elements own is not included, so TableBytes walks the records for that.
template <class T>
size_t Heap(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

size_t TableBytes(const cGameData& g) {
  // The total has two parts: the block of each table, added once, and the strings inside its
  // records, added in loops. These ten blocks come first; the strings of mSounds and mMusicTable
  // follow near the end. A new string field in a record has to be added to its loop, or the total
  // misses it.
  size_t n = Heap(g.mJumpPlaces) + Heap(g.mCenters) + Heap(g.mHiddenAreas) + Heap(g.mScenePlaces) + Heap(g.mPaths) +
             Heap(g.mExperiments) + Heap(g.mLightPoints) + Heap(g.mCountries) + Heap(g.mSounds) + Heap(g.mMusicTable);
  for (const ExitRecord& e : g.mExits) n += Heap(e.mFlag);
  n += Heap(g.mExits);
  for (const VipPlaceRecord& v : g.mVipPlaces)
    n += Heap(v.mName) + Heap(v.mText16) + Heap(v.mAnimation) + Heap(v.mKind) + Heap(v.mText5) + Heap(v.mUser) +
         Heap(v.mFlag);
  n += Heap(g.mVipPlaces);
  for (const PlaceRecord& p : g.mPlaces)
    n += Heap(p.mName) + Heap(p.mType) + Heap(p.mDirections) + Heap(p.mPointsX) + Heap(p.mPointsY);
  n += Heap(g.mPlaces);
  for (const StudyRecord& s : g.mStudiesAndJobs)
    n += Heap(s.mName) + Heap(s.mType) + Heap(s.mKind) + Heap(s.mScienceName) + Heap(s.mScienceNameW) +
         Heap(s.mText23) + Heap(s.mPerson);
  n += Heap(g.mStudiesAndJobs);
  // The blocks of this table and the next three are added together after their loops.
  for (const LightRecord& l : g.mLights) n += Heap(l.mName) + Heap(l.mText);
  for (const TreasureRecord& t : g.mTreasures) n += Heap(t.mText) + Heap(t.mFlagAbsent) + Heap(t.mFlagSet);
  for (const AppointmentRecord& a : g.mAppointments) n += Heap(a.mFlagAbsent) + Heap(a.mFlagSet);
  for (const QuestFlagRecord& q : g.mQuestFlags)
    n += Heap(q.mFlag) + Heap(q.mStartQuest) + Heap(q.mUpdateQuest) + Heap(q.mUpdateText) + Heap(q.mEndQuest);
  n += Heap(g.mLights) + Heap(g.mTreasures) + Heap(g.mAppointments) + Heap(g.mQuestFlags);
  for (const SceneNameRecord& s : g.mSceneNames) n += Heap(s.mName);
  for (const QuestHelpRecord& q : g.mQuestHelp) n += Heap(q.mKey) + Heap(q.mText);
  for (const NewsTextRecord& t : g.mNewsTexts) n += Heap(t.mKey) + Heap(t.mText);
  for (const SmsTextRecord& t : g.mSmsTexts) n += Heap(t.mKey) + Heap(t.mPlace) + Heap(t.mText);
  for (const SmsListRecord& r : g.mSmsList) n += Heap(r.mPlace) + Heap(r.mFlag) + Heap(r.mText);
  for (const SpeechWordRecord& w : g.mSpeechWords) n += Heap(w.mWord) + Heap(w.mText);
  // Both dialog tables have the same type, so one loop serves them. The list holds pointers, so no
  // table is copied, and each block is added inside the loop and must not appear in the last sum.
  for (const auto* d : {&g.mDialogs, &g.mNewsDialogs}) {
    for (const DialogRecord& r : *d)
      n += Heap(r.mText1) + Heap(r.mText2) + Heap(r.mText3) + Heap(r.mText4) + Heap(r.mText5) + Heap(r.mLanguageText);
    n += Heap(*d);
  }
  for (const MusicRecord& m : g.mMusicTable) n += Heap(m.mMusic) + Heap(m.mMode) + Heap(m.mFlag);
  for (const SoundRecord& s : g.mSounds) n += Heap(s.mName);
  // The blocks not yet counted. Sounds and music are left out because the first sum has them.
  n += Heap(g.mSceneNames) + Heap(g.mQuestHelp) + Heap(g.mNewsTexts) + Heap(g.mSmsTexts) + Heap(g.mSmsList) +
       Heap(g.mSpeechWords);
  return n;
}

void BM_LoadEveryTable(benchmark::State& state) {
  // The global game data outlives the passes, so each load after the first works on tables that
  // are already filled.
  cGameData& g = GetGameData();
  for (auto _ : state) LoadEveryTable(g);
  // Worked out after the timed loop, so walking the records costs the benchmark nothing. It shows
  // the tables as the last pass left them, including spare capacity.
  state.counters["table_bytes"] = double(TableBytes(g));
  // Adds up eight of the tables, so it is a measure of the world's size and not the full number of
  // rows.
  state.counters["rows"] = double(g.mExits.size() + g.mVipPlaces.size() + g.mPlaces.size() + g.mStudiesAndJobs.size() +
                                  g.mSceneNames.size() + g.mDialogs.size() + g.mSounds.size() + g.mMusicTable.size());
}
BENCHMARK(BM_LoadEveryTable)->Unit(benchmark::kMicrosecond);

void BM_ReadSameEntries(benchmark::State& state) {
  size_t bytes = 0;
  // Assigned, not added up, so file_bytes is the total of one pass however many passes run.
  for (auto _ : state) bytes = ReadEveryEntry();
  state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_ReadSameEntries)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The program folder is the benchmark's own folder, where the world is built.
  std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path());
  // The configuration's user folder (and its log) goes to a folder of the benchmark's own.
  char folder[] = "/tmp/velmora_tables_bench_XXXXXX";
  // Set before the benchmarks run, since loading is what may first ask for the user folder.
  // mkdtemp fills in the array itself, so it cannot be a pointer to a literal. If it fails, the
  // variable keeps its value and the run goes on.
  if (mkdtemp(folder)) setenv("XDG_DATA_HOME", folder, 1);
  // The names carry no suffix because neither benchmark sets real time, manual time or a fixed
  // iteration count. Such a setting adds to the reported name, for example "/real_time", and the
  // ratio would then not be found or printed until the name here is changed too.
  RunWithRatios(argc, argv, {{"load every table / read the same entries", "BM_LoadEveryTable", "BM_ReadSameEntries"}});
  return 0;
}
