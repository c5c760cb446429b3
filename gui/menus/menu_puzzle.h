// The swap puzzle (slot 18): a 512 x 256 picture cut into square pieces lies
// shuffled on the board; two clicks swap two pieces until the picture is
// whole. Closing sets the story flag "puzzle ok" (with "puz_NN" for the
// puzzle's number) when it is solved, else "puzzle no".
#pragma once

#include <array>
#include <memory>

#include "gui/menu_prototype.h"

class iTexture;

namespace Scene {

class MenuPuzzle : public MenuPrototype {
 public:
  static constexpr int32_t kPageW = 670, kPageH = 425;
  static constexpr int32_t kBoardX = 79, kBoardY = 73;  // the first cell inside the page
  static constexpr int32_t kMaxCells = 20;
  // Piece sizes the board takes: at most 20 columns, at least one row.
  static constexpr int32_t kMinPieceSize = 25, kMaxPieceSize = 256;

  MenuPuzzle();
  ~MenuPuzzle() override;
  void Init() override;
  void Release() override;
  void Update() override;

  // The board (read by tests): columns, rows and the piece in a cell.
  int32_t GetColumns() const { return mColumns; }
  int32_t GetRows() const { return mRows; }
  int32_t GetPieceSize() const { return mPieceSize; }
  int32_t GetPiece(int32_t column, int32_t row) const { return mBoard[size_t(column)][size_t(row)]; }
  bool HasPicture() const { return mPicture != nullptr; }
  bool IsSolved() const;

 private:
  struct TextureDeleter {
    void operator()(iTexture* texture) const;
  };

  // Deals the pieces onto the board in random order.
  void Shuffle();
  void LoadPicture();
  void PutInOrder();
  void DrawBoard(bool solved, int32_t alpha);
  void TakeClicks(int32_t alpha);
  void Close(bool solved);

  std::unique_ptr<iTexture, TextureDeleter> mPicture;
  std::array<std::array<int32_t, kMaxCells>, kMaxCells> mBoard{};  // [column][row]
  int32_t mHeld = 0;
  int32_t mColumns = 0, mRows = 0;
  int32_t mPieceSize = 0;
  bool mPicked = false;
  int32_t mPickedColumn = 0, mPickedRow = 0;
};

}  // namespace Scene
