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

bool Held(int key) { return plat::GetKeyState(key) < 0; }

void Append(cGameData& g, char16_t c) {
  if (int32_t(g.mTextEntry.size()) < g.mTextEntryMax) g.mTextEntry.push_back(c);
}

}  // namespace

bool cStateGame::HandleTextEntry(cApplication& app) {
  cGameData& g = GetGameData();
  const bool shift = Held(vk::kShift);
  const bool fileDialog = g.mFileDialogOpen != 0;
  auto take = [&app](int key) {
    if (!app.IsKeyDown(key)) return false;
    app.ClearKey(key);
    return true;
  };
  // A character that cannot stand in a save name is dropped in the file dialog.
  auto punctuation = [&](char16_t c) {
    if (!fileDialog) Append(g, c);
    return true;
  };
  if (shift && take('1')) return punctuation(u'!');
  if (shift && take('2')) return punctuation(u'@');
  if (Held(vk::kRMenu) && take('Q')) return punctuation(u'@');
  if (shift && take(vk::kOemMinus)) {
    Append(g, u'_');
    return true;
  }
  if (IsGermanLayout() && take(vk::kOem4)) return punctuation(u'?');
  if (shift && take(vk::kOem2)) return punctuation(u'?');
  if (take(vk::kOemMinus)) {
    Append(g, u'-');
    return true;
  }
  if (take(vk::kOemComma)) return punctuation(u',');
  for (int key = 'A'; key <= 'Z'; ++key) {
    if (!take(key)) continue;
    Append(g, char16_t(shift ? key : key - 'A' + 'a'));
    return true;
  }
  g.mDigitPressed.fill(0);
  for (int key = '0'; key <= '9'; ++key) {
    if (!take(key)) continue;
    if (key != '0') g.mDigitPressed[size_t(key - '1')] = 1;
    Append(g, char16_t(key));
    return true;
  }
  if (take(vk::kOemPeriod)) return punctuation(u'.');
  if (take(vk::kSpace)) {
    Append(g, u' ');
    return true;
  }
  if (app.IsKeyDown(vk::kBack) || app.IsKeyDown(vk::kDelete)) {
    app.ClearKey(vk::kBack);
    app.ClearKey(vk::kDelete);
    g.mKeyErase = 1;
    if (!g.mTextEntry.empty()) g.mTextEntry.pop_back();
    return true;
  }
  return false;
}

}  // namespace Scene
