/*
 * Shows a five-wheel combination lock and checks the entered digits against the code in cGameData.
 * The digits live there too, so they outlast a closing of the lock and return to zero in Init.
 * Each Update turns the wheels first, then handles close, then open, so the check sees the digits
 * as just drawn or turned. The outcome is passed on as a story flag.
 */
#include "gui/menus/menu_key.h"

#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {
constexpr uint32_t kLabelColor = 0xFFEAB8C4u;  // (234, 184, 196)
}  // namespace

void MenuKey::Init() {
  LoadSheetSized(u"data/gui/interface/menu/menu_key", u"main.tga");
  GetGameData().mKeyDigits.fill(0);
}

void MenuKey::Update() {
  UpdateCentred();
  const int32_t alpha = GetAlpha();
  mPage.Draw(u"main.tga", mX, mY, 0, 0, 255, 255, 255, alpha);
  for (int32_t i = 0; i < 5; ++i) UpdateWheel(i, alpha);

  cGameData& g = GetGameData();
  // The label's zone of 55 by 42 is larger than the button of 36 by 24, so the label already shows
  // when the mouse is just beside it.
  if (IsMouseInRect(mX + kCloseX, mY + kButtonY, mX + kCloseX + 55, mY + kButtonY + 42))
    DrawLabel(gGuiText[61], mX + 102, mY + 194);
  if (PictureTextButton(gFont16, u"close.tga", u"close_over.tga", u"", mX + kCloseX, mY + kButtonY, kButtonW,
                        kButtonH)) {
    g.mKeyOpen = 0;
    // Leaves before the open button, so a lock closed in this pass is not also checked.
    return;
  }
  if (IsMouseInRect(mX + kOpenX, mY + kButtonY, mX + kOpenX + 55, mY + kButtonY + 42))
    DrawLabel(gGuiText[200], mX + 250, mY + 194);
  if (PictureTextButton(gFont16, u"open.tga", u"open_over.tga", u"", mX + kOpenX, mY + kButtonY, kButtonW,
                        kButtonH))
    TryOpen();
}

void MenuKey::UpdateWheel(int32_t wheel, int32_t alpha) {
  cGameData& g = GetGameData();
  int32_t& digit = g.mKeyDigits[size_t(wheel)];
  if (digit < 0 || digit > 9) digit = 0;  // a digit from elsewhere never names a missing picture
  const int32_t wx = mX + kWheelX[wheel], wy = mY + kWheelY;
  const std::u16string name = txt::FormatW(u"z%1d.tga", digit);
  if (!IsMouseInRect(wx, wy, wx + kWheelW, wy + kWheelH)) {
    mPage.Draw(name.c_str(), wx, wy, 0, 0, 200, 200, 200, alpha);
    return;
  }
  gRenderer2D->SetColor(0xFF000000u);
  DrawCenteredText(true, gGuiText[199], mX + 1, mY + 28, 400, gFont13);
  gRenderer2D->SetColor(0xFFFFFFFFu);
  DrawCenteredText(true, gGuiText[199], mX, mY + 27, 400, gFont13);
  mPage.Draw(name.c_str(), wx, wy, 0, 0, 255, 255, 255, alpha);
  // Input counts only for the wheel under the mouse; the others have returned above after drawing
  // themselves darker.
  if (!(g.mLeftClick || g.mRightClick || g.mWheelDown || g.mWheelUp)) return;
  g.PlaySoundEffect(2);
  if (g.mLeftClick || g.mWheelUp) {
    g.ClearClicks();
    g.mWheelUp = 0;
    // The digits run in a ring: 9 turns up to 0, and below 0 turns down to 9. The new digit is
    // drawn at the next Update.
    digit = digit == 9 ? 0 : digit + 1;
  }
  if (g.mRightClick || g.mWheelDown) {
    g.mRightClick = 0;
    g.mWheelDown = 0;
    digit = digit == 0 ? 9 : digit - 1;
  }
}

void MenuKey::DrawLabel(const char16_t* text, int32_t x, int32_t y) {
  gRenderer2D->SetColor(0xFF000000u);
  gRenderer2D->DrawFontText(gFont13, x + 1, y + 1, text, TextAlign::Left);
  gRenderer2D->SetColor(kLabelColor);
  gRenderer2D->DrawFontText(gFont13, x, y, text, TextAlign::Left);
}

// Joins the digits to text, so {0, 4, 2, 7, 1} becomes "04271" and leading zeros count. A code
// that is not exactly five digits cannot match. UpdateWheel has already forced each digit into 0
// to 9, which the character arithmetic relies on. A wrong try leaves the lock open.
void MenuKey::TryOpen() {
  cGameData& g = GetGameData();
  std::string entered;
  for (int32_t d : g.mKeyDigits) entered += char('0' + d);
  if (entered == g.mKeyCode) {
    GetStory().SetFlag(g.mKeyCode + " ok");
    g.mKeyOpen = 0;
  } else {
    GetStory().SetFlag("key_combination_alarm");
    g.PlaySoundEffect(5);
  }
}

}  // namespace Scene
