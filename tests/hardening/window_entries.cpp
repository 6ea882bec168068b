// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Ten thousand entries into graphics mode in the real window, in and out of
// graphics mode as the program's screens go, drawing and presenting along
// the way. Prints the resident memory after the first thousand entries and
// at the end, and fails when it grew.
//   window_entries [ENTRIES]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"

namespace {

long ResidentKiB() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 10000;
  constexpr long kAllowedGrowthKiB = 256;
  long early = 0;
  try {
    for (int i = 1; i <= entries; ++i) {
      machine::EnterGraphics();
      if (machine::EntryResult() != 0) {
        std::fprintf(stderr, "entry %d failed with %d\n", i, machine::EntryResult());
        return 2;
      }
      machine::SetColour(i);
      machine::UseFont(i % 11, i % 2, 1 + i % 10);
      machine::DrawText(10, 10, "Mozaikon");
      machine::DrawLine(0, i % 480, 639, 479 - i % 480);
      if (i % 5 == 0) machine::PresentFrame();  // as a key read or a delay would
      if (i % 10 == 0) {                      // and back to the text screen
        machine::LeaveGraphics();
        machine::PresentFrame();
      }
      machine::KeyWaiting();  // takes the window's events in
      if (i == 1000) early = ResidentKiB();
    }
  } catch (const machine::ProgramExit& exit) {
    std::fprintf(stderr, "the run ended with %d\n", exit.code);
    return 2;
  }
  const long late = ResidentKiB();
  std::printf("entries %d: resident %ld KiB after 1000, %ld KiB at the end (%+ld KiB)\n", entries, early, late,
              late - early);
  return late - early <= kAllowedGrowthKiB ? 0 : 1;
}
