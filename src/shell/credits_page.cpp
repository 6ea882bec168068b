// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The credits page, main menu item 3. See shell.h.
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "shell/pages.h"
#include "shell/shell.h"

namespace shell {

namespace {

using machine::Colour, machine::Font, machine::Text;

const machine::Step kCredits[] = {
    Colour(2), Font(9, 0, 2), Text(180, 4, "Mozaikon Credits"),
    Colour(8), Font(8, 0, 1), Text(236, 100, "By: Dara soft."),
    Colour(7), Font(2, 0, 7), Text(136, 180, "Programmer: Dara Kelmon"),
    Text(136, 200, "Graphics specialist: Dara Kelmon"), Text(136, 220, "Designer: Dara Kelmon"),
    Colour(8), Font(9, 0, 1), Text(136, 390, "Press any key to continue"),
    // Drawn last, although it stands above the line before it.
    Colour(1), Font(2, 0, 7), Text(126, 340, "E-mail Address: dara.kelmon@example.org"),
};

}  // namespace

const std::span<const machine::Step> kCreditsPage = kCredits;

void ShowCredits() {
  machine::ClearScreen();
  machine::RunSteps(kCreditsPage);
  machine::TakeKeyCode();
}

}  // namespace shell
