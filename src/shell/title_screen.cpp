// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The title screen, shown once at start-up. See shell.h.
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"
#include "shell/pages.h"
#include "shell/shell.h"

namespace shell {

namespace {

using machine::Colour, machine::Font, machine::Text;

const machine::Step kTitle[] = {
    Colour(5), Font(10, 0, 6), Text(153, 5, "Mozaikon"),
    Colour(8), Font(9, 0, 1), Text(180, 145, "Shareware ver. 1.0"),
    Colour(2), Font(1, 0, 3), Text(223, 265, "By: Dara Kelmon"),
    Colour(1), Font(4, 0, 4), Text(140, 345, "Press any key to continue"),
};

}  // namespace

const std::span<const machine::Step> kTitlePage = kTitle;

void ShowTitleScreen() {
  machine::EnterGraphics();  // gives a cleared screen, so nothing to clear here
  if (machine::EntryResult() != 0) machine::EndProgram(base::kFailed);
  machine::RunSteps(kTitlePage);
  machine::TakeKeyCode();  // one code: an arrow's second code is left for the main menu
  machine::LeaveGraphics();
}

}  // namespace shell
