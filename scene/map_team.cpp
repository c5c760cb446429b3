// The persons of the world at the start of a new game (game_setup.csv) and
// after every scene load.
#include <memory>

#include "app/files/csv_table.h"
#include "app/files/log.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/table_reader.h"
#include "platform/text/text.h"
#include "scene/map.h"
#include "scene/map_loader.h"
#include "script/script.h"

namespace Scene {

namespace {

constexpr int kHeroineUid = 129;
constexpr int kHeroUid = 130;

// The hero candidate that the hero choice names, or 0.
int ChosenHeroUid(int choice) {
  if (choice == 24) return kHeroineUid;
  if (choice == 9) return kHeroUid;
  return 0;
}

}  // namespace

void ReleasePersons() {
  cGameData& game = GetGameData();
  for (int32_t& context : game.mScriptContextOfPerson) {
    if (context != -1) Scripting::FreeContext(context);
  }
  game.mScriptContextOfPerson = cGameData::kNoScripts;
  game.mScriptSlotOfPerson = cGameData::kNoScripts;
  game.mHero = nullptr;
  game.mHoveredPerson = nullptr;
  game.mTalkPartner = nullptr;
  game.mDialogPerson = 0;  // a uid of the earlier game would freeze its namesake
  game.mExamPartner = nullptr;
  game.mOtherHero = nullptr;
  GetCharacterRegistry().DeleteAll();
}

bool cMapLoader::SetUpTeam(int startScene) {
  cGameData& game = GetGameData();
  if (!game.mNewGameStart) return true;
  // The persons of an earlier game go first.
  ReleasePersons();
  LoadTeam(startScene);
  return true;
}

bool cMapLoader::LoadTeam(int startScene) {
  cCsvTableW table;
  if (!tables::Open(table, tables::Source{u"data/csv_files.pkg", u"data/csv_files", u"game_setup.csv",
                                          u"cPPAp::Load Team Initialisation File -> file not found"}))
    return false;
  const int chosen = ChosenHeroUid(GetGameData().mHeroChoice);
  tables::ForEachRow(table, tables::Rules{1, false}, u"game_setup.csv", [&](const cCsvTableW& row) {
    const int id = row.GetInt(0);
    if ((id == kHeroineUid || id == kHeroUid) && id != chosen) return;
    CreatePerson(id, id, id == chosen ? startScene : row.GetInt(1));
  });
  return true;
}

void cMapLoader::CreatePerson(int prototypeId, int uid, int scene) {
  cGameData& game = GetGameData();
  // A person without its prototype has no model, clips or script: it is not made.
  const CharacterPrototype* prototype = GetPrototypeTable().GetCharacterPrototype(prototypeId);
  if (!prototype) {
    GetLog().Warning(u"Character %d: no prototype %d in characters.csv, the person is left out", uid, prototypeId);
    return;
  }
  auto person = std::make_unique<Character>(prototypeId, uid);
  person->AssignPrototype(*prototype);
  person->mUid = uid;
  person->mDirection = 0;
  person->mScene = person->mNextScene = person->mLastScene = scene;
  person->mActivePerson = true;
  Character* raw = person.get();
  const bool hero = uid == ChosenHeroUid(game.mHeroChoice);
  if (hero) raw->mScene = raw->mNextScene = raw->mLastScene = game.GetCurrentScene();
  if (!GetCharacterRegistry().Add(uid, person)) return;  // the registry said why
  raw->LoadPlans();
  if (!hero) return;
  game.mHero = raw;
  raw->mCurrentPlan.mScene = raw->mScene;
}

void cMapLoader::InitPersons(int) {
  cGameData& game = GetGameData();
  cCharacterRegistry& registry = GetCharacterRegistry();
  const int current = game.GetCurrentScene();
  const bool newGame = game.mNewGameStart != 0;
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    Character* c = registry.GetCharacter(uid);
    if (!c) continue;
    c->SetLevelOfPerson(mLevel);
    if (c->IsHero()) {
      c->mScene = current;
    } else if (newGame) {
      // A new game starts every person where its plan of the hour is.
      if (const int scene = c->FindCurrentPlanScene(); scene != 0) c->mScene = c->mNextScene = c->mLastScene = scene;
    }
    if (newGame) {
      c->LoadScriptAndPose(c->mScene);
      c->CallScriptEvent("on_init");
      c->Stop();
      c->UpdatePoseName();
    } else if (c->mScene == current) {
      c->CallScriptEvent("on_init");
      c->Stop();
      c->UpdatePoseName();
    } else {
      c->Stop();
    }
  }
}

}  // namespace Scene
