// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Ten thousand entries into graphics mode in one run: the heap the program
// holds stays where it was after the first hundred. (The window's resident
// memory over as many entries is in real_binary_test.py.)
#include <malloc.h>

#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' allocator keeps its own count (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "hardening/hardening_support.h"
#include "devices/script/device_script.h"
#include "support/whole_program.h"

namespace {

using hardening::Keys;

class ManyEntries : public hardening::Program {};

// Bytes the program holds on the heap now.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

TEST_F(ManyEntries, TenThousandEntriesInOneRunHoldNoMoreHeap) {
  constexpr int kEntries = 10000;
  // Each help page and its key lead back into the main menu: one entry more.
  Keys("x");
  for (int i = 0; i < kEntries; ++i) Keys("DEx", 1);
  Keys("DDDE");
  std::size_t early = 0, late = 0;
  devices::script::OnPresent([&](const std::uint8_t*, std::uint64_t) {
    const int opens = devices::script::DisplayOpens();
    if (opens == 100 && early == 0) early = HeapInUse();
    if (opens == kEntries && late == 0) late = HeapInUse();
  });
  EXPECT_EQ(support::RunWholeProgram(), 0);
  devices::script::OnPresent(nullptr);
  EXPECT_GE(devices::script::DisplayOpens(), kEntries);
  ASSERT_GT(early, 0u);
  // The key script itself shrinks as keys are read; nothing else may grow.
  EXPECT_LE(late, early) << "heap grew by " << late - early << " bytes";
}

}  // namespace
