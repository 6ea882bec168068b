// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The play loop's bombs, game over, quitting and the score box.
#include <gtest/gtest-spi.h>

#include <vector>

#include "game/game_support.h"

namespace game {

using game::test::Cell;
using game::test::GameTest;
using game::test::ScoreBoxShown;
using support::RunEnding;

namespace {

machine::KeyPress Right() { return devices::script::Extended(machine::kScanRight); }
machine::KeyPress Left() { return devices::script::Extended(machine::kScanLeft); }

// Games whose second piece is a bomb and whose third is not: at fall
// delay 300 the first piece lands at 5400 ms in row 18 and the bomb's
// row r comes at 5400 + 300r ms.
class BombTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    devices::script::SetTimeOfDay(game::test::TimeOfDayFor([](auto& p) { return p[0] == kBomb && p[1] != kBomb; }));
  }
  // Plays with these cells and keys until "q" at `quitAtMs`, and its closing key.
  void PlayUntil(std::uint64_t quitAtMs, std::initializer_list<Cell> cells,
                 std::initializer_list<std::pair<std::uint64_t, machine::KeyPress>> keys) {
    game::test::PutCells(cells);
    for (auto [at, key] : keys) devices::script::PushKeyAt(at, key);
    devices::script::PushKeyAt(quitAtMs, devices::script::Char('q'));
    devices::script::PushKeyAt(quitAtMs, devices::script::Char('x'));
    Record();
    EXPECT_EQ(Play(), 0);
  }
  int ShownAt(std::uint64_t ms, int c, int r) { return FrameAt(ms).Shows(c, r); }
};

// Boxes for the score box's texts.
void ExpectScoreBox(const std::string& scoreText) {
  EXPECT_TRUE(ScoreBoxShown(machine::Pixels()));
  game::test::ExpectTextInPlace({"score box score", 247, 168, scoreText, 2, 6, 0, 1, 221, 151, 399, 207});
  game::test::ExpectTextInPlace(
      {"score box prompt", 240, 208, "Press any key to Continue", 5, 2, 0, 4, 221, 208, 399, 249});
}

}  // namespace

TEST_F(BombTest, ABombDroppedOnAPieceTakesItAndItselfAway) {
  // A stray key while it falls: its image goes until its next step.
  PlayUntil(11500, {}, {{5400 + 2 * 300 + 150, devices::script::Char('x')}});
  EXPECT_EQ(ShownAt(5400, 6, 18), 5);
  EXPECT_EQ(ShownAt(5400 + 2 * 300, 6, 2), kBomb);
  EXPECT_EQ(ShownAt(5400 + 3 * 300, 6, 3), 0) << "a key waits: the bomb is hidden";
  EXPECT_EQ(ShownAt(5400 + 4 * 300, 6, 4), kBomb);
  EXPECT_EQ(ShownAt(5400 + 17 * 300, 6, 17), kBomb) << "armed above the piece";
  EXPECT_EQ(ShownAt(5400 + 17 * 300, 6, 18), 5);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].atMs, 5400u + 18 * 300) << "it falls into the piece's cell one step later";
  EXPECT_EQ(changes[1].board(6, 18), 0);
  EXPECT_EQ(ShownAt(5400 + 18 * 300, 6, 18), 0);
  EXPECT_EQ(ShownAt(5400 + 18 * 300, 6, 17), 0);
  EXPECT_EQ(Score, 0);
  // The next piece behaves like any other: it enters and falls.
  EXPECT_NE(ShownAt(5400 + 19 * 300, 6, 1), 0);
  EXPECT_NE(ShownAt(5400 + 20 * 300, 6, 2), 0);
}

TEST_F(BombTest, ABombOnTheBottomRowOfAnEmptyColumnJustVanishes) {
  PlayUntil(11000, {}, {{150, Left()}});
  EXPECT_EQ(Board(5, 18), 5);
  EXPECT_EQ(ShownAt(5400 + 17 * 300, 6, 17), kBomb);
  EXPECT_EQ(ShownAt(5400 + 18 * 300, 6, 18), 0);
  EXPECT_EQ(ShownAt(5400 + 18 * 300, 5, 18), 5);
  ASSERT_EQ(changes.size(), 1u) << "the board never held the bomb";
}

TEST_F(BombTest, ABombMovedAfterArmingEndsWhereItIsAndDestroysNothing) {
  PlayUntil(11000, {}, {{5400 + 17 * 300 - 150, Right()}});
  EXPECT_EQ(Board(6, 18), 5);
  EXPECT_EQ(ShownAt(5400 + 18 * 300, 6, 18), 5);
  EXPECT_EQ(ShownAt(5400 + 18 * 300, 6, 17), 0);
  EXPECT_EQ(ShownAt(5400 + 18 * 300, 7, 17), 0);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(BombTest, ASpaceAfterArmingMakesTheBombStrikeAtOnce) {
  PlayUntil(11000, {}, {{5400 + 17 * 300 - 150, devices::script::Char(' ')}});
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].atMs, 5400u + 17 * 300) << "no wait, and no turn's pause";
  EXPECT_EQ(Board(6, 18), 0);
}

// Board(6, 3) occupied: the first piece lands in row 2, the bomb stands in
// the top cell above it without ending the game and takes it next step.
TEST_F(BombTest, ABombInTheTopCellDoesNotEndTheGame) {
  PlayUntil(4 * 300 + 1, {{6, 3, 11}}, {});
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].board(6, 2), 5);
  EXPECT_EQ(changes[1].atMs, 4u * 300);
  EXPECT_EQ(changes[1].board(6, 2), 0);
  EXPECT_EQ(Board(6, 3), 11);
  EXPECT_EQ(ShownAt(3 * 300, 6, 1), kBomb);
  EXPECT_NE(ShownAt(5 * 300, 6, 1), 0) << "the third piece came in";
  EXPECT_EQ(devices::script::PendingScriptKeys(), 0u) << "it was the quit that ended the game";
  EXPECT_FALSE(machine::KeyWaiting());
}

using EndTest = GameTest;

// Board(6, 2) occupied: the first piece lands in the top cell at 300 ms and
// the game is over. The score box waits for one key.
TEST_F(EndTest, GameOverShowsTheScoreBoxUntilAKey) {
  const struct {
    const char* name;
    std::vector<std::pair<std::uint64_t, machine::KeyPress>> keys;
    int exitCode;
    std::uint64_t endsAtMs;
    bool keyLeft;
  } cases[] = {
      {"no key comes", {}, base::kScriptEnded, 300, false},
      {"a later key closes it", {{5000, devices::script::Char('x')}}, 0, 5000, false},
      {"a space pauses 100 ms first", {{5000, devices::script::Char(' ')}}, 0, 5100, false},
      {"an arrow's second code is left for the next screen", {{5000, Left()}}, 0, 5000, true},
      {"a key already waiting is taken at once", {{150, devices::script::Char('x')}}, 0, 300, false},
      {"a quit key closes it like any other", {{5000, devices::script::Char('q')}, {6000, devices::script::Char('x')}}, 0, 5000, true},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    Restart();
    Score = 120;
    Board(6, 2) = 3;
    for (auto [at, key] : t.keys) devices::script::PushKeyAt(at, key);
    Record();
    EXPECT_EQ(Play(), t.exitCode);
    EXPECT_EQ(devices::script::Now(), t.endsAtMs);
    EXPECT_EQ(Board(6, 1), 5);
    EXPECT_EQ(machine::KeyWaiting() || devices::script::PendingScriptKeys() > 0, t.keyLeft);
    ExpectScoreBox("Score: 120");
    EXPECT_TRUE(ScoreBoxShown(FrameAt(300).pixels.data())) << "shown while it waits";
  }
}

// "q" pressed at 450 ms is read after the fall step at 600 ms; the score
// box then waits for one more key, which closes it.
TEST_F(EndTest, QuittingShowsTheScoreBoxAndTakesOneMoreKey) {
  const struct {
    const char* name;
    machine::KeyPress key;
  } quits[] = {{"q", devices::script::Char('q')}, {"Q", devices::script::Char('Q')}, {"page down (0, then 81)", devices::script::Extended(81)}};
  for (const auto& t : quits) {
    SCOPED_TRACE(t.name);
    Restart();
    devices::script::PushKeyAt(450, t.key);
    devices::script::PushKeyAt(5000, Right());
    Record();
    EXPECT_EQ(Play(), 0);
    EXPECT_EQ(devices::script::Now(), 5000u);
    const BoardCells empty{};
    EXPECT_EQ(std::memcmp(&Board, &empty, sizeof Board), 0) << "the falling piece is never written";
    EXPECT_TRUE(ScoreBoxShown(FrameAt(600).pixels.data()));
    EXPECT_FALSE(ScoreBoxShown(FrameAt(599).pixels.data()));
    EXPECT_EQ(FrameAt(600).Shows(6, 2), 5) << "the piece stays where it was";
    ExpectScoreBox("Score: 0");
    EXPECT_TRUE(machine::KeyWaiting()) << "only the closing key's first code was read";
    EXPECT_EQ(machine::TakeKeyCode(), machine::kScanRight);
  }
}

TEST_F(EndTest, QuittingBeforeTheFirstFallStep) {
  devices::script::PushKeyAt(0, devices::script::Char('q'));
  EXPECT_EQ(Play(), base::kScriptEnded) << "waits for the closing key";
  EXPECT_EQ(devices::script::Now(), 0u);
  ExpectScoreBox("Score: 0");
  for (int c = 1; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r) ASSERT_EQ(game::test::CellShows(c, r) == 5, false);
}

// At a fall delay of 0 no fall step waits, so the virtual clock stands
// still while the middle column fills: the game is over before the first
// key is due, and the score box's key read moves the clock on to it.
TEST_F(EndTest, AtFallDelayZeroTheGameIsOverBeforeTheClockMoves) {
  FallDelay = 0;
  devices::script::PushKeyAt(60000, devices::script::Char('x'));
  EXPECT_EQ(Play(), 0);
  EXPECT_NE(Board(6, 1), 0);
  EXPECT_EQ(devices::script::Now(), 60000u);
  EXPECT_EQ(devices::script::ErrorText(), "");
}

// A loop that steps at a fall delay of 0 and only polls for keys never lets
// the virtual clock reach them, and would spin until the test runner's time
// limit. The scripted device stops it after a million still waits, and the
// run helpers fail the test at once with the device's line.
TEST_F(EndTest, AtFallDelayZeroALoopThatOnlyPollsIsStoppedAtOnceWithAClearFailure) {
  FallDelay = 0;
  devices::script::PushKeyAt(60000, devices::script::Char('q'));
  ::testing::TestPartResultArray failures;
  int code = 0;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    code = RunEnding([] {
      for (;;) {
        machine::Pause(FallDelay);
        if (machine::KeyWaiting()) return;
      }
    });
  }
  EXPECT_EQ(code, base::kScriptStuck);
  EXPECT_EQ(devices::script::Now(), 0u);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_THAT(failures.GetTestPartResult(0).message(),
              ::testing::HasSubstr("the run was stopped: script: the virtual clock stands still at 0 ms with 1 keys "
                                   "still to come: the program polls for keys but never waits"));
}

}  // namespace game
