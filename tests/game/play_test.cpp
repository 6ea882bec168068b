// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The play loop's falling, steering and turning: the first piece at the
// fall delay's pace, landings, sideways moves and turns, and the square
// rule as the loop runs it.
#include <vector>

#include "game/game_support.h"

namespace game {

using game::test::Cell;
using game::test::GameTest;

namespace {

// A key at a virtual time.
struct TimedKey {
  std::uint64_t atMs;
  machine::KeyPress key;
};
machine::KeyPress Right() { return devices::script::Extended(machine::kScanRight); }
machine::KeyPress Left() { return devices::script::Extended(machine::kScanLeft); }
machine::KeyPress Space() { return devices::script::Char(' '); }

// Where and when a piece first landed: the one cell that changed.
struct Landing {
  int column = 0, row = 0, code = 0;
  std::uint64_t atMs = 0;
  int shown = 0;  // what the first frame after it shows in that cell
  bool operator==(const Landing& o) const {
    return column == o.column && row == o.row && code == o.code && atMs == o.atMs;
  }
};
std::ostream& operator<<(std::ostream& os, const Landing& l) {
  return os << "code " << l.code << " at (" << l.column << ", " << l.row << ") at " << l.atMs << " ms";
}

class PlayTest : public GameTest {
 protected:
  // Plays until the board first changes, then quits. Piece 2 is never a
  // bomb, so a landing is all that changes the board first.
  Landing PlayToFirstLanding(const std::vector<Cell>& cells, const std::vector<TimedKey>& keys) {
    devices::script::SetTimeOfDay(game::test::TimeOfDayFor([](auto& p) { return p[0] != kBomb; }));
    for (const Cell& c : cells) Board(c.column, c.row) = static_cast<std::int16_t>(c.code);
    const BoardCells before = Board;
    for (const TimedKey& k : keys) devices::script::PushKeyAt(k.atMs, k.key);
    quitOnFirstChange = true;
    Record();
    EXPECT_EQ(Play(), 0);
    Landing landing;
    if (changes.empty()) return landing;
    landing.atMs = changes[0].atMs;
    for (int c = 1; c <= kColumns; ++c)
      for (int r = 1; r <= kRows; ++r) {
        BoardCells after = changes[0].board;
        BoardCells was = before;
        if (after(c, r) != was(c, r)) landing = {c, r, after(c, r), landing.atMs};
      }
    if (landing.column != 0) landing.shown = frames[changes[0].frame].Shows(landing.column, landing.row);
    return landing;
  }

  // Nothing is ever painted in the strip above the well, where a piece
  // stands before its first step: it stays as the play screen drew it.
  void ExpectStripAboveTheWellUntouched() {
    ASSERT_FALSE(frames.empty());
    for (const auto& f : frames)
      for (int y = 60; y < 80; ++y)
        for (int x = 200; x < 420; ++x) {
          const int i = y * machine::kWidth + x;
          ASSERT_EQ(f.pixels[i], frames[0].pixels[i]) << f.atMs << " ms";
        }
  }
};

}  // namespace

TEST_F(PlayTest, TheFirstPieceFallsUntouchedToTheBottomAtTheFallDelaysPace) {
  for (std::uint16_t delay : {400, 300, 50}) {
    SCOPED_TRACE(delay);
    Restart();
    FallDelay = delay;
    EXPECT_EQ(PlayToFirstLanding({}, {}), (Landing{6, 18, 5, 18u * delay}));
    EXPECT_EQ(FrameAt(0).Shows(6, 1), 0) << "not drawn before its first step";
    for (int row = 1; row <= 18; ++row) {
      const auto& f = FrameAt(std::uint64_t{delay} * row);
      EXPECT_EQ(f.Shows(6, row), 5) << "row " << row;
      if (row > 1) {
        EXPECT_EQ(f.Shows(6, row - 1), 0) << "row " << row << " leaves the cell above black";
      }
    }
    // The next piece enters at once and takes its first step a delay later.
    EXPECT_NE(FrameAt(19u * delay).Shows(6, 1), 0);
    EXPECT_EQ(FrameAt(19u * delay - 1).Shows(6, 1), 0);
    ExpectStripAboveTheWellUntouched();
  }
}

// Sideways moves, landings and turns of the first piece (fall delay 300:
// it stands in row 1 at 300 ms, and a key pressed at 150 ms is read then).
struct LandingCase {
  const char* name;
  std::vector<Cell> cells;
  std::vector<TimedKey> keys;
  Landing landing;
};

TEST_F(PlayTest, SidewaysMovesAndLandings) {
  const auto rights = [](int n) { return std::vector<TimedKey>(n, {150, Right()}); };
  const auto lefts = [](int n) { return std::vector<TimedKey>(n, {150, Left()}); };
  const LandingCase cases[] = {
      {"on an occupied cell", {{6, 10, 3}}, {}, {6, 9, 5, 2700}},
      {"right to the wall, and no further", {}, rights(7), {11, 18, 5, 5400}},
      {"left to the wall, and no further", {}, lefts(7), {1, 18, 5, 5400}},
      {"capital M and K move like the arrows", {}, {{150, devices::script::Char('M')}, {150, devices::script::Char('M')}, {150, devices::script::Char('K')}}, {7, 18, 5, 5400}},
      {"refused into an occupied cell", {{7, 1, 3}}, rights(1), {6, 18, 5, 5400}},
      {"refused, occupied cell on the left", {{5, 4, 3}}, {{1050, Left()}}, {6, 18, 5, 5400}},
      {"pushed over an occupied cell it lands at once", {{7, 2, 3}}, rights(1), {7, 1, 5, 300}},
      {"waiting moves all go before the landing tests", {{7, 2, 3}}, rights(2), {8, 18, 5, 5400}},
      {"a move lower down", {}, {{1650, Right()}}, {7, 18, 5, 5400}},
      {"refused before the first fall step", {}, {{0, Right()}, {0, Left()}}, {6, 18, 5, 5400}},
      {"refused once landed", {{6, 10, 3}}, {{2600, Right()}}, {6, 9, 5, 2700}},
      {"other keys do nothing", {}, {{150, devices::script::Char('x')}, {450, devices::script::Extended(72)}, {750, devices::script::Char('m')}}, {6, 18, 5, 5400}},
      {"a turn: the next step comes at once", {}, {{150, Space()}}, {6, 18, 6, 5200}},
      {"four turns bring the quarter back", {}, std::vector<TimedKey>(4, {150, Space()}), {6, 18, 5, 5500}},
      {"a turn, then a move", {}, {{150, Space()}, {150, Right()}}, {7, 18, 6, 5500}},
      {"a turn before the first fall step", {}, {{0, Space()}}, {6, 18, 6, 5200}},
      {"a move, then a turn, over an occupied cell", {{7, 2, 3}}, {{150, Right()}, {150, Space()}}, {7, 1, 6, 400}},
  };
  for (const LandingCase& t : cases) {
    SCOPED_TRACE(t.name);
    Restart();
    const Landing landing = PlayToFirstLanding(t.cells, t.keys);
    EXPECT_EQ(landing, t.landing);
    EXPECT_EQ(landing.shown, landing.code) << "shown as it landed";
    ExpectStripAboveTheWellUntouched();
  }
}

// A space is read after the fall step it arrived before; the turned
// quarter shows 100 ms later, one row down, at a fall step without the
// wait. Spaces at 150, 450 and 850 ms: rows at 300, 400 | 700, 800 | 1100,
// 1200, then one row every 300 ms.
TEST_F(PlayTest, EachSpaceBringsAFallStepOneHundredMillisecondsAfterIt) {
  const Landing landing = PlayToFirstLanding({}, {{150, Space()}, {450, Space()}, {850, Space()}});
  const struct { std::uint64_t atMs; int row, code; } shown[] = {
      {300, 1, 5}, {400, 2, 6}, {700, 3, 6}, {800, 4, 8}, {1100, 5, 8}, {1200, 6, 7}, {1500, 7, 7}};
  for (auto [atMs, row, code] : shown) {
    EXPECT_EQ(FrameAt(atMs).Shows(6, row), code) << atMs << " ms";
    if (row > 1) {
      EXPECT_EQ(FrameAt(atMs).Shows(6, row - 1), 0) << atMs << " ms";
    }
  }
  EXPECT_EQ(landing, (Landing{6, 18, 7, 1200 + 12 * 300}));
}

TEST_F(PlayTest, ALandingThatCompletesASquareRemovesItAndScores) {
  const Landing landing = PlayToFirstLanding({{7, 17, 6}, {6, 18, 7}, {7, 18, 8}}, {});
  EXPECT_EQ(landing.atMs, 5100u);
  EXPECT_EQ(Score, 10);
  for (auto [c, r] : {std::pair{6, 17}, {7, 17}, {6, 18}, {7, 18}}) {
    EXPECT_EQ(Board(c, r), 0);
    EXPECT_EQ(FrameAt(5100).Shows(c, r), 0);
  }
  const auto ink = game::test::InkOfText(487, 348, "10", 6, 3, 0, 1);
  EXPECT_EQ(ink.shown, ink.pixels) << "the score board shows 10";
}

// Board(6, 2) occupied: the piece lands in row 1, and that ends the game
// unless its landing completes a square with it.
TEST_F(PlayTest, ALandingInTheTopCellThatCompletesASquareGoesOn) {
  const Landing landing = PlayToFirstLanding({{7, 1, 6}, {6, 2, 7}, {7, 2, 8}}, {});
  EXPECT_EQ(landing.atMs, 300u);
  EXPECT_EQ(Score, 10);
  EXPECT_EQ(Board(6, 1), 0);
  // The quit and its closing key were both taken: the game had gone on.
  EXPECT_FALSE(machine::KeyWaiting());
  EXPECT_EQ(devices::script::PendingScriptKeys(), 0u);
  EXPECT_NE(FrameAt(600).Shows(6, 1), 0) << "the next piece came in";
}

// A space read once the piece has landed turns nothing on the board, but
// pauses 100 ms, and the next piece's first step comes without the wait.
TEST_F(PlayTest, ASpaceBetweenPiecesOnlyPausesAndHurriesTheNextPiece) {
  devices::script::SetTimeOfDay(game::test::TimeOfDayFor([](auto& p) { return p[0] != kBomb; }));
  devices::script::PushKeyAt(5300, Space());
  devices::script::PushKeyAt(6000, devices::script::Char('q'));
  devices::script::PushKeyAt(6000, devices::script::Char('x'));
  Record();
  EXPECT_EQ(Play(), 0);
  EXPECT_EQ(Board(6, 18), 5);
  EXPECT_EQ(FrameAt(5500).Shows(6, 18), 5);
  EXPECT_EQ(FrameAt(5499).Shows(6, 1), 0);
  EXPECT_NE(FrameAt(5500).Shows(6, 1), 0) << "the next piece's first step, 100 ms after the landing";
  EXPECT_NE(FrameAt(5800).Shows(6, 2), 0) << "then at the usual pace";
}

}  // namespace game
