// The piece artwork: the patterns' recipes as their pixels show them, the
// images cut from them, the blank image, and the failures of the build.
#include <vector>

#include "game/game_support.h"

using testsupport::RunEnding;

namespace {

class TilesTest : public testsupport::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    ResetGameState();
  }
};

std::uint8_t ImagePixel(int code, int i, int j) {
  const void* image = code == 0 ? BlankImage : TileImages[code];
  return static_cast<const std::uint8_t*>(image)[4 + j * gfx::ImageWidth(image) + i];
}

// Quarter q of shape s: its top-left pixel on the drawing.
int QuarterX(int code) { return 2 + 20 * ((QuarterOf(code) - 1) % 2); }
int QuarterY(int code) { return 2 + 100 * (ShapeOf(code) - 1) + 20 * ((QuarterOf(code) - 1) / 2); }

}  // namespace

TEST_F(TilesTest, EveryImageIsTwentyByTwentyAndGraphicsModeIsLeft) {
  BuildTiles();
  EXPECT_FALSE(gfx::GraphicsOn());
  for (int code = 0; code <= kPieceCodes; ++code) {
    const void* image = code == 0 ? BlankImage : TileImages[code];
    ASSERT_NE(image, nullptr) << code;
    EXPECT_EQ(gfx::ImageWidth(image), 20) << code;
    EXPECT_EQ(gfx::ImageHeight(image), 20) << code;
  }
  EXPECT_EQ(TileImages[0], nullptr);  // codes start at 1
  EXPECT_EQ(script::ConsoleText(), "");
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
        for (int i = 0; i < 20; ++i) ASSERT_EQ(ImagePixel(code, i, j), gfx::PixelAt(x0 + i, y0 + j));
    }
    const int q = QuarterOf(code);
    const int edgeX = q % 2 == 1 ? 0 : 19, edgeY = q <= 2 ? 0 : 19;
    for (int k = 0; k < 20; ++k) {
      EXPECT_NE(ImagePixel(code, edgeX, k), 0) << "column edge, pixel " << k;
      EXPECT_NE(ImagePixel(code, k, edgeY), 0) << "row edge, pixel " << k;
    }
  }
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 20; ++i) ASSERT_EQ(ImagePixel(kBomb, i, j), gfx::PixelAt(499 + i, 427 + j));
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
    if (gfx::PixelAt(5, y) == 7 && gfx::PixelAt(6, y) == 7) greyRows.push_back(y);
  EXPECT_EQ(greyRows, (std::vector<int>{304, 308, 312, 316, 320, 324, 328, 332, 336, 340}));
  // Row 305 meets no ring; its diagonal pixels are at x 5 and 38.
  std::vector<int> blackColumns;
  for (int x = 3; x <= 40; ++x)
    if (gfx::PixelAt(x, 305) == 0) blackColumns.push_back(x);
  EXPECT_EQ(blackColumns, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40}));
  EXPECT_EQ(gfx::PixelAt(8, 304), 0) << "the black columns cross the grey rows";
  // The border is white but for its corners, where the diagonals end.
  for (int k = 303; k <= 340; ++k) {
    EXPECT_EQ(gfx::PixelAt(2, k), 15);
    EXPECT_EQ(gfx::PixelAt(41, k), 15);
    EXPECT_EQ(gfx::PixelAt(k - 300, 302), 15);
    EXPECT_EQ(gfx::PixelAt(k - 300, 341), 15);
  }
  for (auto [x, y] : {std::pair{2, 302}, {41, 302}, {2, 341}, {41, 341}, {21, 321}})
    EXPECT_EQ(gfx::PixelAt(x, y), 7) << x << "," << y;
}

TEST_F(TilesTest, TheDrawingKeepsOnlyShapesTwoToFiveAndTheBomb) {
  BuildTiles();
  // Shape 1 is black again, and nothing lies outside the squares and the bomb.
  for (int y = 0; y < gfx::kHeight; ++y)
    for (int x = 0; x < gfx::kWidth; ++x) {
      const bool inShape = x >= 2 && x <= 41 && y >= 102 && (y - 2) % 100 < 40;
      const bool inBomb = x >= 480 && y >= 420;
      if (!inShape && !inBomb) {
        ASSERT_EQ(gfx::PixelAt(x, y), 0) << x << "," << y;
      }
    }
  EXPECT_EQ(gfx::PixelAt(508, 436 - 9), 6) << "outer rings brown";
  EXPECT_EQ(gfx::PixelAt(508, 436 - 7), 1) << "inner rings blue";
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

TEST_F(TilesTest, AFailedEntryEndsWithCodeOneAndNoMessage) {
  script::FailGraphicsEntries(1, -2);
  EXPECT_EQ(RunEnding(BuildTiles), 1);
  EXPECT_EQ(script::ConsoleText(), "");
  EXPECT_EQ(script::ErrorText(), "");
  EXPECT_EQ(TileImages[kBomb], nullptr);
  EXPECT_EQ(testsupport::InkBox().Empty(), true) << "nothing drawn";
}

// 22 images of 20 x 20 pixels: the heap must give every one of them.
TEST_F(TilesTest, AnImageTheHeapCannotGiveIsRuntimeError203) {
  const std::size_t image = 4 + 20 * 20;  // what ImageBytes asks for 20 x 20
  const struct { std::size_t budget; int exitCode; } cases[] = {
      {0, 203}, {image - 1, 203}, {21 * image, 203}, {22 * image - 1, 203}, {22 * image, 0}};
  for (auto [budget, exitCode] : cases) {
    SCOPED_TRACE(budget);
    script::Reset();
    gfx::ResetGraphics();
    ResetGameState();
    rt::SetHeapBudget(budget);
    EXPECT_EQ(RunEnding(BuildTiles), exitCode);
    EXPECT_EQ(script::ErrorText().rfind("Runtime error 203 at ", 0) == 0, exitCode == 203)
        << script::ErrorText();
  }
}

TEST_F(TilesTest, TheBombsTextStaysInsideTheBombsCell) {
  gfx::EnterGraphics();
  const auto ink = gametest::InkOfText(501, 432, "BOMB", 14, 2, 0, 2);
  ASSERT_FALSE(ink.box.Empty());
  EXPECT_GE(ink.box.x1, 499);
  EXPECT_GE(ink.box.y1, 427);
  EXPECT_LE(ink.box.x2, 518);
  EXPECT_LE(ink.box.y2, 446);
}
