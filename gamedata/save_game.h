// Saving and loading games as the menus reach them: the one save writer and
// the one loader's first steps (open a save, read the scene it was made in).
// Tests and the saving code put their own writer or loader in place.
#pragma once

#include <cstdint>
#include <string>

class cSaveGameWriter {
 public:
  virtual ~cSaveGameWriter() = default;
  // Writes the whole game as "save_<mSaveName>.game" into the save folder;
  // false (with a log line) when no complete save was written.
  virtual bool Save();
};

class cSaveGameLoader {
 public:
  virtual ~cSaveGameLoader() = default;
  // Opens "save_<mSaveName>.game" of the save folder; false when it cannot.
  virtual bool Open();
  // The scene the open save was made in; 0 when it names none.
  virtual int32_t ReadMapHeader();
  virtual void Close();
};

cSaveGameWriter& GetSaveGameWriter();
cSaveGameLoader& GetSaveGameLoader();
// Puts another writer or loader in place of the game's own (null: the game's own again).
void SetSaveGameWriter(cSaveGameWriter* writer);
void SetSaveGameLoader(cSaveGameLoader* loader);

// Asks for "save_<name>.game" to be read at the next scene set-up: the loader
// tells the scene it was made in, which becomes the requested scene. False,
// with the load flag left clear and a log line, when it names no scene.
bool RequestSavedGame(const std::u16string& name);
