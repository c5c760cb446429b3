// The plan tables over arbitrary bytes (Character::LoadPlans and the other
// plan readers). The first byte picks the file the rest becomes: a person's
// own plan file, the plans every person shares (all_plans.csv), the hero's
// (protagonist.csv) or a person's plan variant; the person then reads its
// plans as the game does and looks up the plan of the hour.
#include <cstdint>

#include "character/character.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "scratch_folder.h"

namespace {

const char* const kPersonFile = "data/new_plans/london/anna__london.csv";
const char* const kSharedFile = "data/new_plans/all_plans.csv";
const char* const kHeroFile = "data/new_plans/protagonist.csv";
const char* const kVariantFile = "data/new_plans/exam/anna__exam.csv";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeProgramFolder("fuzz_plans", {"data/csv_files", "data/language", "data/new_plans/london",
                                         "data/new_plans/exam"});
  // The world's places, timetable and persons: plan rows name them.
  for (const char* file : {"csv_files/places.csv", "csv_files/vip_places.csv", "csv_files/characters.csv",
                           "new_plans/studies_and_job.csv", "new_plans/all_plans.csv", "new_plans/protagonist.csv",
                           "new_plans/london/anna__london.csv", "language/plan_vocabular.csv"})
    fuzz::CopyWorldFile(file);
  cGameData& g = GetGameData();
  g.LoadPlaces();
  g.LoadVipPlaces();
  g.LoadStudiesAndJobs();
  LoadCharacterPrototypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* const files[] = {kPersonFile, kSharedFile, kHeroFile, kVariantFile};
  const int pick = data[0] % 4;
  fuzz::Put(files[pick], data + 1, size - 1);

  const bool hero = pick == 2;
  Character person(hero ? 130 : 3, hero ? 130 : 3);
  if (const CharacterPrototype* prototype = GetPrototypeTable().GetCharacterPrototype(hero ? 130 : 3))
    person.AssignPrototype(*prototype);
  person.mScene = 101;
  if (pick == 3)
    person.ReloadPlan("exam");
  else
    person.LoadPlans();
  if (hero) person.LoadExamPlans();
  (void)person.FindCurrentPlanScene();

  // The next input finds the world's own file again.
  if (pick != 3) fuzz::CopyWorldFile(files[pick] + 5);
  return 0;
}
