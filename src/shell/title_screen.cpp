// The title screen, shown once at start-up. See shell.h.
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "shell/shell.h"

void ShowTitleScreen() {
  gfx::EnterGraphics();  // gives a cleared screen, so nothing to clear here
  if (gfx::EntryResult() != 0) rt::EndProgram(1);
  gfx::SetColour(5);
  gfx::UseFont(10, 0, 6);
  gfx::DrawText(153, 5, "Mozaikon");
  gfx::SetColour(8);
  gfx::UseFont(9, 0, 1);
  gfx::DrawText(180, 145, "Shareware ver. 1.0");
  gfx::SetColour(2);
  gfx::UseFont(1, 0, 3);
  gfx::DrawText(223, 265, "By: Dara Kelmon");
  gfx::SetColour(1);
  gfx::UseFont(4, 0, 4);
  gfx::DrawText(140, 345, "Press any key to continue");
  rt::TakeKeyCode();  // one code: an arrow's second code is left for the main menu
  gfx::LeaveGraphics();
}
