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

class CanvasLimits : public testsupport::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    gfx::EnterGraphics();
    ASSERT_EQ(gfx::EntryResult(), 0);
  }
  static Canvas Snapshot() { return Canvas(gfx::Pixels(), gfx::Pixels() + gfx::kWidth * gfx::kHeight); }
};

// The line as a plain walk from end to end, every pixel visited: what the
// clipped walk must give on the canvas.
Canvas WalkedLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  Canvas c(gfx::kWidth * gfx::kHeight, 0);
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (x1 >= 0 && y1 >= 0 && x1 < gfx::kWidth && y1 < gfx::kHeight) c[y1 * gfx::kWidth + x1] = colour;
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
  gfx::SetColour(9);
  for (const auto& l : lines) {
    gfx::ClearScreen();
    gfx::DrawLine(l[0], l[1], l[2], l[3]);
    ASSERT_EQ(Snapshot(), WalkedLine(l[0], l[1], l[2], l[3], 9))
        << "(" << l[0] << ", " << l[1] << ")-(" << l[2] << ", " << l[3] << ")";
  }
}

TEST_F(CanvasLimits, FarAwayEndsDrawOnlyWhatLiesOnTheCanvas) {
  gfx::SetColour(14);
  // 800 million columns long and 10 rows high: one pixel a column, all in row 5.
  gfx::DrawLine(-400000000, 0, 400000000, 10);
  for (int x = 0; x < gfx::kWidth; ++x) ASSERT_EQ(gfx::PixelAt(x, 5), 14) << x;
  EXPECT_EQ(testsupport::InkBox(14).y1, 5);
  EXPECT_EQ(testsupport::InkBox(14).y2, 5);

  gfx::ClearScreen();
  gfx::DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // the exact diagonal
  for (int i = 0; i < gfx::kHeight; ++i) ASSERT_EQ(gfx::PixelAt(i, i), 14) << i;
  gfx::ClearScreen();
  gfx::DrawLine(3, INT_MAX, 3, INT_MIN);  // a whole column
  gfx::DrawRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // sides all off the canvas
  const testsupport::Box box = testsupport::InkBox();
  EXPECT_EQ(box.x1, 3);
  EXPECT_EQ(box.x2, 3);
  EXPECT_EQ(box.y1, 0);
  EXPECT_EQ(box.y2, gfx::kHeight - 1);
}

TEST_F(CanvasLimits, ShapesAndTextsAtTheEndsOfTheIntRangeStayInBounds) {
  struct Case {
    const char* what;
    void (*draw)();
    bool inks;  // whether anything lands on the canvas
  };
  const Case cases[] = {
      {"huge circle about the centre", [] { gfx::DrawCircle(320, 240, INT_MAX); }, false},
      {"circle of radius INT_MIN", [] { gfx::DrawCircle(320, 240, INT_MIN); }, false},
      {"circle centred far left, reaching in", [] { gfx::DrawCircle(-INT_MAX + 100, 240, INT_MAX); }, true},
      {"circle centred at INT_MAX", [] { gfx::DrawCircle(INT_MAX, INT_MAX, 5); }, false},
      {"ellipse with huge radii", [] { gfx::DrawSolidEllipse(320, 240, INT_MAX, INT_MAX); }, true},
      {"ellipse of radii INT_MIN", [] { gfx::DrawSolidEllipse(INT_MAX, INT_MIN, INT_MIN, INT_MIN); }, false},
      {"ellipse centred at INT_MIN", [] { gfx::DrawSolidEllipse(INT_MIN, INT_MIN, 10, 10); }, false},
      {"bitmap text at INT_MAX", [] { gfx::UseFont(0, 0, 10); gfx::DrawText(INT_MAX, INT_MAX, "Mozaikon"); }, false},
      {"turned bitmap text at INT_MIN", [] { gfx::UseFont(0, 1, 10); gfx::DrawText(INT_MIN, INT_MIN, "Mozaikon"); }, false},
      {"stroke text at INT_MAX", [] { gfx::UseFont(4, 0, 10); gfx::DrawText(INT_MAX, INT_MAX, "Mozaikon"); }, false},
      {"turned stroke text at INT_MIN", [] { gfx::UseFont(2, 1, 10); gfx::DrawText(INT_MIN, INT_MIN, "Mozaikon"); }, false},
  };
  for (const Case& c : cases) {
    gfx::ClearScreen();
    gfx::SetColour(12);
    c.draw();
    EXPECT_EQ(!testsupport::InkBox().Empty(), c.inks) << c.what;
  }
}

// Rings of radius near 2^31 whose edge crosses the canvas: so large that,
// over 480 rows or 640 columns, their edge is one straight column or row.
TEST_F(CanvasLimits, AHugeRingCrossingTheCanvasDrawsItsEdgeExactly) {
  const struct {
    const char* what;
    int x, y, r;
    testsupport::Box edge;
  } cases[] = {
      {"radius INT_MAX, its right edge at column 320", 320 - INT_MAX, 240, INT_MAX, {320, 0, 320, 479}},
      {"radius INT_MIN, its right edge at column 320", 320 + INT_MIN, 100, INT_MIN, {320, 0, 320, 479}},
      {"radius INT_MAX, its left edge at column 0", INT_MAX, 240, INT_MAX, {0, 0, 0, 479}},
      {"its top edge at row 240", 320, INT_MAX, INT_MAX - 240, {0, 240, 639, 240}},
      {"radius INT_MIN, its bottom edge at row 479", 100, INT_MIN + 479, INT_MIN, {0, 479, 639, 479}},
  };
  gfx::SetColour(13);
  for (const auto& c : cases) {
    gfx::ClearScreen();
    gfx::DrawCircle(c.x, c.y, c.r);
    const testsupport::Box& e = c.edge;
    EXPECT_EQ(testsupport::InkBox(), e) << c.what;
    EXPECT_EQ(testsupport::InkBox(13).x1, e.x1) << c.what;
    int n = 0;
    for (int i = 0; i < gfx::kWidth * gfx::kHeight; ++i) n += gfx::Pixels()[i] != 0;
    EXPECT_EQ(n, (e.x2 - e.x1 + 1) * (e.y2 - e.y1 + 1)) << c.what << ": the edge has holes";
  }
}

TEST_F(CanvasLimits, ImagesKeepToTheHeadersSizesAndPasteOnlyOnTheCanvas) {
  // Sizes the 16-bit header can hold, and the first ones it cannot (refused:
  // stored as an empty image).
  EXPECT_EQ(gfx::ImageBytes(0, 0, 19, 19), 404u);
  EXPECT_EQ(gfx::ImageBytes(0, 0, 65534, 0), 4u + 65535u);
  EXPECT_EQ(gfx::ImageBytes(0, 0, 65534, 65534), 4u + 65535u * 65535u);
  EXPECT_EQ(gfx::ImageBytes(0, 0, 65536, 65535), 4u);
  EXPECT_EQ(gfx::ImageBytes(INT_MIN, 0, INT_MAX, 0), 4u);
  std::vector<std::uint8_t> empty(gfx::ImageBytes(0, 0, 65535, 0));
  gfx::CaptureImage(0, 0, 65535, 0, empty.data());  // writes its header and nothing else
  EXPECT_EQ(gfx::ImageWidth(empty.data()), 0);
  EXPECT_EQ(gfx::ImageHeight(empty.data()), 0);

  gfx::SetColour(5);
  for (int y = 0; y < 20; ++y) gfx::DrawLine(0, y, 19, y);
  std::vector<std::uint8_t> tile(gfx::ImageBytes(0, 0, 19, 19));
  gfx::CaptureImage(0, 0, 19, 19, tile.data());
  tile[4] = 0xF3;  // a stored byte above 15 pastes as its low four bits
  gfx::ClearScreen();
  for (auto [x, y] : {std::pair{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MIN, 0}, {0, INT_MAX - 5}})
    gfx::PasteImage(x, y, tile.data());
  EXPECT_TRUE(testsupport::InkBox().Empty());
  gfx::PasteImage(-10, -15, tile.data());  // the bottom-right 10 x 5 lands
  const testsupport::Box box = testsupport::InkBox(5);
  EXPECT_EQ(box.x1, 0);
  EXPECT_EQ(box.y1, 0);
  EXPECT_EQ(box.x2, 9);
  EXPECT_EQ(box.y2, 4);
  gfx::PasteImage(600, 460, tile.data());
  EXPECT_EQ(gfx::PixelAt(600, 460), 3);
}

}  // namespace
