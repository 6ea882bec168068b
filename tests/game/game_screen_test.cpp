// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The play screen: the well's frame and cell geometry, the legend's
// squares and every text inside its region. (The whole screen is checked
// pixel for pixel against the golden pictures of a game.)
#include <string>
#include <vector>

#include "game/game_support.h"

namespace game {

using game::test::GameTest;

namespace {

using GameScreenTest = GameTest;

// Each round adds nine characters, the trailing space included, so Names(9) gives 81 characters
// and Names(6) gives 54. A count of 0 gives an empty string.
std::string Names(int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += "Mozaikon ";
  return s;
}

}  // namespace

TEST_F(GameScreenTest, TheWellIsBlackInsideItsFrame) {
  DrawGameScreen();
  EXPECT_TRUE(machine::GraphicsOn());
  for (int x = kWellLeft; x <= kWellRight; ++x) {
    EXPECT_EQ(machine::PixelAt(x, kWellTop), 5) << x;
    EXPECT_EQ(machine::PixelAt(x, kWellBottom), 5) << x;
  }
  // Both loops run from corner to corner, so the four corner pixels are checked twice and no gap
  // can hide where the sides meet.
  for (int y = kWellTop; y <= kWellBottom; ++y) {
    EXPECT_EQ(machine::PixelAt(kWellLeft, y), 5) << y;
    EXPECT_EQ(machine::PixelAt(kWellRight, y), 5) << y;
  }
  // The limits are moved in by one pixel on each side. With the frame itself included, its colour
  // 5 would keep the box from being empty.
  EXPECT_TRUE(support::InkBox(-1, kWellLeft + 1, kWellTop + 1, kWellRight - 1, kWellBottom - 1).Empty());
}

// Cells fill x 200..419 and y 80..439: one black pixel left and above them,
// two right and below, before the frame.
TEST_F(GameScreenTest, CellsLieInsideTheFrameWithTheirMargins) {
  DrawGameScreen();
  // The image goes straight to the screen and Board stays empty, so only CellX and CellY are under
  // test here. Column 6 starts at 200 + 5 * 20 = 300. The expected box is a whole cell, which
  // needs image 4 to have ink along all four of its edges.
  machine::PasteImage(CellX(6), CellY(1), TileImages[4]);
  const auto top = support::InkBox(-1, kWellLeft + 1, kWellTop + 1, kWellRight - 1, kWellBottom - 1);
  EXPECT_EQ(std::vector<int>({top.x1, top.y1, top.x2, top.y2}), std::vector<int>({300, 80, 319, 99}))
      << "the top cell of the middle column";

  for (int c = 1; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r) machine::PasteImage(CellX(c), CellY(r), TileImages[4]);
  // Eleven columns of 20 give x 200 to 419, and eighteen rows of 20 give y 80 to 439.
  const auto all = support::InkBox(-1, kWellLeft + 1, kWellTop + 1, kWellRight - 1, kWellBottom - 1);
  EXPECT_EQ(std::vector<int>({all.x1, all.y1, all.x2, all.y2}), std::vector<int>({200, 80, 419, 439}));
  // The box above looks only inside the frame, so a cell that spilled over the left or bottom side
  // would not widen it. Reading those two sides again catches that.
  for (int y = kWellTop; y <= kWellBottom; ++y) EXPECT_EQ(machine::PixelAt(kWellLeft, y), 5);
  for (int x = kWellLeft; x <= kWellRight; ++x) EXPECT_EQ(machine::PixelAt(x, kWellBottom), 5);
}

// Each shape stands as its whole 40 x 40 pattern, as BuildTiles drew it,
// with black around it; the bomb stands alone.
TEST_F(GameScreenTest, TheLegendShowsEachShapeAsOneUnbrokenSquare) {
  // SetUp has run BuildTiles, whose patterns are still in the pixels. The copy must be taken
  // before DrawGameScreen replaces them.
  const std::vector<std::uint8_t> drawing(machine::Pixels(), machine::Pixels() + machine::kWidth * machine::kHeight);
  DrawGameScreen();
  // The second row is not in reading order: shape 4 is on the left at x 40, shape 3 on the right
  // at x 110.
  const struct { int shape, x, y; } squares[] = {{1, 40, 142}, {2, 110, 142}, {3, 110, 212}, {4, 40, 212}, {5, 40, 282}};
  for (auto [shape, x, y] : squares) {
    SCOPED_TRACE(shape);
    for (int j = 0; j < 40; ++j)
      for (int i = 0; i < 40; ++i) {
        // Quarters count 1 and 2 across the top, then 3 and 4 below. Pixel (25, 5) gives 1 + 1 + 0
        // = 2, and (5, 25) gives 1 + 0 + 2 = 3.
        const int code = PieceCodeOf(shape, 1 + i / 20 + 2 * (j / 20));
        // The pixels start after the image's first 4 bytes, one byte each in rows of 20. Pixel
        // (25, 5) of the square is therefore byte 5 * 20 + 5 = 105 of its quarter.
        const auto* image = static_cast<const std::uint8_t*>(TileImages[code]) + 4;
        // ASSERT leaves the whole test at the first wrong pixel, which avoids up to 1600 failures
        // for one square but also skips the shapes after it.
        ASSERT_EQ(machine::PixelAt(x + i, y + j), image[(j % 20) * 20 + i % 20]) << i << "," << j;
        if (shape > 1) {  // shape 1 was painted over on the drawing
          // The patterns stand 100 rows apart from (2, 2), so shape 3 starts at row 202.
          ASSERT_EQ(machine::PixelAt(x + i, y + j), drawing[(2 + 100 * (shape - 1) + j) * machine::kWidth + 2 + i]);
        }
      }
    // Running from -1 to 40 takes in the corners of the one-pixel ring around the square.
    for (int k = -1; k <= 40; ++k) {
      EXPECT_EQ(machine::PixelAt(x + k, y - 1), 0);
      EXPECT_EQ(machine::PixelAt(x + k, y + 40), 0);
      EXPECT_EQ(machine::PixelAt(x - 1, y + k), 0);
      EXPECT_EQ(machine::PixelAt(x + 40, y + k), 0);
    }
  }
  EXPECT_EQ(game::test::ImageAt(machine::Pixels(), 118, 282), kBomb);
  // The row under the bomb, y 302, is read only beside it, at x 117 and 138. The region of the
  // BOMB label starts on that row.
  for (int k = -1; k <= 20; ++k) {
    EXPECT_EQ(machine::PixelAt(118 + k, 281), 0);
    EXPECT_EQ(machine::PixelAt(117, 282 + k), 0);
    EXPECT_EQ(machine::PixelAt(138, 282 + k), 0);
  }
}

// Every text inside the region the layout leaves it, and (for the texts
// whose pixels depend on the font) most of its ink on the screen.
TEST_F(GameScreenTest, EveryTextSitsInItsPlace) {
  DrawGameScreen();
  // After the name come the drawing point, text, colour, font, direction and size, then the
  // region's inclusive corners. The region limits the ink, not the drawing point: the score is
  // drawn at y 348, yet its ink must start at 350 or lower. Its "0" depends on SetUp having set
  // Score to 0.
  const game::test::PlacedText texts[] = {
      {"title", 153, 5, "-=Mozaikon=-", 2, 4, 0, 6, 153, 5, 509, 77},
      {"left glyphs", 47, 10, "\xB2\xB2", 8, 4, 0, 6, 47, 10, 152, 77},
      {"right glyphs", 510, 10, "\xB2\xB2", 8, 4, 0, 6, 510, 10, 629, 77},
      {"left border", 0, 5, Names(9), 8, 2, 1, 4, 0, 5, 13, 479},
      {"top border", 4, 0, Names(9), 8, 2, 0, 4, 4, 0, 469, 13},
      {"top border, right", 470, 0, Names(6), 8, 2, 0, 4, 470, 0, 639, 13},
      {"right border", 630, 5, Names(9), 8, 2, 1, 4, 630, 5, 639, 479},
      {"bottom border", 7, 468, " " + Names(9), 8, 2, 0, 4, 7, 468, 479, 479},
      {"bottom border, right", 480, 468, "Mozaikon Mozaikon Mozaikon", 8, 2, 0, 4, 480, 468, 629, 479},
      {"legend title", 14, 86, " Possible Shapes:", 10, 7, 0, 1, 21, 85, 173, 113},
      {"bomb label", 107, 304, "BOMB", 12, 3, 0, 1, 92, 302, 159, 329},
      {"hint, line 1", 44, 350, "If you misplace", 3, 5, 0, 1, 35, 350, 197, 369},
      {"hint, line 2", 44, 370, "a piece, you", 3, 5, 0, 1, 35, 370, 197, 389},
      {"hint, line 3", 44, 390, "can make it dis-", 3, 5, 0, 1, 35, 390, 197, 409},
      {"hint, line 4", 44, 410, "appear using a", 3, 5, 0, 1, 35, 410, 197, 429},
      {"hint, line 5", 44, 430, "bomb!", 3, 5, 0, 1, 35, 430, 197, 449},
      {"white arrow, left", 170, 146, "->", 15, 2, 0, 6, 161, 146, 197, 165},
      {"grey arrow, left", 170, 166, "->", 7, 2, 0, 6, 161, 166, 197, 185},
      {"dark arrow, left", 170, 186, "->", 8, 2, 0, 6, 161, 186, 197, 205},
      {"controls title", 458, 86, "Controllers:", 10, 7, 0, 1, 455, 85, 563, 113},
      {"movements", 462, 130, "Movements:", 4, 6, 0, 2, 451, 131, 579, 167},
      {"left arrow key", 458, 168, "<- Left arrow", 5, 2, 0, 5, 451, 168, 579, 187},
      {"right arrow key", 458, 188, "Right arrow ->", 5, 2, 0, 5, 451, 188, 579, 207},
      {"space key", 458, 208, "Space to rotate", 12, 2, 0, 5, 451, 208, 579, 239},
      {"white arrow, right", 428, 146, "<-", 15, 2, 0, 6, 423, 146, 449, 165},
      {"grey arrow, right", 428, 166, "<-", 7, 2, 0, 6, 423, 166, 449, 185},
      {"dark arrow, right", 428, 186, "<-", 8, 2, 0, 6, 423, 186, 449, 205},
      {"score label", 487, 328, "Score:", 2, 3, 0, 1, 487, 321, 579, 349},
      {"score", 487, 348, "0", 6, 3, 0, 1, 484, 350, 540, 380},
      {"score board, top", 482, 272, "Score Board", 11, 2, 0, 4, 451, 251, 579, 319},
      {"score board, bottom", 482, 428, "Score Board", 11, 2, 0, 4, 451, 391, 579, 459},
      {"quit hint", 250, 446, "Press -Q- to quit", 4, 2, 0, 5, 199, 443, 421, 467},
  };
  // Each call draws the text alone on a cleared screen and then restores the play screen, so the
  // entries can stand in any order. Three quarters of the ink is enough: of 100 pixels, 75 pass
  // and 74 fail. A text that draws nothing ends only its own call, and the loop goes on.
  for (const auto& t : texts) game::test::ExpectTextInPlace(t);
}

}  // namespace game
