// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The play screen: the empty well and its frame, the title, the legend of
// shapes, the controls and the score board.
#pragma once

namespace game {

// Enters graphics mode and draws the play screen.
void DrawGameScreen();

}  // namespace game
