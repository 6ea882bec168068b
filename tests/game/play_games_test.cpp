// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Whole games: many random games with random keys checked against the
// game's invariants at every frame, and one game played by a plan from its
// first piece to game over.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_support.h"
#include "pictures/png_rgb.h"

namespace game {

using game::test::CellShows;
using game::test::GameTest;
using game::test::ScoreBoxShown;

namespace {

// Watches a game frame by frame: every cell holds 0..20, no complete square
// is left standing, the score is ten points a removed square, and the well
// on the screen shows the board, but for the one cell of the falling piece.
class Watcher {
 public:
  void operator()(const std::uint8_t* pixels, std::uint64_t atMs) {
    if (atMs > 10'000'000) machine::EndProgram(base::kRunaway);
    SCOPED_TRACE(std::to_string(atMs) + " ms");
    for (int c = 1; c <= kColumns; ++c)
      for (int r = 1; r <= kRows; ++r) ASSERT_TRUE(Board(c, r) >= 0 && Board(c, r) <= 20) << c << "," << r;
    for (int c = 1; c < kColumns; ++c)
      for (int r = 1; r < kRows; ++r) {
        ASSERT_EQ(CompleteAt(Board, c, r), 0) << "a complete square at " << c << "," << r;
        removals += RemovedAt(c, r);
      }
    ASSERT_EQ(Score, std::min(10 * removals, int{kMaxScore}));
    // The screen is compared when the board has changed, and now and then.
    const bool changed = std::memcmp(&previous, &Board, sizeof Board) != 0;
    previous = Board;
    if ((!changed && ++quiet_ % 8 != 0) || ScoreBoxShown(pixels)) return;  // the box covers the well
    int strays = 0;
    for (int c = 1; c <= kColumns; ++c)
      for (int r = 1; r <= kRows; ++r) {
        const void* expected = Board(c, r) == 0 ? BlankImage : TileImages[Board(c, r)];
        if (std::memcmp(Cell(pixels, c, r).data(), static_cast<const std::uint8_t*>(expected) + 4, 400) == 0)
          continue;
        const int shown = CellShows(pixels, c, r);
        ++strays;
        ASSERT_TRUE(Board(c, r) == 0 && shown >= 1) << "cell " << c << "," << r << " shows " << shown << " board " << Board(c, r);
      }
    ASSERT_LE(strays, 1) << "only the falling piece is not on the board";
  }
  int removals = 0;
  BoardCells previous{};  // the board at the last frame

 private:
  static std::array<std::uint8_t, 400> Cell(const std::uint8_t* pixels, int c, int r) {
    std::array<std::uint8_t, 400> cell;
    for (int j = 0; j < 20; ++j) std::memcpy(&cell[j * 20], pixels + (CellY(r) + j) * machine::kWidth + CellX(c), 20);
    return cell;
  }
  int quiet_ = 0;
  // The shape whose four quarters stand in place with (c, r) as top-left, or 0.
  static int CompleteAt(BoardCells& b, int c, int r) {
    for (int s = 1; s <= kShapes; ++s)
      if (b(c, r) == PieceCodeOf(s, 1) && b(c + 1, r) == PieceCodeOf(s, 2) && b(c, r + 1) == PieceCodeOf(s, 3) &&
          b(c + 1, r + 1) == PieceCodeOf(s, 4))
        return s;
    return 0;
  }
  // A square removed since the last frame: three of its quarters stood in
  // place (the fourth landed and went with them), and all four are empty now.
  int RemovedAt(int c, int r) {
    const int cells[4][2] = {{c, r}, {c + 1, r}, {c, r + 1}, {c + 1, r + 1}};
    for (int s = 1; s <= kShapes; ++s) {
      int inPlace = 0;
      bool fits = true;
      for (int q = 1; q <= 4; ++q) {
        const auto [cc, rr] = cells[q - 1];
        if (Board(cc, rr) != 0) return 0;
        if (previous(cc, rr) == PieceCodeOf(s, q)) ++inPlace;
        else if (previous(cc, rr) != 0) fits = false;
      }
      if (fits && inPlace == 3) return 1;
    }
    return 0;
  }
};

using GamesTest = GameTest;

machine::KeyPress RandomKey() {
  const int pick = machine::RandomBelow(4000);
  if (pick < 1200) return devices::script::Extended(machine::kScanLeft);
  if (pick < 2400) return devices::script::Extended(machine::kScanRight);
  if (pick < 3400) return devices::script::Char(' ');
  if (pick < 3600) return devices::script::Char(pick % 2 ? 'M' : 'K');
  if (pick < 3998) return devices::script::Char("x0aH\r"[pick % 5]);
  return pick % 2 ? devices::script::Char('q') : devices::script::Extended(81);  // page down quits too
}

}  // namespace

// A few squares with one top quarter missing, low in the well, so that
// random pieces complete one now and then; never a complete one.
std::vector<game::test::Cell> RandomUnfinishedSquares() {
  std::vector<game::test::Cell> cells;
  for (int c = 1; c < kColumns; c += 2 + machine::RandomBelow(2)) {
    if (c == 6 || c + 1 == 6 || machine::RandomBelow(3) == 0) continue;
    const int r = 14 + machine::RandomBelow(4), s = 1 + machine::RandomBelow(kShapes);
    const int missing = 1 + machine::RandomBelow(2);
    const int at[4][2] = {{c, r}, {c + 1, r}, {c, r + 1}, {c + 1, r + 1}};
    for (int q = 1; q <= 4; ++q)
      if (q != missing) cells.push_back({at[q - 1][0], at[q - 1][1], PieceCodeOf(s, q)});
  }
  return cells;
}

TEST_F(GamesTest, RandomGamesKeepTheInvariants) {
  const std::uint16_t delays[] = {400, 350, 300, 250, 150, 50};
  int removed = 0, games = 0, quits = 0;
  for (int game = 0; game < 150; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    Restart();
    machine::SeedRandom(1000 + game);
    FallDelay = delays[machine::RandomBelow(6)];
    devices::script::SetTimeOfDay(static_cast<std::uint32_t>(machine::RandomBelow(86'400'000)));
    std::uint64_t t = 0;
    for (int i = 0; i < 3000; ++i) {
      t += static_cast<std::uint64_t>(machine::RandomBelow(2 * FallDelay + 1));
      devices::script::PushKeyAt(t, RandomKey());
    }
    const auto cells = RandomUnfinishedSquares();
    Watcher watch;
    for (const auto& c : cells) watch.previous(c.column, c.row) = static_cast<std::int16_t>(c.code);
    devices::script::OnPresent([&](const std::uint8_t* pixels, std::uint64_t atMs) { watch(pixels ? pixels : machine::Pixels(), atMs); });
    const int code = PlayWith(cells);
    ASSERT_TRUE(code == 0 || code == base::kScriptEnded) << code;
    ASSERT_FALSE(HasFatalFailure());
    watch(machine::Pixels(), devices::script::Now());
    ASSERT_EQ(BoardOutsideAccesses, 0);
    removed += watch.removals;
    quits += Board(6, 1) == 0;
    ++games;
  }
  // The keys are random enough to score now and then and to quit sometimes.
  EXPECT_GT(removed, 0);
  EXPECT_GT(quits, 0);
  EXPECT_LT(quits, games);
}

namespace {

// Plays by a plan. Shapes 1 to 4 each build squares at the bottom of two
// columns of their own (1-2, 3-4, 7-8, 9-10), turning each piece to the
// quarter the square needs next; shape 5 and the bombs go to column 11.
// After `squares` squares every piece falls where it enters, down column 6,
// until the game is over. Keys go in as each new piece shows in row 1.
class Planner {
 public:
  explicit Planner(int squares) : wanted_(squares) {}

  void operator()(const std::uint8_t* pixels) {
    if (ScoreBoxShown(pixels)) {
      if (!closed_) devices::script::PushKey(devices::script::Char('x'));
      closed_ = true;
      return;
    }
    const int code = CellShows(pixels, 6, 1);
    const bool fresh = code >= 1 && previousTop_ == 0 && Board(6, 1) == 0;
    previousTop_ = code;
    if (!fresh || completed_ >= wanted_) return;
    int column = 11, turns = 0;
    if (code != kBomb && ShapeOf(code) <= 4) {
      const int a = kSites[ShapeOf(code) - 1], b = a + 1;
      int quarter;
      if (Board(a, 18) == 0) quarter = 3, column = a;
      else if (Board(b, 18) == 0) quarter = 4, column = b;
      else if (Board(a, 17) == 0) quarter = 1, column = a;
      else quarter = 2, column = b, ++completed_;
      while (Clockwise(QuarterOf(code), turns) != quarter) ++turns;
    }
    for (int i = 0; i < turns; ++i) devices::script::PushKey(devices::script::Char(' '));
    for (int i = 6; i < column; ++i) devices::script::PushKey(devices::script::Extended(machine::kScanRight));
    for (int i = 6; i > column; --i) devices::script::PushKey(devices::script::Extended(machine::kScanLeft));
  }
  int completed() const { return completed_; }

 private:
  static int Clockwise(int quarter, int turns) {
    static const int order[] = {1, 2, 4, 3};
    int i = 0;
    while (order[i] != quarter) ++i;
    return order[(i + turns) % 4];
  }
  static constexpr int kSites[] = {1, 3, 7, 9};
  int wanted_;
  int completed_ = 0;
  int previousTop_ = -1;
  bool closed_ = false;
};

}  // namespace

TEST_F(GamesTest, AWholeGamePlayedByAPlanToGameOver) {
  devices::script::SetTimeOfDay(8u * 3600u * 1000u);
  FallDelay = 250;
  Planner plan(8);
  Watcher watch;
  const char* dir = std::getenv("MOZ_GAME_PNG_DIR");  // set it to keep the pictures
  int frame = 0;
  devices::script::OnPresent([&](const std::uint8_t* pixels, std::uint64_t atMs) {
    if (pixels == nullptr) pixels = machine::Pixels();
    watch(pixels, atMs);
    plan(pixels);
    if (dir && std::getenv("MOZ_GAME_FRAMES"))
      pictures::WritePng(std::string(dir) + "/whole-game-" + std::to_string(1000 + frame++) + ".png", pixels);
  });
  EXPECT_EQ(Play(), 0);
  devices::script::OnPresent(nullptr);
  ASSERT_FALSE(HasFatalFailure());
  if (dir) {
    pictures::WritePng(std::string(dir) + "/whole-game.png", machine::Pixels());
    pictures::WritePng(std::string(dir) + "/whole-game-3x.png", machine::Pixels(), 3);
  }

  EXPECT_EQ(plan.completed(), 8);
  EXPECT_EQ(watch.removals, 8);
  EXPECT_EQ(Score, 80);
  // Column 6 filled to the top; the squares' columns hold at most one
  // unfinished square at the bottom.
  for (int r = 1; r <= kRows; ++r) EXPECT_NE(Board(6, r), 0) << r;
  for (int c : {1, 2, 3, 4, 5, 7, 8, 9, 10})
    for (int r = 1; r <= 16; ++r) EXPECT_EQ(Board(c, r), 0) << c << "," << r;
  EXPECT_TRUE(ScoreBoxShown(machine::Pixels()));
  game::test::ExpectTextInPlace({"score box score", 247, 168, "Score: 80", 2, 6, 0, 1, 221, 151, 399, 207});
  const auto ink = game::test::InkOfText(487, 348, "80", 6, 3, 0, 1);
  EXPECT_EQ(ink.shown, ink.pixels) << "the score board shows 80";
  EXPECT_EQ(devices::script::PendingScriptKeys(), 0u);
  EXPECT_FALSE(machine::KeyWaiting());
}

}  // namespace game
