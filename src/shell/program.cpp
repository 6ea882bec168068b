// The program's entry and the order of its screens: the tiles, the title,
// then the main menu in a loop until "4. Quit". See program.h.
#include "shell/program.h"

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/runtime.h"
#include "shell/shell.h"

double MenuChoice;

namespace {

// A main menu that cannot enter graphics mode before any choice was made
// leaves MenuChoice at 0 and is tried again; this many such failures in a
// row end the program.
constexpr int kMenuAttempts = 3;

[[noreturn]] void RunFlow() {
  BuildTiles();
  ShowTitleScreen();
  MainMenu();
  int failedMenus = 0;
  for (;;) {
    const int choice = static_cast<int>(MenuChoice);  // the whole part
    if (choice == 4) break;
    switch (choice) {
      case 1:
        Score = 0;
        SpeedMenu();
        ClearBoard();
        DrawGameScreen();
        PlayGame();
        break;
      case 2:
        ShowHelp();
        break;
      case 3:
        ShowCredits();
        break;
      default:  // 0: no main menu has completed yet, so the last one failed
        if (++failedMenus == kMenuAttempts) rt::EndProgram(1);
        break;
    }
    MainMenu();
  }
  gfx::LeaveGraphics();
  rt::EndProgram(0);
}

}  // namespace

void ResetProgramState() {
  rt::ResetPlatform();
  ResetGameState();
  MenuChoice = 0.0;
}

int RunMozaikon() {
  ResetProgramState();
  return rt::RunProgram(RunFlow);
}
