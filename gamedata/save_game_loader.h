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
class cMapScroller;
}

class cSaveGameLoader {
 public:
  // No save the world writes comes near this size (a sample-world save is
  // about ten kilobytes); a larger file is refused before it is read.
  static constexpr uint64_t kMaxFileBytes = 8u << 20;

  // The level the loaded persons of the current scene are placed on (none:
  // persons keep their cells without being put into a level).
  // The level also gets back its flags, animations and exits when it is the
  // save's scene.
  void Bind(Scene::cMap* level) { mLevel = level; }
  // The view that jumps to the saved place (none: the view is not moved).
  void SetMapScroller(Scene::cMapScroller* scroller) { mScroller = scroller; }

  // Loads "<save folder>/save_<name>.game" of the game data; false (with the
  // error line "Saved game <name> refused: <reason>") when the name is not a
  // plain name, the file is missing, not a saved game, broken, or has no hero.
  bool Load(std::u16string_view name);
  // The same over the file's bytes (UTF-16LE); `name` only labels the log.
  bool LoadBytes(std::string_view bytes, std::u16string_view name);
  // Reads and checks the whole save as Load does, without changing the world:
  // false (with the same error line) when Load would refuse it.
  bool Check(std::u16string_view name);
  // With "debug" in config.cfg: the developer's flags after a load, from
  // "debug_flags_after_load.csv" of data/debug_info (column 1 the story flag,
  // column 2 set when not 0, removed when 0); a missing table is logged and
  // closes the debug menu. Without "debug" nothing happens (the world ships
  // no such table).
  static void ApplyDebugFlags();
  // The scene of a save's header, 0 when the file is missing or not a saved game.
  static int ReadMapHeader(std::u16string_view name);
  // Why the last load was refused ("" after a good load).
  const std::string& LastError() const { return mError; }
  // Whether the last load placed the view (the save held the view's place).
  bool RestoredView() const { return mViewRestored; }

  // Empties the world before a load or a new game: persons (and every pointer
  // to them), story flags and news, the news queue, box and shop items, the
  // quest log.
  static void ResetWorld();

 private:
  bool ReadFile(std::u16string_view name, bool apply);
  bool Read(std::string_view bytes, std::u16string_view name, bool apply);

  Scene::cMap* mLevel = nullptr;
  Scene::cMapScroller* mScroller = nullptr;
  std::string mError;
  bool mViewRestored = false;
};

cSaveGameLoader& GetSaveGameLoader();

namespace savegame {
// The rows of a saved game: lines split at CR or LF (blank lines dropped),
// cells split at ';' (a run of ';' counts as one). Leading units 0x00FF
// 0x00FE are the first cell of the first row.
std::vector<std::vector<std::u16string>> SplitRows(std::u16string_view text);
}  // namespace savegame
