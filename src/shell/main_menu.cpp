// The main menu: play, help, credits, quit. See shell.h.
#include "platform/graphics.h"
#include "shell/menu_panel.h"
#include "shell/shell.h"

namespace {

constexpr const char* kMainItems[] = {
    "1. Play the game",
    "2. Help (instructions)",
    "3. Credits",
    "4. Quit",
};

void DrawMainTitles() {
  gfx::SetColour(2);
  gfx::UseFont(4, 0, 5);
  gfx::DrawText(68, 40, "-\xCD\xF0 MAIN  MENU \xF0\xCD-");
  gfx::SetColour(8);
  gfx::UseFont(2, 0, 5);
  gfx::DrawText(236, 100, "Shareware ver. 1.0");
  gfx::SetColour(6);
  gfx::UseFont(10, 0, 4);
  gfx::DrawText(224, 390, "Mozaikon");
  gfx::SetColour(9);
  gfx::UseFont(3, 0, 2);
  gfx::DrawText(230, 294, "   Choose one");
}

}  // namespace

void MainMenu() {
  MenuBar menu{kFirstBarY, kFirstBarY + 3 * kBarStep, kMainItems};
  if (!EnterMenuGraphics()) return;
  DrawPanel();
  DrawFrame();
  DrawShadow();
  DrawBar(menu);
  DrawMenuItems(menu);
  DrawMainTitles();
  DrawHints();
  RunMenuKeys(menu);
  MenuChoice = MenuResult(menu);  // graphics mode stays on for the next screen
}
