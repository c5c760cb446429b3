// What the mouse points at in the scene: an exit (walk-out cursor), a vip
// place (use, take, look, door), a walkable floor cell (walk) or nothing
// usable (standard). The decision goes into the cursor as an action code, a
// kind with its hot spot and a claim, and into the game data for the click.
// Also the exits' pulsing floor arrows, the label over a hovered exit and the
// cursor layer at the end of the frame.
#include <cstdio>

#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/inventory.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "quillonu/font.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"
#include "scene/game_logic.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace Scene {

namespace {

constexpr uint16_t kNothing = 32, kWalk = 103, kDoor = 107, kTake = 116, kUse = 117, kLeave = 120, kLook = 121;

void SetCursor(uint16_t code, const char16_t* kind, int hotSpot, int claim) {
  CCursor& cursor = GetCursor();
  cursor.SetActionCode(code);
  cursor.SetCursor(kind, hotSpot);
  cursor.SetClaim(claim);
}

void Standard() { SetCursor(kNothing, u"Standard", 1, 2); }

bool FlagSet(const std::string& flag) { return GetStory().FlagPresent(flag); }

// A person of the scene other than the hero stands on the cell: a place
// whose point another person takes cannot be used now, while the hero, who
// stands there from his last use, uses it again.
bool PersonAt(cMap& level, float x, float y) {
  const MapTile* tile = level.GetCell(int(x), int(y));
  if (!tile) return false;
  const Character* hero = GetGameData().mHero;
  for (uint16_t uid : tile->mOccupants)
    if (uid != 0 && !(hero && uid == hero->GetUid())) return true;
  return false;
}

bool HeroCarries(int item) {
  const Character* hero = GetGameData().mHero;
  return hero && hero->GetInventory().CountItem(item) > 0;
}

// Whether the scene's owners (the persons whose home it is), if it has any,
// are there: one of them present is enough. Without a hero nobody is asked
// and the exit is open.
bool SceneOwnerPresent(int scene) {
  const Character* hero = GetGameData().mHero;
  return !hero || hero->IsSceneOwnerPresent(scene);
}

int HeroSelectedItem() {
  const Character* hero = GetGameData().mHero;
  return hero ? hero->GetInventory().GetSelected() : 0;
}

}  // namespace

bool cGameLogic::SetExitCursor(int direction) {
  CCursor& cursor = GetCursor();
  cursor.SetActionCode(kLeave);
  switch (direction) {
    case 7: cursor.SetCursor(u"Goto_7", 24); break;
    case 9: cursor.SetCursor(u"Goto_9", 25); break;
    case 1: cursor.SetCursor(u"Goto_1", 26); break;
    case 3: cursor.SetCursor(u"Goto_3", 27); break;
    default: break;
  }
  cursor.SetClaim(2);
  return true;
}

void cGameLogic::UpdateHover(MapTile& tile, int cx, int cy) {
  cGameData& g = GetGameData();
  CCursor& cursor = GetCursor();
  auto draw = [&] { cursor.Draw(mLightLevel); };
  // The tutorial's hints come with the icon bar; until then none is chosen.
  if (!FlagSet("tutorial")) return Standard();
  if (g.mExitLocked) return Standard();
  if (g.mLaboratoryOpen || g.mChangeOpen || g.mFileDialogOpen || g.mBoxOpen || g.mMapOpen || g.mTestOpen ||
      g.IsInterfaceLocked() || g.mShopOpen)
    return Standard();
  if (FlagSet("nobel_start")) return Standard();
  if (cursor.GetClaim() == 2 || g.mDialogOpen) return;
  if (gRenderer2D) gRenderer2D->SetColor(ArgbColor(0xFFFFFFFFu));
  g.mHoverText.clear();
  g.mHoverPlace = -1;
  g.mExitLocked = 0;

  // Exits: records 1 and up, the first enabled one holding the cell.
  if (mLevel) {
    for (int i = 1; i < mLevel->mExitCount && i < cMap::kMaxExits; ++i) {
      const LevelExit& e = mLevel->mLevelExits[size_t(i)];
      if (!e.mEnabled || cx < e.mLeft || cx > e.mRight || cy < e.mTop || cy > e.mBottom) continue;
      const bool allowed = SceneOwnerPresent(e.mTargetScene) || HeroSelectedItem() == 169;
      mLevel->mCurrentExit = i;
      g.mHoverPlace = e.mTargetScene;
      if (!allowed) {
        g.mExitLocked = 1;
        g.mHoveredExitCellX = cx;
        g.mHoveredExitCellY = cy;
        return Standard();
      }
      if (g.mMouseOverMenu) return;
      g.mHoveredExitCellX = cx;
      g.mHoveredExitCellY = cy;
      SetExitCursor(e.mCursor);
      return;
    }
  }

  // Vip places of the scene, in table order.
  const std::u16string previous = cursor.GetName();
  const bool overPerson = previous == u"Speak" || previous == u"Lips" || previous == u"Frage";
  for (size_t i = 0; i < g.mVipPlaces.size() && !overPerson; ++i) {
    const VipPlaceRecord& p = g.mVipPlaces[i];
    if (p.mScene != g.GetCurrentScene()) continue;
    if (cx < p.mLeft || cx > p.mRight || cy < p.mTop || cy > p.mBottom) continue;
    if (p.mFlag != "-" && !FlagSet(p.mFlag)) {
      SetCursor(kWalk, u"Goto", 6, 1);
      return draw();
    }
    if (p.mEnabled == 0) return Standard();
    if (g.IsBedPlace(int32_t(i))) return Standard();
    g.mHoverText = gPlanText[cGameData::ToWide(p.mText5)];
    g.mRefusedPlace = 0;
    auto target = [&] {
      g.mWalkTarget = {p.mPointX, p.mPointY};
    };
    const std::string& kind = p.mKind;
    if (g.IsBenchPlace(int32_t(i))) {
      if (mLevel && PersonAt(*mLevel, p.mPointX, p.mPointY)) return Standard();
      target();
      SetCursor(kUse, u"Use", 8, 2);
      return draw();
    }
    const bool acting = kind == "z" || kind == "j" || kind == "w" || kind == "m" || kind == "l" || kind == "y" ||
                        kind == "a" || (kind == "g" && p.mNumber > 0);
    if (acting) {
      if (mLevel && PersonAt(*mLevel, p.mPointX, p.mPointY)) {
        g.mHoverText.clear();
        return Standard();
      }
      target();
      g.mActionName = p.mText5;
      if (kind == "g") {
        g.mActionObject = p.mNumber;
        SetCursor(kTake, u"Hand", 34, 2);
      } else if (kind == "l") {
        if (g.mActionName == "shovel") {
          // A dig place: the shovel while the hero's selected item (a
          // detector) finds something here, else a walk to it.
          if (g.mHero && g.mHero->CanUseActiveItemOn(int(i))) {
            g.mActionObject = p.mValue10;
            SetCursor(kTake, u"Shovel", 33, 2);
          } else {
            SetCursor(kWalk, u"Goto", 6, 1);
          }
        } else {
          cursor.SetClaim(2);
        }
      } else if (kind == "y") {
        const std::string& n = g.mActionName;
        if (n == "sweep") SetCursor(kUse, u"Broom", 8, 2);
        else if (n == "spray") SetCursor(kUse, u"Spray", 35, 2);
        else if (n == "water") SetCursor(kUse, u"Kanne", 8, 2);
        else if (n == "clearcar" || n == "clearcow" || n == "clearwindow") SetCursor(kUse, u"Reiniger", 8, 2);
        else cursor.SetClaim(2);
      } else {
        SetCursor(kUse, u"Use", 8, 2);
      }
      return draw();
    }
    if (kind == "e") {
      target();
      SetCursor(kLook, u"Eye", 30, 2);
      g.mHoverText.clear();
      return draw();
    }
    if (kind == "k") {
      target();
      char name[32];
      std::snprintf(name, sizeof name, "%03d_%03d_%03d", p.mScene, int(p.mPointX), int(p.mPointY));
      g.mHotspotFlagName = name;
      const bool closedStory = FlagSet("door_136_closed");
      if (g.mHotspotFlagName == "136_154_108" && !closedStory) {
        g.mHoverText.clear();
        return;
      }
      if (p.mText16 == "d") {
        if (!closedStory) {
          g.mHoverText.clear();
          return;
        }
        if (FlagSet(g.mHotspotFlagName)) return;
      }
      cursor.SetActionCode(kDoor);
      if (p.mNumber == 0) continue;
      if (FlagSet(g.mHotspotFlagName) || HeroCarries(p.mNumber)) cursor.SetCursor(u"Open_Key", 13);
      else cursor.SetCursor(u"Closed", 11);
      cursor.SetClaim(2);
      return draw();
    }
    if (kind == "g") {
      target();
      g.mActionObject = p.mValue10;
      SetCursor(kTake, u"Hand", 34, 2);
      return draw();
    }
  }

  // No place applied: the floor decides.
  if (cursor.GetActionCode() == CCursor::kScrollCode) return;
  if (tile.mWalk == 0) return Standard();
  const bool blockedIn107 = g.GetCurrentScene() == 107 && ((cx >= 92 && cx <= 93 && cy >= 100 && cy <= 101) ||
                                                          (cx >= 89 && cx <= 90 && cy >= 99 && cy <= 101));
  if (blockedIn107) return Standard();
  SetCursor(kWalk, u"Goto", 6, 1);
  draw();
}

void cGameLogic::HoverMouseCell() {
  if (!mLevel || !mView) return;
  CCursor& cursor = GetCursor();
  const int mx = gMouse ? gMouse->GetX() : cursor.GetMouseX();
  const int my = gMouse ? gMouse->GetY() : cursor.GetMouseY();
  float x = 0.0f, y = 0.0f;
  GetMouseCell(mx, my, x, y);
  cursor.SetCell(x, y);
  if (x < 0.0f || y < 0.0f || cursor.GetClaim() == 2) return;
  MapTile* tile = mLevel->GetCell(int(x), int(y));
  for (MapTile* t = tile; t; t = mLevel->GetNextTile(*t)) {
    if (!mLevel->GetTileInfo(t->mFloor)) continue;
    UpdateHover(*t, int(x), int(y));
    return;
  }
}

void cGameLogic::DrawExitArrows() {
  cGameData& g = GetGameData();
  if (!mLevel || !mView || GetCursor().GetActionCode() == kLeave || !g.mKeyToggle) return;
  if (mArrowPulseTimer.TimeSinceStart() > 0.017) {
    mArrowPulseTimer.Restart();
    mArrowAlpha += 5 * mArrowAlphaStep;
    if (mArrowAlphaStep < 0 && mArrowAlpha <= 125) {
      mArrowAlpha = 125;
      mArrowAlphaStep = 1;
    } else if (mArrowAlphaStep > 0 && mArrowAlpha >= 255) {
      mArrowAlpha = 255;
      mArrowAlphaStep = -1;
    }
  }
  const int vx = mView->GetViewX(), vy = mView->GetViewY();
  for (const ExitRecord& e : g.mExits) {
    if (e.mSet != g.GetCurrentScene()) continue;
    if (e.mFlag != "-" && !FlagSet(e.mFlag)) continue;
    if (!mLevel->IsInExitArea(e.mExitX, e.mExitY)) continue;
    const int x = 40 * ((e.mExitX - e.mExitY) - (vx - vy)) - 40 - mView->GetPixelX() + e.mArrowX;
    const int y = 20 * ((e.mExitX + e.mExitY) - (vx + vy)) - mView->GetPixelY() + e.mArrowY;
    GetCursor().DrawExitArrow(x, y, mArrowAlpha, e.mDirection);
  }
}

void cGameLogic::DrawExitLabel() {
  cGameData& g = GetGameData();
  if (!mView || !gRenderer2D || FlagSet("monch") || g.GetCurrentScene() == 0 || g.mHoverPlace == -1) return;
  if (g.mInventoryOpen || g.mDialogOpen || g.mContextOpen || g.mSpeechOpen || g.mChangeOpen || g.mMouseOverMenu ||
      g.IsInterfaceLocked())
    return;
  int scene = g.mHoverPlace;
  if (g.GetCurrentScene() == 158 && scene % 100 == 2 && scene >= 202 && scene <= 702) scene = 900 + scene / 100;
  std::u16string text = g.GetSceneName(scene);
  if (g.mExitLocked) {
    // The scene's owner is away: the interface texts hold the note.
    text += u", " + GuiText(kGuiLockedExitNote);
    g.mExitLocked = 0;
  }
  int size[2] = {0, 0};
  if (gFont16Bold) gFont16Bold->MeasureText(text.c_str(), size);
  const int w = size[0], h = size[1];
  const int hx = g.mHoveredExitCellX, hy = g.mHoveredExitCellY;
  const int vx = mView->GetViewX(), vy = mView->GetViewY();
  const int screenW = mView->GetScreenWidth(), screenH = mView->GetScreenHeight();
  int x = 40 * ((hx - vx) - (hy - vy)) - 20, y = 20 * ((hx - vx) + (hy - vy)) - 80;
  if (x + w + 30 > screenW) x = screenW - w - 50;
  if (x < 0) x = 10;
  if (y + h + 40 > screenH) y = screenH - h - 40;
  if (y < 0) y = 10;
  const int pieces = w / 31;
  cGuiSymbols& symbols = GetGuiSymbols();
  symbols.DrawPicture(u"part1.png", x, y);
  for (int k = 0; k < pieces; ++k) symbols.DrawPicture(u"part2.png", x + 31 * (k + 1), y);
  symbols.DrawPicture(u"part3.png", x + 31 * (pieces + 1), y);
  gRenderer2D->SetColor(ArgbColor((mAmbient.value & 0xFF000000u) | 0x00FFBE00u));
  DrawCenteredText(false, text.c_str(), x, y, (pieces + 2) * 31, gFont16Bold);
}

// A walk click starts the wait animation at the clicked point; the pointer
// is not drawn while it runs, and it ends only by being drawn (six pictures).
void cGameLogic::DrawWaitAnimation() {
  if (GetGameData().mCursorBusy) GetCursor().DrawWaitAnimation(mLightLevel);
}

void cGameLogic::DrawCursorLayer() {
  CCursor& cursor = GetCursor();
  if (gRenderer2D) gRenderer2D->SetColor(ArgbColor(0xFFFFFFFFu));
  if (cursor.GetActionCode() == CCursor::kScrollCode) return;
  if (GetGameData().IsInterfaceLocked()) cursor.SetCursor(u"Standard", 1);
  cursor.Draw(mLightLevel);
}

}  // namespace Scene
