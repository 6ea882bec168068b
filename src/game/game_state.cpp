// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The game's program-wide variables and their reset. See game_state.h.
#include "game/game_state.h"

#include <cassert>
#include <cstring>

namespace game {

BoardCells Board;
long BoardOutsideAccesses;
std::int16_t Score;
std::uint16_t FallDelay;
void* TileImages[kPieceCodes + 1];
void* BlankImage;

std::int16_t& BoardOutside([[maybe_unused]] int column, [[maybe_unused]] int row) {
  assert(!"board access outside 11 x 18");
  static std::int16_t spare;
  ++BoardOutsideAccesses;
  spare = kEmpty;
  return spare;
}

// The game's one list: every variable above, in its order.
void ResetGameState() {
  std::memset(&Board, 0, sizeof Board);
  BoardOutsideAccesses = 0;
  Score = 0;
  FallDelay = 0;
  for (void*& image : TileImages) image = nullptr;
  BlankImage = nullptr;
}

}  // namespace game
