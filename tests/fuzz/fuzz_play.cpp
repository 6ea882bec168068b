// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Fuzzes the play loop: one game per input, at a fuzzed speed and time of
// day (which fixes the pieces), with a fuzzed script of keys at virtual
// times. After every landing of a quarter piece, and at the end of the
// game, the game's invariants must hold:
//   every cell holds 0..20 (a bomb is never written into the board);
//   at most one complete square exists, and none is left after the square
//   rule has run: it removed exactly the first one, and nothing else;
//   Score is ten times the squares removed (it stops at 32,767);
//   no board access falls outside 11 x 18.
//
// Input: 4 bytes time of day, 1 byte speed, then pairs of bytes: a key
// (from the table below) and the milliseconds before it, in steps of 5.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/board.h"
#include "game/cells.h"
#include "game/game_state.h"
#include "game/play.h"
#include "game/tiles.h"
#include "machine/machine.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"
#include "devices/script/device_script.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "play fuzz: %s (Score %d)\n", what, game::Score);
  std::abort();
}

using Cells = std::array<std::int16_t, game::kColumns * game::kRows>;
Cells Snapshot() {
  Cells s;
  std::memcpy(s.data(), game::Board.cell, sizeof game::Board.cell);
  return s;
}
std::int16_t At(const Cells& s, int c, int r) { return s[(c - 1) * game::kRows + (r - 1)]; }

// The corner of a complete square at (c, r): one shape's four quarters,
// each in its own place.
bool Complete(const Cells& s, int c, int r) {
  for (int shape = 1; shape <= game::kShapes; ++shape)
    if (At(s, c, r) == game::PieceCodeOf(shape, 1) && At(s, c + 1, r) == game::PieceCodeOf(shape, 2) &&
        At(s, c, r + 1) == game::PieceCodeOf(shape, 3) && At(s, c + 1, r + 1) == game::PieceCodeOf(shape, 4))
      return true;
  return false;
}

int CompleteSquares(const Cells& s) {
  int n = 0;
  for (int c = 1; c < game::kColumns; ++c)
    for (int r = 1; r < game::kRows; ++r) n += Complete(s, c, r);
  return n;
}

void CheckCells(const Cells& s) {
  for (const std::int16_t v : s)
    if (v < 0 || v > 20) Broken("a cell holds something other than 0..20");
}

long removed = 0;  // squares the square rule has removed in this game

void CheckScore() {
  if (game::Score != std::min<long>(10 * removed, game::kMaxScore)) Broken("Score is not ten times the squares removed");
}

}  // namespace

// The play loop calls the square rule after each landing of a quarter piece.
void RealRemoveSquare() __asm__("__real__ZN4game12RemoveSquareEv");
extern "C" void __wrap__ZN4game12RemoveSquareEv() {
  const Cells before = Snapshot();
  CheckCells(before);
  if (CompleteSquares(before) > 1) Broken("more than one complete square");
  int corner = -1;  // the first complete corner: leftmost column, then topmost row
  for (int c = 1; c < game::kColumns && corner < 0; ++c)
    for (int r = 1; r < game::kRows && corner < 0; ++r)
      if (Complete(before, c, r)) corner = (c - 1) * game::kRows + (r - 1);

  RealRemoveSquare();

  const Cells after = Snapshot();
  Cells expected = before;
  if (corner >= 0) {
    for (const int i : {corner, corner + 1, corner + game::kRows, corner + game::kRows + 1}) expected[i] = game::kEmpty;
    ++removed;
  }
  if (after != expected) Broken("the square rule changed other cells than the first square's");
  if (CompleteSquares(after) != 0) Broken("a complete square is left after a landing");
  CheckScore();
}

namespace {

constexpr std::uint16_t kSpeeds[] = {400, 350, 300, 250, 150, 50};

// Keys as the keyboard delivers them; steering and turning come most often.
machine::KeyPress KeyFor(std::uint8_t b) {
  constexpr std::uint8_t kOthers[] = {'M', 'K', 'q', 'Q', 'x', machine::kEnter, machine::kEscape, 'H'};
  constexpr std::uint8_t kScans[] = {machine::kScanDown, machine::kScanUp, 81 /* page down: "Q" */, 59 /* F1 */};
  switch (b % 32) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: return devices::script::Extended(machine::kScanLeft);
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: return devices::script::Extended(machine::kScanRight);
    case 14: case 15: case 16: case 17: case 18: case 19: return devices::script::Char(' ');
    default: break;
  }
  const int k = b % 32 - 20;  // 0..11
  if (k < 8) return devices::script::Char(static_cast<char>(kOthers[k]));
  return devices::script::Extended(kScans[k - 8]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  devices::script::Reset();
  machine::ResetMachine();
  machine::ResetGraphics();
  game::ResetGameState();
  try {
    game::BuildTiles();  // once: the images are never released
  } catch (const machine::ProgramExit&) {
    Broken("the artwork could not be built");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  std::uint32_t tod = 0;
  std::memcpy(&tod, data, 4);

  devices::script::Reset();
  machine::ResetMachine();
  devices::script::SetTimeOfDay(tod % (24u * 3600u * 1000u));
  std::uint64_t at = 0;
  for (std::size_t i = 5; i + 1 < size; i += 2) {
    at += 5u * data[i + 1];
    devices::script::PushKeyAt(at, KeyFor(data[i]));
  }

  game::FallDelay = kSpeeds[data[4] % 6];
  game::Score = 0;
  removed = 0;
  game::BoardOutsideAccesses = 0;
  game::ClearBoard();
  machine::EnterGraphics();
  try {
    game::PlayGame();
  } catch (const machine::ProgramExit& e) {
    // The script ran out while the game waited for a key; nothing else may end it.
    if (e.code != base::kScriptEnded) Broken("the game ended the program");
  }
  CheckCells(Snapshot());
  if (CompleteSquares(Snapshot()) != 0) Broken("a complete square is left at the end");
  CheckScore();
  if (game::BoardOutsideAccesses != 0) Broken("a board access outside 11 x 18");
  return 0;
}
