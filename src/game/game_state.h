// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The game's program-wide variables, which its screens share, and the
// game's reset list beside them. All of them are zero when the program
// starts.
#pragma once
#include <cstdint>

#include "game/cells.h"

namespace game {

extern BoardCells Board;          // the landed cells, Board(c, r)
extern long BoardOutsideAccesses;  // accesses outside the board (other builds than debug)
extern std::int16_t Score;        // points; set to 0 by the flow before each game
constexpr std::int16_t kMaxScore = 32767;  // the score stops here instead of wrapping
extern std::uint16_t FallDelay;   // milliseconds before each fall step; set by the speed menu
extern void* TileImages[kPieceCodes + 1];  // entries 1..21: the piece images
extern void* BlankImage;                   // an all-black cell

// Sets every program-wide variable of the game to zero, as at the
// program's start.
void ResetGameState();

}  // namespace game
