// Keys as Windows virtual-key codes (0..255), the codes the game reads, and the
// key-state query. The event pump keeps the state up to date.
#pragma once

#include <cstdint>

namespace plat {

namespace vk {
constexpr int kBack = 8;
constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kShift = 16;
constexpr int kControl = 17;
constexpr int kMenu = 18;  // Alt
constexpr int kPause = 19;
constexpr int kCapital = 20;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kPrior = 33;  // Page Up
constexpr int kNext = 34;   // Page Down
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kSnapshot = 44;  // Print
constexpr int kInsert = 45;
constexpr int kDelete = 46;
constexpr int k0 = 48;  // '0'..'9' are 48..57
constexpr int kA = 65;  // 'A'..'Z' are 65..90
constexpr int kLWin = 91;
constexpr int kRWin = 92;
constexpr int kApps = 93;
constexpr int kNumpad0 = 96;  // numpad 0..9 are 96..105
constexpr int kMultiply = 106;
constexpr int kAdd = 107;
constexpr int kSubtract = 109;
constexpr int kDecimal = 110;
constexpr int kDivide = 111;
constexpr int kF1 = 112;  // F1..F12 are 112..123
constexpr int kF4 = 115;
constexpr int kF10 = 121;
constexpr int kF12 = 123;
constexpr int kNumLock = 144;
constexpr int kScroll = 145;
constexpr int kLShift = 160;
constexpr int kRShift = 161;
constexpr int kLControl = 162;
constexpr int kRControl = 163;
constexpr int kLMenu = 164;
constexpr int kRMenu = 165;
constexpr int kOem1 = 186;       // ;:
constexpr int kOemPlus = 187;    // =+
constexpr int kOemComma = 188;   // ,<
constexpr int kOemMinus = 189;   // -_
constexpr int kOemPeriod = 190;  // .>
constexpr int kOem2 = 191;       // /?
constexpr int kOem3 = 192;       // `~
constexpr int kOem4 = 219;       // [{
constexpr int kOem5 = 220;       // backslash |
constexpr int kOem6 = 221;       // ]}
constexpr int kOem7 = 222;       // '"
constexpr int kOem102 = 226;     // the extra key beside left Shift on 102-key boards
}  // namespace vk

// The virtual-key code of an SDL scancode, by its position on a US keyboard.
// Modifiers give their left/right codes (160..165). 0 for keys without a code.
int VirtualKeyFromScancode(int scancode);

// The code a key message carries: left/right Shift, Ctrl and Alt fold into 16,
// 17 and 18; every other code is unchanged.
int MessageKeyCode(int virtualKey);

// GetKeyState: bit 15 (the sign bit) is set while the key is down. 16, 17 and
// 18 are down while either of their left/right keys is down.
int16_t GetKeyState(int virtualKey);

// Kept by the event pump; tests may set keys directly.
void SetKeyDown(int virtualKey, bool down);
void ResetKeyState();

}  // namespace plat
