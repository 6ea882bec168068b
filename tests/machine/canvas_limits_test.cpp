// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The canvas at the limits of its inputs: lines, circles, ellipses, texts
// and images at coordinates as far off the canvas as an int goes. Each
// returns at once, touches no memory beside the canvas (the asan preset
// runs these too) and draws exactly what lies on the canvas.
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "machine/graphics.h"
#include "support/scripted.h"

namespace {

using Canvas = std::vector<std::uint8_t>;

class CanvasLimits : public support::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    machine::EnterGraphics();
    ASSERT_EQ(machine::EntryResult(), 0);
  }
  static Canvas Snapshot() { return Canvas(machine::Pixels(), machine::Pixels() + machine::kWidth * machine::kHeight); }
};

// The line as a plain walk from end to end, every pixel visited: what the
// clipped walk must give on the canvas.
Canvas WalkedLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  Canvas c(machine::kWidth * machine::kHeight, 0);
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (x1 >= 0 && y1 >= 0 && x1 < machine::kWidth && y1 < machine::kHeight) c[y1 * machine::kWidth + x1] = colour;
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
  return c;
}

TEST_F(CanvasLimits, ClippedLinesHaveThePixelsOfTheWholeWalk) {
  std::vector<std::array<int, 4>> lines;
  // Every line between two points of a small grid that straddles a corner,
  // in every direction and slope.
  for (int a = -6; a <= 6; a += 2)
    for (int b = -6; b <= 6; b += 3)
      for (int c = -6; c <= 6; c += 2)
        for (int d = -6; d <= 6; d += 3) lines.push_back({a, b, c, d});
  // Long lines that cross the canvas or pass beside it.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coord(-3000, 3000);
  for (int i = 0; i < 400; ++i) lines.push_back({coord(random), coord(random), coord(random), coord(random)});
  machine::SetColour(9);
  for (const auto& l : lines) {
    machine::ClearScreen();
    machine::DrawLine(l[0], l[1], l[2], l[3]);
    ASSERT_EQ(Snapshot(), WalkedLine(l[0], l[1], l[2], l[3], 9))
        << "(" << l[0] << ", " << l[1] << ")-(" << l[2] << ", " << l[3] << ")";
  }
}

TEST_F(CanvasLimits, FarAwayEndsDrawOnlyWhatLiesOnTheCanvas) {
  machine::SetColour(14);
  // 800 million columns long and 10 rows high: one pixel a column, all in row 5.
  machine::DrawLine(-400000000, 0, 400000000, 10);
  for (int x = 0; x < machine::kWidth; ++x) ASSERT_EQ(machine::PixelAt(x, 5), 14) << x;
  EXPECT_EQ(support::InkBox(14).y1, 5);
  EXPECT_EQ(support::InkBox(14).y2, 5);

  machine::ClearScreen();
  machine::DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // the exact diagonal
  for (int i = 0; i < machine::kHeight; ++i) ASSERT_EQ(machine::PixelAt(i, i), 14) << i;
  machine::ClearScreen();
  machine::DrawLine(3, INT_MAX, 3, INT_MIN);  // a whole column
  machine::DrawRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // sides all off the canvas
  const support::Box box = support::InkBox();
  EXPECT_EQ(box.x1, 3);
  EXPECT_EQ(box.x2, 3);
  EXPECT_EQ(box.y1, 0);
  EXPECT_EQ(box.y2, machine::kHeight - 1);
}

TEST_F(CanvasLimits, ShapesAndTextsAtTheEndsOfTheIntRangeStayInBounds) {
  struct Case {
    const char* what;
    void (*draw)();
    bool inks;  // whether anything lands on the canvas
  };
  const Case cases[] = {
      {"huge circle about the centre", [] { machine::DrawCircle(320, 240, INT_MAX); }, false},
      {"circle of radius INT_MIN", [] { machine::DrawCircle(320, 240, INT_MIN); }, false},
      {"circle centred far left, reaching in", [] { machine::DrawCircle(-INT_MAX + 100, 240, INT_MAX); }, true},
      {"circle centred at INT_MAX", [] { machine::DrawCircle(INT_MAX, INT_MAX, 5); }, false},
      {"ellipse with huge radii", [] { machine::DrawSolidEllipse(320, 240, INT_MAX, INT_MAX); }, true},
      {"ellipse of radii INT_MIN", [] { machine::DrawSolidEllipse(INT_MAX, INT_MIN, INT_MIN, INT_MIN); }, false},
      {"ellipse centred at INT_MIN", [] { machine::DrawSolidEllipse(INT_MIN, INT_MIN, 10, 10); }, false},
      {"bitmap text at INT_MAX", [] { machine::UseFont(0, 0, 10); machine::DrawText(INT_MAX, INT_MAX, "Mozaikon"); }, false},
      {"turned bitmap text at INT_MIN", [] { machine::UseFont(0, 1, 10); machine::DrawText(INT_MIN, INT_MIN, "Mozaikon"); }, false},
      {"stroke text at INT_MAX", [] { machine::UseFont(4, 0, 10); machine::DrawText(INT_MAX, INT_MAX, "Mozaikon"); }, false},
      {"turned stroke text at INT_MIN", [] { machine::UseFont(2, 1, 10); machine::DrawText(INT_MIN, INT_MIN, "Mozaikon"); }, false},
  };
  for (const Case& c : cases) {
    machine::ClearScreen();
    machine::SetColour(12);
    c.draw();
    EXPECT_EQ(!support::InkBox().Empty(), c.inks) << c.what;
  }
}

// Rings of radius near 2^31 whose edge crosses the canvas: so large that,
// over 480 rows or 640 columns, their edge is one straight column or row.
TEST_F(CanvasLimits, AHugeRingCrossingTheCanvasDrawsItsEdgeExactly) {
  const struct {
    const char* what;
    int x, y, r;
    support::Box edge;
  } cases[] = {
      {"radius INT_MAX, its right edge at column 320", 320 - INT_MAX, 240, INT_MAX, {320, 0, 320, 479}},
      {"radius INT_MIN, its right edge at column 320", 320 + INT_MIN, 100, INT_MIN, {320, 0, 320, 479}},
      {"radius INT_MAX, its left edge at column 0", INT_MAX, 240, INT_MAX, {0, 0, 0, 479}},
      {"its top edge at row 240", 320, INT_MAX, INT_MAX - 240, {0, 240, 639, 240}},
      {"radius INT_MIN, its bottom edge at row 479", 100, INT_MIN + 479, INT_MIN, {0, 479, 639, 479}},
  };
  machine::SetColour(13);
  for (const auto& c : cases) {
    machine::ClearScreen();
    machine::DrawCircle(c.x, c.y, c.r);
    const support::Box& e = c.edge;
    EXPECT_EQ(support::InkBox(), e) << c.what;
    EXPECT_EQ(support::InkBox(13).x1, e.x1) << c.what;
    int n = 0;
    for (int i = 0; i < machine::kWidth * machine::kHeight; ++i) n += machine::Pixels()[i] != 0;
    EXPECT_EQ(n, (e.x2 - e.x1 + 1) * (e.y2 - e.y1 + 1)) << c.what << ": the edge has holes";
  }
}

TEST_F(CanvasLimits, ImagesKeepToTheHeadersSizesAndPasteOnlyOnTheCanvas) {
  // Sizes the 16-bit header can hold, and the first ones it cannot (refused:
  // stored as an empty image).
  EXPECT_EQ(machine::ImageBytes(0, 0, 19, 19), 404u);
  EXPECT_EQ(machine::ImageBytes(0, 0, 65534, 0), 4u + 65535u);
  EXPECT_EQ(machine::ImageBytes(0, 0, 65534, 65534), 4u + 65535u * 65535u);
  EXPECT_EQ(machine::ImageBytes(0, 0, 65536, 65535), 4u);
  EXPECT_EQ(machine::ImageBytes(INT_MIN, 0, INT_MAX, 0), 4u);
  std::vector<std::uint8_t> empty(machine::ImageBytes(0, 0, 65535, 0));
  machine::CaptureImage(0, 0, 65535, 0, empty.data());  // writes its header and nothing else
  EXPECT_EQ(machine::ImageWidth(empty.data()), 0);
  EXPECT_EQ(machine::ImageHeight(empty.data()), 0);

  machine::SetColour(5);
  for (int y = 0; y < 20; ++y) machine::DrawLine(0, y, 19, y);
  std::vector<std::uint8_t> tile(machine::ImageBytes(0, 0, 19, 19));
  machine::CaptureImage(0, 0, 19, 19, tile.data());
  tile[4] = 0xF3;  // a stored byte above 15 pastes as its low four bits
  machine::ClearScreen();
  for (auto [x, y] : {std::pair{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MIN, 0}, {0, INT_MAX - 5}})
    machine::PasteImage(x, y, tile.data());
  EXPECT_TRUE(support::InkBox().Empty());
  machine::PasteImage(-10, -15, tile.data());  // the bottom-right 10 x 5 lands
  const support::Box box = support::InkBox(5);
  EXPECT_EQ(box.x1, 0);
  EXPECT_EQ(box.y1, 0);
  EXPECT_EQ(box.x2, 9);
  EXPECT_EQ(box.y2, 4);
  machine::PasteImage(600, 460, tile.data());
  EXPECT_EQ(machine::PixelAt(600, 460), 3);
}

}  // namespace
