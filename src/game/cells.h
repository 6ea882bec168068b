// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The game's cells: the piece codes, the board of landed cells they fill,
// and the cell geometry of the well. The board itself is one of the game's
// program-wide variables (game_state.h).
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
// in BoardOutsideAccesses (game_state.h) and hand back a spare cell holding
// 0, so nothing outside the board is ever read or written.
std::int16_t& BoardOutside(int column, int row);
struct BoardCells {
  std::int16_t cell[kColumns][kRows];
  std::int16_t& operator()(int column, int row) {
    if (column < 1 || column > kColumns || row < 1 || row > kRows) return BoardOutside(column, row);
    return cell[column - 1][row - 1];
  }
};

// --- cell geometry -----------------------------------------------------------
// Cell (c, r) is 20 x 20 pixels with its top-left pixel at (180 + 20c, 60 + 20r).
constexpr int kCellSize = 20;
constexpr int CellX(int column) { return 180 + 20 * column; }
constexpr int CellY(int row) { return 60 + 20 * row; }
// The well's frame: the rectangle with corners (198, 78) and (422, 442).
constexpr int kWellLeft = 198, kWellTop = 78, kWellRight = 422, kWellBottom = 442;

}  // namespace game
