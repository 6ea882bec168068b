// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The main menu: play, help, credits, quit. See shell.h.
#include "machine/draw_steps.h"
#include "shell/menu_panel.h"
#include "shell/shell.h"
#include "shell/shell_state.h"

namespace shell {

namespace {

constexpr const char* kMainItems[] = {
    "1. Play the game",
    "2. Help (instructions)",
    "3. Credits",
    "4. Quit",
};

using machine::Colour, machine::Font, machine::Text;

const machine::Step kMainTitles[] = {
    Colour(2), Font(4, 0, 5), Text(68, 40, "-\xCD\xF0 MAIN  MENU \xF0\xCD-"),
    Colour(8), Font(2, 0, 5), Text(236, 100, "Shareware ver. 1.0"),
    Colour(6), Font(10, 0, 4), Text(224, 390, "Mozaikon"),
    Colour(9), Font(3, 0, 2), Text(230, 294, "   Choose one"),
};

}  // namespace

void MainMenu() {
  MenuBar menu{kFirstBarY, kFirstBarY + 3 * kBarStep, kMainItems};
  if (!EnterMenuGraphics()) return;
  DrawPanel();
  DrawFrame();
  DrawShadow();
  DrawBar(menu);
  DrawMenuItems(menu);
  machine::RunSteps(kMainTitles);
  DrawHints();
  RunMenuKeys(menu);
  MenuChoice = MenuResult(menu);  // graphics mode stays on for the next screen
}

}  // namespace shell
