/*
 * Holds the behaviour menus share: opening, fading, claiming the mouse, tooltips and buttons. Show
 * runs Init or Release and sets the direction of the fade; UpdateFade then moves the alpha byte of
 * mFadeColor, which decides both visibility and how strongly captions are drawn. In a frame
 * UpdateFade comes first because it also resets the tooltip state, then the SetTooltip calls, then
 * UpdateTooltipTimer. Click and wrapped-text state live in the shared cGameData, so a click taken
 * by one button is gone for the next.
 */
#include "gui/menu_prototype.h"

#include <exception>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_wrap.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "quillonu/font.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

cMapScroller* gMenuMapScroller = nullptr;

constexpr double kFadeStep = 0.015;
constexpr double kTooltipDelay = 1.2;

std::u16string Widen(const char* text) {
  std::u16string out;
  // The cast stops sign extension where char is signed: byte 0xE4 becomes 0x00E4, not 0xFFE4.
  for (const char* p = text; *p; ++p) out.push_back(char16_t(static_cast<unsigned char>(*p)));
  return out;
}

// Runs Init or Release; an exception is logged and goes no further.
template <typename Step>
void RunGuarded(Step step, const char16_t* withText, const char16_t* withoutText) {
  // Nothing is rethrown, so Show carries on and records the new open state even when the step
  // failed halfway.
  try {
    step();
  } catch (const std::exception& e) {
    GetLog().Error(withText, Widen(e.what()).c_str());
  } catch (...) {
    GetLog().Error(withoutText);
  }
}

}  // namespace

MenuPrototype::MenuPrototype(int32_t x, int32_t y, int32_t w, int32_t h) : mX(x), mY(y), mWidth(w), mHeight(h) {
  mFadeTimer.Start();
  mTooltipTimer.Start();
}

// Release is not called here, since a virtual call inside a base destructor does not reach an
// override. What an override frees needs an earlier Release or the members' own destructors.
MenuPrototype::~MenuPrototype() { mPage.Clear(); }

void MenuPrototype::Show(bool open) {
  if (uint8_t(open) == mOpen) return;
  if (open) {
    // Alpha 1 makes the menu visible at once. The menu set updates many menus only while they are
    // visible, so from alpha 0 their fade-in would not start. A menu reopened during its fade-out
    // keeps its level.
    if (GetAlpha() == 0) mFadeColor = (1u << 24) | (mFadeColor & 0x00FFFFFFu);
    RunGuarded([this] { Init(); }, u"Exception[load textures]:%s", u"Exception in modul load textures");
  } else {
    ClearTooltip();
    // This runs while alpha is still falling, so Update can be called after the sheets are freed,
    // until alpha reaches 0.
    RunGuarded([this] { Release(); }, u"Exception[free textures]:%s", u"Exception in modul free textures");
  }
  mOpen = open ? 1 : 0;
}

void MenuPrototype::UpdateFade() {
  // Stands before the time check because the tooltip state belongs to the frame, not to the fade
  // step.
  ResetTooltipFrame();
  if (mFadeTimer.TimeSinceStart() < kFadeStep) return;
  int32_t alpha = GetAlpha();
  // mNightFlag: a day/night change runs (set with "day_night" and
  // "day_night_day", cleared when the blackout has run); mAmbientFading only
  // says the scene has day and night light.
  if (mOpen && !GetGameData().mNightFlag) {
    // From 1 the levels run 33, 65 and so on to 225, then 255: 8 steps, at least 0.12 s. The clamp
    // matters because 224 + 32 = 256 would lose its top bit in the shift below and give alpha 0.
    alpha = alpha >= 224 ? 255 : alpha + 32;
  } else {
    alpha = alpha <= 31 ? 0 : alpha - 32;
  }
  mFadeColor = (uint32_t(alpha) << 24) | (mFadeColor & 0x00FFFFFFu);
  mFadeTimer.Restart();
}

bool MenuPrototype::HitTest() {
  if (!IsVisible()) return false;
  cGameData& game = GetGameData();
  if (game.mDialogOpen || GetStory().FlagPresent("monch")) return false;
  if (!IsMouseInRect(mX, mY, mX + mWidth, mY + mHeight)) return false;
  // The mark is set but not cleared here, so a later menu that misses cannot undo an earlier hit.
  game.mMouseOverMenu = 1;
  game.mHoverText.clear();
  return true;
}

void MenuPrototype::UpdateCentred(int32_t dy) {
  const cConfig& config = GetConfig();
  // Worked out on each call, so a new screen or menu size counts at once, and before HitTest,
  // which tests this rectangle. A menu 600 wide on a screen of 1024 starts at 212.
  mX = (config.mScreenWidth - mWidth) / 2;
  mY = (config.mScreenHeight - mHeight) / 2 + dy;
  UpdateFade();
  HitTest();
}

void MenuPrototype::SetTooltip(const std::u16string& text, uint8_t alignRight) {
  // Call this in each frame the mouse points at the item. The wait belongs to the menu, not to the
  // text: moving straight from one item to another keeps the timer running, so the new text needs
  // no fresh delay.
  mTooltipIdle = 0;
  if (mTooltipTimer.TimeSinceStart() > kTooltipDelay) {
    mTooltipText = text;
    mTooltipAlignRight = alignRight;
    mTooltipPending = 1;
  }
}

void MenuPrototype::ClearTooltip() {
  mTooltipPending = 0;
  mTooltipText.clear();
}

void MenuPrototype::ResetTooltipFrame() {
  mTooltipIdle = 1;
  mTooltipPending = 0;
}

void MenuPrototype::UpdateTooltipTimer() {
  // Must run after the frame's SetTooltip calls. Before them it would find the idle mark left by
  // UpdateFade, restart the timer each frame, and the delay would never pass.
  if (mTooltipIdle) mTooltipTimer.Restart();
}

void MenuPrototype::DrawTooltip() {
  if (!mTooltipPending) return;
  cGameData& game = GetGameData();
  if (game.IsPaused()) {
    ClearTooltip();
    return;
  }
  if (mTooltipText.empty()) return;
  int size[2] = {0, 0};
  gFont10Bold->MeasureText(mTooltipText.c_str(), size);
  const int32_t tw = size[0], th = size[1];
  const int32_t bw = tw <= 250 ? tw + 10 : 250;
  // The lines land in the shared game data, so they must be drawn before anything else wraps a
  // text.
  WrapText(game, false, mTooltipText.c_str(), bw, gFont10Bold);
  const int32_t lines = game.mWrappedLineCount;
  const int32_t w = bw + 5;
  const int32_t h = (th + 3) * lines;
  const int32_t mouseX = gMouse->GetX(), mouseY = gMouse->GetY();
  int32_t left;
  if (mTooltipAlignRight) {
    // With w 255 on a screen 1024 wide, mouse x 800 gives 1082, which is too far, so the box goes
    // to 800 - 255 - 42 = 503.
    left = mouseX + w + 27 < GetConfig().mScreenWidth ? mouseX + 25 : mouseX - w - 42;
  } else {
    left = mouseX - w - 2 > 0 ? mouseX - w - 2 : mouseX;
  }
  const int32_t top = mouseY - h - 7;
  GetGuiSymbols().DrawHintBox(left, top - 2, w + 13, h, lines);
  // Needed after DrawHintBox, which changes the current colour.
  gRenderer2D->SetColor(0xFF000000u | Rgb(55, 55, 15));
  for (int32_t i = 0; i < lines; ++i) {
    gRenderer2D->DrawFontText(gFont10Bold, left + 10, top + i * th, game.mWrappedLines[size_t(i)].c_str(),
                              TextAlign::Left);
  }
}

void MenuPrototype::SetMapScroller(cMapScroller* scroller) { gMenuMapScroller = scroller; }
cMapScroller* MenuPrototype::GetMapScroller() { return gMenuMapScroller; }

bool MenuPrototype::LoadSheet(CPageManager& page, const char16_t* folder) {
  gRenderer2D->SetColor(0);
  const bool loaded = page.Load(folder);
  gRenderer2D->SetColor(0xFFFFFFFFu);
  return loaded;
}

bool MenuPrototype::LoadSheetSized(const char16_t* folder, const char16_t* sizeImage) {
  const bool loaded = LoadSheet(mPage, folder);
  mPage.GetImageSize(sizeImage, mWidth, mHeight);
  return loaded;
}

void MenuPrototype::DrawImage(const char16_t* name, int32_t x, int32_t y) {
  mPage.Draw(name, x, y, 0, 0, 255, 255, 255, GetAlpha());
}

void MenuPrototype::SetFadedColor(int32_t r, int32_t g, int32_t b) const {
  gRenderer2D->SetColor((mFadeColor & 0xFF000000u) | Rgb(r, g, b));
}

void MenuPrototype::ImageSize(const char16_t* name, int32_t& width, int32_t& height) const {
  width = 0;
  height = 0;
  mPage.GetImageSize(name, width, height);
}

bool MenuPrototype::TakeClick(int32_t x, int32_t y, int32_t w, int32_t h, bool sound) {
  cGameData& game = GetGameData();
  if (!IsMouseInRect(x, y, x + w, y + h) || !game.mLeftClick) return false;
  // Clearing the click gives it to the first button called where rectangles overlap or touch.
  game.ClearClicks();
  if (sound) game.PlaySoundEffect(0);
  return true;
}

void MenuPrototype::DrawCaption(iFont* font, const char16_t* text, int32_t x, int32_t y, int32_t w,
                                uint32_t shadowRgb, uint32_t rgb) {
  const uint32_t alpha = mFadeColor & 0xFF000000u;
  gRenderer2D->SetColor(alpha | shadowRgb);
  DrawCenteredText(true, text, x + 1, y + 1, w, font);
  gRenderer2D->SetColor(alpha | rgb);
  DrawCenteredText(true, text, x, y, w, font);
}

bool MenuPrototype::PictureTextButton(iFont* font, const char16_t* picture, const char16_t* hoverPicture,
                                      const char16_t* text, int32_t x, int32_t y, int32_t w, int32_t h) {
  const bool hovered = IsMouseInRect(x, y, x + w, y + h);
  // Drawn opaque at any fade level; the caption below follows the menu's alpha.
  mPage.Draw(hovered ? hoverPicture : picture, x, y, 0, 0, 255, 255, 255, 255);
  int32_t offset = 3;
  if (font == gFont16Bold) offset = 2;
  else if (font == gFont16) offset = 4;
  else if (font == gFont15Bold) offset = 6;
  DrawCaption(font, text, x, y + offset, w, hovered ? Rgb(20, 20, 20) : Rgb(50, 50, 50),
              hovered ? Rgb(235, 235, 255) : Rgb(255, 255, 210));
  return TakeClick(x, y, w, h, true);
}

bool MenuPrototype::PictureTextButtonColored(iFont* font, const char16_t* picture, const char16_t* hoverPicture,
                                             const char16_t* text, int32_t x, int32_t y, int32_t w, int32_t h,
                                             int32_t r, int32_t g, int32_t b, int32_t hoverR, int32_t hoverG,
                                             int32_t hoverB) {
  const bool hovered = IsMouseInRect(x, y, x + w, y + h);
  mPage.Draw(hovered ? hoverPicture : picture, x, y, 0, 0, 255, 255, 255, GetAlpha());
  int32_t offset = 0;
  if (font == gFont16Bold || font == gFont13 || font == gFont16) offset = 4;
  else if (font == gFont15Bold) offset = 3;
  DrawCaption(font, text, x, y + offset, w, hovered ? Rgb(20, 20, 20) : 0u,
              hovered ? Rgb(hoverR, hoverG, hoverB) : Rgb(r, g, b));
  return TakeClick(x, y, w, h, true);
}

bool MenuPrototype::TextButton(iFont* font, const char16_t* text, int32_t x, int32_t y, int32_t w, int32_t h,
                               int32_t r, int32_t g, int32_t b, int32_t hoverR, int32_t hoverG, int32_t hoverB) {
  const bool hovered = IsMouseInRect(x, y, x + w, y + h);
  const int32_t offset = font == gFont16Bold ? -4 : 0;
  DrawCaption(font, text, x, y + offset, w, hovered ? Rgb(0, 0, 30) : 0u,
              hovered ? Rgb(hoverR, hoverG, hoverB) : Rgb(r, g, b));
  return TakeClick(x, y, w, h, true);
}

bool MenuPrototype::FramedTextButton(bool framed, iFont* font, const char16_t* text, int32_t x, int32_t y,
                                     int32_t w, int32_t h, int32_t r, int32_t g, int32_t b, int32_t hoverR,
                                     int32_t hoverG, int32_t hoverB) {
  int size[2] = {0, 0};
  font->MeasureText(text, size);
  // A zero size is taken from the text before the hover test, so that the click area matches it.
  // With w 0 the centring cancels out and the text starts at x.
  if (w == 0) w = size[0];
  if (h == 0) h = size[1];
  const bool hovered = IsMouseInRect(x, y, x + w, y + h);
  const uint32_t rgb = hovered ? Rgb(hoverR, hoverG, hoverB) : Rgb(r, g, b);
  DrawCaption(font, text, x, y, w, 0u, rgb);
  if (framed) {
    gRenderer2D->SetColor((mFadeColor & 0xFF000000u) | rgb);
    // Two frames one pixel apart make a thicker border. Both lie outside the tested area, so
    // pointing at the border does not count as hovering.
    DrawRectFrame(RECT{x - 8, y - 2, x + w + 12, y + h + 2});
    DrawRectFrame(RECT{x - 7, y - 1, x + w + 11, y + h + 1});
  }
  return TakeClick(x, y, w, h, false);
}

bool MenuPrototype::PictureButton(const char16_t* picture, const char16_t* hoverPicture, int32_t x, int32_t y,
                                  int32_t w, int32_t h) {
  const bool hovered = IsMouseInRect(x, y, x + w, y + h);
  mPage.Draw(hovered ? hoverPicture : picture, x, y, 0, 0, 255, 255, 255, GetAlpha());
  return TakeClick(x, y, w, h, false);
}

}  // namespace Scene
