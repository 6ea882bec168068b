// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Failed entries into graphics mode in whole runs: every result code the
// graphics services know, and ones they do not, at each place where the
// program enters graphics mode, before and after the other screens; the
// main menu's bounded retry. Each row is a whole run of the program under
// the scripted device. ("x" ends the title, "q" quits a game and "x"
// closes its score box, "DDDE" quits at the main menu.)
#include <string>
#include <vector>

#include "game/game_state.h"
#include "hardening/hardening_support.h"
#include "devices/script/device_script.h"
#include "support/error_texts.h"
#include "support/whole_program.h"

namespace {

using hardening::Keys;

const std::string kGraphicsOff = "BGI Error: Graphics not initialized (use InitGraph)\r\n";

using support::ErrorTextCase;

// The console holds exactly `lines` error lines for this code, then `tail`.
::testing::AssertionResult ConsoleIs(const ErrorTextCase& e, int lines, const std::string& tail) {
  std::string_view rest = devices::script::ConsoleText();
  for (int i = 0; i < lines; ++i) {
    if (rest.substr(0, 15) != "Graphics error:")
      return ::testing::AssertionFailure() << "line " << i + 1 << " of: " << devices::script::ConsoleText();
    const auto text = support::StartsWithErrorText(e, rest.substr(15), rest);
    if (!text) return text;
    if (rest.substr(0, 2) != "\r\n") return ::testing::AssertionFailure() << "line end in: " << devices::script::ConsoleText();
    rest.remove_prefix(2);
  }
  if (rest != tail) return ::testing::AssertionFailure() << "then \"" << rest << "\" instead of \"" << tail << "\"";
  return ::testing::AssertionSuccess();
}

// One place where the program enters graphics mode, with the keys that
// lead there and on to "4. Quit", and what a failure there leads to.
struct Place {
  const char* what;
  int entry;        // which entry of the run fails
  int failures;     // how many entries fail from there on
  const char* keys;
  int exitCode;
  int errorLines;   // "Graphics error:" lines
  std::string tail; // console text after them
  bool framesShown; // anything presented at all
  std::uint16_t fallDelay;  // at the end
};

const Place kPlaces[] = {
    {"the tiles: nothing runs", 1, 1, "xDDDE", 1, 0, "", false, 0},
    {"the title screen", 2, 1, "xDDDE", 1, 0, "", false, 0},
    {"the first main menu: tried again, then it works", 3, 1, "xDDDE", 0, 1, "", true, 0},
    {"the main menu twice in a row: the third try works", 3, 2, "xDDDE", 0, 2, "", true, 0},
    {"the main menu three times in a row: the program gives up", 3, 3, "xDDDE", 1, 3, "", true, 0},
    // The speed menu keeps FallDelay at 0, so the game runs without waits to
    // game over; the "q" closes its score box.
    {"the speed menu before any speed was chosen", 4, 1, "xEq" "DDDE", 0, 1, "", true, 0},
    {"the speed menu keeps the last speed", 7, 1, "xEDDEqx" "Eqx" "DDDE", 0, 1, "", true, 300},
    {"the play screen", 5, 1, "xEE" "qx" "DDDE", 1, 0, "", true, 400},
    // The main menu after a page fails: the page comes again, with graphics
    // mode off.
    {"the main menu after the help page", 4, 1, "xDEx" "DDDE", 1, 1, kGraphicsOff, true, 0},
    {"the main menu after the credits page", 4, 1, "xDDEx" "DDDE", 1, 1, kGraphicsOff, true, 0},
    // After a game the flow goes on with the last choice: the next game.
    {"the main menu after a game: the next game starts at once", 6, 1, "xEDEqx" "Eqx" "DDDE", 0, 1, "", true, 400},
    {"every entry after a game: the play screen ends the program", 6, 3, "xEDEqx" "DDDE", 1, 2, "", true, 350},
};

class EntryFaults : public hardening::Program {};

TEST_F(EntryFaults, EveryResultCodeAtEachPlaceThatEntersGraphicsMode) {
  for (const ErrorTextCase& code : support::kErrorTexts)
    for (const Place& place : kPlaces) {
      if (code.code == 0) continue;  // no failure
      SCOPED_TRACE(std::string(place.what) + ", code " + std::to_string(code.code));
      Fresh();
      hardening::FailEntryAt(place.entry, place.failures, code.code);
      Keys(place.keys);
      EXPECT_EQ(support::RunWholeProgram(), place.exitCode);
      EXPECT_TRUE(ConsoleIs(code, place.errorLines, place.tail));
      EXPECT_EQ(devices::script::ErrorText(), "");
      EXPECT_EQ(devices::script::PresentCount() > 0, place.framesShown);
      EXPECT_EQ(game::FallDelay, place.fallDelay);
      EXPECT_EQ(game::BoardOutsideAccesses, 0);
    }
}

TEST_F(EntryFaults, TheSpeedMenuFailureStillPlaysAGameAtTheOldSpeed) {
  hardening::FailEntryAt(4, 1, -2);
  Keys("xEq" "DDDE");
  EXPECT_EQ(support::RunWholeProgram(), 0);
  EXPECT_EQ(game::FallDelay, 0);
  EXPECT_NE(game::Board(6, 1), 0);  // the game ran to game over
}

}  // namespace
