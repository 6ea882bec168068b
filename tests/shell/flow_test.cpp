// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Whole runs of the program in-process: key scripts from the title to
// "4. Quit" and the order of the screens they show. (Failed entries into
// graphics mode at each point of the flow are whole runs of the hardening
// tests.)
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/cells.h"
#include "game/game_state.h"
#include "machine/graphics.h"
#include "devices/script/device_script.h"
#include "shell/program.h"
#include "shell/screen_layout.h"
#include "shell/shell.h"
#include "shell/shell_state.h"
#include "support/golden.h"
#include "support/scripted.h"
#include "support/whole_program.h"

namespace shell {

namespace {

using namespace test;

// Names every presented frame: "T" title, "M1".."M4" the main menu with that
// item highlighted, "S1".."S6" the speed menu, "H" help, "C" credits, "G" a
// run of frames of a game, "-" the text screen. Hooks run when a frame with
// a given name is presented for the n-th time.
class Run : public support::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    known_.clear();
    hooks_.clear();
    counts_.clear();
    screens_.clear();
    devices::script::SetTimeOfDay(9u * 3600u * 1000u);
    auto add = [&](const std::string& name, const Layout& layout) { known_.push_back({name, Compose(layout)}); };
    known_.push_back({"T", support::GoldenPicture("title")});
    known_.push_back({"H", support::GoldenPicture("help")});
    known_.push_back({"C", support::GoldenPicture("credits")});
    for (int k = 1; k <= 4; ++k) add("M" + std::to_string(k), MainMenuLayout(k));
    for (int k = 1; k <= 6; ++k) add("S" + std::to_string(k), SpeedMenuLayout(k));
    machine::ResetGraphics();
    devices::script::OnPresent([this](const std::uint8_t* pixels, std::uint64_t) { Seen(Name(pixels, pixels != nullptr)); });
  }

  // Runs `action` when frame `name` is presented for the `nth` time.
  void When(const std::string& name, int nth, std::function<void()> action) {
    hooks_.push_back({name, nth, std::move(action)});
  }

  int RunScript(const std::string& keys) {
    PushKeys(keys, 10);
    return support::RunWholeProgram();
  }

  std::string screens_;  // the names, blank-separated

 private:
  struct Known { std::string name; Picture picture; };
  struct Hook { std::string name; int nth; std::function<void()> action; };

  std::string Name(const std::uint8_t* pixels, bool on) const {
    if (!on) return "-";
    for (const Known& k : known_)
      if (std::memcmp(pixels, k.picture.data(), k.picture.size()) == 0) return k.name;
    return "G";
  }
  void Seen(const std::string& name) {
    if (name == "G" && screens_.ends_with("G")) return;
    screens_ += (screens_.empty() ? "" : " ") + name;
    const int n = ++counts_[name];
    for (Hook& h : hooks_)
      if (h.name == name && h.nth == n) h.action();
  }

  std::vector<Known> known_;
  std::vector<Hook> hooks_;
  std::map<std::string, int> counts_;
};

int OccupiedCells() {
  int n = 0;
  for (int c = 1; c <= game::kColumns; ++c)
    for (int r = 1; r <= game::kRows; ++r) n += game::Board(c, r) != 0;
  return n;
}

// Key scripts from the title to the end, and the screens they show.
struct Journey {
  const char* what;
  const char* keys;
  const char* screens;
  std::uint16_t fallDelay;
};

TEST_F(Run, JourneysFromTheTitleToQuit) {
  const Journey journeys[] = {
      {"quit at the first menu", "_DDDE", "T M1 M2 M3 M4", 0},
      {"Enter at once in both menus, quit the game", "_EEq_DDDE", "T M1 S1 G M1 M2 M3 M4", 400},
      {"the fastest speed", "_EDDDDDEq_DDDE", "T M1 S1 S2 S3 S4 S5 S6 G M1 M2 M3 M4", 50},
      {"help, credits and back", "_DEEDDE~DDDE", "T M1 M2 H M1 M2 M3 C M1 M2 M3 M4", 0},
      {"the bar's limits", "_UDDDDDDUUUUUDDDE", "T M1 M2 M3 M4 M3 M2 M1 M2 M3 M4", 0},
      {"a down arrow ends the title", "DDDE", "T M2 M3 M4", 0},
      {"a down arrow ends the help page", "_DEDDDE", "T M1 M2 H M2 M3 M4", 0},
      {"an up arrow or F1 ends a page", "U" "DEF" "DDDE", "T M1 M2 H M1 M2 M3 M4", 0},
      {"typed capitals move the bar", "_PPEPPPPE", "T M1 M2 M3 C M1 M2 M3 M4", 0},
  };
  for (const Journey& j : journeys) {
    SCOPED_TRACE(j.what);
    SetUp();
    EXPECT_EQ(RunScript(j.keys), 0);
    EXPECT_EQ(screens_, j.screens);
    EXPECT_EQ(MenuChoice, 4.0);
    EXPECT_EQ(game::FallDelay, j.fallDelay);
    EXPECT_FALSE(machine::GraphicsOn());  // back on the text screen
    EXPECT_EQ(devices::script::ConsoleText(), "");
    EXPECT_EQ(devices::script::PendingScriptKeys() + machine::QueuedKeys(), 0u);
  }
}

TEST_F(Run, AWholeGameToGameOverAndBack) {
  // Ultra fast and no key: the middle column fills up and the game ends;
  // the score box waits for its key, then the menu quits.
  EXPECT_EQ(RunScript("_EDDDDDE|_DDDE"), 0);
  EXPECT_EQ(screens_, "T M1 S1 S2 S3 S4 S5 S6 G M1 M2 M3 M4");
  EXPECT_NE(game::Board(6, 1), 0);  // the game ended by game over, not by Q
  EXPECT_FALSE(machine::GraphicsOn());
}

TEST_F(Run, EachGameStartsFromScoreZeroAnEmptyBoardAndItsOwnSpeed) {
  int cellsAfterFirst = -1, cellsAtSecondStart = -1, scoreAtSecondStart = -1, delayAtSecondStart = -1;
  // The first game runs for a while at "3. Normal"; pretend it scored, once
  // it is over and before the flow starts the next one.
  When("M1", 2, [&] {
    cellsAfterFirst = OccupiedCells();
    game::Score = 30;
  });
  When("G", 2, [&] {
    cellsAtSecondStart = OccupiedCells();
    scoreAtSecondStart = game::Score;
    delayAtSecondStart = game::FallDelay;
  });
  std::uint64_t t = PushKeys("_EDDE", 10);
  t = PushKeys("q_", 20000, t);  // twenty seconds of play before Q
  PushKeys("EDE" "q_" "DDDE", 10, t);
  EXPECT_EQ(support::RunWholeProgram(), 0);
  EXPECT_EQ(screens_, "T M1 S1 S2 S3 G M1 S1 S2 G M1 M2 M3 M4");
  EXPECT_GT(cellsAfterFirst, 0);
  EXPECT_EQ(cellsAtSecondStart, 0);
  EXPECT_EQ(scoreAtSecondStart, 0);
  EXPECT_EQ(delayAtSecondStart, 350);
  EXPECT_EQ(game::FallDelay, 350);
}

}  // namespace

}  // namespace shell
