// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The play loop: one game from the first piece to game over or quit.
#pragma once

namespace game {

// One game, until game over or quit and its closing key.
void PlayGame();

}  // namespace game
