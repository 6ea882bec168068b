// Failed entries into graphics mode: every result code the graphics
// services know, and one they do not, at each of the six places where the
// program enters graphics mode, and the main menu's bounded retry. Each row
// is a whole run of the program under the scripted device.
#include <string>
#include <vector>

#include "game/game.h"
#include "hardening/hardening_support.h"
#include "platform/device_script.h"
#include "shell/program.h"

namespace {

using hardening::Keys;

const std::string kGraphicsOff = "BGI Error: Graphics not initialized (use InitGraph)\r\n";

// The console line of a menu whose entry failed with `code`. The font codes
// name a font file, whichever font was asked for last.
struct ErrorLine {
  int code;
  std::string text;  // after "Graphics error:"
  bool namesFontFile = false;
};
const std::vector<ErrorLine> kCodes = {
    {-1, "(BGI) graphics not installed"},
    {-2, "Graphics hardware not detected"},
    {-3, "Device driver file not found (EGAVGA.BGI)"},
    {-4, "Invalid device driver file (EGAVGA.BGI)"},
    {-5, "Not enough memory to load driver"},
    {-6, "Out of memory in scan fill"},
    {-7, "Out of memory in flood fill"},
    {-8, "Font file not found (", true},
    {-9, "Not enough memory to load font"},
    {-10, "Invalid graphics mode for selected driver"},
    {-11, "Graphics error"},
    {-12, "Graphics I/O error"},
    {-13, "Invalid font file (", true},
    {-14, "Invalid font number"},
    {-15, "Graphics error (-15)"},
    {-16, "Graphics error (-16)"},
    {-17, "Graphics error (-17)"},
    {-18, "Invalid version"},
    {-40, "Graphics error (-40)"},  // a code the library does not know
};

// The console holds exactly `lines` error lines for this code, then `tail`.
::testing::AssertionResult ConsoleIs(const ErrorLine& e, int lines, const std::string& tail) {
  std::string rest = script::ConsoleText();
  for (int i = 0; i < lines; ++i) {
    const std::string head = "Graphics error:" + e.text;
    if (rest.rfind(head, 0) != 0) return ::testing::AssertionFailure() << "line " << i + 1 << " of: " << script::ConsoleText();
    rest.erase(0, head.size());
    if (e.namesFontFile) {  // "STEM.CHR)": a stem of four capitals
      if (rest.size() < 9 || rest.compare(4, 5, ".CHR)") != 0)
        return ::testing::AssertionFailure() << "no font file in: " << script::ConsoleText();
      for (int k = 0; k < 4; ++k)
        if (rest[k] < 'A' || rest[k] > 'Z') return ::testing::AssertionFailure() << "stem in: " << rest;
      rest.erase(0, 9);
    }
    if (rest.rfind("\r\n", 0) != 0) return ::testing::AssertionFailure() << "line end in: " << script::ConsoleText();
    rest.erase(0, 2);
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
};

const Place kPlaces[] = {
    {"the tiles", 1, 1, "xDDDE", 1, 0, "", false},
    {"the title screen", 2, 1, "xDDDE", 1, 0, "", false},
    {"the first main menu: tried again, then it works", 3, 1, "xDDDE", 0, 1, "", true},
    // The speed menu keeps FallDelay at 0, so the game runs without waits to
    // game over; the "q" closes its score box.
    {"the speed menu before any speed was chosen", 4, 1, "xEq" "DDDE", 0, 1, "", true},
    {"the play screen", 5, 1, "xEE" "qx" "DDDE", 1, 0, "", true},
    {"the main menu after the help page", 4, 1, "xDEx" "DDDE", 1, 1, kGraphicsOff, true},
    {"the main menu twice in a row: the third try works", 3, 2, "xDDDE", 0, 2, "", true},
    {"the main menu three times in a row: the program gives up", 3, 3, "xDDDE", 1, 3, "", true},
};

class EntryFaults : public hardening::Program {};

TEST_F(EntryFaults, EveryResultCodeAtEachPlaceThatEntersGraphicsMode) {
  for (const ErrorLine& code : kCodes)
    for (const Place& place : kPlaces) {
      SCOPED_TRACE(std::string(place.what) + ", code " + std::to_string(code.code));
      Fresh();
      hardening::FailEntryAt(place.entry, place.failures, code.code);
      Keys(place.keys);
      EXPECT_EQ(RunMozaikon(), place.exitCode);
      EXPECT_TRUE(ConsoleIs(code, place.errorLines, place.tail));
      EXPECT_EQ(script::ErrorText(), "");
      EXPECT_EQ(script::PresentCount() > 0, place.framesShown);
      EXPECT_EQ(BoardOutsideAccesses, 0);
    }
}

TEST_F(EntryFaults, TheSpeedMenuFailureStillPlaysAGameAtTheOldSpeed) {
  hardening::FailEntryAt(4, 1, -2);
  Keys("xEq" "DDDE");
  EXPECT_EQ(RunMozaikon(), 0);
  EXPECT_EQ(FallDelay, 0);
  EXPECT_NE(Board(6, 1), 0);  // the game ran to game over
}

}  // namespace
