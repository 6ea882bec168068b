// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The board model: clearing, the quarter turn, and the square rule on the
// board and on the play screen.
#include <cstring>
#include <vector>

#include "game/game_support.h"

namespace game {

using game::test::Cell;
using game::test::CellShows;
using game::test::GameTest;
using game::test::PutCells;

namespace {

using BoardTest = GameTest;

std::vector<std::int16_t> Cells() {
  std::vector<std::int16_t> cells;
  for (int c = 1; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r) cells.push_back(Board(c, r));
  return cells;
}

std::vector<std::uint8_t> Screen() {
  return std::vector<std::uint8_t>(machine::Pixels(), machine::Pixels() + machine::kWidth * machine::kHeight);
}

// Puts the cells on the board and their images on the play screen, as the
// play loop leaves landed pieces.
void Land(std::initializer_list<Cell> cells) {
  PutCells(cells);
  for (const Cell& c : cells) machine::PasteImage(CellX(c.column), CellY(c.row), TileImages[c.code]);
}

}  // namespace

TEST_F(BoardTest, ClearBoardEmptiesEveryCellAndKeepsTheScore) {
  for (int c = 1; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r) Board(c, r) = static_cast<std::int16_t>(1 + (c * r) % 21);
  Score = 30;
  ClearBoard();  // graphics mode is off: it draws nothing
  EXPECT_EQ(Cells(), std::vector<std::int16_t>(kColumns * kRows, 0));
  EXPECT_EQ(Score, 30);
  EXPECT_EQ(devices::script::ConsoleText(), "");
}

TEST_F(BoardTest, TurnPieceGoesClockwiseAndAlwaysPauses) {
  const struct { std::int16_t before, after; } turns[] = {
      {5, 6}, {6, 8}, {8, 7}, {7, 5},      // shape 2 round the clock
      {1, 2}, {16, 15}, {17, 18}, {19, 17},  // other shapes keep their shape
      {0, 0}, {21, 21}, {22, 22}, {-1, -1},  // no quarter: unchanged
  };
  for (auto [before, after] : turns) {
    std::int16_t code = before;
    const auto start = devices::script::Now();
    TurnPiece(code);
    EXPECT_EQ(code, after) << before;
    EXPECT_EQ(devices::script::Now() - start, 100u) << before;
  }
  for (std::int16_t code = 1; code <= 20; ++code) {
    std::int16_t turned = code;
    for (int i = 0; i < 4; ++i) {
      TurnPiece(turned);
      EXPECT_EQ(ShapeOf(turned), ShapeOf(code));
    }
    EXPECT_EQ(turned, code) << "four turns bring it back";
  }
}

// Situations of the square rule: the board picture, and the corner of the
// square it removes (column 0 when none).
struct SquareCase {
  const char* name;
  std::vector<Cell> cells;
  int column, row;
};

TEST_F(BoardTest, RemoveSquareFindsOnlyTheFourQuartersOfOneShapeInPlace) {
  const SquareCase cases[] = {
      {"empty board", {}, 0, 0},
      {"shape 4 in place", {{3, 5, 13}, {4, 5, 14}, {3, 6, 15}, {4, 6, 16}}, 3, 5},
      {"top quarters swapped", {{3, 5, 14}, {4, 5, 13}, {3, 6, 15}, {4, 6, 16}}, 0, 0},
      {"a quarter of another shape", {{3, 5, 13}, {4, 5, 14}, {3, 6, 15}, {4, 6, 8}}, 0, 0},
      {"three quarters and a bomb", {{3, 5, 13}, {4, 5, 14}, {3, 6, 15}, {4, 6, 21}}, 0, 0},
      {"the well's bottom-right corner", {{10, 17, 1}, {11, 17, 2}, {10, 18, 3}, {11, 18, 4}}, 10, 17},
      {"the top-left corner", {{1, 1, 17}, {2, 1, 18}, {1, 2, 19}, {2, 2, 20}}, 1, 1},
      {"top-left codes along the last column and row",
       {{11, 1, 1}, {11, 2, 3}, {1, 18, 1}, {2, 18, 2}, {11, 18, 1}}, 0, 0},
      {"leftmost column first",
       {{5, 1, 5}, {6, 1, 6}, {5, 2, 7}, {6, 2, 8}, {2, 10, 9}, {3, 10, 10}, {2, 11, 11}, {3, 11, 12}}, 2, 10},
      {"then topmost row",
       {{4, 12, 5}, {5, 12, 6}, {4, 13, 7}, {5, 13, 8}, {4, 3, 1}, {5, 3, 2}, {4, 4, 3}, {5, 4, 4}}, 4, 3},
  };
  for (const SquareCase& t : cases) {
    SCOPED_TRACE(t.name);
    ClearBoard();
    Score = 0;
    DrawGameScreen();
    for (const Cell& c : t.cells) {
      Board(c.column, c.row) = static_cast<std::int16_t>(c.code);
      machine::PasteImage(CellX(c.column), CellY(c.row), TileImages[c.code]);
    }
    std::vector<std::int16_t> expected = Cells();
    if (t.column != 0)
      for (int dc = 0; dc <= 1; ++dc)
        for (int dr = 0; dr <= 1; ++dr) expected[(t.column + dc - 1) * kRows + t.row + dr - 1] = 0;
    const auto before = Screen();

    RemoveSquare();

    EXPECT_EQ(Cells(), expected);
    EXPECT_EQ(Score, t.column != 0 ? 10 : 0);
    if (t.column == 0) {
      EXPECT_EQ(Screen(), before) << "nothing drawn";
      continue;
    }
    for (const Cell& c : t.cells) {
      const bool removed = c.column - t.column <= 1 && c.column >= t.column && c.row - t.row <= 1 && c.row >= t.row;
      EXPECT_EQ(CellShows(c.column, c.row), removed ? 0 : c.code) << c.column << "," << c.row;
    }
  }
}

// The removed cells go black, the cells above stay where they are, and the
// score board's band shows the new score in place of the old.
TEST_F(BoardTest, ARemovedSquareLeavesTheCellsAboveHangingAndRedrawsTheScore) {
  DrawGameScreen();
  Land({{6, 14, 9}, {7, 15, 3}, {6, 16, 13}, {7, 16, 14}, {6, 17, 15}, {7, 17, 16}, {6, 18, 2}});
  RemoveSquare();
  EXPECT_EQ(Score, 10);
  for (auto [c, r] : {std::pair{6, 16}, {7, 16}, {6, 17}, {7, 17}}) {
    EXPECT_EQ(Board(c, r), 0);
    EXPECT_EQ(CellShows(c, r), 0);
  }
  EXPECT_EQ(Board(6, 14), 9);
  EXPECT_EQ(Board(7, 15), 3);
  EXPECT_EQ(CellShows(7, 15), 3) << "nothing above falls";
  EXPECT_EQ(Board(6, 18), 2);
  EXPECT_EQ(CellShows(6, 18), 2);

  const auto ink = game::test::InkOfText(487, 348, "10", 6, 3, 0, 1);
  EXPECT_EQ(ink.shown, ink.pixels) << "the band shows \"10\"";
  const auto band = support::InkBox(6, 470, 340, 560, 395);
  EXPECT_EQ(std::vector<int>({band.x1, band.y1, band.x2, band.y2}),
            std::vector<int>({ink.box.x1, ink.box.y1, ink.box.x2, ink.box.y2}))
      << "and nothing of the \"0\" is left";
}

// The score stops at 32,767; every value it shows stays inside the band
// that the next redraw clears.
TEST_F(BoardTest, TheScoreStopsAtItsLimitAndStaysInItsBand) {
  DrawGameScreen();
  const struct { std::int16_t before, after; } cases[] = {{0, 10}, {990, 1000}, {32750, 32760}, {32760, 32767}, {32767, 32767}};
  for (auto [before, after] : cases) {
    Score = before;
    Land({{1, 17, 1}, {2, 17, 2}, {1, 18, 3}, {2, 18, 4}});
    RemoveSquare();
    EXPECT_EQ(Score, after);
    const auto shown = support::InkBox(6, 460, 330, 580, 400);
    EXPECT_FALSE(shown.Empty());
    EXPECT_GE(shown.x1, 484) << after;
    EXPECT_LE(shown.x2, 540) << after;
    EXPECT_GE(shown.y1, 350) << after;
    EXPECT_LE(shown.y2, 380) << after;
    const auto ink = game::test::InkOfText(487, 348, machine::DecimalText(after), 6, 3, 0, 1);
    EXPECT_EQ(ink.shown, ink.pixels) << after;
  }
}

// Debug builds stop at an access outside 11 x 18; other builds count it and
// touch nothing outside the board.
TEST_F(BoardTest, AnAccessOutsideTheBoardIsCaught) {
  [[maybe_unused]] const BoardCells before = Board;
  EXPECT_DEBUG_DEATH({ Board(kColumns + 1, 1) = 7; }, "outside");
#ifdef NDEBUG
  EXPECT_EQ(BoardOutsideAccesses, 1);
  EXPECT_EQ(Board(1, kRows + 1), 0) << "reads give an empty cell";
  EXPECT_EQ(Board(0, 0), 0);
  EXPECT_EQ(BoardOutsideAccesses, 3);
  EXPECT_EQ(std::memcmp(&before, &Board, sizeof Board), 0);
  BoardOutsideAccesses = 0;
#endif
}

}  // namespace game
