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

namespace {

using gfx::Colour, gfx::Columns, gfx::Font, gfx::Line, gfx::Rows, gfx::Text;

// Must be drawn before the frame, which lies inside this area and would be painted over.
const gfx::Step kPanel[] = {Colour(1), Rows(140, 340, 170, 460)};

const gfx::Step kFrame[] = {
    Colour(5), Line(175, 144, 454, 144), Line(175, 144, 175, 335), Line(175, 335, 454, 335), Line(454, 335, 454, 144),
};

// Fits the panel's edges: the panel ends at column 460 and row 340, so the shadow starts at 461
// and 341. Move both together.
const gfx::Step kShadow[] = {Colour(8), Columns(461, 467, 150, 346), Rows(341, 346, 180, 460)};

const gfx::Step kHints[] = {
    Colour(8), Font(2, 0, 4), Text(4, 240, "Use up and down"), Text(4, 255, "arrow keys to move"),
    Text(4, 270, "\xE4" "nter to select"),  // code 228 stands in for the E
};

// The bar's 19 rows, in `colour`: 4 draws it, 1 (the panel's) erases it.
void PaintBar(std::int16_t barY, int colour) {
  gfx::SetColour(colour);
  // Bars are 19 rows high and 20 apart, so one row stays free between neighbours: 174 to 192, then
  // 194.
  for (int y = barY; y <= barY + 18; ++y) gfx::DrawLine(200, y, 430, y);
}

}  // namespace

// On false, MainMenu leaves MenuChoice unchanged, and RunFlow acts on the former value.
bool EnterMenuGraphics() {
  gfx::EnterGraphics();
  const int result = gfx::EntryResult();
  if (result == 0) return true;
  rt::WriteConsoleLine("Graphics error:" + gfx::GraphicsErrorText(result));
  return false;
}

void DrawPanel() { gfx::RunSteps(kPanel); }
void DrawFrame() { gfx::RunSteps(kFrame); }
void DrawShadow() { gfx::RunSteps(kShadow); }
void DrawHints() { gfx::RunSteps(kHints); }

void DrawBar(const MenuBar& menu) { PaintBar(menu.BarY, 4); }

void DrawMenuItems(const MenuBar& menu) {
  gfx::SetColour(2);
  gfx::UseFont(0, 0, 1);
  // Each text starts 6 rows below the top of its bar (174 for the first), and the step of 20 must
  // equal kBarStep to keep them aligned.
  int y = 180;
  for (const char* item : menu.items) {
    gfx::DrawText(210, y, item);
    y += 20;
  }
}

void MoveBarDown(MenuBar& menu) {
  if (menu.BarY == menu.lowestBarY) return;
  // Erase first, while BarY still names the old row.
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

void RunMenuKeys(MenuBar& menu) {
  std::uint8_t code;
  do {
    code = rt::TakeKeyCode();
    if (code == rt::kScanDown)
      MoveBarDown(menu);
    else if (code == rt::kScanUp)
      MoveBarUp(menu);
  } while (code != rt::kEnter);
}

// BarY 214 gives 40 / 20.0 + 1.0 = 3.0, which RunFlow turns into choice 3, the credits.
double MenuResult(const MenuBar& menu) { return (menu.BarY - kFirstBarY) / 20.0 + 1.0; }
