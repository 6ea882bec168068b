// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The shell's program-wide variable, and the program's reset list beside
// it: every floor's variables back to zero, as at the program's start.
#pragma once

namespace shell {

// The main menu's last result: 0.0 until a main menu completes, then exactly
// 1.0, 2.0, 3.0 or 4.0. Written only by MainMenu; zero at start.
extern double MenuChoice;

// The shell's variable back to zero, as at the program's start (part of
// ResetProgramState).
void ResetShellState();

// Zeroes every program-wide variable of every layer (the machine's, the
// game's and the shell's), as at the program's start. The machine's
// settings and the display device are left as they are.
void ResetProgramState();

}  // namespace shell
