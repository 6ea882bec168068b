// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The panel, bar and key loop of both menus. See menu_panel.h.
#include "shell/menu_panel.h"

#include <string>

#include "machine/draw_steps.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"

namespace shell {

namespace {

using machine::Colour, machine::Columns, machine::Font, machine::Line, machine::Rows, machine::Text;

const machine::Step kPanel[] = {Colour(1), Rows(140, 340, 170, 460)};

const machine::Step kFrame[] = {
    Colour(5), Line(175, 144, 454, 144), Line(175, 144, 175, 335), Line(175, 335, 454, 335), Line(454, 335, 454, 144),
};

// Both strips start just past the panel's edges, at column 461 and row 341, so the shadow covers
// none of it. They begin 10 pixels in from its top and left corners (150 against 140, 180 against
// 170).
const machine::Step kShadow[] = {Colour(8), Columns(461, 467, 150, 346), Rows(341, 346, 180, 460)};

const machine::Step kHints[] = {
    Colour(8), Font(2, 0, 4), Text(4, 240, "Use up and down"), Text(4, 255, "arrow keys to move"),
    Text(4, 270, "\xE4" "nter to select"),  // code 228 stands in for the E
};

// The bar's 19 rows, in `colour`: 4 draws it, 1 (the panel's) erases it.
void PaintBar(std::int16_t barY, int colour) {
  machine::SetColour(colour);
  // Both ends count: a bar at 174 fills rows 174 to 192. Columns 200 to 430 lie inside the frame,
  // which therefore survives every move.
  for (int y = barY; y <= barY + 18; ++y) machine::DrawLine(200, y, 430, y);
}

}  // namespace

bool EnterMenuGraphics() {
  machine::EnterGraphics();
  const int result = machine::EntryResult();
  if (result == 0) return true;
  machine::WriteConsoleLine("Graphics error:" + machine::GraphicsErrorText(result));
  return false;
}

void DrawPanel() { machine::RunSteps(kPanel); }
void DrawFrame() { machine::RunSteps(kFrame); }
void DrawShadow() { machine::RunSteps(kShadow); }
void DrawHints() { machine::RunSteps(kHints); }

void DrawBar(const MenuBar& menu) { PaintBar(menu.BarY, 4); }

void DrawMenuItems(const MenuBar& menu) {
  machine::SetColour(2);
  machine::UseFont(0, 0, 1);
  // Six rows below the first bar's top; the step of 20 below must equal kBarStep, or the texts
  // drift off their bars.
  int y = 180;
  for (const char* item : menu.items) {
    machine::DrawText(210, y, item);
    y += 20;
  }
}

void MoveBarDown(MenuBar& menu) {
  // The test is for equality, so lowestBarY must lie a whole number of steps below the start: with
  // four items 174, 194, 214, 234, then no further.
  if (menu.BarY == menu.lowestBarY) return;
  PaintBar(menu.BarY, 1);
  menu.BarY += kBarStep;
  PaintBar(menu.BarY, 4);
  DrawMenuItems(menu);  // the two bar paints covered two item texts
}

void MoveBarUp(MenuBar& menu) {
  if (menu.BarY == kFirstBarY) return;
  PaintBar(menu.BarY, 1);
  menu.BarY -= kBarStep;
  PaintBar(menu.BarY, 4);
  DrawMenuItems(menu);
}

// The pick is left in menu.BarY, for MenuResult to turn into a number.
void RunMenuKeys(MenuBar& menu) {
  std::uint8_t code;
  do {
    code = machine::TakeKeyCode();
    if (code == machine::kScanDown)
      MoveBarDown(menu);
    else if (code == machine::kScanUp)
      MoveBarUp(menu);
  } while (code != machine::kEnter);
}

// Row 214 gives 40 / 20.0 + 1.0 = 3.0, the third item.
double MenuResult(const MenuBar& menu) { return (menu.BarY - kFirstBarY) / 20.0 + 1.0; }

}  // namespace shell
