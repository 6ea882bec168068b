// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The canvas: graphics mode, the drawing primitives' pixels, clipping,
// images, and what drawing while graphics mode is off does.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "machine/graphics.h"
#include "devices/script/device_script.h"
#include "support/error_texts.h"
#include "support/scripted.h"

using testsupport::InkBox;
using testsupport::RunEnding;

namespace {

// Checks drawing calls by reading the canvas back pixel by pixel, through counts of one colour,
// ink boxes and single pixels. The fixture enters graphics mode before a test runs, so a test
// starts on a cleared canvas with the default colour and font. Tests that need the mode off switch
// it off themselves. The canvas and the current colour are shared state that lasts between calls,
// so loops clear the screen per case to keep earlier ink out of the counts. The last tests follow
// changes on to the scripted device and compare what it was told with what was inked.
class GraphicsTest : public testsupport::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    gfx::EnterGraphics();
    // A failed ASSERT in SetUp makes the framework skip the test body, so no test draws with
    // graphics mode off by accident.
    ASSERT_EQ(gfx::EntryResult(), 0);
  }
  // Counts exact matches over the whole canvas, so stray pixels far from a shape show up as well.
  // With colour 0 it counts the blank pixels.
  static int Count(int colour) {
    int n = 0;
    for (int i = 0; i < gfx::kWidth * gfx::kHeight; ++i) n += gfx::Pixels()[i] == colour;
    return n;
  }
};

TEST_F(GraphicsTest, LinesIncludeBothEndPoints) {
  struct Case { int x1, y1, x2, y2, pixels; };
  // The count is the longer of the two spans plus one. The last case spans 30 across and 10 down,
  // so 31 pixels: one per column, with no doubled steps.
  const Case cases[] = {
      {10, 10, 20, 10, 11},  // horizontal
      {20, 10, 10, 10, 11},  // reversed
      {5, 5, 5, 25, 21},     // vertical
      {0, 0, 9, 9, 10},      // diagonal
      {30, 30, 30, 30, 1},   // a point
      {100, 100, 130, 110, 31},
  };
  for (const Case& c : cases) {
    gfx::ClearScreen();
    gfx::SetColour(14);
    gfx::DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(gfx::PixelAt(c.x1, c.y1), 14);
    EXPECT_EQ(gfx::PixelAt(c.x2, c.y2), 14);
    EXPECT_EQ(Count(14), c.pixels) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST_F(GraphicsTest, OnlyTheLowFourBitsOfAColourCount) {
  const std::pair<int, int> cases[] = {{16, 0}, {17, 1}, {19, 3}, {40, 8}, {15, 15}, {31, 15}};
  for (auto [given, drawn] : cases) {
    // The point is drawn in 7 first, so that a given colour of 16, which comes out as 0, has to
    // overwrite something. On a blank pixel a call that drew nothing would pass too.
    gfx::SetColour(7);
    gfx::DrawLine(0, 0, 0, 0);
    gfx::SetColour(given);
    gfx::DrawLine(0, 0, 0, 0);
    EXPECT_EQ(gfx::PixelAt(0, 0), drawn) << given;
  }
}

// A shape over an edge or a corner gives exactly the part that lies on the
// canvas of the same shape drawn whole, moved by (sx, sy): nothing more,
// nothing less.
TEST_F(GraphicsTest, DrawingOffTheCanvasIsClippedAtAllFourEdges) {
  // The moves are large enough to bring the whole shape onto the canvas, and 0 along an axis where
  // it already fits.
  const struct {
    const char* what;
    int sx, sy;  // a move that puts the whole shape on the canvas
    std::function<void(int, int)> draw;  // the shape moved by (dx, dy)
  } cases[] = {
      {"rectangle over the top-left corner", 100, 100, [](int dx, int dy) { gfx::DrawRect(-5 + dx, -5 + dy, 40 + dx, 30 + dy); }},
      {"rectangle over the bottom-right corner", -100, -100,
       [](int dx, int dy) { gfx::DrawRect(600 + dx, 470 + dy, 650 + dx, 490 + dy); }},
      {"circle on the top-left corner", 100, 100, [](int dx, int dy) { gfx::DrawCircle(dx, dy, 30); }},
      {"circle on the top-right corner", -100, 100, [](int dx, int dy) { gfx::DrawCircle(639 + dx, dy, 25); }},
      {"circle on the bottom-left corner", 100, -100, [](int dx, int dy) { gfx::DrawCircle(dx, 479 + dy, 25); }},
      {"circle on the bottom-right corner", -100, -100, [](int dx, int dy) { gfx::DrawCircle(639 + dx, 479 + dy, 30); }},
      {"ellipse over the top edge", 0, 100, [](int dx, int dy) { gfx::DrawSolidEllipse(320 + dx, -3 + dy, 40, 10); }},
      {"ellipse over the left edge", 100, 0, [](int dx, int dy) { gfx::DrawSolidEllipse(-3 + dx, 240 + dy, 10, 40); }},
      {"ellipse over the right edge", -100, 0, [](int dx, int dy) { gfx::DrawSolidEllipse(642 + dx, 240 + dy, 10, 40); }},
      {"ellipse over the bottom edge", 0, -100, [](int dx, int dy) { gfx::DrawSolidEllipse(320 + dx, 482 + dy, 40, 10); }},
      {"steep line through the bottom edge", 0, -100, [](int dx, int dy) { gfx::DrawLine(300 + dx, 440 + dy, 310 + dx, 530 + dy); }},
      {"flat line through the left edge", 100, 0, [](int dx, int dy) { gfx::DrawLine(-50 + dx, 10 + dy, 60 + dx, 30 + dy); }},
  };
  gfx::SetColour(9);
  for (const auto& c : cases) {
    gfx::ClearScreen();
    c.draw(c.sx, c.sy);
    // A copy is needed because the same canvas is cleared and drawn on again for the clipped
    // shape.
    const std::vector<std::uint8_t> whole(gfx::Pixels(), gfx::Pixels() + gfx::kWidth * gfx::kHeight);
    gfx::ClearScreen();
    c.draw(0, 0);
    int mismatches = 0;
    for (int y = 0; y < gfx::kHeight; ++y)
      for (int x = 0; x < gfx::kWidth; ++x) {
        // Each canvas pixel is looked up where the move put it. For the first rectangle, (40, 0)
        // on its right side is compared with (140, 100) in the whole drawing. A lookup that falls
        // off the canvas expects blank, so ink wrapped round to the far side counts as a mismatch.
        const int wx = x + c.sx, wy = y + c.sy;
        const bool on = wx >= 0 && wy >= 0 && wx < gfx::kWidth && wy < gfx::kHeight;
        mismatches += gfx::PixelAt(x, y) != (on ? whole[wy * gfx::kWidth + wx] : 0);
      }
    EXPECT_EQ(mismatches, 0) << c.what;
    const int drawn = Count(9), all = static_cast<int>(std::count(whole.begin(), whole.end(), 9));
    // Without this check a shape that drew nothing, or one that crossed no edge, could pass the
    // comparison without testing any clipping.
    EXPECT_TRUE(drawn > 0 && drawn < all) << c.what << ": " << drawn << " of " << all;  // it does cross an edge
  }
  // Lines across the whole canvas: a row and a column, and nothing else.
  gfx::ClearScreen();
  gfx::DrawLine(-50, 10, 700, 10);
  gfx::DrawLine(10, -50, 10, 900);
  gfx::DrawRect(-5, -5, 644, 484);  // its sides all off the canvas
  // The row gives 640 pixels and the column 480, and they share (10, 10), which is counted once.
  // The rectangle has to add none. Colour 9 is still set, since clearing keeps it.
  EXPECT_EQ(Count(9), 640 + 480 - 1);
  // Each box search starts just past the crossing line, at row 11 here and at column 11 next, so
  // that it sees one line alone.
  EXPECT_EQ(testsupport::InkBox(9, 0, 11, 639, 479), (testsupport::Box{10, 11, 10, 479}));
  EXPECT_EQ(testsupport::InkBox(9, 11, 0, 639, 479), (testsupport::Box{11, 10, 639, 10}));
}

// A span that runs off the right edge ends at its row's last pixel: on the
// last row too, where one more would lie past the canvas.
TEST_F(GraphicsTest, ASpanOffTheRightEdgeEndsAtTheRowsLastPixel) {
  // From 600 to the last column, 639, is 40 pixels, whichever end is given first. The end at 1 <<
  // 30 also makes sure that a huge coordinate is cut to a single pixel.
  const struct {
    int x1, x2, pixels;
  } spans[] = {{600, 5000, 40}, {-10, 700, 640}, {639, 1 << 30, 1}, {5000, 600, 40}};
  gfx::SetColour(6);
  for (const int y : {0, 240, 478, 479})
    for (const auto& s : spans) {
      gfx::ClearScreen();
      gfx::DrawLine(s.x1, y, s.x2, y);
      // Rows follow one another in memory, so on rows 0, 240 and 478 a pixel too many would land
      // in column 0 of the next row. Both the count and the box would show it.
      EXPECT_EQ(Count(6), s.pixels) << s.x1 << ".." << s.x2 << " on row " << y;
      EXPECT_EQ(testsupport::InkBox(6), (testsupport::Box{std::max(0, std::min(s.x1, s.x2)), y, 639, y}))
          << s.x1 << ".." << s.x2 << " on row " << y;
    }
}

TEST_F(GraphicsTest, RectangleAndCircleOutlinesAreOnePixelWide) {
  gfx::SetColour(4);
  gfx::DrawRect(10, 20, 30, 40);
  // The corners are included, so the sides are 21 pixels long. Four sides less the four shared
  // corners make 80.
  EXPECT_EQ(Count(4), 4 * 20);
  EXPECT_EQ(gfx::PixelAt(11, 21), 0);
  gfx::ClearScreen();
  gfx::DrawCircle(100, 100, 10);
  // The four points on the axes must be inked, and their neighbours one pixel further out and one
  // further in must be blank.
  for (auto [x, y] : {std::pair{110, 100}, {90, 100}, {100, 110}, {100, 90}})
    EXPECT_EQ(gfx::PixelAt(x, y), 4) << x << "," << y;
  for (auto [x, y] : {std::pair{111, 100}, {109, 100}, {100, 111}, {100, 109}, {100, 100}})
    EXPECT_EQ(gfx::PixelAt(x, y), 0) << x << "," << y;
  EXPECT_EQ(InkBox(4).x1, 90);
  EXPECT_EQ(InkBox(4).y2, 110);  // the vertical radius equals the horizontal one
}

TEST_F(GraphicsTest, RingsOfEveryRadiusMakeADiscWithoutHoles) {
  gfx::SetColour(2);
  for (int r = 1; r <= 19; ++r) gfx::DrawCircle(50, 50, r);
  for (int y = 31; y <= 69; ++y)
    for (int x = 31; x <= 69; ++x) {
      // Works with squared distances to stay in whole numbers. The pixel (51, 51) has d2 = 2, so
      // it lies between radius 1 and radius 2, and one of those rings has to take it. The check
      // stops at 18 although rings go to 19, which leaves the ragged outer edge out of it.
      const int d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
      if (d2 > 0 && d2 <= 18 * 18) {
        EXPECT_EQ(gfx::PixelAt(x, y), 2) << x << "," << y;
      }
    }
  EXPECT_EQ(gfx::PixelAt(50, 50), 0);  // radius 0 was never drawn
}

TEST_F(GraphicsTest, FilledEllipseIsFilledInTheFillColourAndOutlinedInTheDrawingColour) {
  gfx::SetColour(2);
  // The radii reach 11 pixels sideways and 4 up and down from the centre, so the outline spans 89
  // to 111 and 96 to 104.
  gfx::DrawSolidEllipse(100, 100, 11, 4);
  EXPECT_EQ(gfx::PixelAt(100, 100), 15);  // default fill: solid 15
  EXPECT_EQ(gfx::PixelAt(111, 100), 2);
  EXPECT_EQ(gfx::PixelAt(89, 100), 2);
  EXPECT_EQ(gfx::PixelAt(100, 104), 2);
  EXPECT_EQ(gfx::PixelAt(100, 96), 2);
  EXPECT_EQ(gfx::PixelAt(112, 100), 0);
  EXPECT_EQ(gfx::PixelAt(100, 105), 0);
  const auto box = InkBox();
  EXPECT_EQ(box.x1, 89);
  EXPECT_EQ(box.x2, 111);
  EXPECT_EQ(box.y1, 96);
  EXPECT_EQ(box.y2, 104);
}

TEST_F(GraphicsTest, CaptureAndPasteRoundTripAndPasteClips) {
  gfx::SetColour(5);
  gfx::DrawLine(2, 2, 21, 21);
  gfx::SetColour(12);
  gfx::DrawLine(21, 2, 2, 21);
  // Both corners belong to the image, so 2 to 21 is 20 pixels each way. The buffer must be sized
  // by this call before the capture writes into it.
  const unsigned bytes = gfx::ImageBytes(2, 2, 21, 21);
  std::vector<std::uint8_t> store(bytes);
  gfx::CaptureImage(2, 2, 21, 21, store.data());
  EXPECT_EQ(gfx::ImageWidth(store.data()), 20);
  EXPECT_EQ(gfx::ImageHeight(store.data()), 20);
  gfx::PasteImage(300, 200, store.data());
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(gfx::PixelAt(300 + x, 200 + y), gfx::PixelAt(2 + x, 2 + y)) << x << "," << y;
  // Pasting over every edge writes only the part on the canvas.
  for (auto [x, y] : {std::pair{-10, -10}, {630, 470}, {-19, 470}, {639, -19}})
    gfx::PasteImage(x, y, store.data());
  // Pasted at (-10, -10), the image shows its pixel (10, 10) at the canvas corner, and that was
  // captured from (12, 12). In the same way (639, 479) shows image pixel (9, 9), from (11, 11).
  // None of the pastes covers these two source pixels.
  EXPECT_EQ(gfx::PixelAt(0, 0), gfx::PixelAt(12, 12));
  EXPECT_EQ(gfx::PixelAt(639, 479), gfx::PixelAt(11, 11));
}

TEST_F(GraphicsTest, EveryEntryRestoresTheDefaultsAndClears) {
  gfx::SetColour(3);
  // Colour, font, direction and size are all moved off their defaults first, so that the checks
  // below prove a reset.
  gfx::UseFont(2, 1, 4);
  gfx::DrawLine(0, 0, 639, 479);
  gfx::EnterGraphics();
  EXPECT_EQ(gfx::EntryResult(), 0);
  EXPECT_EQ(gfx::CurrentColour(), 15);
  EXPECT_EQ(gfx::CurrentFontStyle().font, 0);
  EXPECT_EQ(gfx::CurrentFontStyle().direction, 0);
  EXPECT_EQ(gfx::CurrentFontStyle().size, 1);
  EXPECT_EQ(Count(0), gfx::kWidth * gfx::kHeight);
  gfx::SetColour(9);
  gfx::DrawLine(5, 5, 5, 5);
  gfx::ClearScreen();  // clearing keeps the settings
  EXPECT_EQ(gfx::PixelAt(5, 5), 0);
  EXPECT_EQ(gfx::CurrentColour(), 9);
}

TEST_F(GraphicsTest, AFailedEntryLeavesGraphicsModeOff) {
  // Makes one entry fail with -5. The fixture had already turned graphics on, so this also shows
  // that a failed entry ends the mode that was running, and that the entry after it works again.
  script::FailGraphicsEntries(1, -5);
  gfx::EnterGraphics();
  EXPECT_EQ(gfx::EntryResult(), -5);
  EXPECT_FALSE(gfx::GraphicsOn());
  gfx::LeaveGraphics();  // leaving while off does nothing
  gfx::EnterGraphics();
  EXPECT_EQ(gfx::EntryResult(), 0);
  EXPECT_TRUE(gfx::GraphicsOn());
}

TEST_F(GraphicsTest, DrawingWhileOffWritesTheConsoleLineAndEndsWithCode1) {
  const std::pair<const char*, void (*)()> drawing[] = {
      {"clear", [] { gfx::ClearScreen(); }},
      {"colour", [] { gfx::SetColour(1); }},
      {"text style", [] { gfx::UseFont(2, 0, 4); }},
      {"text", [] { gfx::DrawText(0, 0, "x"); }},
      {"line", [] { gfx::DrawLine(0, 0, 1, 1); }},
      {"rectangle", [] { gfx::DrawRect(0, 0, 1, 1); }},
      {"circle", [] { gfx::DrawCircle(5, 5, 2); }},
      {"ellipse", [] { gfx::DrawSolidEllipse(5, 5, 2, 3); }},
      {"image size", [] { gfx::ImageBytes(0, 0, 1, 1); }},
      {"capture", [] { std::uint8_t b[64]; gfx::CaptureImage(0, 0, 1, 1, b); }},
      {"paste", [] { std::uint8_t b[8] = {1, 0, 1, 0, 7}; gfx::PasteImage(0, 0, b); }},
  };
  for (const auto& [name, draw] : drawing) {
    // Both resets are needed for each case: the fixture left graphics on, and the console text is
    // compared whole, so a line from the previous case would break the match.
    script::Reset();
    gfx::ResetGraphics();
    EXPECT_EQ(RunEnding(draw), 1) << name;
    EXPECT_EQ(script::ConsoleText(), "BGI Error: Graphics not initialized (use InitGraph)\r\n") << name;
  }
  // Entering, leaving, the result code and the error texts are not drawing.
  script::Reset();
  gfx::ResetGraphics();
  // An ending of 0 here means that the calls returned without stopping the program.
  EXPECT_EQ(RunEnding([] { gfx::LeaveGraphics(); gfx::EntryResult(); gfx::GraphicsErrorText(-3); }), 0);
  EXPECT_EQ(script::ConsoleText(), "");
}

TEST(GraphicsErrorTextTest, EveryCodeHasItsText) {
  // Uses no fixture, because looking up a text needs no graphics mode.
  for (const testsupport::ErrorTextCase& c : testsupport::kErrorTexts)
    EXPECT_TRUE(testsupport::IsErrorText(c, gfx::GraphicsErrorText(c.code))) << c.code;
}

TEST_F(GraphicsTest, PresentsOnlyWhatChanged) {
  std::vector<bool> shown;
  // Notes one entry per present that reaches the device: true for a canvas, false for the null
  // pointer that stands for the text screen.
  script::OnPresent([&](const std::uint8_t* pixels, std::uint64_t) { shown.push_back(pixels != nullptr); });
  gfx::PresentFrame();
  gfx::PresentFrame();  // nothing changed
  gfx::SetColour(3);
  gfx::DrawLine(1, 1, 2, 2);
  gfx::PresentFrame();
  gfx::LeaveGraphics();
  gfx::PresentFrame();  // the text screen
  // Four presents give three entries. The first shows the canvas cleared on entry, the second is
  // dropped, the third shows the line and the last the text screen.
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
}

// The device is told which part changed: exactly the ink of each drawing
// on a black canvas (clipped to it), the two together when two things were
// drawn, and the whole canvas after a clearing or a new entry.
TEST_F(GraphicsTest, PresentsTellTheAreaThatChanged) {
  // Static, so that the lambda below can use it without capturing it. Bytes 0 and 2 hold the width
  // and height, and the pixels start at byte 4.
  static std::uint8_t tile[4 + 20 * 20];
  tile[0] = 20, tile[2] = 20;
  std::memset(tile + 4, 12, 20 * 20);
  const struct {
    const char* what;
    std::function<void()> draw;
  } cases[] = {
      {"a slanted line", [] { gfx::DrawLine(10, 20, 30, 25); }},
      {"a line across the edge", [] { gfx::DrawLine(-50, 5, 700, 9); }},
      {"a circle", [] { gfx::DrawCircle(100, 100, 5); }},
      {"a filled ellipse at the bottom", [] { gfx::DrawSolidEllipse(320, 478, 30, 10); }},
      {"text", [] { gfx::DrawText(8, 300, "Mozaikon"); }},
      {"an image half off the corner", [] { gfx::PasteImage(630, 470, tile); }},
      {"two points far apart", [] {
         gfx::DrawLine(5, 6, 5, 6);
         gfx::DrawLine(600, 400, 600, 400);
       }},
  };
  for (const auto& c : cases) {
    gfx::ClearScreen();
    // Uses up the change made by the clearing. Otherwise the next present would report the whole
    // canvas instead of the drawing's own area.
    gfx::PresentFrame();
    gfx::SetColour(14);
    c.draw();
    const std::uint64_t before = script::PresentCount();
    gfx::PresentFrame();
    ASSERT_EQ(script::PresentCount(), before + 1) << c.what;
    const testsupport::Box ink = InkBox();
    const device::Area a = script::LastPresentArea();
    EXPECT_EQ(a.left, ink.x1) << c.what;
    EXPECT_EQ(a.top, ink.y1) << c.what;
    // The area's right and bottom lie one past the last changed pixel, while the ink box includes
    // its last pixel. The two far points give 5, 6, 601, 401, and the image over the corner ends
    // at 640, 480.
    EXPECT_EQ(a.right, ink.x2 + 1) << c.what;
    EXPECT_EQ(a.bottom, ink.y2 + 1) << c.what;
  }
  // The line is presented before the clearing or entry, so the area seen afterwards comes from
  // that call alone. It must be the full canvas, even though just a few pixels near the corner had
  // ink to lose.
  for (const auto& whole : {std::function<void()>(gfx::ClearScreen), std::function<void()>(gfx::EnterGraphics)}) {
    gfx::DrawLine(1, 1, 2, 2);
    gfx::PresentFrame();
    whole();
    gfx::PresentFrame();
    const device::Area a = script::LastPresentArea();
    EXPECT_TRUE(a.left == 0 && a.top == 0 && a.right == gfx::kWidth && a.bottom == gfx::kHeight);
  }
}

}  // namespace
