// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The main and speed menus under scripted keys: the bar, its limits, the
// results and the picture after every script. (A failed entry is in
// failed_entry_test.cpp.)
#include <cstdint>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "devices/script/device_script.h"
#include "shell/screen_layout.h"
#include "shell/shell.h"
#include "shell/shell_state.h"
#include "support/scripted.h"

namespace shell {

namespace {

using namespace test;

class MenuTest : public support::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    ResetProgramState();
  }
};

struct MainCase {
  const char* keys;
  double choice;
};

TEST_F(MenuTest, MainMenuMovesTheBarByCodeValueAndStopsAtItsEnds) {
  const MainCase cases[] = {
      {"E", 1.0},          // Enter at once
      {"DE", 2.0},         {"DDE", 3.0}, {"DDDE", 4.0},
      {"DDDDE", 4.0},      // a fourth Down changes nothing
      {"UE", 1.0},         // Up on the first item changes nothing
      {"DDDUE", 3.0},
      {"PE", 2.0},         // a typed capital P moves the bar down ...
      {"DDHE", 2.0},       // ... and a capital H moves it up
      {"~_xphLRFE", 1.0}, // Escape, space, other letters, other extended keys: nothing
  };
  for (const MainCase& c : cases) {
    SCOPED_TRACE(c.keys);
    machine::ResetGraphics();
    PushKeys(c.keys);
    MainMenu();
    EXPECT_EQ(MenuChoice, c.choice);
    EXPECT_TRUE(machine::GraphicsOn());  // the menu stays on the screen
    EXPECT_EQ(devices::script::PendingScriptKeys() + machine::QueuedKeys(), 0u);
    const Picture screen = Snapshot();
    EXPECT_TRUE(SamePicture(screen, Compose(MainMenuLayout(static_cast<int>(c.choice)))));
  }
}

struct SpeedCase {
  const char* keys;
  std::uint16_t delay;
  int item;
};

TEST_F(MenuTest, SpeedMenuSetsTheFallDelayOfTheHighlightedItem) {
  const SpeedCase cases[] = {
      {"E", 400, 1},    {"DE", 350, 2},    {"DDE", 300, 3},     {"DDDE", 250, 4},
      {"DDDDE", 150, 5}, {"DDDDDE", 50, 6}, {"DDDDDDDE", 50, 6}, {"UE", 400, 1},
      {"PPPHE", 300, 3}, {"~x_FE", 400, 1},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.keys);
    machine::ResetGraphics();
    game::FallDelay = 0;
    PushKeys(c.keys);
    SpeedMenu();
    EXPECT_EQ(game::FallDelay, c.delay);
    EXPECT_FALSE(machine::GraphicsOn());  // left after Enter
    const Picture screen = Snapshot();
    EXPECT_TRUE(SamePicture(screen, Compose(SpeedMenuLayout(c.item))));
  }
}

TEST_F(MenuTest, EveryMenuOpensOnItsFirstItemAndReadsNoFurtherThanEnter) {
  PushKeys("DDE" "E" "DDDE" "E" "x");
  MainMenu();
  EXPECT_EQ(MenuChoice, 3.0);
  MainMenu();
  EXPECT_EQ(MenuChoice, 1.0);
  SpeedMenu();
  EXPECT_EQ(game::FallDelay, 250);
  SpeedMenu();
  EXPECT_EQ(game::FallDelay, 400);
  EXPECT_EQ(machine::TakeKeyCode(), 'x');  // the key after Enter is left for the next screen
}

TEST_F(MenuTest, PendingSecondCodeIsTheMenusFirstKey) {
  PushKeys("DE");
  EXPECT_EQ(machine::TakeKeyCode(), 0);  // an earlier screen took only the 0
  MainMenu();
  EXPECT_EQ(MenuChoice, 2.0);
}

}  // namespace

}  // namespace shell
