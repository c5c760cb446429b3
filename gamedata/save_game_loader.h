// Saved games: the loader. Reads a file written by cSaveGameWriter, checks all
// of it (section order inside a person block, every uid, prototype id, count,
// index and number) into a staging copy, and only then replaces the world's
// state with it: a refused file leaves the running world as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_records.h"

namespace Scene {
class cMap;
}

class cSaveGameLoader {
 public:
  // The level the loaded persons of the current scene are placed on (none:
  // persons keep their cells without being put into a level).
  void Bind(Scene::cMap* level) { mLevel = level; }

  // Loads "<save folder>/save_<name>.game" of the game data; false (with the
  // error line "Saved game <name> refused: <reason>") when the name is not a
  // plain name, the file is missing, not a saved game, broken, or has no hero.
  bool Load(std::u16string_view name);
  // The same over the file's bytes (UTF-16LE); `name` only labels the log.
  bool LoadBytes(std::string_view bytes, std::u16string_view name);
  // The scene of a save's header, 0 when the file is missing or not a saved game.
  static int ReadMapHeader(std::u16string_view name);
  // Why the last load was refused ("" after a good load).
  const std::string& LastError() const { return mError; }

  // Empties the world before a load or a new game: persons (and every pointer
  // to them), story flags and news, the news queue, box and shop items, the
  // quest log.
  static void ResetWorld();

 private:
  Scene::cMap* mLevel = nullptr;
  std::string mError;
};

cSaveGameLoader& GetSaveGameLoader();

namespace savegame {
// The rows of a saved game: lines split at CR or LF (blank lines dropped),
// cells split at ';' (a run of ';' counts as one). Leading units 0x00FF
// 0x00FE are the first cell of the first row.
std::vector<std::vector<std::u16string>> SplitRows(std::u16string_view text);
}  // namespace savegame
