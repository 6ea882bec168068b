// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Run-time errors: the heap running out while the artwork is captured, and
// the console refusing a line, alone, in either menu and in whole runs. (The
// real executable's standard output on a full disk and on a closed pipe is in
// real_binary_test.py.)
#include <string>

#include "hardening/hardening_support.h"
#include "machine/graphics.h"
#include "machine/runtime.h"
#include "devices/script/device_script.h"
#include "shell/shell.h"
#include "support/whole_program.h"

namespace {

using hardening::Keys;
using support::RunEnding;
using ::testing::MatchesRegex;

class RuntimeFaults : public hardening::Program {};

// The bytes of one 20 x 20 image, as the artwork asks for them.
std::size_t ImageBytes() {
  machine::EnterGraphics();
  const std::size_t bytes = machine::ImageBytes(0, 0, 19, 19);
  machine::ResetGraphics();
  return bytes;
}

TEST_F(RuntimeFaults, HeapExhaustionDuringTheArtworkIsRuntimeError203) {
  const std::size_t image = ImageBytes();
  struct Budget {
    const char* what;
    std::size_t bytes;
  } budgets[] = {
      {"no heap at all", 0},
      {"the first image only just misses", image - 1},
      {"ten images, the eleventh misses", 10 * image + image - 1},
      {"every piece image, not the blank one", 21 * image},
  };
  for (const Budget& b : budgets) {
    SCOPED_TRACE(b.what);
    Fresh();
    machine::SetHeapBudget(b.bytes);
    Keys("xDDDE");
    EXPECT_EQ(support::RunWholeProgram(), base::kHeapOverflow);
    EXPECT_THAT(devices::script::ErrorText(), MatchesRegex("Runtime error 203 at [0-9A-F]+\\.\r\n"));
    EXPECT_EQ(devices::script::ConsoleText(), "");
    EXPECT_EQ(devices::script::PresentCount(), 0u);  // the title never came
  }
}

TEST_F(RuntimeFaults, ExactlyTheArtworksHeapIsEnough) {
  machine::SetHeapBudget(22 * ImageBytes());
  Keys("xDDDE");
  EXPECT_EQ(support::RunWholeProgram(), 0);
}

// A console write that fails is run-time error 101 wherever it comes from:
// nothing reaches the console, and the error report goes to standard error.
// The whole runs are the real program's: its only console lines are the
// menus' error lines.
TEST_F(RuntimeFaults, AFailedConsoleWriteIsRuntimeError101) {
  const struct {
    const char* what;
    int (*run)();
  } cases[] = {
      {"a console line", [] { return RunEnding([] { machine::WriteConsoleLine("lost"); }); }},
      {"the main menu's error line", [] {
         devices::script::FailGraphicsEntries(1, -2);
         return RunEnding(shell::MainMenu);
       }},
      {"the speed menu's error line", [] {
         devices::script::FailGraphicsEntries(1, -2);
         return RunEnding(shell::SpeedMenu);
       }},
      {"the first main menu of a whole run", [] {
         hardening::FailEntryAt(3, 1, -2);
         Keys("xDDDE");
         return support::RunWholeProgram();
       }},
      {"the speed menu of a whole run", [] {
         hardening::FailEntryAt(4, 1, -2);
         Keys("xEqDDDE");
         return support::RunWholeProgram();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    devices::script::FailConsoleWrites(true);
    EXPECT_EQ(c.run(), base::kOutputFailed);
    EXPECT_THAT(devices::script::ErrorText(), MatchesRegex("Runtime error 101 at [0-9A-F]+\\.\r\n"));
    EXPECT_EQ(devices::script::ConsoleText(), "");
  }
}

}  // namespace
