// Run-time errors of a whole run: the heap running out while the artwork is
// captured, and the console refusing the menus' error line. (The real
// executable's standard output on /dev/full and on a closed pipe is in
// real_binary_test.py.)
#include <string>

#include "hardening/hardening_support.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/device_script.h"
#include "shell/program.h"

namespace {

using hardening::Keys;
using ::testing::MatchesRegex;

class RuntimeFaults : public hardening::Program {};

// The bytes of one 20 x 20 image, as the artwork asks for them.
std::size_t ImageBytes() {
  gfx::EnterGraphics();
  const std::size_t bytes = gfx::ImageBytes(0, 0, 19, 19);
  gfx::ResetGraphics();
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
    rt::SetHeapBudget(b.bytes);
    Keys("xDDDE");
    EXPECT_EQ(RunMozaikon(), rt::kHeapOverflow);
    EXPECT_THAT(script::ErrorText(), MatchesRegex("Runtime error 203 at [0-9A-F]+\\.\r\n"));
    EXPECT_EQ(script::ConsoleText(), "");
    EXPECT_EQ(script::PresentCount(), 0u);  // the title never came
  }
}

TEST_F(RuntimeFaults, ExactlyTheArtworksHeapIsEnough) {
  rt::SetHeapBudget(22 * ImageBytes());
  Keys("xDDDE");
  EXPECT_EQ(RunMozaikon(), 0);
}

TEST_F(RuntimeFaults, AFailedErrorLineInEitherMenuIsRuntimeError101) {
  struct Menu {
    const char* what;
    int entry;
    const char* keys;
  } menus[] = {
      {"the main menu", 3, "xDDDE"},
      {"the speed menu", 4, "xEqDDDE"},
  };
  for (const Menu& m : menus) {
    SCOPED_TRACE(m.what);
    Fresh();
    hardening::FailEntryAt(m.entry, 1, -2, [] { script::FailConsoleWrites(true); });
    Keys(m.keys);
    EXPECT_EQ(RunMozaikon(), rt::kOutputFailed);
    EXPECT_THAT(script::ErrorText(), MatchesRegex("Runtime error 101 at [0-9A-F]+\\.\r\n"));
    EXPECT_EQ(script::ConsoleText(), "");
  }
}

}  // namespace
