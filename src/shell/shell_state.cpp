// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The shell's program-wide variable and the program's reset list. See
// shell_state.h.
#include "shell/shell_state.h"

#include "game/game_state.h"
#include "machine/machine.h"

namespace shell {

double MenuChoice;

void ResetShellState() { MenuChoice = 0.0; }

// The program's one list: each floor's own reset, from the bottom up.
void ResetProgramState() {
  machine::ResetMachine();
  game::ResetGameState();
  ResetShellState();
}

}  // namespace shell
