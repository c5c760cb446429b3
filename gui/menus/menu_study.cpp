/*
 * Draws the pin board with its timetable and closes it on a click on the button or on Escape.
 * Update places and draws the board, then DrawSchedule lists the rows and BoardButton draws the
 * button and reports the click. Closing means clearing mStudyOpen in cGameData.
 */
#include "gui/menus/menu_study.h"

#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

// Packs a colour as 0xAARRGGBB. The parts are not masked, so each must lie in 0..255; (255, 155,
// 155, 0) gives 0xFF9B9B00.
uint32_t Argb(int32_t a, int32_t r, int32_t g, int32_t b) {
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// The first row with this scene number wins; a scene without a row gets the placeholder text.
std::u16string SceneName(const cGameData& g, int32_t scene) {
  for (const SceneNameRecord& row : g.mSceneNames)
    if (row.mScene == scene) return row.mName;
  return u"scene not found";
}

}  // namespace

void MenuStudy::Init() {
  LoadSheetSized(u"data/gui/interface/menu/menu_job", u"pinnwand.png");
}

void MenuStudy::Update() {
  cGameData& g = GetGameData();
  UpdateCentred();
  mPage.Draw(u"pinnwand.png", mX, mY, 0, 0, 255, 255, 255, GetAlpha());
  DrawSchedule();
  if (BoardButton(gFont16Bold, u"tafel_button.png", u"tafel_button.png", gGuiText[64], mX + kButtonX,
                  mY + kButtonY, kButtonW, kButtonH, 155, 155, 0, 255, 255, 0)) {
    // A pending Escape is dropped along with the click, so it does not act on something else after
    // the board has closed.
    g.mEscapePressed = 0;
    g.mStudyOpen = 0;
  }
  if (g.mEscapePressed) {
    g.mEscapePressed = 0;
    g.mStudyOpen = 0;
  }
}

void MenuStudy::DrawSchedule() {
  const cGameData& g = GetGameData();
  const Character* hero = g.mHero;
  // Counts listed rows, not timetable rows, so skipped ones leave no gap. The entries run from mY
  // + 35 to mY + 245, above the button at mY + 300.
  int32_t k = 0;
  // The first row of the timetable is never listed.
  for (size_t i = 1; i < g.mStudiesAndJobs.size(); ++i) {
    const StudyRecord& row = g.mStudiesAndJobs[i];
    // Without a hero nothing is filtered out.
    if (hero && hero->HasCertificat(row.mScienceId)) continue;
    if (++k > kMaxEntries) break;
    const int32_t y = mY + 35 * k;
    // Fully opaque while the page fades.
    gRenderer2D->SetColor(0xFFFFFFFFu);
    const std::u16string hours =
        txt::FormatW(u"%02d:%02d - %02d:%02d", row.mStartHour, row.mStartMinute, row.mEndHour, row.mEndMinute);
    gRenderer2D->DrawFontText(gFont13, mX + 30, y, hours.c_str(), TextAlign::Left);
    gRenderer2D->DrawFontText(gFont13, mX + 140, y, g.GetScienceName(row.mScienceId).c_str(), TextAlign::Left);
    const std::u16string where = SceneName(g, row.mNumber) + u", " + g.GetCountryName(row.mScienceId);
    gRenderer2D->DrawFontText(gFont13, mX + 140, y + 16, where.c_str(), TextAlign::Left);
  }
}

bool MenuStudy::BoardButton(iFont* font, const char16_t* picture, const char16_t* hoverPicture, const char16_t* text,
                            int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                            int32_t hoverR, int32_t hoverG, int32_t hoverB) {
  // Moves the caption down inside the button according to its font; a font other than these two
  // gets no shift.
  int32_t d = 0;
  if (font == gFont13) d = 4;
  else if (font == gFont16Bold) d = 6;
  const int32_t alpha = GetAlpha();
  const bool hovered = IsMouseInRect(x, y, x + w, y + h);
  mPage.Draw(hovered ? hoverPicture : picture, x, y, 0, 0, 255, 255, 255, alpha);
  gRenderer2D->SetColor(hovered ? Argb(alpha, hoverR, hoverG, hoverB) : Argb(alpha, r, g, b));
  // The offset stays set in the renderer, so it is put to 1, 1 after the caption; otherwise later
  // texts would be drawn with this one.
  gRenderer2D->SetShadowOffset(2, 2);
  DrawCenteredText(true, text, x, y + d, w, font);
  gRenderer2D->SetShadowOffset(1, 1);
  cGameData& game = GetGameData();
  if (!hovered || !game.mLeftClick) return false;
  game.ClearClicks();
  return true;
}

}  // namespace Scene
