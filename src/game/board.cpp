// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The board model: clearing the board, the quarter turn of a piece, and the
// square rule that removes a complete 2 x 2 pattern and scores it.
#include "game/board.h"

#include "game/cells.h"
#include "game/game_state.h"
#include "machine/delay.h"
#include "machine/graphics.h"
#include "machine/runtime.h"

namespace game {

// Called by the program flow before each game: all 198 cells to empty,
// column by column. Draws nothing and leaves Score alone.
void ClearBoard() {
  for (int c = 1; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r) Board(c, r) = kEmpty;
}

// Called by the play loop on a space: the next quarter clockwise (top-left,
// top-right, bottom-right, bottom-left), shape kept; codes outside 1..20
// stay. Always pauses 100 ms. Draws nothing.
void TurnPiece(std::int16_t& pieceCode) {
  if (pieceCode >= 1 && pieceCode <= 20) {
    switch (QuarterOf(pieceCode)) {
      case 1: pieceCode += 1; break;
      case 2: pieceCode += 2; break;
      case 4: pieceCode -= 1; break;
      case 3: pieceCode -= 2; break;
    }
  }
  machine::Pause(100);
}

namespace {

// The four quarters of one shape, each in its own place, with (c, r) as
// the top-left corner.
bool CompleteAt(int c, int r) {
  for (int s = 1; s <= kShapes; ++s)
    if (Board(c, r) == PieceCodeOf(s, 1) && Board(c + 1, r) == PieceCodeOf(s, 2) &&
        Board(c, r + 1) == PieceCodeOf(s, 3) && Board(c + 1, r + 1) == PieceCodeOf(s, 4))
      return true;
  return false;
}

// Rewrites the score in the score board's band, where the play screen
// first writes "0".
void DrawScore() {
  machine::SetColour(16);
  for (int y = 350; y <= 380; ++y) machine::DrawLine(484, y, 540, y);
  machine::SetColour(6);
  const std::string text = machine::DecimalText(Score);
  machine::UseFont(3, 0, 1);
  machine::DrawText(487, 348, text);
}

}  // namespace

// Called by the play loop after each landing of a quarter piece: finds the
// first complete square (leftmost column, then topmost row), empties it on
// the board and on the screen, adds 10 points and redraws the score. At
// most one square per call; nothing changes when none is complete.
void RemoveSquare() {
  for (int c = 1; c <= kColumns - 1; ++c)
    for (int r = 1; r <= kRows - 1; ++r) {
      if (!CompleteAt(c, r)) continue;
      Board(c, r) = kEmpty;
      Board(c + 1, r) = kEmpty;
      Board(c, r + 1) = kEmpty;
      Board(c + 1, r + 1) = kEmpty;
      machine::PasteImage(CellX(c + 1), CellY(r + 1), BlankImage);
      machine::PasteImage(CellX(c), CellY(r + 1), BlankImage);
      machine::PasteImage(CellX(c + 1), CellY(r), BlankImage);
      machine::PasteImage(CellX(c), CellY(r), BlankImage);
      Score = Score > kMaxScore - 10 ? kMaxScore : static_cast<std::int16_t>(Score + 10);
      DrawScore();
      return;
    }
}

}  // namespace game
