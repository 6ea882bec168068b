// Ten thousand entries into graphics mode in one run: the heap the program
// holds stays where it was after the first hundred. (The window's resident
// memory over as many entries is in real_binary_test.py.)
#include <malloc.h>

#include <string>

#include "hardening/hardening_support.h"
#include "platform/script.h"
#include "shell/program.h"

namespace {

using hardening::Keys;

class ManyEntries : public hardening::Program {};

TEST_F(ManyEntries, TenThousandEntriesInOneRunHoldNoMoreHeap) {
  constexpr int kEntries = 10000;
  // Each help page and its key lead back into the main menu: one entry more.
  Keys("x");
  for (int i = 0; i < kEntries; ++i) Keys("DEx", 1);
  Keys("DDDE");
  std::size_t early = 0, late = 0;
  script::OnPresent([&](const std::uint8_t*, bool, std::uint64_t) {
    const int opens = script::DisplayOpens();
    if (opens == 100 && early == 0) early = mallinfo2().uordblks;
    if (opens == kEntries && late == 0) late = mallinfo2().uordblks;
  });
  EXPECT_EQ(RunMozaikon(), 0);
  script::OnPresent(nullptr);
  EXPECT_GE(script::DisplayOpens(), kEntries);
  ASSERT_GT(early, 0u);
  // The key script itself shrinks as keys are read; nothing else may grow.
  EXPECT_LE(late, early) << "heap grew by " << late - early << " bytes";
}

}  // namespace
