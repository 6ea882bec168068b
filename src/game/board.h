// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The board model: clearing the board, the quarter turn of a piece, and the
// square rule that removes a complete 2 x 2 pattern and scores it.
#pragma once
#include <cstdint>

namespace game {

void ClearBoard();        // empties all 198 cells
void TurnPiece(std::int16_t& pieceCode);  // next quarter clockwise, then 100 ms
void RemoveSquare();      // removes at most one complete square and scores it

}  // namespace game
