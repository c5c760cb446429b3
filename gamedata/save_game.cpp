#include "gamedata/save_game.h"

#include "app/files/log.h"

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

void SetSaveGameWriter(cSaveGameWriter* writer) { gWriter = writer; }
void SetSaveGameLoader(cSaveGameLoader* loader) { gLoader = loader; }
