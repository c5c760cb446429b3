/*
 * Translates SDL scancodes to virtual-key codes and keeps which keys are down. The table is built
 * at compile time, while the key state is one shared array indexed by virtual key, not by
 * scancode. SetKeyDown writes it and GetKeyState reads it, deriving the general Shift, Control and
 * Alt from their left and right keys.
 */
#include "platform/keys.h"

#include <SDL.h>

#include <array>

namespace plat {

namespace {

// SDL scancode -> virtual-key code, for the scancodes below 256.
constexpr std::array<uint8_t, 256> BuildScancodeTable() {
  // Entries start at 0, which stays as the answer for a scancode without a mapping.
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = uint8_t(vk::kA + i);
  // SDL orders the digits 1 to 9 and then 0, so 0 needs its own line; the keypad digits below
  // follow the same order.
  for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = uint8_t('1' + i);
  t[SDL_SCANCODE_0] = '0';
  t[SDL_SCANCODE_RETURN] = vk::kReturn;
  t[SDL_SCANCODE_ESCAPE] = vk::kEscape;
  t[SDL_SCANCODE_BACKSPACE] = vk::kBack;
  t[SDL_SCANCODE_TAB] = vk::kTab;
  t[SDL_SCANCODE_SPACE] = vk::kSpace;
  t[SDL_SCANCODE_MINUS] = vk::kOemMinus;
  t[SDL_SCANCODE_EQUALS] = vk::kOemPlus;
  t[SDL_SCANCODE_LEFTBRACKET] = vk::kOem4;
  t[SDL_SCANCODE_RIGHTBRACKET] = vk::kOem6;
  t[SDL_SCANCODE_BACKSLASH] = vk::kOem5;
  t[SDL_SCANCODE_NONUSHASH] = vk::kOem5;
  t[SDL_SCANCODE_SEMICOLON] = vk::kOem1;
  t[SDL_SCANCODE_APOSTROPHE] = vk::kOem7;
  t[SDL_SCANCODE_GRAVE] = vk::kOem3;
  t[SDL_SCANCODE_COMMA] = vk::kOemComma;
  t[SDL_SCANCODE_PERIOD] = vk::kOemPeriod;
  t[SDL_SCANCODE_SLASH] = vk::kOem2;
  t[SDL_SCANCODE_NONUSBACKSLASH] = vk::kOem102;
  t[SDL_SCANCODE_CAPSLOCK] = vk::kCapital;
  for (int i = 0; i < 12; ++i) t[SDL_SCANCODE_F1 + i] = uint8_t(vk::kF1 + i);
  t[SDL_SCANCODE_PRINTSCREEN] = vk::kSnapshot;
  t[SDL_SCANCODE_SCROLLLOCK] = vk::kScroll;
  t[SDL_SCANCODE_PAUSE] = vk::kPause;
  t[SDL_SCANCODE_INSERT] = vk::kInsert;
  t[SDL_SCANCODE_HOME] = vk::kHome;
  t[SDL_SCANCODE_PAGEUP] = vk::kPrior;
  t[SDL_SCANCODE_DELETE] = vk::kDelete;
  t[SDL_SCANCODE_END] = vk::kEnd;
  t[SDL_SCANCODE_PAGEDOWN] = vk::kNext;
  t[SDL_SCANCODE_RIGHT] = vk::kRight;
  t[SDL_SCANCODE_LEFT] = vk::kLeft;
  t[SDL_SCANCODE_DOWN] = vk::kDown;
  t[SDL_SCANCODE_UP] = vk::kUp;
  t[SDL_SCANCODE_NUMLOCKCLEAR] = vk::kNumLock;
  t[SDL_SCANCODE_KP_DIVIDE] = vk::kDivide;
  t[SDL_SCANCODE_KP_MULTIPLY] = vk::kMultiply;
  t[SDL_SCANCODE_KP_MINUS] = vk::kSubtract;
  t[SDL_SCANCODE_KP_PLUS] = vk::kAdd;
  // Both Enter keys give one code, so later code cannot tell them apart.
  t[SDL_SCANCODE_KP_ENTER] = vk::kReturn;
  for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_KP_1 + i] = uint8_t(vk::kNumpad0 + 1 + i);
  t[SDL_SCANCODE_KP_0] = vk::kNumpad0;
  t[SDL_SCANCODE_KP_PERIOD] = vk::kDecimal;
  t[SDL_SCANCODE_APPLICATION] = vk::kApps;
  t[SDL_SCANCODE_LCTRL] = vk::kLControl;
  t[SDL_SCANCODE_LSHIFT] = vk::kLShift;
  t[SDL_SCANCODE_LALT] = vk::kLMenu;
  t[SDL_SCANCODE_LGUI] = vk::kLWin;
  t[SDL_SCANCODE_RCTRL] = vk::kRControl;
  t[SDL_SCANCODE_RSHIFT] = vk::kRShift;
  t[SDL_SCANCODE_RALT] = vk::kRMenu;
  t[SDL_SCANCODE_RGUI] = vk::kRWin;
  return t;
}

constexpr std::array<uint8_t, 256> kScancodeToVk = BuildScancodeTable();

std::array<bool, 256> gDown{};

}  // namespace

int VirtualKeyFromScancode(int scancode) {
  // SDL also has scancodes from 256 up, such as media keys; they lie outside the table and give 0.
  if (scancode < 0 || scancode >= 256) return 0;
  return kScancodeToVk[scancode];
}

// Folds left and right modifiers into the general code, for example kRShift into kShift; other
// codes pass unchanged.
int MessageKeyCode(int virtualKey) {
  switch (virtualKey) {
    case vk::kLShift:
    case vk::kRShift:
      return vk::kShift;
    case vk::kLControl:
    case vk::kRControl:
      return vk::kControl;
    case vk::kLMenu:
    case vk::kRMenu:
      return vk::kMenu;
    default:
      return virtualKey;
  }
}

// A key that is down gives only the top bit, which makes the int16_t negative, so a test for below
// zero works. Codes outside 0 to 255 read as up.
int16_t GetKeyState(int virtualKey) {
  bool down = false;
  switch (virtualKey) {
    case vk::kShift:
      down = gDown[vk::kLShift] || gDown[vk::kRShift];
      break;
    case vk::kControl:
      down = gDown[vk::kLControl] || gDown[vk::kRControl];
      break;
    case vk::kMenu:
      down = gDown[vk::kLMenu] || gDown[vk::kRMenu];
      break;
    default:
      down = virtualKey >= 0 && virtualKey < 256 && gDown[virtualKey];
      break;
  }
  return down ? int16_t(0x8000) : int16_t(0);
}

// Modifiers must be set by their left or right code: GetKeyState does not read the entry of
// kShift, kControl or kMenu itself.
void SetKeyDown(int virtualKey, bool down) {
  if (virtualKey >= 0 && virtualKey < 256) gDown[virtualKey] = down;
}

void ResetKeyState() { gDown.fill(false); }

}  // namespace plat
