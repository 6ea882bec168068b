// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The piece artwork: the patterns' recipes as their pixels show them, the
// images cut from them, the blank image, and a heap that cannot give them.
// (A failed entry is in the shell's failed_entry_test.cpp.)
#include <vector>

#include "game/game_support.h"

namespace game {

using support::RunEnding;

namespace {

class TilesTest : public support::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    ResetGameState();
  }
};

std::uint8_t ImagePixel(int code, int i, int j) {
  const void* image = code == 0 ? BlankImage : TileImages[code];
  return static_cast<const std::uint8_t*>(image)[4 + j * machine::ImageWidth(image) + i];
}

// The colour at (x, y) of the artwork's drawing, read from the image cut
// from it: a quarter of shape s for the pattern squares (x 2..41, y
// 2 + 100(s - 1) .. 41 + 100(s - 1)), the bomb's image around (508, 436).
int ArtworkPixel(int x, int y) {
  if (x >= 499) return ImagePixel(kBomb, x - 499, y - 427);
  const int shape = (y - 2) / 100 + 1, top = 2 + 100 * (shape - 1);
  const int column = (x - 2) / 20, row = (y - top) / 20;
  return ImagePixel(PieceCodeOf(shape, 1 + column + 2 * row), x - 2 - 20 * column, y - top - 20 * row);
}

// Quarter q of shape s: its top-left pixel on the drawing.
int QuarterX(int code) { return 2 + 20 * ((QuarterOf(code) - 1) % 2); }
int QuarterY(int code) { return 2 + 100 * (ShapeOf(code) - 1) + 20 * ((QuarterOf(code) - 1) / 2); }

}  // namespace

TEST_F(TilesTest, EveryImageIsTwentyByTwentyAndGraphicsModeIsLeft) {
  BuildTiles();
  EXPECT_FALSE(machine::GraphicsOn());
  for (int code = 0; code <= kPieceCodes; ++code) {
    const void* image = code == 0 ? BlankImage : TileImages[code];
    ASSERT_NE(image, nullptr) << code;
    EXPECT_EQ(machine::ImageWidth(image), 20) << code;
    EXPECT_EQ(machine::ImageHeight(image), 20) << code;
  }
  EXPECT_EQ(devices::script::ConsoleText(), "");
}

// Shapes 2 to 5 stay on the drawing, so each quarter must be exactly its
// corner of the pattern; and each quarter's outer edges lie on its square's
// border, which is never black, so a rectangle one pixel off would show.
TEST_F(TilesTest, QuartersAreCutFromTheirOwnPatternSquare) {
  BuildTiles();
  for (int code = 1; code <= 20; ++code) {
    SCOPED_TRACE(code);
    const int x0 = QuarterX(code), y0 = QuarterY(code);
    if (ShapeOf(code) > 1) {
      for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) ASSERT_EQ(ImagePixel(code, i, j), machine::PixelAt(x0 + i, y0 + j));
    }
    const int q = QuarterOf(code);
    const int edgeX = q % 2 == 1 ? 0 : 19, edgeY = q <= 2 ? 0 : 19;
    for (int k = 0; k < 20; ++k) {
      EXPECT_NE(ImagePixel(code, edgeX, k), 0) << "column edge, pixel " << k;
      EXPECT_NE(ImagePixel(code, k, edgeY), 0) << "row edge, pixel " << k;
    }
  }
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 20; ++i) ASSERT_EQ(ImagePixel(kBomb, i, j), machine::PixelAt(499 + i, 427 + j));
}

// A few pixels of every step of every recipe, from the recipes' geometry:
// a point inside each block and just outside it, each ring on its radius
// along an axis and the radius past the last, each line and ellipse on its
// outline and just inside. Each step of a recipe changed shows in some row.
struct RecipePixel {
  const char* step;
  int x, y, colour;
};

TEST_F(TilesTest, EveryRecipeStepShowsInItsPixels) {
  const RecipePixel pixels[] = {
      // Shape 1, square x 2..41, y 2..41.
      {"shape 1, step 1: grey square", 2, 2, 8}, {"shape 1, step 1", 41, 2, 8}, {"shape 1, step 1", 2, 41, 8},
      {"shape 1, step 1", 41, 41, 8},
      {"shape 1, step 1: the centre, inside the smallest ring", 21, 21, 8},
      {"shape 1, step 2: ring 2 in colour 2", 23, 21, 2}, {"shape 1, step 2: ring 3", 24, 21, 3},
      {"shape 1, step 2: ring 9", 30, 21, 9}, {"shape 1, step 2: ring 15", 36, 21, 15},
      {"shape 1, step 2: ring 16 draws as 0", 37, 21, 0}, {"shape 1, step 2: ring 17 as 1", 38, 21, 1},
      {"shape 1, step 2: ring 18 as 2", 39, 21, 2}, {"shape 1, step 2: ring 19 as 3", 40, 21, 3},
      {"shape 1, step 2: ring 19, above the centre", 21, 2, 3},
      {"shape 1, step 2: no ring 20", 41, 21, 8},
      // Shape 2, square x 2..41, y 102..141, rings round (21, 121).
      {"shape 2, step 1: blue square", 2, 102, 1}, {"shape 2, step 1", 41, 102, 1},
      {"shape 2, step 1", 2, 141, 1}, {"shape 2, step 1", 41, 141, 1},
      {"shape 2, step 1: the centre, inside every ring", 21, 121, 1},
      {"shape 2, step 2: no green ring 18", 39, 121, 1},
      {"shape 2, step 2: green ring 17", 38, 121, 2}, {"shape 2, step 2: green ring 11", 32, 121, 2},
      {"shape 2, step 2: green ring 17, below", 21, 138, 2},
      {"shape 2, step 3: magenta ring 10", 31, 121, 5}, {"shape 2, step 3: magenta ring 5", 26, 121, 5},
      {"shape 2, step 4: yellow ring 4", 25, 121, 14}, {"shape 2, step 4: yellow ring 1", 22, 121, 14},
      // Shape 3, square x 2..41, y 202..241, the cross round (21, 222).
      {"shape 3, step 1: brown square", 2, 202, 6}, {"shape 3, step 1", 41, 202, 6},
      {"shape 3, step 1", 2, 241, 6}, {"shape 3, step 1", 41, 241, 6},
      {"shape 3, step 2: green block", 10, 210, 2}, {"shape 3, step 2", 32, 210, 2},
      {"shape 3, step 2", 10, 233, 2}, {"shape 3, step 2", 32, 233, 2},
      {"shape 3, step 2: left of the block", 9, 210, 6}, {"shape 3, step 2: right of the block", 33, 210, 6},
      {"shape 3, step 2: above the block", 10, 209, 6}, {"shape 3, step 2: below the block", 32, 234, 6},
      {"shape 3, step 3: upright ellipse, top of its outline", 21, 211, 2},
      {"shape 3, step 3: upright ellipse, filled white", 21, 212, 15},
      {"shape 3, step 3: upright ellipse, bottom of its outline", 21, 233, 2},
      {"shape 3, step 3: upright ellipse, filled white", 21, 232, 15},
      {"shape 3, step 3: upright ellipse, outline at its side", 19, 213, 2},
      {"shape 3, step 3: upright ellipse, filled white inside its side", 19, 214, 15},
      {"shape 3, step 4: level ellipse, left of its outline", 10, 222, 2},
      {"shape 3, step 4: level ellipse, filled white", 11, 222, 15},
      {"shape 3, step 4: level ellipse, right of its outline", 32, 222, 2},
      {"shape 3, step 4: level ellipse, filled white", 31, 222, 15},
      {"shape 3, step 4: level ellipse, outline over the upright one's fill", 21, 218, 2},
      {"shape 3, step 4: level ellipse, filled white", 21, 219, 15},
      {"shape 3, step 4: level ellipse, outline over the upright one's fill", 21, 226, 2},
      {"shape 3, step 4: outside the level ellipse", 9, 222, 6},
      // Shape 4, square x 2..41, y 302..341, rings round (21, 322); the
      // diagonals are x + y = 343 and y - x = 300.
      {"shape 4, step 1: grey square", 6, 305, 8}, {"shape 4, step 1", 37, 339, 8},
      {"shape 4, step 2: the first light grey row", 6, 304, 7},
      {"shape 4, step 2: the last light grey row", 6, 340, 7},
      {"shape 4, step 2: no light grey row at 303", 6, 303, 8},
      {"shape 4, step 3: the first black column", 4, 305, 0},
      {"shape 4, step 3: black column 8", 8, 305, 0},
      {"shape 4, step 3: the last black column", 40, 305, 0},
      {"shape 4, step 3: black over light grey", 8, 304, 0},
      {"shape 4, step 3: no black column at 5", 5, 306, 8},
      {"shape 4, step 4: no light grey ring 4", 25, 322, 8},
      {"shape 4, step 4: light grey ring 5", 26, 322, 7}, {"shape 4, step 4: light grey ring 14", 35, 322, 7},
      {"shape 4, step 4: no light grey ring 15", 36, 322, 0},
      {"shape 4, step 5: white border, left", 2, 320, 15}, {"shape 4, step 5: white border, right", 41, 320, 15},
      {"shape 4, step 5: white border, top", 20, 302, 15}, {"shape 4, step 5: white border, bottom", 20, 341, 15},
      {"shape 4, step 6: diagonal down", 10, 310, 7}, {"shape 4, step 6: diagonal up", 10, 333, 7},
      {"shape 4, step 6: the diagonals end in the corners", 2, 302, 7}, {"shape 4, step 6", 41, 341, 7},
      {"shape 4, step 6", 2, 341, 7}, {"shape 4, step 6", 41, 302, 7},
      // Shape 5, square x 2..41, y 402..441, rectangle (9, 410)-(33, 432),
      // disc round (21, 421).
      {"shape 5, step 1: red square", 2, 402, 4}, {"shape 5, step 1", 41, 402, 4},
      {"shape 5, step 1", 2, 441, 4}, {"shape 5, step 1", 41, 441, 4},
      {"shape 5, step 1: the centre, inside every ring", 21, 421, 4},
      {"shape 5, step 2: rectangle, top", 20, 410, 0}, {"shape 5, step 2: rectangle, bottom", 20, 432, 0},
      {"shape 5, step 2: rectangle, left", 9, 421, 0}, {"shape 5, step 2: rectangle, right", 33, 421, 0},
      {"shape 5, step 2: above the rectangle", 20, 409, 4}, {"shape 5, step 2: inside its top", 20, 411, 4},
      {"shape 5, step 2: inside its bottom", 20, 431, 4}, {"shape 5, step 2: below it", 20, 433, 4},
      {"shape 5, step 2: left of it", 8, 421, 4}, {"shape 5, step 2: inside its left", 10, 421, 4},
      {"shape 5, step 2: inside its right", 32, 421, 4}, {"shape 5, step 2: right of it", 34, 421, 4},
      {"shape 5, step 3: black ring 1", 22, 421, 0}, {"shape 5, step 3: black ring 8", 29, 421, 0},
      {"shape 5, step 3: black ring 8, above", 21, 413, 0}, {"shape 5, step 3: no ring 9", 30, 421, 4},
      {"shape 5, step 4: ring 4 at (9, 410)", 5, 410, 0}, {"shape 5, step 4: no ring 5 there", 4, 410, 4},
      {"shape 5, step 4: ring 4 at (33, 410)", 37, 410, 0}, {"shape 5, step 4: no ring 5 there", 38, 410, 4},
      {"shape 5, step 4: ring 4 at (33, 432)", 37, 432, 0}, {"shape 5, step 4: no ring 5 there", 38, 432, 4},
      {"shape 5, step 4: ring 4 at (9, 432)", 5, 432, 0}, {"shape 5, step 4: no ring 5 there", 4, 432, 4},
      {"shape 5, step 4: ring 1 at (9, 410)", 9, 409, 0},
      // The bomb, rings round (508, 436), in its cell (499, 427)-(518, 446).
      {"bomb, step 1: blue ring 7", 508, 429, 1}, {"bomb, step 1: blue ring 5", 508, 431, 1},
      {"bomb, step 1: brown ring 8", 508, 428, 6}, {"bomb, step 1: brown ring 9", 508, 427, 6},
      {"bomb, step 1: brown ring 9, left", 499, 436, 6}, {"bomb, step 1: brown ring 8, left", 500, 436, 6},
      {"bomb, step 1: brown ring 9, below", 508, 445, 6}, {"bomb, step 1: no ring 10", 508, 446, 0},
      {"bomb, step 1: no ring 10, right", 518, 436, 0},
      {"bomb: black in the corners", 499, 427, 0},
  };
  BuildTiles();
  for (const RecipePixel& p : pixels)
    EXPECT_EQ(ArtworkPixel(p.x, p.y), p.colour) << p.step << ": (" << p.x << ", " << p.y << ")";
}

// The bomb's step 2: "BOMB" in yellow, font 2 size 2 at (501, 432), drawn
// last, so its ink alone is exactly the yellow of the bomb's image.
TEST_F(TilesTest, TheBombsTextIsItsOnlyYellow) {
  machine::EnterGraphics();
  machine::SetColour(14);
  machine::UseFont(2, 0, 2);
  machine::DrawText(501, 432, "BOMB");
  std::vector<std::pair<int, int>> ink, yellow;
  for (int y = 427; y <= 446; ++y)
    for (int x = 499; x <= 518; ++x)
      if (machine::PixelAt(x, y) != 0) ink.emplace_back(x, y);
  BuildTiles();
  for (int y = 427; y <= 446; ++y)
    for (int x = 499; x <= 518; ++x)
      if (ArtworkPixel(x, y) == 14) yellow.emplace_back(x, y);
  EXPECT_FALSE(ink.empty());
  EXPECT_EQ(yellow, ink);
}

TEST_F(TilesTest, ShapeOneRingsTakeTheColourOfTheirRadius) {
  BuildTiles();
  // Shape 1 has been painted over on the drawing; its quarters keep it.
  // The centre (21, 21) is the top-left quarter's last pixel.
  EXPECT_EQ(ImagePixel(1, 19, 19), 8) << "the rings start at radius 2";
  EXPECT_EQ(ImagePixel(1, 0, 0), 8) << "the corners lie outside every ring";
  const struct { int radius, colour; } rings[] = {{2, 2}, {7, 7}, {15, 15}, {16, 0}, {17, 1}, {18, 2}, {19, 3}};
  for (auto [radius, colour] : rings) {
    // Straight right of the centre: top-right quarter, its last row.
    EXPECT_EQ(ImagePixel(2, 21 + radius - 22, 19), colour) << "radius " << radius;
    // Straight above the centre: top-left quarter, its last column.
    EXPECT_EQ(ImagePixel(1, 19, 21 - radius - 2), colour) << "radius " << radius;
  }
}

TEST_F(TilesTest, ShapeFourHasTenGreyRowsTenBlackColumnsAndAWhiteBorder) {
  BuildTiles();
  // Columns 5 and 6 meet no ring, and no diagonal pixel lies on both.
  std::vector<int> greyRows;
  for (int y = 303; y <= 340; ++y)
    if (machine::PixelAt(5, y) == 7 && machine::PixelAt(6, y) == 7) greyRows.push_back(y);
  EXPECT_EQ(greyRows, (std::vector<int>{304, 308, 312, 316, 320, 324, 328, 332, 336, 340}));
  // Row 305 meets no ring; its diagonal pixels are at x 5 and 38.
  std::vector<int> blackColumns;
  for (int x = 3; x <= 40; ++x)
    if (machine::PixelAt(x, 305) == 0) blackColumns.push_back(x);
  EXPECT_EQ(blackColumns, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40}));
  EXPECT_EQ(machine::PixelAt(8, 304), 0) << "the black columns cross the grey rows";
  // The border is white but for its corners, where the diagonals end.
  for (int k = 303; k <= 340; ++k) {
    EXPECT_EQ(machine::PixelAt(2, k), 15);
    EXPECT_EQ(machine::PixelAt(41, k), 15);
    EXPECT_EQ(machine::PixelAt(k - 300, 302), 15);
    EXPECT_EQ(machine::PixelAt(k - 300, 341), 15);
  }
  for (auto [x, y] : {std::pair{2, 302}, {41, 302}, {2, 341}, {41, 341}, {21, 321}})
    EXPECT_EQ(machine::PixelAt(x, y), 7) << x << "," << y;
}

TEST_F(TilesTest, TheDrawingKeepsOnlyShapesTwoToFiveAndTheBomb) {
  BuildTiles();
  // Shape 1 is black again, and nothing lies outside the squares and the bomb.
  for (int y = 0; y < machine::kHeight; ++y)
    for (int x = 0; x < machine::kWidth; ++x) {
      const bool inShape = x >= 2 && x <= 41 && y >= 102 && (y - 2) % 100 < 40;
      const bool inBomb = x >= 480 && y >= 420;
      if (!inShape && !inBomb) {
        ASSERT_EQ(machine::PixelAt(x, y), 0) << x << "," << y;
      }
    }
  EXPECT_EQ(machine::PixelAt(508, 436 - 9), 6) << "outer rings brown";
  EXPECT_EQ(machine::PixelAt(508, 436 - 7), 1) << "inner rings blue";
}

TEST_F(TilesTest, BlankImageIsAllBlackWhileCodeOneKeepsItsQuarter) {
  BuildTiles();
  int nonBlack = 0;
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(ImagePixel(0, i, j), 0);
      nonBlack += ImagePixel(1, i, j) != 0;
    }
  EXPECT_GT(nonBlack, 300);
}

// 22 images of 20 x 20 pixels: the heap must give every one of them.
TEST_F(TilesTest, AnImageTheHeapCannotGiveIsRuntimeError203) {
  const std::size_t image = 4 + 20 * 20;  // what ImageBytes asks for 20 x 20
  const struct { std::size_t budget; int exitCode; } cases[] = {
      {0, 203}, {image - 1, 203}, {21 * image, 203}, {22 * image - 1, 203}, {22 * image, 0}};
  for (auto [budget, exitCode] : cases) {
    SCOPED_TRACE(budget);
    devices::script::Reset();
    machine::ResetGraphics();
    ResetGameState();
    machine::SetHeapBudget(budget);
    EXPECT_EQ(RunEnding(BuildTiles), exitCode);
    EXPECT_EQ(devices::script::ErrorText().rfind("Runtime error 203 at ", 0) == 0, exitCode == 203)
        << devices::script::ErrorText();
  }
}

TEST_F(TilesTest, TheBombsTextStaysInsideTheBombsCell) {
  machine::EnterGraphics();
  const auto ink = game::test::InkOfText(501, 432, "BOMB", 14, 2, 0, 2);
  ASSERT_FALSE(ink.box.Empty());
  EXPECT_GE(ink.box.x1, 499);
  EXPECT_GE(ink.box.y1, 427);
  EXPECT_LE(ink.box.x2, 518);
  EXPECT_LE(ink.box.y2, 446);
}

}  // namespace game
