// The exam table (test.csv) over arbitrary bytes: the quiz picks the next
// open question of the exam's subject for the hero, twice (the second pick
// after the first was asked), as the quiz does when it opens.
#include <cstdint>

#include "character/character.h"
#include "gamedata/game_data.h"
#include "gui/menus/menu_test.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeProgramFolder("fuzz_exam", {"data/test"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Put("data/test/test.csv", data, size);
  cGameData& g = GetGameData();
  Character hero(130, 130);
  g.mHero = &hero;
  g.mCurrentExam = 1;
  g.mExamSubjectName = u"Mathematics";
  Scene::MenuTest quiz;
  if (quiz.PickQuestion()) {
    hero.AddAskedQuestion(g.mCurrentExam, g.mExamQuestion);
    (void)quiz.PickQuestion();
  }
  g.mHero = nullptr;
  return 0;
}
