// The persons in the scene's drawing passes: each person's current clip frame
// is copied into a texture of the frame-texture pool and drawn as one quad
// from the cell it stands in, lit like its cell; persons behind objects are
// drawn once more, faintly, over them; the name plate over the person under
// the mouse.
#include <cstdint>

#include "app/files/log.h"
#include "app/shell/engine_globals.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "quillonu/renderer.h"
#include "quillonu/texture.h"
#include "scene/frame_texture_pool.h"
#include "scene/game_logic.h"
#include "scene/map.h"

namespace Scene {

namespace {

uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFFu; }

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Scene 149 hides persons in one corner of its map.
bool InHiddenCorner(const Character& c) {
  return c.mScene == 149 && c.GetX() >= 90.0f && c.GetX() <= 100.0f && c.GetY() <= 99.0f;
}

// Copies the person's frame buffer into a pool texture; null when the pool
// has none left this frame or the buffer is larger than a pool texture. A
// texture that does not lock keeps its last picture and is drawn all the same.
iTexture* FrameTexture(const cClipPlayer& player) {
  const int side = player.GetBufferSide();
  if (side <= 0 || side > cFrameTexturePool::kLargeSide || !player.GetPixels()) return nullptr;
  iTexture* texture = GetFrameTexturePool().GetTexture(side, side);
  if (!texture) return nullptr;
  RECT whole{0, 0, side, side};
  if (void* bits = texture->Lock(&whole, 0)) {
    CopyFrameRows(bits, texture->GetPitch(), player.GetPixels(), side);
    texture->Unlock();
  }
  return texture;
}

}  // namespace

void cGameLogic::DrawPerson(int uid, int x, int y, int cx, int cy, int, uint32_t tileColor) {
  Character* c = GetCharacterRegistry().GetCharacter(uid);
  const cGameData& game = GetGameData();
  if (!c || c->mScene != game.GetCurrentScene() || !c->mActivePerson) return;
  const int px = static_cast<int>(c->GetX()), py = static_cast<int>(c->GetY());
  if (game.IsInHiddenArea(px, py) || InHiddenCorner(*c)) return;
  // Drawn only from its own cell, whichever occupant lists name it.
  if (px != cx || py != cy) return;
  const cClipPlayer& player = c->GetClipPlayer();
  if (!player.HasClip()) return;

  if (c->mFadeLevel < 16) ++c->mFadeLevel;
  const int sx = x + c->GetPixelOffsetX(), sy = y + c->GetPixelOffsetY();
  c->SetScreenPosition(sx, sy);

  // Lit by a light point of the cell at night, else ambient times tile colour.
  const MapTile* bottom = mLevel ? mLevel->GetCell(cx, cy) : nullptr;
  const uint32_t light = bottom ? bottom->mLightPoint : 0;
  uint32_t r, g, b;
  if (light == 0) {
    r = Channel(mAmbient, 16) * Channel(tileColor, 16) >> 8;
    g = Channel(mAmbient, 8) * Channel(tileColor, 8) >> 8;
    b = Channel(mAmbient, 0) * Channel(tileColor, 0) >> 8;
  } else {
    r = g = light * 200 / 100;
    b = light * 255 / 100;
  }
  uint32_t alpha = Channel(c->mTint, 24);
  if (alpha == 0) alpha = 255;
  c->mTint = Argb(alpha, r, g, b);

  iTexture* texture = FrameTexture(player);
  const int w = player.GetFrameWidth(), h = player.GetFrameHeight();
  const int dx = player.GetPivotX() < 200 ? sx - player.GetPivotX() : sx;
  const int dy = player.GetPivotY() < 200 ? sy - player.GetPivotY() : sy;
  c->SetDrawOffset(dx, dy);
  if (texture && gRenderer2D) {
    gRenderer2D->SetColor(Argb(alpha * static_cast<uint32_t>(c->mFadeLevel) >> 4, r, g, b));
    gRenderer2D->SetTexture(texture);
    RECT source{0, 0, w, h};
    RECT dest{dx, dy, dx + w, dy + h};
    gRenderer2D->DrawTexture(&source, &dest, nullptr, 0.0f);
  }
  c->mFrameSoundDue = true;
  c->mStepSoundDue = true;
  DrawPersonQuestArrow(uid, dx, dy);
}

void cGameLogic::DrawSeeThroughPersons() {
  if (!gRenderer2D) return;
  cCharacterRegistry& registry = GetCharacterRegistry();
  const int scene = GetGameData().GetCurrentScene();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    Character* c = registry.GetCharacter(uid);
    if (!c || !c->mActivePerson || !c->mCellDrawFlag || !c->mFrameSoundDue) continue;
    if (c->mScene != c->mLastScene || c->mScene != scene || InHiddenCorner(*c)) continue;
    const cClipPlayer& player = c->GetClipPlayer();
    if (!player.HasClip()) continue;
    iTexture* texture = FrameTexture(player);
    if (!texture) continue;
    const uint32_t tint = c->mTint;
    gRenderer2D->SetColor(Argb(Channel(tint, 24) >> 2, Channel(mAmbient, 16) * Channel(tint, 16) >> 8,
                               Channel(mAmbient, 8) * Channel(tint, 8) >> 8,
                               Channel(mAmbient, 0) * Channel(tint, 0) >> 8));
    gRenderer2D->SetTexture(texture);
    gRenderer2D->DrawTextureRegion(0, 0, c->mDrawOffsetX, c->mDrawOffsetY, player.GetFrameWidth(),
                                   player.GetFrameHeight());
  }
}

void cGameLogic::DrawNamePlates() {
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    const Character* c = registry.GetCharacter(uid);
    if (c && c->mFrameSoundDue && c->mStoppedByHover) GetGuiSymbols().DrawBar(uid, c->GetDrawX(), c->GetDrawY(), mLightLevel);
  }
}

void cGameLogic::DrawOccupants(int x, int y, int cx, int cy, const MapTile& tile) {
  for (uint16_t uid : tile.mOccupants) {
    if (uid == 0) continue;
    if (!GetCharacterRegistry().GetCharacter(uid)) {
      GetLog().Error(u"------>ERROR by character- %d - link. Pointer = 0", int(uid));
      continue;
    }
    DrawPerson(uid, x, y, cx, cy, tile.mElevation, tile.mTileColor);
  }
}

}  // namespace Scene
