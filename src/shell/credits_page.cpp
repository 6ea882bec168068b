// The credits page, main menu item 3. See shell.h.
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "shell/shell.h"

void ShowCredits() {
  gfx::ClearScreen();
  gfx::SetColour(2);
  gfx::UseFont(9, 0, 2);
  gfx::DrawText(180, 4, "Mozaikon Credits");
  gfx::SetColour(8);
  gfx::UseFont(8, 0, 1);
  gfx::DrawText(236, 100, "By: Dara soft.");
  gfx::SetColour(7);
  gfx::UseFont(2, 0, 7);
  gfx::DrawText(136, 180, "Programmer: Dara Kelmon");
  gfx::DrawText(136, 200, "Graphics specialist: Dara Kelmon");
  gfx::DrawText(136, 220, "Designer: Dara Kelmon");
  gfx::SetColour(8);
  gfx::UseFont(9, 0, 1);
  gfx::DrawText(136, 390, "Press any key to continue");
  // Drawn last, although it stands above the line before it.
  gfx::SetColour(1);
  gfx::UseFont(2, 0, 7);
  gfx::DrawText(126, 340, "E-mail Address: dara.kelmon@example.org");
  rt::TakeKeyCode();
}
