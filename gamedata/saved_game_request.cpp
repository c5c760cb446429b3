#include "gamedata/saved_game_request.h"

#include "app/files/log.h"
#include "gamedata/game_data.h"
#include "gamedata/save_game_loader.h"

bool RequestSavedGame(const std::u16string& name) {
  cGameData& game = GetGameData();
  // The whole save is read and checked (its scene too) while the running game
  // is still there: a refused save (its reason is logged) changes nothing.
  if (!GetSaveGameLoader().Check(name)) return false;
  const int scene = cSaveGameLoader::ReadMapHeader(name);
  if (scene == 0) {
    GetLog().Error(u"The saved game %s names no scene: it is not loaded", name.c_str());
    return false;
  }
  game.mSaveName = name;
  game.mLoadSavedGame = 1;
  game.SetRequestedScene(scene);
  return true;
}
