/*
 * Holds the access points through which one save writer and one loader are reached, and starts the
 * loading of a saved game. An installed object is used in place of the built-in one until null is
 * set again. RequestSavedGame only learns the scene and requests it; the load flag tells the later
 * scene set-up to read the rest.
 */
#include "gamedata/save_game.h"

#include "app/files/log.h"
#include "gamedata/game_data.h"

namespace {

cSaveGameWriter* gWriter = nullptr;
cSaveGameLoader* gLoader = nullptr;

}  // namespace

bool cSaveGameWriter::Save() {
  GetLog().Error(u"cSaveGameWriter::Save - saving games is not available yet");
  return false;
}

bool cSaveGameLoader::Open() {
  GetLog().Error(u"cSaveGameLoader::Open - loading games is not available yet");
  return false;
}

int32_t cSaveGameLoader::ReadMapHeader() { return 0; }

void cSaveGameLoader::Close() {}

cSaveGameWriter& GetSaveGameWriter() {
  static cSaveGameWriter writer;
  return gWriter ? *gWriter : writer;
}

cSaveGameLoader& GetSaveGameLoader() {
  static cSaveGameLoader loader;
  return gLoader ? *gLoader : loader;
}

// The pointer is only borrowed: the object must live until another one or null is set.
void SetSaveGameWriter(cSaveGameWriter* writer) { gWriter = writer; }
void SetSaveGameLoader(cSaveGameLoader* loader) { gLoader = loader; }

bool RequestSavedGame(const std::u16string& name) {
  cGameData& game = GetGameData();
  game.mSaveName = name;
  game.mLoadSavedGame = 1;
  cSaveGameLoader& loader = GetSaveGameLoader();
  int32_t scene = 0;
  if (loader.Open()) scene = loader.ReadMapHeader();
  // Close is called even when Open failed, so a loader must accept that.
  loader.Close();
  if (scene == 0) {
    game.mLoadSavedGame = 0;
    GetLog().Error(u"The saved game %s names no scene: it is not loaded", name.c_str());
    return false;
  }
  game.SetRequestedScene(scene);
  return true;
}
