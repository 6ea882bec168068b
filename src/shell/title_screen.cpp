// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The title screen, shown once at start-up. See shell.h.
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"
#include "shell/pages.h"
#include "shell/shell.h"

namespace {

using gfx::Colour, gfx::Font, gfx::Text;

const gfx::Step kTitle[] = {
    Colour(5), Font(10, 0, 6), Text(153, 5, "Mozaikon"),
    Colour(8), Font(9, 0, 1), Text(180, 145, "Shareware ver. 1.0"),
    Colour(2), Font(1, 0, 3), Text(223, 265, "By: Dara Kelmon"),
    Colour(1), Font(4, 0, 4), Text(140, 345, "Press any key to continue"),
};

}  // namespace

const std::span<const gfx::Step> kTitlePage = kTitle;

void ShowTitleScreen() {
  gfx::EnterGraphics();  // gives a cleared screen, so nothing to clear here
  if (gfx::EntryResult() != 0) rt::EndProgram(exitcode::kFailed);
  gfx::RunSteps(kTitlePage);
  rt::TakeKeyCode();  // one code: an arrow's second code is left for the main menu
  gfx::LeaveGraphics();
}
