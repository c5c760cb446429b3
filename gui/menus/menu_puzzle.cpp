/*
 * Runs the puzzle while g.mPuzzleOpen is set: Update deals the pieces and loads the picture on the
 * first open frame, then draws the board, takes clicks and handles the closing button. A piece's
 * number is its home cell counted row by row, while mBoard is indexed by column first. Shuffle
 * sets the piece size and board dimensions that checking, drawing and clicking use, so it must run
 * before them. Close writes the result to the story and clears mPrepared, which makes the next
 * opening deal anew.
 */
#include "gui/menus/menu_puzzle.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"
#include "quillonu/texture.h"

namespace Scene {

namespace {

uint32_t Argb(int32_t a, int32_t r, int32_t g, int32_t b) {
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

}  // namespace

// The delete stands here because the header only forward-declares iTexture, and deleting needs the
// complete type.
void MenuPuzzle::TextureDeleter::operator()(iTexture* texture) const { delete texture; }

MenuPuzzle::MenuPuzzle() : MenuPrototype(0, 0, kPageW, kPageH) {
  for (auto& column : mBoard) column.fill(-1);
}

MenuPuzzle::~MenuPuzzle() = default;

void MenuPuzzle::Init() {
  gRenderer2D->SetColor(0);
  mPage.Load(u"data/gui/interface/menu/menu_puzzle");
  gRenderer2D->SetColor(0xFFFFFFFFu);
  mWidth = kPageW;
  mHeight = kPageH;
  mPrepared = 0;
}

void MenuPuzzle::Release() {
  MenuPrototype::Release();
  mPicture.reset();
}

bool MenuPuzzle::IsSolved() const {
  // Without its picture there is nothing to solve: never "solved".
  if (!mPicture || mColumns <= 0 || mRows <= 0) return false;
  // With 5 columns, the cell in column 2, row 1 must hold piece 1 * 5 + 2 = 7.
  for (int32_t c = 0; c < mColumns; ++c)
    for (int32_t r = 0; r < mRows; ++r)
      if (mBoard[size_t(c)][size_t(r)] != r * mColumns + c) return false;
  return true;
}

void MenuPuzzle::Update() {
  cGameData& g = GetGameData();
  g.mSpeechOpen = 0;
  UpdateFade();
  const cConfig& config = GetConfig();
  mX = (config.mScreenWidth - kPageW) / 2;
  mY = (config.mScreenHeight - kPageH) / 2;
  HitTest();
  const int32_t alpha = GetAlpha();
  mPage.Draw(u"menu_puzzle.png", mX, mY, 0, 0, 255, 255, 255, alpha);

  if (!mPrepared && g.mPuzzleOpen) {
    const int32_t size = g.mPuzzleSize;
    if (size < kMinPieceSize || size > kMaxPieceSize) {
      // Smaller pieces would need more than 20 columns, larger ones leave no row.
      GetLog().Error(u"MenuPuzzle: piece size %d is not in %d..%d, the puzzle does not open", size,
                     kMinPieceSize, kMaxPieceSize);
      // With no columns and rows, IsSolved returns false and the board loops do nothing, even if
      // the picture of an earlier puzzle is still held.
      mColumns = mRows = 0;
      Close(false);
      return;
    }
    mPicked = false;
    mPrepared = 1;
    Shuffle();
    LoadPicture();
  }
  // Comes after the shuffle, so the flag also solves a board dealt in this very frame.
  if (GetStory().FlagPresent("PUZZLE")) PutInOrder();

  // Taken before the clicks: a swap that completes the picture counts as solved from the next
  // frame on.
  const bool solved = IsSolved();
  if (mPicture) DrawBoard(solved, alpha);
  // The closed puzzle fading out takes no clicks.
  if (mPicture && !solved && g.mPuzzleOpen) TakeClicks(alpha);

  // The button is called before the open flag is tested, so it still runs during the fade-out, but
  // a click then closes nothing.
  if (PictureTextButton(gFont16Bold, u"menu_button.png", u"menu_button_over.png", gGuiText[48],
                        mX + kPageW / 2 - 60, mY + kPageH - 85, 133, 32) &&
      g.mPuzzleOpen)
    Close(solved);
}

void MenuPuzzle::Shuffle() {
  const cGameData& g = GetGameData();
  mPieceSize = g.mPuzzleSize;
  // Whole pieces only: size 100 gives 5 columns and 2 rows, and the 12 pixels at the right and 56
  // at the bottom of the picture stay unused.
  mColumns = 512 / mPieceSize;
  mRows = 256 / mPieceSize;
  for (auto& column : mBoard) column.fill(-1);
  std::vector<int32_t> pieces(size_t(mColumns * mRows));
  std::iota(pieces.begin(), pieces.end(), 0);
  // Fisher-Yates shuffle from the end: position i - 1 swaps with a random one of the first i
  // positions, so the pieces stay a permutation with no duplicates.
  for (size_t i = pieces.size(); i > 1; --i) std::swap(pieces[i - 1], pieces[size_t(plat::RandBelow(int(i)))]);
  size_t next = 0;
  for (int32_t c = 0; c < mColumns; ++c)
    for (int32_t r = 0; r < mRows; ++r) mBoard[size_t(c)][size_t(r)] = pieces[next++];
}

void MenuPuzzle::LoadPicture() {
  const int32_t number = GetGameData().mPuzzleNumber;
  const std::u16string entry = txt::FormatW(u"puzzle/%03d.dds", number);
  mPicture.reset();
  bool opened = false;
  mPicture.reset(LoadPackedPictureFile(u"data/gui/puzzle.pkg", entry, &opened));
  if (!opened)
    GetLog().Error(u"MenuPuzzle: picture %s of data/gui/puzzle.pkg not found, the puzzle cannot be solved",
                   entry.c_str());
}

void MenuPuzzle::PutInOrder() {
  for (int32_t c = 0; c < mColumns; ++c)
    for (int32_t r = 0; r < mRows; ++r) mBoard[size_t(c)][size_t(r)] = r * mColumns + c;
}

void MenuPuzzle::DrawBoard(bool solved, int32_t alpha) {
  const int32_t s = mPieceSize;
  const int32_t left = mX + kBoardX, top = mY + kBoardY;
  gRenderer2D->SetBlendMode(9);
  gRenderer2D->SetTexture(mPicture.get());
  gRenderer2D->SetColor(solved ? Argb(alpha, 0, 0, 255) : Argb(alpha, 255, 255, 255));
  for (int32_t c = 0; c < mColumns; ++c) {
    for (int32_t r = 0; r < mRows; ++r) {
      const int32_t p = mBoard[size_t(c)][size_t(r)];
      // The piece number gives the source square: piece 7 of 5 columns at size 100 is cut from
      // (200, 100).
      gRenderer2D->DrawTextureRegion((p % mColumns) * s, (p / mColumns) * s, left + c * s, top + r * s, s, s);
    }
  }
  if (solved) return;
  // The grid: no closing line on the right and bottom edges.
  gRenderer2D->SetColor(Argb(alpha, 155, 155, 155));
  for (int32_t c = 0; c < mColumns; ++c) DrawLine(left + c * s, top, left + c * s, top + mRows * s);
  for (int32_t r = 0; r < mRows; ++r) DrawLine(left, top + r * s, left + mColumns * s, top + r * s);
}

void MenuPuzzle::TakeClicks(int32_t alpha) {
  cGameData& g = GetGameData();
  const int32_t s = mPieceSize;
  const int32_t left = mX + kBoardX, top = mY + kBoardY;
  for (int32_t c = 0; c < mColumns; ++c) {
    for (int32_t r = 0; r < mRows; ++r) {
      const int32_t cx = left + c * s, cy = top + r * s;
      // The cell as drawn; its right and bottom edge belong to the next cell.
      if (!IsMouseInRect(cx, cy, cx + s - 1, cy + s - 1)) continue;
      gRenderer2D->SetColor(Argb(alpha, 255, 255, 0));
      DrawRectFrame(RECT{cx, cy, cx + s, cy + s});
      if (!g.mLeftClick) continue;
      g.ClearClicks();
      // The first click only remembers cell and piece; the board changes at the second. Clicking
      // the same cell twice writes the piece back to its place and so cancels the choice.
      int32_t& piece = mBoard[size_t(c)][size_t(r)];
      if (!mPicked) {
        mPicked = true;
        mPickedColumn = c;
        mPickedRow = r;
        mHeld = piece;
      } else {
        mPicked = false;
        mBoard[size_t(mPickedColumn)][size_t(mPickedRow)] = piece;
        piece = mHeld;
      }
    }
  }
  if (!mPicked) return;
  const int32_t cx = left + mPickedColumn * s, cy = top + mPickedRow * s;
  gRenderer2D->SetColor(Argb(alpha, 255, 255, 255));
  DrawRectFrame(RECT{cx, cy, cx + s, cy + s});
  DrawRectFrame(RECT{cx + 1, cy + 1, cx + s - 1, cy + s - 1});
}

// Board and picture are kept, so the page can still show them while it fades out. "PUZZLE" is
// removed only after a solved puzzle.
void MenuPuzzle::Close(bool solved) {
  cGameData& g = GetGameData();
  Story& story = GetStory();
  g.mPuzzleOpen = 0;
  g.MuteAudio(false);
  if (solved) {
    story.SetFlag("puzzle ok");
    story.SetFlag(txt::Utf16ToUtf8(txt::FormatW(u"puz_%02d", g.mPuzzleNumber)));
    story.RemoveFlag("PUZZLE");
  } else {
    story.SetFlag("puzzle no");
  }
  mPrepared = 0;
}

}  // namespace Scene
