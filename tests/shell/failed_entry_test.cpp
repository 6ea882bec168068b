// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Each procedure that enters graphics mode, when the entry fails with any
// result code: the tiles, the title and the play screen end the program
// with exit code 1 and no message; the menus write their one error line and
// return with their old result. None draws, reads a key or leaves graphics
// mode on.
#include <string>

#include "game/cells.h"
#include "game/game_screen.h"
#include "game/game_state.h"
#include "game/tiles.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "devices/script/device_script.h"
#include "shell/shell.h"
#include "shell/shell_state.h"
#include "support/error_texts.h"
#include "support/pictures.h"
#include "support/scripted.h"

namespace shell {

namespace {

using support::RunEnding;

class FailedEntry : public support::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    ResetProgramState();
  }
};

TEST_F(FailedEntry, EachProcedureThatEntersGraphicsMode) {
  const struct {
    const char* what;
    void (*procedure)();
    int exitCode;     // 0: it returns
    bool errorLine;   // "Graphics error:" and the text on the console
  } procedures[] = {
      {"BuildTiles", &game::BuildTiles, 1, false},
      {"ShowTitleScreen", &ShowTitleScreen, 1, false},
      {"DrawGameScreen", &game::DrawGameScreen, 1, false},
      {"MainMenu", &MainMenu, 0, true},
      {"SpeedMenu", &SpeedMenu, 0, true},
  };
  for (const support::ErrorTextCase& code : support::kErrorTexts)
    for (const auto& p : procedures) {
      if (code.code == 0) continue;  // no failure
      SCOPED_TRACE(std::string(p.what) + ", code " + std::to_string(code.code));
      devices::script::Reset();
      machine::ResetKeyboard();
      machine::ResetGraphics();
      machine::EnterGraphics();
      machine::SetColour(3);
      machine::DrawLine(0, 0, 639, 479);  // whatever was on the canvas stays
      const support::Picture before = support::Snapshot();
      MenuChoice = 2.0;
      game::FallDelay = 150;
      devices::script::PushKey(devices::script::Char(machine::kEnter));
      devices::script::FailGraphicsEntries(1, code.code);
      EXPECT_EQ(RunEnding(p.procedure), p.exitCode);
      const std::string& console = devices::script::ConsoleText();
      if (p.errorLine) {
        ASSERT_GE(console.size(), 17u) << console;
        EXPECT_EQ(console.substr(0, 15), "Graphics error:");
        EXPECT_TRUE(support::IsErrorText(code, console.substr(15, console.size() - 17)));
        EXPECT_EQ(console.substr(console.size() - 2), "\r\n");
      } else {
        EXPECT_EQ(console, "");
      }
      EXPECT_EQ(devices::script::ErrorText(), "");
      EXPECT_FALSE(machine::GraphicsOn());
      EXPECT_TRUE(support::SamePicture(support::Snapshot(), before));
      EXPECT_EQ(devices::script::PendingScriptKeys(), 1u) << "no key was read";
      EXPECT_EQ(MenuChoice, 2.0);
      EXPECT_EQ(game::FallDelay, 150);
      EXPECT_EQ(game::TileImages[game::kBomb], nullptr) << "nothing was captured";
    }
}

}  // namespace

}  // namespace shell
