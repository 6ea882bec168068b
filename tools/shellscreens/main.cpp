// shellscreens OUT_DIR
//
// Shows each screen of the program shell under the scripted device, with
// the keys that leave it on the canvas, and writes it to PNG at 1x and 3x
// in OUT_DIR: title, main-menu, main-menu-credits (the bar moved down
// twice), speed-menu, speed-menu-fast, help, credits.
#include <cstdio>
#include <string>

#include "game/game.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/script.h"
#include "shell/shell.h"

namespace {

std::string outDir;

bool Write(const std::string& name) {
  const bool ok = gfx::WritePng(outDir + "/" + name + ".png", gfx::Pixels(), 1) &&
                  gfx::WritePng(outDir + "/" + name + "-3x.png", gfx::Pixels(), 3);
  if (!ok) std::fprintf(stderr, "shellscreens: cannot write %s in %s\n", name.c_str(), outDir.c_str());
  return ok;
}

// Shows one screen with `downs` down arrows and then Enter waiting, and
// writes what it leaves on the canvas. Help and credits draw on the screen
// the main menu leaves, so the main menu runs first for them.
bool Render(const std::string& name, void (*screen)(), int downs, bool afterMainMenu) {
  script::Reset();
  rt::ResetRuntime();
  gfx::ResetGraphics();
  ResetGameState();
  MenuChoice = 0.0;
  if (afterMainMenu) script::PushKey(script::Char(rt::kEnter));
  for (int i = 0; i < downs; ++i) script::PushKey(script::Extended(rt::kScanDown));
  script::PushKey(script::Char(rt::kEnter));
  try {
    if (afterMainMenu) MainMenu();
    screen();
  } catch (const rt::ProgramExit& e) {
    std::fprintf(stderr, "shellscreens: %s ended the program with code %d\n", name.c_str(), e.code);
    return false;
  }
  return Write(name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shellscreens OUT_DIR\n");
    return 2;
  }
  outDir = argv[1];
  bool ok = Render("title", &ShowTitleScreen, 0, false);
  ok = Render("main-menu", &MainMenu, 0, false) && ok;
  ok = Render("main-menu-credits", &MainMenu, 2, false) && ok;
  ok = Render("speed-menu", &SpeedMenu, 0, false) && ok;
  ok = Render("speed-menu-fast", &SpeedMenu, 3, false) && ok;
  ok = Render("help", &ShowHelp, 0, true) && ok;
  ok = Render("credits", &ShowCredits, 0, true) && ok;
  return ok ? 0 : 1;
}
