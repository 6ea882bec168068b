// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The program shell: the menus that choose what runs, the title, help and
// credits pages (the menu choice they leave is in shell_state.h).
#pragma once

namespace shell {

// Enters graphics mode and lets the player pick an item; sets MenuChoice and
// returns with the menu still on the screen. When graphics mode cannot be
// entered it writes one "Graphics error:" line and leaves MenuChoice alone.
void MainMenu();
// Enters graphics mode, lets the player pick one of six speeds, leaves
// graphics mode and sets FallDelay. When graphics mode cannot be entered it
// writes one "Graphics error:" line and leaves FallDelay alone.
void SpeedMenu();

// Enters graphics mode, shows the title until one key code is read, and
// leaves graphics mode. Ends the program with exit code 1 when graphics mode
// cannot be entered.
void ShowTitleScreen();
// Clear the screen the main menu left on, show their page until one key
// code is read, and return with graphics mode still on.
void ShowHelp();
void ShowCredits();

}  // namespace shell
