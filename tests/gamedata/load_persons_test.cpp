// The persons of a loaded game (scenario harness on the sample world): a
// load builds the persons from the save and runs their scripts once to
// define their functions, but raises no "on_init" on any of them; a person
// that had entered the shown scene without saying so (its last scene differs
// from its scene) gets "on_init" from the person update, as it would have
// without the load. Every road to a load is the same: F7, the file dialog's
// Load in the running game, and the start menu's Continue.
//
// Each person script of the world logs "<model>: on_init in <scene>" when
// its "on_init" runs, so the log counts the calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/files/file.h"
#include "app/shell/game_app.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/save_game_loader.h"
#include "gamedata/save_game_writer.h"
#include "gamedata/saved_game_request.h"
#include "harness/harness.h"
#include "platform/keys.h"
#include "platform/text/text.h"
#include "scene/state_game.h"

namespace fs = std::filesystem;

namespace {

// How often each person's "on_init" ran, by uid, from the log.
std::map<int, int> InitCounts(harness::Game& game) {
  std::map<int, int> counts;
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid)
    if (Character* c = registry.GetCharacter(uid))
      counts[uid] = game.LogCount(txt::Utf16ToUtf8(c->mModelName) + ": on_init in ");
  return counts;
}

// The uids of the persons standing in the shown scene.
std::vector<int> PersonsInScene(harness::Game& game) {
  std::vector<int> uids;
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid)
    if (Character* c = registry.GetCharacter(uid); c && c->GetScene() == game.CurrentScene()) uids.push_back(uid);
  return uids;
}

bool SaveAs(harness::Game& game, const std::u16string& name) {
  game.Data().mSaveName = name;
  return GetSaveGameWriter().Save();
}

bool Entered(harness::Game& game, int scene, int before) {
  return game.StepUntil(
      [&] { return game.InScene() && game.LogCount("scene " + std::to_string(scene) + " entered") > before; }, 600);
}

struct Road {
  const char* name;
  const char16_t* save;                        // the save the road loads
  std::function<void(harness::Game&)> load;  // asks for the load
};

const Road kRoads[] = {
    {"F7 in the running game", u"quicksave", [](harness::Game& game) { game.TapKey(plat::vk::kF1 + 6); }},
    {"Load of the file dialog in the running game", u"from_the_dialog",
     [](harness::Game&) { ASSERT_TRUE(RequestSavedGame(u"from_the_dialog")); }},
    {"Continue of the start menu", u"lastsave",
     [](harness::Game& game) {
       game.Data().SetRequestedScene(0);  // the game ends to the start menu
       game.Step(2);
       ASSERT_FALSE(game.InScene());
       ASSERT_EQ(game.App().GetStates().GetTop(), &game.App().GetStateMenu());
       ASSERT_TRUE(RequestSavedGame(u"lastsave"));
     }},
};

// A new game gives every person "on_init" once (its script loaded where the
// person starts); the persons then live without another one. A load raises
// none, whichever road asked for it, and the persons of the saved scene stand
// on their saved cells with their standing pose.
TEST(LoadPersons, ALoadRaisesNoOnInitOnAnyPerson) {
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    harness::Game game;
    ASSERT_TRUE(game.NewGame(101));
    const std::map<int, int> afterNewGame = InitCounts(game);
    ASSERT_GE(afterNewGame.size(), 3u) << "the hero and the world's persons";
    for (const auto& [uid, n] : afterNewGame) EXPECT_EQ(n, 1) << "uid " << uid << " after New game";
    const std::vector<int> shown = PersonsInScene(game);
    ASSERT_GE(shown.size(), 2u) << "the hero and at least one other person in 101";
    game.Step(20);
    EXPECT_EQ(InitCounts(game), afterNewGame) << "no person enters the scene again while it runs";

    std::map<int, std::pair<float, float>> cells;
    for (int uid : shown) {
      Character* c = GetCharacterRegistry().GetCharacter(uid);
      cells[uid] = {c->GetX(), c->GetY()};
    }
    const fs::path file(NativePath(savegame::SavePath(game.Data().mSaveFolder, road.save)));
    ASSERT_TRUE(SaveAs(game, road.save));
    ASSERT_TRUE(fs::exists(file));

    const int entered = game.LogCount("scene 101 entered");
    road.load(game);
    ASSERT_TRUE(Entered(game, 101, entered)) << game.LogText();
    EXPECT_EQ(game.LogCount(txt::Utf16ToUtf8(u"Saved game " + std::u16string(road.save) + u" loaded")), 1);
    EXPECT_EQ(game.CurrentScene(), 101);
    EXPECT_EQ(InitCounts(game), afterNewGame) << "the load raised on_init";
    EXPECT_EQ(PersonsInScene(game), shown);
    for (int uid : shown) {
      SCOPED_TRACE(uid);
      Character* c = GetCharacterRegistry().GetCharacter(uid);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(std::pair(c->GetX(), c->GetY()), cells[uid]);
      EXPECT_TRUE(c->HasScript()) << "the loader runs each person's script";
      EXPECT_EQ(c->GetClipName(), c->GetStateType() == 1 ? "waitsit" : "waitstand");
    }
    game.Step(20);
    EXPECT_EQ(InitCounts(game), afterNewGame) << "nor does the game after it";
  }
}

// The person update raises "on_init" on a person of the shown scene whose
// last scene is not yet its scene (it came in, its script has not said so).
// Saved in that moment, the person gets it after the load too, once, as it
// would have without the load. A person seated on a bench at the save sits
// again after the load (the save keeps the cell, not the seat).
TEST(LoadPersons, AnArrivalPendingAtTheSaveIsRaisedByThePersonUpdateAndABenchSeatsAgain) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  game.Step(5);
  std::vector<int> others;
  for (int uid : PersonsInScene(game))
    if (uid != game.Data().mHero->GetUid()) others.push_back(uid);
  ASSERT_GE(others.size(), 2u) << "two persons besides the hero in 101";
  const int arriving = others[0], seated = others[1];
  const VipPlaceRecord* bench = nullptr;
  for (const VipPlaceRecord& v : game.Data().mVipPlaces)
    if (v.mScene == 101 && (v.mKind == "s" || v.mKind == "u" || v.mKind == "p")) bench = &v;
  ASSERT_NE(bench, nullptr) << "101 has a bench";

  const std::map<int, int> before = InitCounts(game);
  Character* person = GetCharacterRegistry().GetCharacter(arriving);
  person->SetLastScene(102);
  GetCharacterRegistry().GetCharacter(seated)->SetPlace(bench->mPointX, bench->mPointY);
  GetCharacterRegistry().GetCharacter(seated)->UpdatePose();  // the bench's own seated pose
  ASSERT_EQ(GetCharacterRegistry().GetCharacter(seated)->GetStateType(), 1) << "seated at the save";
  const std::string seatedClip = GetCharacterRegistry().GetCharacter(seated)->GetClipName();
  ASSERT_TRUE(SaveAs(game, u"arriving"));

  const int entered = game.LogCount("scene 101 entered");
  ASSERT_TRUE(RequestSavedGame(u"arriving"));
  ASSERT_TRUE(Entered(game, 101, entered)) << game.LogText();
  person = GetCharacterRegistry().GetCharacter(arriving);
  ASSERT_NE(person, nullptr);
  ASSERT_TRUE(game.StepUntil([&] { return person->GetLastScene() == 101; }, 60)) << "its script says it arrived";
  game.Step(20);
  std::map<int, int> expected = before;
  ++expected[arriving];
  EXPECT_EQ(InitCounts(game), expected);

  Character* sitter = GetCharacterRegistry().GetCharacter(seated);
  ASSERT_NE(sitter, nullptr);
  EXPECT_EQ(sitter->GetStateType(), 1);
  EXPECT_EQ(sitter->GetClipName(), seatedClip);
}

// The worn costume is not saved: the hero whose robe flag is set at the entry
// wears the robe again; without the flag it wears its normal clothes.
TEST(LoadPersons, TheHeroWearsTheRobeAgainAfterALoadWhileItsFlagIsSet) {
  const struct {
    const char* name;
    bool robe;
    const char* costume;
  } cases[] = {{"in the robe", true, "mantia"}, {"in normal clothes", false, "normal"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Game game;
    ASSERT_TRUE(game.NewGame(101));
    Character* hero = game.Data().mHero;
    ASSERT_NE(hero, nullptr);
    hero->WearCostume(c.robe ? "mantia" : "normal");
    ASSERT_EQ(game.Flag(hero->GetModelNameNarrow() + "_in_mantia"), c.robe);
    ASSERT_TRUE(SaveAs(game, u"robe"));
    const int entered = game.LogCount("scene 101 entered");
    ASSERT_TRUE(RequestSavedGame(u"robe"));
    ASSERT_TRUE(Entered(game, 101, entered)) << game.LogText();
    ASSERT_NE(game.Data().mHero, nullptr);
    EXPECT_EQ(game.Data().mHero->GetCostum(), c.costume);
  }
}

}  // namespace
