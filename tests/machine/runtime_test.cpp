// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Run-time services under the scripted device: keys, decimal text, random
// numbers, the delay, heap and console failures.
#include <set>

#include "devices/device.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"
#include "devices/script/device_script.h"
#include "machine/delay.h"
#include "machine/random.h"
#include "support/scripted.h"

namespace {

using support::RunEnding;
using RuntimeTest = support::Scripted;
using KeyboardTest = support::Scripted;

// An extended key is read in two calls: the first gives 0, the second its scan code, 80 for this
// one. That second code comes before the next queued key, so 'q' is read last.
TEST_F(KeyboardTest, TwoCodeKeysLeaveTheirSecondCodePending) {
  devices::script::PushKey(devices::script::Extended(machine::kScanDown));
  devices::script::PushKey(devices::script::Char('q'));
  EXPECT_TRUE(machine::KeyWaiting());
  EXPECT_EQ(machine::TakeKeyCode(), 0);
  EXPECT_TRUE(machine::KeyWaiting());  // the 80 is still there
  EXPECT_EQ(machine::TakeKeyCode(), 80);
  EXPECT_EQ(machine::TakeKeyCode(), 'q');
  EXPECT_FALSE(machine::KeyWaiting());
}

// A run that starts afresh (the page's "Play again" after an arrow key's
// first code was read) has no second code left over: its first read waits
// for its own key.
TEST_F(KeyboardTest, AResetDropsAPendingSecondCode) {
  devices::script::PushKey(devices::script::Extended(machine::kScanDown));
  EXPECT_EQ(machine::TakeKeyCode(), 0);
  // The reset comes while the second code is still pending. Without it KeyWaiting would answer
  // true here, as in the test above.
  machine::ResetKeyboard();
  EXPECT_FALSE(machine::KeyWaiting());
  devices::script::PushKey(devices::script::Char('q'));
  EXPECT_EQ(machine::TakeKeyCode(), 'q');
}

TEST_F(KeyboardTest, KeyWaitingReadsNothing) {
  devices::script::PushKey(devices::script::Char('a'));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(machine::KeyWaiting());
  EXPECT_EQ(machine::TakeKeyCode(), 'a');
}

TEST_F(KeyboardTest, QueueHoldsSixteenKeysAndDropsTheNewest) {
  // Twenty keys, 'a' to 't', are more than the queue holds. The earliest kKeyQueueSize of them
  // must come back in order, and the later ones are lost.
  for (int i = 0; i < 20; ++i) devices::script::PushKey(devices::script::Char(static_cast<char>('a' + i)));
  EXPECT_TRUE(machine::KeyWaiting());
  EXPECT_EQ(machine::QueuedKeys(), machine::kKeyQueueSize);
  for (int i = 0; i < machine::kKeyQueueSize; ++i) EXPECT_EQ(machine::TakeKeyCode(), 'a' + i);
  EXPECT_FALSE(machine::KeyWaiting());
}

// The read itself moves the virtual clock on to the moment of the scheduled key, and no further.
TEST_F(KeyboardTest, BlockingReadWaitsForAKeyAtItsVirtualTime) {
  devices::script::PushKeyAt(1500, devices::script::Char(' '));
  EXPECT_EQ(machine::TakeKeyCode(), ' ');
  EXPECT_EQ(devices::script::Now(), 1500u);
}

// With no key queued or scheduled, a blocking read could never return, so the run ends with
// kScriptEnded, which RunEnding hands back.
TEST_F(KeyboardTest, ReadWithNoKeyLeftEndsTheScriptedRun) {
  EXPECT_EQ(RunEnding([] { machine::TakeKeyCode(); }), base::kScriptEnded);
}

TEST_F(RuntimeTest, DelayAdvancesTheVirtualClockAndDeliversKeysOnTheWay) {
  devices::script::PushKeyAt(250, devices::script::Char('x'));
  // The key at 250 does not cut the delay short: the clock still reaches 300, and the key stays
  // queued for a later read.
  machine::Pause(300);
  EXPECT_EQ(devices::script::Now(), 300u);
  EXPECT_TRUE(machine::KeyWaiting());
  machine::Pause(0);
  EXPECT_EQ(devices::script::Now(), 300u);
}

TEST_F(RuntimeTest, DecimalText) {
  // The cases include both ends of the signed 16-bit range; -32768 has no positive counterpart in
  // 16 bits.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "0"}, {10, "10"}, {32767, "32767"}, {-5, "-5"}, {-32768, "-32768"}};
  for (auto [v, s] : cases) EXPECT_EQ(machine::DecimalText(v), s);
  EXPECT_EQ(machine::JoinText("Score: ", machine::DecimalText(0)), "Score: 0");
  // 250 + 9 = 259 characters go in, and the joined text is cut at kMaxText.
  EXPECT_EQ(machine::JoinText(std::string(250, 'a'), "123456789").size(), machine::kMaxText);
}

TEST_F(RuntimeTest, RandomSequenceIsFixedForASeedAndCoversItsRange) {
  machine::SeedRandom(42);
  std::vector<int> first;
  for (int i = 0; i < 8; ++i) first.push_back(machine::RandomBelow(21));
  // The generator is our own, so this sequence is the same everywhere.
  EXPECT_EQ(first, (std::vector<int>{11, 17, 3, 9, 3, 16, 15, 8}));
  // Seeding again with the same number restarts the sequence, so the same eight values must
  // follow.
  machine::SeedRandom(42);
  for (int v : first) EXPECT_EQ(machine::RandomBelow(21), v);
  std::vector<int> counts(21);
  // 21000 draws over 21 values average 1000 each; a count may lie between 850 and 1150. The seed
  // is fixed, so the counts do not vary from run to run.
  for (int i = 0; i < 21000; ++i) {
    const int v = machine::RandomBelow(21);
    // These must be ASSERTs: they leave the test before a value out of range could index counts.
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 21);
    ++counts[v];
  }
  for (int c : counts) EXPECT_NEAR(c, 1000, 150);
}

TEST_F(RuntimeTest, HeapExhaustionIsRuntimeError203) {
  // The first 60 bytes leave at most 40 of the 100, so the second request cannot be met and ends
  // the run.
  machine::SetHeapBudget(100);
  EXPECT_NE(machine::AllocateBuffer(60), nullptr);
  EXPECT_EQ(RunEnding([] { machine::AllocateBuffer(60); }), 203);
  // The address may vary, so the pattern takes any uppercase hex digits.
  EXPECT_THAT(devices::script::ErrorText(), ::testing::MatchesRegex("Runtime error 203 at [0-9A-F]+\\.\r\n"));
  EXPECT_EQ(devices::script::ConsoleText(), "");
}

}  // namespace
