/*
 * Draws simple 2D shapes and text through the global renderer, and pictures from one sheet of GUI
 * images. Fills carry their colour in the vertices, while lines and text use the renderer's
 * current colour, so callers set that first. The larger pieces are built from the smaller ones:
 * the hint box is a fill, a frame and shadow lines. The sheet object is made on first use, which
 * needs gRenderer2D to exist already.
 */
#include "gui/gui_symbols.h"

#include <algorithm>
#include <memory>

#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "quillonu/font.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"

void DrawCenteredText(bool, const char16_t* text, int32_t x, int32_t y, int32_t width, iFont* font) {
  if (!font) return;
  int size[2] = {0, 0};
  font->MeasureText(text, size);
  // Half the width minus half the text: x 100, width 60 and a text 80 wide give 100 + 30 - 40 =
  // 90, so text that is too wide sticks out on both sides instead of being cut.
  gRenderer2D->DrawFontText(font, x + width / 2 - size[0] / 2, y, text, TextAlign::Left);
}

void FillRect(float x, float y, int32_t w, int32_t h, int32_t a, int32_t r, int32_t g, int32_t b) {
  ArgbColor c = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
  float right = x + float(w), bottom = y + float(h);
  const ColorVertex2D v[6] = {{x, y, c},          {right, y, c}, {right, bottom, c},
                              {x, y, c},          {right, bottom, c}, {x, bottom, c}};
  gRenderer2D->DrawColorTriangles(v, 2, nullptr, 0);
}

void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const Vertex2D v[2] = {{float(x1), float(y1)}, {float(x2), float(y2)}};
  gRenderer2D->DrawLines(v, 1, false);
}

void DrawRectFrame(RECT rect) {
  DrawLine(rect.left, rect.top, rect.right, rect.top);
  DrawLine(rect.left, rect.bottom, rect.right, rect.bottom);
  DrawLine(rect.left, rect.top, rect.left, rect.bottom);
  DrawLine(rect.right, rect.top, rect.right, rect.bottom);
}

void FillTriangle(const int32_t xs[3], const int32_t ys[3], int32_t a, int32_t r, int32_t g, int32_t b) {
  ArgbColor c = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
  const ColorVertex2D v[3] = {
      {float(xs[0]), float(ys[0]), c}, {float(xs[1]), float(ys[1]), c}, {float(xs[2]), float(ys[2]), c}};
  gRenderer2D->DrawColorTriangles(v, 1, nullptr, 0);
}

bool IsMouseInRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  int x = gMouse->GetX(), y = gMouse->GetY();
  // Both edges count, so two rectangles that share a border both match a mouse on it.
  return left <= x && x <= right && top <= y && y <= bottom;
}

std::u16string FitTextToWidth(const std::u16string& text, int32_t maxWidth, size_t step, iFont* font) {
  std::u16string working = text.substr(0, 511);
  if (working.size() <= 10 || !font || step == 0) return working;
  std::u16string candidate = working;
  for (;;) {
    int size[2] = {0, 0};
    font->MeasureText(candidate.c_str(), size);
    // The dots go onto a fresh candidate and never into working, so they do not pile up. The test
    // against step also keeps the resize below from going under zero: 30 characters with step 8
    // can shrink to 22, 14 and 6, then the loop stops.
    if (size[0] + 10 < maxWidth || working.size() <= step) return candidate;
    working.resize(working.size() - step);
    candidate = working + u"...";
  }
}

cGuiSymbols::cGuiSymbols() {
  gRenderer2D->SetColor(0);
  mPage.Load(kFolder);
  gRenderer2D->SetColor(0xFFFFFFFFu);
}

void cGuiSymbols::DrawHintBox(int32_t x, int32_t y, int32_t w, int32_t, int32_t lineCount) {
  int32_t H = lineCount * 16 + 5;
  FillRect(float(x), float(y), w, H, 255, 255, 255, 180);
  gRenderer2D->SetColor(0xFF000000u);
  DrawRectFrame(RECT{x, y, x + w, y + H});
  gRenderer2D->SetColor((155u << 24) | (100u << 16) | (100u << 8) | 100u);
  for (int32_t i = 0; i < 4; ++i) {
    DrawLine(x + 4, y + H + 1 + i, x + w + 1 + i, y + H + 1 + i);
    DrawLine(x + w + 1 + i, y + 4, x + w + 1 + i, y + H + 1 + i);
  }
}

void cGuiSymbols::DrawPicture(const char16_t* name, int32_t x, int32_t y) {
  mPage.Draw(name, x, y, 0, 0, 255, 255, 255, 255);
}

void cGuiSymbols::DrawBar(int32_t uid, int32_t x, int32_t y, int32_t) {
  const cGameData& game = GetGameData();
  if (game.mDialogOpen || game.mSpeechOpen || game.mContextOpen) return;
  const Character* person = GetCharacterRegistry().GetCharacter(uid);
  if (!person || person == game.mHero || !gRenderer2D) return;
  const int32_t top = y - 110;
  const char16_t* text = person->mDisplayName.c_str();
  int size[2] = {0, 0};
  if (gFont13) gFont13->MeasureText(text, size);
  // A name 70 pixels wide gives 4 middle pieces: the right cap sits at x + 75 and the text is
  // centred over 6 * 15 = 90 pixels. Without the font n is 0 and just the two caps are drawn.
  const int32_t n = size[0] / 15;
  DrawPicture(u"partb1.png", x, top);
  for (int32_t i = 0; i < n; ++i) DrawPicture(u"partb2.png", x + 15 + 15 * i, top);
  DrawPicture(u"partb3.png", x + 15 + 15 * n, top);
  if (!gFont13) return;
  gRenderer2D->SetColor(0xFFFFFF00u);
  DrawCenteredText(false, text, x, top, (n + 2) * 15, gFont13);
}

void cGuiSymbols::DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t alpha) {
  auto tile = [&](const char16_t* name, int32_t tx, int32_t ty) { mPage.Draw(name, tx, ty, 0, 0, 255, 255, 255, alpha); };
  // A w of 200 gives (200 - 60) / 30 = 4 middle tiles, a row of 180 pixels. A narrow frame still
  // gets one, so no row is under 90 pixels.
  int32_t n = std::max(1, (w - 60) / 30);
  auto row = [&](const char16_t* left, const char16_t* middle, const char16_t* right, int32_t ty) {
    tile(left, x, ty);
    for (int32_t i = 0; i < n; ++i) tile(middle, x + 30 + 30 * i, ty);
    tile(right, x + 30 + 30 * n, ty);
  };
  row(u"rahmen_7.tga", u"rahmen_8.tga", u"rahmen_9.tga", y);
  // A low frame consists of its top row alone.
  if (h < 60) return;
  int32_t m = std::max(1, (h - 30) / 30);
  for (int32_t j = 0; j < m; ++j) row(u"rahmen_4.tga", u"rahmen_5.tga", u"rahmen_6.tga", y + 30 + 30 * j);
  row(u"rahmen_1.tga", u"rahmen_2.tga", u"rahmen_3.tga", y + 30 + 30 * m);
}

namespace {
std::unique_ptr<cGuiSymbols> gSymbols;
}  // namespace

cGuiSymbols& GetGuiSymbols() {
  if (!gSymbols) gSymbols = std::make_unique<cGuiSymbols>();
  return *gSymbols;
}

void ReleaseGuiSymbols() {
  // Frees just the pictures: gSymbols stays set, so a later GetGuiSymbols returns the same object
  // without loading the sheet again.
  if (gSymbols) gSymbols->Release();
}
