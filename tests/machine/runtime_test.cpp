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

using testsupport::RunEnding;
using RuntimeTest = testsupport::Scripted;
using KeyboardTest = testsupport::Scripted;

// An extended key is read as two codes, 0 and then its scan code, so both must be taken before the
// 'q' behind it can be reached.
TEST_F(KeyboardTest, TwoCodeKeysLeaveTheirSecondCodePending) {
  script::PushKey(script::Extended(rt::kScanDown));
  script::PushKey(script::Char('q'));
  EXPECT_TRUE(rt::KeyWaiting());
  EXPECT_EQ(rt::TakeKeyCode(), 0);
  EXPECT_TRUE(rt::KeyWaiting());  // the 80 is still there
  EXPECT_EQ(rt::TakeKeyCode(), 80);
  EXPECT_EQ(rt::TakeKeyCode(), 'q');
  EXPECT_FALSE(rt::KeyWaiting());
}

TEST_F(KeyboardTest, KeyWaitingReadsNothing) {
  script::PushKey(script::Char('a'));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rt::KeyWaiting());
  EXPECT_EQ(rt::TakeKeyCode(), 'a');
}

TEST_F(KeyboardTest, QueueHoldsSixteenKeysAndDropsTheNewest) {
  // Twenty keys, 'a' to 't', overfill the queue: with 16 places 'a' to 'p' stay in order and 'q'
  // to 't' are lost.
  for (int i = 0; i < 20; ++i) script::PushKey(script::Char(static_cast<char>('a' + i)));
  EXPECT_TRUE(rt::KeyWaiting());
  EXPECT_EQ(rt::QueuedKeys(), rt::kKeyQueueSize);
  for (int i = 0; i < rt::kKeyQueueSize; ++i) EXPECT_EQ(rt::TakeKeyCode(), 'a' + i);
  EXPECT_FALSE(rt::KeyWaiting());
}

TEST_F(KeyboardTest, BlockingReadWaitsForAKeyAtItsVirtualTime) {
  script::PushKeyAt(1500, script::Char(' '));
  EXPECT_EQ(rt::TakeKeyCode(), ' ');
  EXPECT_EQ(script::Now(), 1500u);
}

TEST_F(KeyboardTest, ReadWithNoKeyLeftEndsTheScriptedRun) {
  // With the script empty no key can ever come, so a blocking read has to end the run instead of
  // hanging.
  EXPECT_EQ(RunEnding([] { rt::TakeKeyCode(); }), exitcode::kScriptEnded);
}

TEST_F(RuntimeTest, DelayAdvancesTheVirtualClockAndDeliversKeysOnTheWay) {
  script::PushKeyAt(250, script::Char('x'));
  // The key falls due at 250, inside the pause, yet the pause still lasts its full 300 and leaves
  // the key queued.
  rt::Pause(300);
  EXPECT_EQ(script::Now(), 300u);
  EXPECT_TRUE(rt::KeyWaiting());
  rt::Pause(0);
  EXPECT_EQ(script::Now(), 300u);
}

TEST_F(RuntimeTest, DecimalText) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "0"}, {10, "10"}, {32767, "32767"}, {-5, "-5"}, {-32768, "-32768"}};
  for (auto [v, s] : cases) EXPECT_EQ(rt::DecimalText(v), s);
  EXPECT_EQ(rt::JoinText("Score: ", rt::DecimalText(0)), "Score: 0");
  // 250 + 9 would make 259 characters; the joined text stops at kMaxText.
  EXPECT_EQ(rt::JoinText(std::string(250, 'a'), "123456789").size(), rt::kMaxText);
}

TEST_F(RuntimeTest, RandomSequenceIsFixedForASeedAndCoversItsRange) {
  rt::SeedRandom(42);
  std::vector<int> first;
  for (int i = 0; i < 8; ++i) first.push_back(rt::RandomBelow(21));
  // The generator is our own, so this sequence is the same everywhere.
  EXPECT_EQ(first, (std::vector<int>{11, 17, 3, 9, 3, 16, 15, 8}));
  rt::SeedRandom(42);
  for (int v : first) EXPECT_EQ(rt::RandomBelow(21), v);
  std::vector<int> counts(21);
  for (int i = 0; i < 21000; ++i) {
    const int v = rt::RandomBelow(21);
    // These two are fatal checks because v indexes counts next, and a value outside 0 to 20 would
    // write past the vector.
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 21);
    ++counts[v];
  }
  // 21000 draws over 21 values average 1000 each; the fixed seed makes the counts repeat from run
  // to run.
  for (int c : counts) EXPECT_NEAR(c, 1000, 150);
}

TEST_F(RuntimeTest, HeapExhaustionIsRuntimeError203) {
  rt::SetHeapBudget(100);
  EXPECT_NE(rt::AllocateBuffer(60), nullptr);
  // The first 60 leave 40 of the budget of 100, so a second 60 cannot fit.
  EXPECT_EQ(RunEnding([] { rt::AllocateBuffer(60); }), 203);
  EXPECT_THAT(script::ErrorText(), ::testing::MatchesRegex("Runtime error 203 at [0-9A-F]+\\.\r\n"));
  EXPECT_EQ(script::ConsoleText(), "");
}
