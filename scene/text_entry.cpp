// Keyboard text entry while a menu asks for a text: at most one key a frame
// appends its character to the game data's text buffer (or removes the last
// one). In the file dialog only characters that may stand in a save name are
// typed.
#include <SDL2/SDL_keyboard.h>

#include "app/shell/application.h"
#include "gamedata/game_data.h"
#include "platform/keys.h"
#include "scene/state_game.h"

namespace Scene {

bool cStateGame::sGermanLayoutForTests = false;

// A German keyboard has 'ß' on the key right of the digit 0.
bool cStateGame::IsGermanLayout() {
  if (sGermanLayoutForTests) return true;
  return SDL_GetKeyFromScancode(SDL_SCANCODE_MINUS) == SDL_Keycode(0xDF);
}

namespace {

namespace vk = plat::vk;

void Append(cGameData& g, char16_t c) {
  if (int32_t(g.mTextEntry.size()) < g.mTextEntryMax) g.mTextEntry.push_back(c);
}

}  // namespace

bool cStateGame::HandleTextEntry(cApplication& app) {
  cGameData& g = GetGameData();
  const bool fileDialog = g.mFileDialogOpen != 0;
  // The presses come in the order they were typed, each with the modifiers
  // held at that moment: one typed character a frame, none lost and none
  // doubled by a key held over several frames (a held key comes again only
  // with the keyboard's own repeat). A key typed is consumed in the key table
  // too, so no key command acts on it.
  cApplication::KeyPress press;
  while (app.TakeKeyPress(press)) {
    const int key = press.key;
    const bool shift = press.shift;
    auto typed = [&app, &g, key](char16_t c) {
      app.ClearKey(key);
      Append(g, c);
      return true;
    };
    // A character that cannot stand in a save name is dropped in the file dialog.
    auto punctuation = [&app, &g, key, fileDialog](char16_t c) {
      app.ClearKey(key);
      if (!fileDialog) Append(g, c);
      return true;
    };
    if (shift && key == '1') return punctuation(u'!');
    if (shift && key == '2') return punctuation(u'@');
    if (press.rightAlt && key == 'Q') return punctuation(u'@');
    if (shift && key == vk::kOemMinus) return typed(u'_');
    if (IsGermanLayout() && key == vk::kOem4) return punctuation(u'?');
    if (shift && key == vk::kOem2) return punctuation(u'?');
    if (key == vk::kOemMinus) return typed(u'-');
    if (key == vk::kOemComma) return punctuation(u',');
    if (key >= 'A' && key <= 'Z') return typed(char16_t(shift ? key : key - 'A' + 'a'));
    g.mDigitPressed.fill(0);
    if (key >= '0' && key <= '9') {
      if (key != '0') g.mDigitPressed[size_t(key - '1')] = 1;
      return typed(char16_t(key));
    }
    if (key == vk::kOemPeriod) return punctuation(u'.');
    if (key == vk::kSpace) return typed(u' ');
    if (key == vk::kReturn) {
      app.ClearKey(key);
      g.mEnterPressed = 1;
      return true;
    }
    if (key == vk::kBack || key == vk::kDelete) {
      app.ClearKey(vk::kBack);
      app.ClearKey(vk::kDelete);
      g.mKeyErase = 1;
      if (!g.mTextEntry.empty()) g.mTextEntry.pop_back();
      return true;
    }
    // Not a key that types (Escape, Enter, a function key...): the key
    // commands have it from the key table.
  }
  g.mDigitPressed.fill(0);
  return false;
}

}  // namespace Scene
