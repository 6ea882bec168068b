// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Each procedure that enters graphics mode, when the entry fails with any
// result code: the tiles, the title and the play screen end the program
// with exit code 1 and no message; the menus write their one error line and
// return with their old result. None draws, reads a key or leaves graphics
// mode on.
#include <string>

#include "game/game.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "devices/script/device_script.h"
#include "shell/shell.h"
#include "support/error_texts.h"
#include "support/pictures.h"
#include "support/scripted.h"

namespace {

using testsupport::RunEnding;

class FailedEntry : public testsupport::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    ResetGameState();
    MenuChoice = 0.0;
  }
};

TEST_F(FailedEntry, EachProcedureThatEntersGraphicsMode) {
  const struct {
    const char* what;
    void (*procedure)();
    int exitCode;     // 0: it returns
    bool errorLine;   // "Graphics error:" and the text on the console
  } procedures[] = {
      {"BuildTiles", &BuildTiles, 1, false},
      {"ShowTitleScreen", &ShowTitleScreen, 1, false},
      {"DrawGameScreen", &DrawGameScreen, 1, false},
      {"MainMenu", &MainMenu, 0, true},
      {"SpeedMenu", &SpeedMenu, 0, true},
  };
  for (const testsupport::ErrorTextCase& code : testsupport::kErrorTexts)
    for (const auto& p : procedures) {
      if (code.code == 0) continue;  // no failure
      SCOPED_TRACE(std::string(p.what) + ", code " + std::to_string(code.code));
      script::Reset();
      rt::ResetKeyboard();
      gfx::ResetGraphics();
      gfx::EnterGraphics();
      gfx::SetColour(3);
      gfx::DrawLine(0, 0, 639, 479);  // whatever was on the canvas stays
      const testsupport::Picture before = testsupport::Snapshot();
      MenuChoice = 2.0;
      FallDelay = 150;
      script::PushKey(script::Char(rt::kEnter));
      script::FailGraphicsEntries(1, code.code);
      EXPECT_EQ(RunEnding(p.procedure), p.exitCode);
      const std::string& console = script::ConsoleText();
      if (p.errorLine) {
        ASSERT_GE(console.size(), 17u) << console;
        EXPECT_EQ(console.substr(0, 15), "Graphics error:");
        EXPECT_TRUE(testsupport::IsErrorText(code, console.substr(15, console.size() - 17)));
        EXPECT_EQ(console.substr(console.size() - 2), "\r\n");
      } else {
        EXPECT_EQ(console, "");
      }
      EXPECT_EQ(script::ErrorText(), "");
      EXPECT_FALSE(gfx::GraphicsOn());
      EXPECT_TRUE(testsupport::SamePicture(testsupport::Snapshot(), before));
      EXPECT_EQ(script::PendingScriptKeys(), 1u) << "no key was read";
      EXPECT_EQ(MenuChoice, 2.0);
      EXPECT_EQ(FallDelay, 150);
      EXPECT_EQ(TileImages[kBomb], nullptr) << "nothing was captured";
    }
}

}  // namespace
