// The base of every screen laid over the scene: its sprite sheets, its
// rectangle, the open state with a short fade in and out, the mouse-over test,
// a delayed tooltip and the button functions that draw a button and report its
// click in one call.
#pragma once

#include <cstdint>
#include <string>

#include "app/shell/process.h"
#include "gui/page_manager.h"

class iFont;

namespace Scene {

class cMapScroller;

class MenuPrototype {
 public:
  MenuPrototype(int32_t x, int32_t y, int32_t w, int32_t h);
  virtual ~MenuPrototype();
  MenuPrototype(const MenuPrototype&) = delete;
  MenuPrototype& operator=(const MenuPrototype&) = delete;

  // Loads the menu's sheets and resets its state; the default does nothing.
  virtual void Init() {}
  // Frees what Init loaded; the default clears mPage.
  virtual void Release() { mPage.Clear(); }
  // The menu's frame (fade, drawing, input); the menu set calls it while the
  // menu is visible. The default only fades.
  virtual void Update() { UpdateFade(); }

  // Opens (Init) or closes (Release) the menu; the same value twice does nothing.
  void Show(bool open);
  bool IsVisible() const { return GetAlpha() > 0; }
  bool IsOpen() const { return mOpen != 0; }
  int32_t GetAlpha() const { return int32_t(mFadeColor >> 24); }
  void SetAlpha(uint8_t alpha) { mFadeColor = (uint32_t(alpha) << 24) | (mFadeColor & 0x00FFFFFFu); }
  // One fade step of 32 at most every 0.015 s: up while open and no day/night
  // change runs, down otherwise. Also starts the tooltip frame.
  void UpdateFade();
  // The mouse is over the visible menu and menus take input; marks the mouse
  // as over a menu and empties the scene's hover text.
  bool HitTest();
  // The start of a centred menu's frame: the menu centred on the configured
  // screen (then moved down by dy), one fade step and the hit test.
  void UpdateCentred(int32_t dy = 0);

  // Asks for a tooltip this frame; it is stored after more than 1.2 s of
  // pointing without a frame in between that asked for none.
  void SetTooltip(const std::u16string& text, uint8_t alignRight);
  void ClearTooltip();
  void ResetTooltipFrame();
  // Restarts the tooltip wait when nothing asked for a tooltip this frame.
  void UpdateTooltipTimer();
  // Draws the pending tooltip beside the mouse, opaque.
  void DrawTooltip();

  static void SetMapScroller(cMapScroller* scroller);
  static cMapScroller* GetMapScroller();

  // Loads a sheet with the renderer's colour 0 (no colour key), then sets the
  // colour back to opaque white; false when the sheet cannot be read.
  static bool LoadSheet(CPageManager& page, const char16_t* folder);
  // LoadSheet into mPage; the menu takes the size of one of its images.
  bool LoadSheetSized(const char16_t* folder, const char16_t* sizeImage);
  // An image of mPage at (x, y) at its size, white at the menu's alpha.
  void DrawImage(const char16_t* name, int32_t x, int32_t y);
  // Sets the renderer's colour to (r, g, b) at the menu's alpha.
  void SetFadedColor(int32_t r, int32_t g, int32_t b) const;
  // The size of an image of mPage; 0 x 0 for an unknown name.
  void ImageSize(const char16_t* name, int32_t& width, int32_t& height) const;

  // Button functions: each draws its button and returns true when it was
  // clicked in this call (the click is then consumed).
  bool PictureTextButton(iFont* font, const char16_t* picture, const char16_t* hoverPicture, const char16_t* text,
                         int32_t x, int32_t y, int32_t w, int32_t h);
  bool PictureTextButtonColored(iFont* font, const char16_t* picture, const char16_t* hoverPicture,
                                const char16_t* text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                                int32_t g, int32_t b, int32_t hoverR, int32_t hoverG, int32_t hoverB);
  bool TextButton(iFont* font, const char16_t* text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t r,
                  int32_t g, int32_t b, int32_t hoverR, int32_t hoverG, int32_t hoverB);
  bool FramedTextButton(bool framed, iFont* font, const char16_t* text, int32_t x, int32_t y, int32_t w, int32_t h,
                        int32_t r, int32_t g, int32_t b, int32_t hoverR, int32_t hoverG, int32_t hoverB);
  bool PictureButton(const char16_t* picture, const char16_t* hoverPicture, int32_t x, int32_t y, int32_t w,
                     int32_t h);

  CPageManager mPage;
  CPageManager mPage2;
  CPageManager mPage3;
  uint8_t mTooltipPending = 0;
  std::u16string mTooltipText;
  uint8_t mTooltipAlignRight = 0;
  int32_t mX, mY, mWidth, mHeight;
  uint8_t mOpen = 0;
  uint8_t mTooltipIdle = 0;
  uint32_t mFadeColor = 0x00FFFFFFu;  // white; the alpha byte is the fade level
  nUtil::cTimer mFadeTimer;
  nUtil::cTimer mTooltipTimer;
  uint8_t mPrepared = 0;

  // 0x00RRGGBB of three 0..255 values.
  static uint32_t Rgb(int32_t r, int32_t g, int32_t b) {
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
  }
  // Text centred over [x, x + w) with its shadow 1 pixel right and below, both
  // at the menu's alpha.
  void DrawCaption(iFont* font, const char16_t* text, int32_t x, int32_t y, int32_t w, uint32_t shadowRgb,
                   uint32_t rgb);

 private:
  // The hover test, click consumption and sound shared by the buttons.
  bool TakeClick(int32_t x, int32_t y, int32_t w, int32_t h, bool sound);
};

}  // namespace Scene
