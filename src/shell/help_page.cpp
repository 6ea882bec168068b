// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The help page, main menu item 2. See shell.h.
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "shell/pages.h"
#include "shell/shell.h"

namespace shell {

namespace {

using machine::Colour, machine::Font, machine::Rect, machine::Text;

// Each line is stored with the trailing blanks that pad it to its length;
// the blanks draw nothing.
const machine::Step kHelp[] = {
    Colour(2), Font(9, 0, 2), Text(200, 4, "Mozaikon Help"),
    Colour(8), Rect(20, 60, 606, 390),
    Colour(7), Font(2, 0, 5),
    Text(36, 70, "Mozaikon is a game similar to the popular game Tumblo. The objective is", 1),
    Text(36, 85, "to make the five basic shapes shown at the right side of the screen in", 2),
    Text(36, 100, "the game. Every time you make one of those shapes, they disappear and you"),
    Text(36, 115, "score 10 points. The objective is to score the maximum amount of points."),
    Text(36, 130, "All the pieces come down  from the middle of the screen. If the middle"),
    Text(36, 145, "column fills all the way to the top, the game ends. There are 11 boxes ho-"),
    Text(36, 160, "rizantaly and 18 boxes vertically. A bomb earases a misplaced piece. The", 2),
    Text(36, 175, "chances of getting a bomb is 1:21.", 38),
    Text(36, 205, "Controllers:", 60),
    Text(36, 220, "Left and Right arrow keys (<- ->): left and right movement of the block", 1),
    Text(36, 235, "Spacebar: rotates the block 90\xF8 clockwise", 31),
    Text(36, 250, "-Q- : quit to main menu", 49),
    Text(36, 270, "Please note that unlike tumblo, if a piece under another piece gets", 5),
    Text(36, 285, "earased, the top piece will not fall down.", 30),
    Colour(8), Font(9, 0, 1), Text(136, 310, "Press any key to continue"),
};

}  // namespace

// This is a view of kHelp, not a copy; the array lasts for the whole run, so the view stays valid.
// The extern declaration in pages.h gives this const its external linkage.
const std::span<const machine::Step> kHelpPage = kHelp;

void ShowHelp() {
  // The page's steps paint only their texts and one rectangle, so without this the menu would
  // still show around them.
  machine::ClearScreen();
  // A colour or font holds for the texts after it, so the order of the steps matters: Colour(7)
  // and Font(2, 0, 5) serve every line from y 70 to y 285.
  machine::RunSteps(kHelpPage);
  // The code's value is dropped. An arrow key gives two codes, so its second is still unread when
  // this returns.
  machine::TakeKeyCode();
}

}  // namespace shell
