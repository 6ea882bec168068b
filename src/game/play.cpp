// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The play loop: one game from the first piece to game over or quit. The
// falling piece steps down the well at the fall delay's pace, is steered
// and turned by the keys read between fall cycles, lands in the board (or,
// for a bomb, destroys what it falls on), and a score box ends the game.
#include "game/play.h"

#include <string>

#include "game/board.h"
#include "game/cells.h"
#include "game/game_state.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"
#include "machine/delay.h"
#include "machine/random.h"

namespace game {

namespace {

constexpr int kNoKey = -1;  // LastKey at the start and after every fall step
constexpr std::int16_t kFirstPiece = 5;             // shape 2, top-left
constexpr std::int16_t kEntryX = 300, kEntryY = 60;  // above the middle column
constexpr std::int16_t kLeftX = 200, kRightX = 400, kBottomY = 420;

// The falling piece and the loop's flags, shared by the loop's steps.
struct Play {
  std::int16_t PieceCode = kFirstPiece;
  std::int16_t PieceX = kEntryX, PieceY = kEntryY;
  std::int16_t PieceColumn = 0, PieceRow = 0;  // set by the piece's first fall step
  int LastKey = kNoKey;
  bool Landed = false, MovedRight = false, MovedLeft = false, BombArmed = false, GameOver = false;
};

bool IsQuit(int key) { return key == 'q' || key == 'Q'; }

// Before its first fall step the piece stands above the well and has no
// board row; a sideways key then is refused.
bool InWell(const Play& p) { return p.PieceY != kEntryY; }

// True when the piece stands on the bottom row or on an occupied cell. The
// cell below is read only when there is one.
bool Supported(const Play& p) {
  return p.PieceY == kBottomY || Board(p.PieceColumn, p.PieceRow + 1) != kEmpty;
}

void MoveRight(Play& p) {
  machine::PasteImage(p.PieceX, p.PieceY, BlankImage);
  machine::PasteImage(p.PieceX + 20, p.PieceY, TileImages[p.PieceCode]);
  p.PieceX += 20;
  p.PieceColumn += 1;
  p.MovedRight = true;
}

void MoveLeft(Play& p) {
  machine::PasteImage(p.PieceX, p.PieceY, BlankImage);
  machine::PasteImage(p.PieceX - 20, p.PieceY, TileImages[p.PieceCode]);
  p.PieceX -= 20;
  p.PieceColumn -= 1;
  p.MovedLeft = true;
}

// Draws the final score over the well.
void ShowScoreBox() {
  machine::SetColour(16);
  for (int y = 150; y <= 250; ++y) machine::DrawLine(200, y, 400, y);
  machine::SetColour(6);
  machine::DrawRect(220, 150, 400, 250);
  const std::string text = machine::JoinText("Score: ", machine::DecimalText(Score));
  machine::SetColour(2);
  machine::UseFont(6, 0, 1);
  machine::DrawText(247, 168, text);
  machine::SetColour(5);
  machine::UseFont(2, 0, 4);
  machine::DrawText(240, 208, "Press any key to Continue");
}

void NextPiece(Play& p) {
  p.Landed = false;
  p.BombArmed = false;
  p.PieceCode = static_cast<std::int16_t>(1 + machine::RandomBelow(21));
  p.PieceX = kEntryX;
  p.PieceY = kEntryY;
}

// One fall cycle: the fall step (none right after a sideways move), then the
// landing tests, the bomb, and the test for game over.
void FallCycle(Play& p) {
  if (!p.MovedRight && !p.MovedLeft) {
    p.PieceY += 20;
    if (p.LastKey != ' ') machine::Pause(FallDelay);  // a turn's pause stands in for it
    p.LastKey = kNoKey;
    machine::PasteImage(p.PieceX, p.PieceY, TileImages[p.PieceCode]);
    if (p.PieceY != CellY(1)) machine::PasteImage(p.PieceX, p.PieceY - 20, BlankImage);
    // Exact on the 20-pixel grid, so whole-number division gives the cell.
    p.PieceColumn = static_cast<std::int16_t>((p.PieceX - 200) / 20 + 1);
    p.PieceRow = static_cast<std::int16_t>((p.PieceY - 80) / 20 + 1);
  }
  if (p.PieceY == kBottomY) p.Landed = true;
  if (p.PieceCode != kBomb && Supported(p)) {
    p.Landed = true;
    // A turn made after a sideways move has not been drawn yet: the landed
    // cell must show the code the board keeps.
    machine::PasteImage(p.PieceX, p.PieceY, TileImages[p.PieceCode]);
    Board(p.PieceColumn, p.PieceRow) = p.PieceCode;
    RemoveSquare();
  }
  if (p.PieceCode == kBomb) {
    if (p.BombArmed) {  // it has fallen into the cell it stood on: both go
      p.Landed = true;
      Board(p.PieceColumn, p.PieceRow) = kEmpty;
    }
    p.BombArmed = Supported(p);
  }
  if (Board(6, 1) != kEmpty) p.GameOver = true;
  p.MovedRight = p.MovedLeft = false;
}

}  // namespace

// Called by the program flow after the play screen is drawn: plays one game
// with the first piece 5 and random pieces after it, and returns after game
// over or quit once the player has pressed the closing key.
void PlayGame() {
  Play p;
  machine::SeedRandomFromClock();
  while (!IsQuit(p.LastKey) && !p.GameOver) {
    // The waiting pass: pieces fall until a key waits or the game is over.
    while (!machine::KeyWaiting() && !p.GameOver) {
      if (p.Landed) NextPiece(p);
      do FallCycle(p);
      while (!p.Landed && !p.GameOver && !machine::KeyWaiting());
      // A bomb's image goes whenever the cycles stop; a move or fall redraws it.
      if (p.PieceCode == kBomb) machine::PasteImage(p.PieceX, p.PieceY, BlankImage);
    }
    // The key handling: one character, acted on by its value alone.
    if (p.GameOver) ShowScoreBox();
    p.LastKey = machine::TakeKeyCode();
    if (p.GameOver || IsQuit(p.LastKey)) ShowScoreBox();
    if (p.LastKey == 'M' && !p.Landed && InWell(p) && p.PieceX != kRightX &&
        Board(p.PieceColumn + 1, p.PieceRow) == kEmpty)
      MoveRight(p);
    if (p.LastKey == 'K' && !p.Landed && InWell(p) && p.PieceX != kLeftX &&
        Board(p.PieceColumn - 1, p.PieceRow) == kEmpty)
      MoveLeft(p);
    if (p.LastKey == ' ' && p.PieceCode != kBomb) TurnPiece(p.PieceCode);
  }
  if (!p.GameOver) machine::TakeKeyCode();  // after a quit: the key that closes the box
}

}  // namespace game
