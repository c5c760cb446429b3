/*
 * Draws the hero's portrait and money in a corner of the screen and scrolls the map to the hero
 * when the portrait is clicked. Init loads the sheet that Update and DrawPortrait both draw from.
 * Update first checks the states that hide the corner, then draws the portrait, the money and the
 * tooltips. The hero may be null; person_0.png and $0 are used then.
 */
#include "gui/menus/menu_events.h"

#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menus/item_menus.h"
#include "gui/menus/menu_submenu.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"
#include "scene/map_scroller.h"

namespace Scene {

void MenuEvents::Init() { mPage.Load(u"data/gui/interface/menu/menu_events"); }

void MenuEvents::DrawPortrait() {
  cGameData& g = GetGameData();
  Character* hero = items::Hero();
  const std::u16string portrait = txt::FormatW(u"person_%d.png", hero ? hero->UID() : 0);
  mPage.Draw(u"menu_face.png", 0, 0, 0, 0, 255, 255, 255, 255);
  mPage.Draw(portrait.c_str(), 0, 0, 0, 0, 255, 255, 255, 255);
  // The portrait stays visible during a test, but without tooltip or click.
  if (g.mTestOpen) return;
  if (IsMouseInRect(0, 0, 120, 125)) {
    g.mMouseOverMenu = 1;
    g.mHoverText.clear();
    SetTooltip(gGuiText[202], 0);
    mPage.Draw(portrait.c_str(), 0, 0, 0, 0, 155, 155, 155, 155);
    if (g.mLeftClick && !g.mLaboratoryOpen && MenuSubmenu::ChooseTutorialHint().empty()) {
      g.ClearClicks();
      cMapScroller* scroller = GetMapScroller();
      // When InternRoom() holds, the view jumps only in scene 158. The click is used up either
      // way.
      if (hero && scroller && !(hero->InternRoom() && hero->GetScene() != 158))
        scroller->JumpTo(int(hero->GetX()), int(hero->GetY()));
    }
  } else {
    mPage.Draw(portrait.c_str(), 0, 0, 0, 0, 255, 255, 255, 255);
  }
}

void MenuEvents::Update() {
  cGameData& g = GetGameData();
  const Story& story = GetStory();
  if (g.mDialogBrowse) return;
  UpdateFade();
  // Comes after UpdateFade, so the fade runs on while these states hide the corner.
  if (story.FlagPresent("monch") || story.FlagPresent("day_night") || g.IsInterfaceLocked()) return;
  DrawPortrait();
  mPage.Draw(u"money.png", 500, 10, 0, 0, 255, 255, 255, 255);
  Character* hero = items::Hero();
  const std::u16string money = txt::FormatW(u"$%d", hero ? hero->GetInventory().GetMoney() : 0);
  // The dark copy, one pixel right and down, must be drawn first to lie under the light text as
  // its shadow.
  gRenderer2D->SetColor(0xFF323232u);
  DrawCenteredText(true, money.c_str(), 501, 41, 88, gFont16Bold);
  gRenderer2D->SetColor(0xD2FFFFFFu);
  DrawCenteredText(true, money.c_str(), 500, 40, 88, gFont16Bold);
  if (IsMouseInRect(500, 10, 585, 95)) {
    SetTooltip(gGuiText[27], 0);
    g.mMouseOverMenu = 1;
  }
  UpdateTooltipTimer();
}

}  // namespace Scene
