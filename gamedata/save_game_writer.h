// Saved games: the writer. A saved game is UTF-16LE text of ';'-separated
// cells in named sections (see save_game_loader.h for the reader), written to
// "<save folder>/save_<name>.game" through a temporary file that replaces the
// old save only when every byte reached the disk.
#pragma once

#include <string>
#include <string_view>

namespace Scene {
class cMap;
class cMapScroller;
}

namespace savegame {
// A text as one cell: an empty text becomes `placeholder`; '\\', ';', CR, LF
// and '"' become two-character escapes, and a text equal to the placeholder
// is escaped too, so no text can split, shift or vanish from its cell.
std::u16string EscapeCell(std::u16string_view text, std::u16string_view placeholder = u"-");
// The inverse of EscapeCell.
std::u16string UnescapeCell(std::u16string_view cell, std::u16string_view placeholder = u"-");
// A save name is used as part of a file name: ASCII letters, digits, '_' and
// '-' only, 1..64 characters.
bool IsPlainSaveName(std::u16string_view name);
// "<folder>/save_<name>.game".
std::u16string SavePath(std::u16string_view folder, std::u16string_view name);
}  // namespace savegame

class cSaveGameWriter {
 public:
  // The game state's view and level: the view's place, the level's flags,
  // animations and exits are saved with them (without them those sections
  // are empty).
  void SetMapScroller(Scene::cMapScroller* scroller) { mScroller = scroller; }
  void SetLevel(Scene::cMap* level) { mLevel = level; }
  // Writes the running game under the game data's mSaveName into its save
  // folder. False (with an error line; the old save untouched) when the name
  // is not a plain name, there is no hero, or the file cannot be written.
  bool Save();
  // The whole saved game as it goes into the file (after the two leading
  // units 0x00FF 0x00FE, which Build includes).
  std::u16string Build() const;

 private:
  Scene::cMapScroller* mScroller = nullptr;
  Scene::cMap* mLevel = nullptr;
};

cSaveGameWriter& GetSaveGameWriter();
