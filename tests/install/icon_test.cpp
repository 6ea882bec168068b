// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The desktop icon: the square is the game's own artwork put back together,
// and scaling keeps its colours in place with a transparent margin.
#include <gtest/gtest.h>

#include <vector>

#include "game/cells.h"
#include "game/game_state.h"
#include "game/tiles.h"
#include "icon.h"
#include "machine/graphics.h"
#include "support/scripted.h"

namespace {

using IconTest = support::Scripted;

std::uint32_t Rgb(const std::vector<std::uint8_t>& rgba, int size, int x, int y) {
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
  return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}
int Alpha(const std::vector<std::uint8_t>& rgba, int size, int x, int y) {
  return rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
}

// A shape's square, rebuilt from its four tiles, is the pattern as the
// artwork drew it on the canvas. (Shape 1 is painted black for the blank
// image before the artwork ends, so the canvas no longer shows it.)
TEST_F(IconTest, SquareIsThePatternAsDrawn) {
  for (int shape = 2; shape <= game::kShapes; ++shape) {
    SCOPED_TRACE(shape);
    game::ResetGameState();
    machine::ResetGraphics();
    support::RunEnding([] { game::BuildTiles(); });
    const int top = 2 + 100 * (shape - 1);
    std::vector<std::uint8_t> drawn;
    for (int y = 0; y < icon::kSquare; ++y)
      for (int x = 0; x < icon::kSquare; ++x) drawn.push_back(machine::PixelAt(2 + x, top + y));
    EXPECT_EQ(icon::PatternSquare(shape), drawn);
  }
}

TEST_F(IconTest, SquareStaysBlackWhenTheArtworkCannotBeDrawn) {
  devices::script::FailGraphicsEntries(1, -2);
  EXPECT_EQ(icon::PatternSquare(2), std::vector<std::uint8_t>(icon::kSquare * icon::kSquare, 0));
}

// A square of four coloured quarters: each icon size keeps every quarter in
// its corner, fully opaque, inside a fully transparent margin.
TEST(IconScale, QuartersKeepTheirPlaceAtEverySize) {
  constexpr std::uint8_t kQuarter[4] = {1, 2, 4, 14};  // top-left, top-right, bottom-left, bottom-right
  std::vector<std::uint8_t> square(icon::kSquare * icon::kSquare);
  for (int y = 0; y < icon::kSquare; ++y)
    for (int x = 0; x < icon::kSquare; ++x)
      square[y * icon::kSquare + x] = kQuarter[(y >= 20) * 2 + (x >= 20)];
  for (int size : {48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const auto rgba = icon::ScaleSquare(square, size);
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size) * size * 4);
    const int m = icon::Margin(size);
    ASSERT_GT(m, 0);
    for (int i = 0; i < size; ++i) {
      EXPECT_EQ(Alpha(rgba, size, i, 0), 0);
      EXPECT_EQ(Alpha(rgba, size, 0, i), 0);
      EXPECT_EQ(Alpha(rgba, size, i, size - 1), 0);
      EXPECT_EQ(Alpha(rgba, size, size - 1, i), 0);
    }
    const int a = m + (size - 2 * m) / 4, b = size - 1 - a;  // the quarters' middles
    const int at[4][2] = {{a, a}, {b, a}, {a, b}, {b, b}};
    for (int q = 0; q < 4; ++q) {
      EXPECT_EQ(Rgb(rgba, size, at[q][0], at[q][1]), machine::kPalette[kQuarter[q]]) << "quarter " << q + 1;
      EXPECT_EQ(Alpha(rgba, size, at[q][0], at[q][1]), 255);
    }
  }
}

// At 48 pixels the square is drawn one to one: the artwork stays crisp.
TEST(IconScale, SmallestIconIsPixelForPixel) {
  std::vector<std::uint8_t> square(icon::kSquare * icon::kSquare);
  for (std::size_t i = 0; i < square.size(); ++i) square[i] = static_cast<std::uint8_t>(i * 7 % 16);
  const auto rgba = icon::ScaleSquare(square, 48);
  const int m = icon::Margin(48);
  ASSERT_EQ(48 - 2 * m, icon::kSquare);
  for (int y = 0; y < icon::kSquare; ++y)
    for (int x = 0; x < icon::kSquare; ++x) {
      ASSERT_EQ(Rgb(rgba, 48, m + x, m + y), machine::kPalette[square[y * icon::kSquare + x]]) << x << "," << y;
      ASSERT_EQ(Alpha(rgba, 48, m + x, m + y), 255);
    }
}

}  // namespace
