// The game data's table loaders over arbitrary bytes: the same input is read
// as the 8-bit places, vip places and timetable (rows of counted point lists,
// floats, names that give scene numbers) and as the UTF-16 SMS texts and
// dialogs (language columns, messages listed at vip places); then the lookups
// that walk what was loaded run over it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gamedata/game_data.h"

namespace {

std::filesystem::path gFolder;

void Put(const char* path, const uint8_t* data, size_t size) {
  std::ofstream out(gFolder / path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A program folder of its own with the loose table folders, and a user
  // folder that is not the real one.
  char pattern[] = "/tmp/fuzz_tables_XXXXXX";
  gFolder = mkdtemp(pattern);
  for (const char* dir : {"data/csv_files", "data/new_plans", "data/language", "data/dialog/speech", "xdg"})
    std::filesystem::create_directories(gFolder / dir);
  setenv("XDG_DATA_HOME", (gFolder / "xdg").c_str(), 1);
  std::filesystem::current_path(gFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cGameData& g = GetGameData();
  for (const char* path : {"data/csv_files/places.csv", "data/csv_files/vip_places.csv",
                           "data/new_plans/studies_and_job.csv", "data/language/sms_vocabular.csv",
                           "data/dialog/speech/dialog.csv"})
    Put(path, data, size);
  g.LoadPlaces();
  g.LoadVipPlaces();
  g.LoadStudiesAndJobs();
  g.mSmsList.clear();
  g.LoadSmsVocabulary();
  g.LoadDialogs();

  // The lookups over what was read, at the places and cells it names.
  g.mCurrentScene = g.mVipPlaces.empty() ? 101 : g.mVipPlaces.front().mScene;
  for (const PlaceRecord& p : g.mPlaces) {
    g.mCurrentPlaceName = p.mName;
    (void)g.TargetCurrentPlace();
    (void)g.ResolveCurrentPlace();
    (void)g.GetPlaceDirectionAt(p.mScene, p.mX, p.mY);
  }
  for (const VipPlaceRecord& v : g.mVipPlaces) {
    g.mCurrentPlaceName = v.mName;
    (void)g.TargetCurrentPlace();
    (void)g.GetVipPlace(v.mUser, v.mName);
    (void)g.IsBenchAt(int32_t(v.mLeft), int32_t(v.mTop));
    (void)g.GetVipPlaceKindAt(v.mRight, v.mBottom);
  }
  for (const StudyRecord& s : g.mStudiesAndJobs) {
    (void)g.GetCountryName(s.mScienceId);
    (void)g.FindStudyByCode(s.mKind, s.mType, s.mStartHour);
  }
  for (const SmsListRecord& r : g.mSmsList) (void)g.GetSmsSceneName(r.mId);
  (void)g.TakeDueSms(g.mCurrentScene);
  return 0;
}
