// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The game's shared model: the board of landed cells, the piece codes that
// fill it, the cell geometry of the well, and the program-wide variables the
// game's screens share. All of them are zero when the program starts.
#pragma once
#include <cassert>
#include <cstdint>

namespace game {

// --- piece codes -------------------------------------------------------------
// 0 is empty, 1..20 are quarter pieces, 21 is the bomb. Shape s (1..5) and
// quarter q (1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right) give
// code 4(s - 1) + q.
constexpr std::int16_t kEmpty = 0;
constexpr std::int16_t kBomb = 21;
constexpr int kShapes = 5;
constexpr int kPieceCodes = 21;
constexpr std::int16_t PieceCodeOf(int shape, int quarter) {
  return static_cast<std::int16_t>(4 * (shape - 1) + quarter);
}
constexpr int ShapeOf(int code) { return (code - 1) / 4 + 1; }
constexpr int QuarterOf(int code) { return (code - 1) % 4 + 1; }

// --- the board -------------------------------------------------------------
// 11 columns x 18 rows, indexed by column (1..11, left to right) and then
// row (1..18, top to bottom): Board(c, r). Debug builds assert every access.
constexpr int kColumns = 11;
constexpr int kRows = 18;
// An access outside the board: debug builds stop here; other builds count it
// in BoardOutsideAccesses and hand back a spare cell holding 0, so nothing
// outside the board is ever read or written.
std::int16_t& BoardOutside(int column, int row);
extern long BoardOutsideAccesses;
struct BoardCells {
  std::int16_t cell[kColumns][kRows];
  std::int16_t& operator()(int column, int row) {
    if (column < 1 || column > kColumns || row < 1 || row > kRows) return BoardOutside(column, row);
    return cell[column - 1][row - 1];
  }
};
extern BoardCells Board;

// --- cell geometry -----------------------------------------------------------
// Cell (c, r) is 20 x 20 pixels with its top-left pixel at (180 + 20c, 60 + 20r).
constexpr int kCellSize = 20;
constexpr int CellX(int column) { return 180 + 20 * column; }
constexpr int CellY(int row) { return 60 + 20 * row; }
// The well's frame: the rectangle with corners (198, 78) and (422, 442).
constexpr int kWellLeft = 198, kWellTop = 78, kWellRight = 422, kWellBottom = 442;

// --- program-wide variables ------------------------------------------------
extern std::int16_t Score;        // points; set to 0 by the flow before each game
constexpr std::int16_t kMaxScore = 32767;  // the score stops here instead of wrapping
extern std::uint16_t FallDelay;   // milliseconds before each fall step; set by the speed menu
extern void* TileImages[kPieceCodes + 1];  // entries 1..21: the piece images
extern void* BlankImage;                   // an all-black cell

// Sets every program-wide variable of the game to zero (the program's
// start), through the three resets below.
void ResetGameState();
// The board empty of everything, the score 0 (part of ResetGameState).
void ResetBoard();
// The fall delay 0 (part of ResetGameState).
void ResetFallDelay();
// Forgets the 22 images (part of ResetGameState).
void ForgetTileImages();

// --- the game's procedures (each documented where it is defined) -------------
void BuildTiles();        // draws the artwork and captures the 22 images
void DrawGameScreen();    // enters graphics mode and draws the play screen
void ClearBoard();        // empties all 198 cells
void TurnPiece(std::int16_t& pieceCode);  // next quarter clockwise, then 100 ms
void RemoveSquare();      // removes at most one complete square and scores it
void PlayGame();          // one game, until game over or quit and its closing key

}  // namespace game
