// The early quests' pictures in the scene: arrows at fixed cells of fixed
// scenes while the story stands at a certain point, outlines around the
// places that received messages name, and two objects the story keeps hidden
// for a while.
#include <cstdio>

#include "character/character.h"
#include "character/character_registry.h"
#include "character/inventory.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "scene/game_logic.h"
#include "scene/map_scroller.h"

namespace Scene {

namespace {

bool Flag(const char* name) { return GetStory().FlagPresent(name); }

bool HeroHas(int item) {
  const Character* hero = GetGameData().mHero;
  return hero && hero->GetInventory().CountItem(item) > 0;
}
// Not the negation of HeroHas: without a hero both return false, so no arrow that depends on an
// item shows. The certificate pair follows the same rule.
bool HeroLacks(int item) {
  const Character* hero = GetGameData().mHero;
  return hero && hero->GetInventory().CountItem(item) == 0;
}
bool HeroHasCertificate(int id) {
  const Character* hero = GetGameData().mHero;
  return hero && hero->HasCertificat(id);
}
bool HeroLacksCertificate(int id) {
  const Character* hero = GetGameData().mHero;
  return hero && !hero->HasCertificat(id);
}
bool HeroHasTicket(int destination) {
  const Character* hero = GetGameData().mHero;
  return hero && hero->HeroHasTicket(destination);
}

// A person who is not registered yields 0, which is no scene, so a test such as "not in scene 136"
// holds for him too.
int PersonScene(int uid) {
  const Character* c = GetCharacterRegistry().GetCharacter(uid);
  return c ? c->GetScene() : 0;
}

// One arrow: the scene and cell it belongs to, the condition, the pixel offset from the cell's
// screen position, and the picture. `kind` indexes kArrowNames and must stay within 0 to 2.
struct ArrowRow {
  int scene, x, y;
  bool (*holds)();
  int dx, dy, kind;
  bool ends;
};

// The conditions are functions, so flags and inventory are read afresh at each query and not when
// the table is built.
const ArrowRow kArrowRows[] = {
    {137, 93, 103, [] { return Flag("Q111_1") && HeroLacks(223); }, 50, 0, 1, false},
    {131, 77, 127, [] { return Flag("Q2_1") && !Flag("Q2_2") && HeroLacks(128) && !GetGameData().mInventoryOpen; },
     10, -30, 2, false},
    {136, 150, 113,
     [] {
       // This row and the next differ only in item 58: without it the arrow marks cell 150,113,
       // with it cell 153,106. Q2_3 and Q2_CLOSE must both be set to end them; one alone does not.
       return PersonScene(19) != 136 && Flag("Q2_2") && !(Flag("Q2_3") && Flag("Q2_CLOSE")) && HeroLacks(58) &&
              !GetGameData().mBoxOpen;
     },
     10, -30, 2, true},
    {136, 153, 106,
     [] {
       return PersonScene(19) != 136 && Flag("Q2_2") && !(Flag("Q2_3") && Flag("Q2_CLOSE")) && HeroHas(58) &&
              !GetGameData().mBoxOpen;
     },
     10, -30, 2, true},
    {158, 108, 96,
     [] { return Flag("flight_to_usa") && Flag("Q1_2") && !Flag("Q1_3") && HeroHas(261) && HeroHasTicket(1); }, 60,
     -10, 1, false},
    {134, 134, 146, [] { return Flag("Q1_4") && !GetGameData().mBoxOpen && HeroLacksCertificate(7); }, 10, -30, 2,
     true},
    {131, 83, 128, [] { return !Flag("second time on level 101") && HeroHasCertificate(7); }, 10, -30, 2, false},
};

// Patterns for the frame number: kind 2 at frame 7 gives "pfeil_down0007.png".
constexpr const char* kArrowNames[3] = {"pfeil_top00%02d.png", "pfeil_links00%02d.png", "pfeil_down00%02d.png"};
constexpr int kArrowFrames = 20;

}  // namespace

// Only queues arrows for the cell at screen position sx, sy; DrawQuestArrows paints them later.
// The cell is compared first, so conditions run only for a matching row.
void cGameLogic::AddQuestArrows(int cx, int cy, int sx, int sy) {
  const int scene = GetGameData().GetCurrentScene();
  for (const ArrowRow& row : kArrowRows) {
    if (row.scene != scene || row.x != cx || row.y != cy || !row.holds()) continue;
    mQuestArrows.push_back({sx + row.dx, sy + row.dy, row.kind});
    if (row.ends) return;
  }
}

// Draws at once instead of queuing, 80 pixels above the given point. It shares the animation
// frame, which only DrawQuestArrows advances.
void cGameLogic::DrawPersonQuestArrow(int uid, int x, int y) {
  const cGameData& g = GetGameData();
  if (uid != 61 || !Flag("Q1_2") || Flag("Q1_3") || g.mDialogOpen || g.mSpeechOpen || Flag("fake_stud")) return;
  const QuestArrow arrow{x, y - 80, 2};
  char16_t name[32];
  char narrow[32];
  std::snprintf(narrow, sizeof narrow, kArrowNames[arrow.kind], mTutorialArrowFrame);
  size_t i = 0;
  // Widens the plain ASCII name character by character, keeping one element free for the
  // terminator.
  for (; narrow[i] && i + 1 < sizeof name / sizeof name[0]; ++i) name[i] = char16_t(narrow[i]);
  name[i] = 0;
  GetGuiSymbols().DrawPicture(name, arrow.x, arrow.y);
  mPersonArrows.push_back(arrow);
}

void cGameLogic::DrawQuestArrows() {
  // At most one frame is advanced per call, however much time has passed; frame 19 wraps to 0.
  if (mTutorialArrowTimer.TimeSinceStart() > 0.017) {
    mTutorialArrowTimer.Restart();
    mTutorialArrowFrame = (mTutorialArrowFrame + 1) % kArrowFrames;
  }
  for (const QuestArrow& a : mQuestArrows) {
    char16_t name[32];
    char narrow[32];
    std::snprintf(narrow, sizeof narrow, kArrowNames[a.kind], mTutorialArrowFrame);
    size_t i = 0;
    for (; narrow[i] && i + 1 < sizeof name / sizeof name[0]; ++i) name[i] = char16_t(narrow[i]);
    name[i] = 0;
    GetGuiSymbols().DrawPicture(name, a.x, a.y);
  }
  // The queue lasts for one drawing; arrows must be added again before the next call.
  mQuestArrows.clear();
}

// Both corners are inclusive, and reversed corners give an empty list. Cells come column by
// column: 10,20 to 12,21 yields masks 9, 7, 6, 4, 3, 1. A single cell gets mask 0.
std::vector<cGameLogic::MaskCell> cGameLogic::PlaceMaskCells(int x1, int y1, int x2, int y2) {
  std::vector<MaskCell> cells;
  if (x1 == x2 && y1 == y2) return {{x1, y1, 0}};
  for (int x = x1; x <= x2; ++x) {
    // Taller places than three rows get middle pieces on the rows between.
    for (int y = y1; y <= y2; ++y) {
      const bool first = x == x1, last = x == x2;
      int mask = 0;
      // The top row and first column are tested first, so a place one row high uses 9, 6, 3 and
      // one a single column wide uses 9, 8, 7.
      if (y == y1) mask = first ? 9 : last ? 3 : 6;
      else if (y == y2) mask = first ? 7 : last ? 1 : 4;
      else mask = first ? 8 : last ? 2 : 5;
      cells.push_back({x, y, mask});
    }
  }
  return cells;
}

// Both lists are emptied even without a view, so person arrows recorded before this call are
// dropped.
void cGameLogic::DrawQuestPlaceMasks() {
  mDrawnMasks.clear();
  mPersonArrows.clear();
  if (!mView) return;
  cGameData& g = GetGameData();
  const int vx = mView->GetViewX(), vy = mView->GetViewY();
  for (const SmsListRecord& sms : g.mSmsList) {
    if (!sms.mNew || !sms.mReceived || sms.mScene != g.GetCurrentScene()) continue;
    if (!GetStory().FlagPresent(sms.mFlag)) continue;
    for (const VipPlaceRecord& p : g.mVipPlaces) {
      if (p.mName != sms.mPlace) continue;
      g.mCurrentPlaceName = p.mName;
      for (const MaskCell& m : PlaceMaskCells(p.mLeft, p.mTop, p.mRight, p.mBottom)) {
        // Isometric projection with 40 by 20 pixel half tiles: with the view at 10,10 and no pixel
        // offset, cell 12,10 lands at 40,20.
        const int x = 40 * ((m.x - m.y) - (vx - vy)) - 40 - mView->GetPixelX();
        const int y = 20 * ((m.x + m.y) - (vx + vy)) - 20 - mView->GetPixelY();
        char16_t name[] = u"mask0.png";
        // Masks run from 0 to 9, so replacing the one digit at index 4 is enough.
        name[4] = char16_t(u'0' + m.mask);
        GetGuiSymbols().DrawPicture(name, x, y);
        mDrawnMasks.push_back(m);
      }
    }
  }
}

bool cGameLogic::IsHiddenByStory(uint32_t imageId) {
  const cGameData& g = GetGameData();
  // The last scene counts too, so the object stays hidden while the scene is being left and the
  // current scene is already 0.
  auto around = [&](int scene) { return g.GetCurrentScene() == scene || g.GetLastScene() == scene; };
  if (imageId == 146 && around(164) && !Flag("all_certificats")) return true;
  if (imageId == 377 && around(101) && !Flag("Q7_CLOSE")) return true;
  return false;
}

}  // namespace Scene
