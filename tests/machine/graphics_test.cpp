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

using support::InkBox;
using support::RunEnding;

namespace {

// Fixture for the canvas cases. Each one starts in graphics mode, so a test can draw at once, and
// a test that needs the mode off has to leave it or reset it first.
class GraphicsTest : public support::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    machine::EnterGraphics();
    // A fatal failure here makes googletest skip the test body, so no case goes on to draw with
    // graphics mode off.
    ASSERT_EQ(machine::EntryResult(), 0);
  }
  // Counts over the whole canvas, one byte per pixel. A total that matches therefore also shows
  // that no stray pixel was drawn elsewhere in that colour.
  static int Count(int colour) {
    int n = 0;
    for (int i = 0; i < machine::kWidth * machine::kHeight; ++i) n += machine::Pixels()[i] == colour;
    return n;
  }
};

TEST_F(GraphicsTest, LinesIncludeBothEndPoints) {
  // The expected count is the longer of the two distances plus one, because both ends are drawn.
  // From (100, 100) to (130, 110) the distances are 30 and 10, which gives 31 pixels.
  struct Case { int x1, y1, x2, y2, pixels; };
  const Case cases[] = {
      {10, 10, 20, 10, 11},  // horizontal
      {20, 10, 10, 10, 11},  // reversed
      {5, 5, 5, 25, 21},     // vertical
      {0, 0, 9, 9, 10},      // diagonal
      {30, 30, 30, 30, 1},   // a point
      {100, 100, 130, 110, 31},
  };
  for (const Case& c : cases) {
    machine::ClearScreen();
    machine::SetColour(14);
    machine::DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(machine::PixelAt(c.x1, c.y1), 14);
    EXPECT_EQ(machine::PixelAt(c.x2, c.y2), 14);
    EXPECT_EQ(Count(14), c.pixels) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST_F(GraphicsTest, OnlyTheLowFourBitsOfAColourCount) {
  // 19 is 16 + 3 and draws as 3, and 40 is 32 + 8 and draws as 8. 16 has no low bits set and draws
  // as 0.
  const std::pair<int, int> cases[] = {{16, 0}, {17, 1}, {19, 3}, {40, 8}, {15, 15}, {31, 15}};
  for (auto [given, drawn] : cases) {
    // The point is painted 7 first, a colour that no case expects. Without it, colour 16 drawing a
    // 0 would look the same as drawing nothing on a black canvas.
    machine::SetColour(7);
    machine::DrawLine(0, 0, 0, 0);
    machine::SetColour(given);
    machine::DrawLine(0, 0, 0, 0);
    EXPECT_EQ(machine::PixelAt(0, 0), drawn) << given;
  }
}

// A shape over an edge or a corner gives exactly the part that lies on the
// canvas of the same shape drawn whole, moved by (sx, sy): nothing more,
// nothing less.
TEST_F(GraphicsTest, DrawingOffTheCanvasIsClippedAtAllFourEdges) {
  const struct {
    const char* what;
    // For example, the first rectangle's corner (-5, -5) moves by (100, 100) to (95, 95), so all
    // four sides are visible. A new case needs a move that brings in the entire shape, or the
    // reference picture is itself clipped.
    int sx, sy;  // a move that puts the whole shape on the canvas
    std::function<void(int, int)> draw;  // the shape moved by (dx, dy)
  } cases[] = {
      {"rectangle over the top-left corner", 100, 100, [](int dx, int dy) { machine::DrawRect(-5 + dx, -5 + dy, 40 + dx, 30 + dy); }},
      {"rectangle over the bottom-right corner", -100, -100,
       [](int dx, int dy) { machine::DrawRect(600 + dx, 470 + dy, 650 + dx, 490 + dy); }},
      {"circle on the top-left corner", 100, 100, [](int dx, int dy) { machine::DrawCircle(dx, dy, 30); }},
      {"circle on the top-right corner", -100, 100, [](int dx, int dy) { machine::DrawCircle(639 + dx, dy, 25); }},
      {"circle on the bottom-left corner", 100, -100, [](int dx, int dy) { machine::DrawCircle(dx, 479 + dy, 25); }},
      {"circle on the bottom-right corner", -100, -100, [](int dx, int dy) { machine::DrawCircle(639 + dx, 479 + dy, 30); }},
      {"ellipse over the top edge", 0, 100, [](int dx, int dy) { machine::DrawSolidEllipse(320 + dx, -3 + dy, 40, 10); }},
      {"ellipse over the left edge", 100, 0, [](int dx, int dy) { machine::DrawSolidEllipse(-3 + dx, 240 + dy, 10, 40); }},
      {"ellipse over the right edge", -100, 0, [](int dx, int dy) { machine::DrawSolidEllipse(642 + dx, 240 + dy, 10, 40); }},
      {"ellipse over the bottom edge", 0, -100, [](int dx, int dy) { machine::DrawSolidEllipse(320 + dx, 482 + dy, 40, 10); }},
      {"steep line through the bottom edge", 0, -100, [](int dx, int dy) { machine::DrawLine(300 + dx, 440 + dy, 310 + dx, 530 + dy); }},
      {"flat line through the left edge", 100, 0, [](int dx, int dy) { machine::DrawLine(-50 + dx, 10 + dy, 60 + dx, 30 + dy); }},
  };
  machine::SetColour(9);
  for (const auto& c : cases) {
    machine::ClearScreen();
    c.draw(c.sx, c.sy);
    // A copy of the reference picture, taken because the canvas is cleared and drawn on again
    // before the two are compared.
    const std::vector<std::uint8_t> whole(machine::Pixels(), machine::Pixels() + machine::kWidth * machine::kHeight);
    machine::ClearScreen();
    c.draw(0, 0);
    int mismatches = 0;
    for (int y = 0; y < machine::kHeight; ++y)
      for (int x = 0; x < machine::kWidth; ++x) {
        // Canvas pixel (x, y) corresponds to (x + sx, y + sy) in the reference picture. With sx =
        // -100, x = 50 maps to -50, which is off that picture. The whole shape lies on it, so such
        // a pixel must be blank.
        const int wx = x + c.sx, wy = y + c.sy;
        const bool on = wx >= 0 && wy >= 0 && wx < machine::kWidth && wy < machine::kHeight;
        mismatches += machine::PixelAt(x, y) != (on ? whole[wy * machine::kWidth + wx] : 0);
      }
    EXPECT_EQ(mismatches, 0) << c.what;
    // Guards the table itself: a shape entirely on the canvas or entirely off it would match its
    // reference without testing any clipping.
    const int drawn = Count(9), all = static_cast<int>(std::count(whole.begin(), whole.end(), 9));
    EXPECT_TRUE(drawn > 0 && drawn < all) << c.what << ": " << drawn << " of " << all;  // it does cross an edge
  }
  // Lines across the whole canvas: a row and a column, and nothing else.
  machine::ClearScreen();
  machine::DrawLine(-50, 10, 700, 10);
  machine::DrawLine(10, -50, 10, 900);
  machine::DrawRect(-5, -5, 644, 484);  // its sides all off the canvas
  // Row 10 gives 640 pixels and column 10 gives 480, and the pixel they share at (10, 10) is
  // counted once, for 1119. The rectangle must add nothing.
  EXPECT_EQ(Count(9), 640 + 480 - 1);
  // Starting the search at row 11 leaves out the horizontal line, so only the column remains, from
  // y 11 to the bottom. The next check starts at column 11 in the same way to see the row alone.
  EXPECT_EQ(support::InkBox(9, 0, 11, 639, 479), (support::Box{10, 11, 10, 479}));
  EXPECT_EQ(support::InkBox(9, 11, 0, 639, 479), (support::Box{11, 10, 639, 10}));
}

// A span that runs off the right edge ends at its row's last pixel: on the
// last row too, where one more would lie past the canvas.
TEST_F(GraphicsTest, ASpanOffTheRightEdgeEndsAtTheRowsLastPixel) {
  // The pixel counts are what remains between columns 0 and 639. 600 to 5000 keeps 600..639, which
  // is 40, and the same span given in reverse must keep the same 40.
  const struct {
    int x1, x2, pixels;
  } spans[] = {{600, 5000, 40}, {-10, 700, 640}, {639, 1 << 30, 1}, {5000, 600, 40}};
  machine::SetColour(6);
  // On row 478 a span that ran on would show up at the start of row 479. On row 479 it would run
  // past the end of the pixel array.
  for (const int y : {0, 240, 478, 479})
    for (const auto& s : spans) {
      machine::ClearScreen();
      machine::DrawLine(s.x1, y, s.x2, y);
      EXPECT_EQ(Count(6), s.pixels) << s.x1 << ".." << s.x2 << " on row " << y;
      // The left end is the smaller x, but not below 0: -10..700 starts at 0, and 5000..600 starts
      // at 600.
      EXPECT_EQ(support::InkBox(6), (support::Box{std::max(0, std::min(s.x1, s.x2)), y, 639, y}))
          << s.x1 << ".." << s.x2 << " on row " << y;
    }
}

TEST_F(GraphicsTest, RectangleAndCircleOutlinesAreOnePixelWide) {
  machine::SetColour(4);
  machine::DrawRect(10, 20, 30, 40);
  // The corners are 20 apart both ways, so each side is 21 pixels long. Counting each corner once
  // leaves 4 * 20 = 80.
  EXPECT_EQ(Count(4), 4 * 20);
  EXPECT_EQ(machine::PixelAt(11, 21), 0);
  machine::ClearScreen();
  machine::DrawCircle(100, 100, 10);
  for (auto [x, y] : {std::pair{110, 100}, {90, 100}, {100, 110}, {100, 90}})
    EXPECT_EQ(machine::PixelAt(x, y), 4) << x << "," << y;
  // The pixels next to the outline, at 11 and at 9 from the centre, must be blank, as must the
  // centre itself.
  for (auto [x, y] : {std::pair{111, 100}, {109, 100}, {100, 111}, {100, 109}, {100, 100}})
    EXPECT_EQ(machine::PixelAt(x, y), 0) << x << "," << y;
  EXPECT_EQ(InkBox(4).x1, 90);
  EXPECT_EQ(InkBox(4).y2, 110);  // the vertical radius equals the horizontal one
}

TEST_F(GraphicsTest, RingsOfEveryRadiusMakeADiscWithoutHoles) {
  machine::SetColour(2);
  // Every radius is drawn because neighbouring rings have to meet: a pixel that two successive
  // radii both miss would stay black inside the disc.
  for (int r = 1; r <= 19; ++r) machine::DrawCircle(50, 50, r);
  for (int y = 31; y <= 69; ++y)
    for (int x = 31; x <= 69; ++x) {
      const int d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
      // The check stops at radius 18, one less than the outermost ring, so the uneven rim of the
      // disc is not judged. The centre is excluded by d2 > 0.
      if (d2 > 0 && d2 <= 18 * 18) {
        EXPECT_EQ(machine::PixelAt(x, y), 2) << x << "," << y;
      }
    }
  EXPECT_EQ(machine::PixelAt(50, 50), 0);  // radius 0 was never drawn
}

TEST_F(GraphicsTest, FilledEllipseIsFilledInTheFillColourAndOutlinedInTheDrawingColour) {
  machine::SetColour(2);
  // The radii are 11 across and 4 down, so the outline reaches x 89..111 and y 96..104, with
  // nothing one pixel further out.
  machine::DrawSolidEllipse(100, 100, 11, 4);
  EXPECT_EQ(machine::PixelAt(100, 100), 15);  // default fill: solid 15
  EXPECT_EQ(machine::PixelAt(111, 100), 2);
  EXPECT_EQ(machine::PixelAt(89, 100), 2);
  EXPECT_EQ(machine::PixelAt(100, 104), 2);
  EXPECT_EQ(machine::PixelAt(100, 96), 2);
  EXPECT_EQ(machine::PixelAt(112, 100), 0);
  EXPECT_EQ(machine::PixelAt(100, 105), 0);
  const auto box = InkBox();
  EXPECT_EQ(box.x1, 89);
  EXPECT_EQ(box.x2, 111);
  EXPECT_EQ(box.y1, 96);
  EXPECT_EQ(box.y2, 104);
}

TEST_F(GraphicsTest, CaptureAndPasteRoundTripAndPasteClips) {
  // The two diagonals have different colours, so an image pasted back mirrored or upside down
  // would not match its source.
  machine::SetColour(5);
  machine::DrawLine(2, 2, 21, 21);
  machine::SetColour(12);
  machine::DrawLine(21, 2, 2, 21);
  // Both corners belong to the image, so 2..21 is 20 pixels each way. The buffer takes its size
  // from ImageBytes, which covers the header as well as the pixels.
  const unsigned bytes = machine::ImageBytes(2, 2, 21, 21);
  std::vector<std::uint8_t> store(bytes);
  machine::CaptureImage(2, 2, 21, 21, store.data());
  EXPECT_EQ(machine::ImageWidth(store.data()), 20);
  EXPECT_EQ(machine::ImageHeight(store.data()), 20);
  machine::PasteImage(300, 200, store.data());
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(machine::PixelAt(300 + x, 200 + y), machine::PixelAt(2 + x, 2 + y)) << x << "," << y;
  // Pasting over every edge writes only the part on the canvas.
  for (auto [x, y] : {std::pair{-10, -10}, {630, 470}, {-19, 470}, {639, -19}})
    machine::PasteImage(x, y, store.data());
  // Pasted at (-10, -10), the image shows its pixel (10, 10) at the canvas corner, which was
  // captured from (12, 12). Pasted at (630, 470), its pixel (9, 9) lands on (639, 479) and came
  // from (11, 11). Both source points lie outside the area 0..9 that the first paste overwrites.
  EXPECT_EQ(machine::PixelAt(0, 0), machine::PixelAt(12, 12));
  EXPECT_EQ(machine::PixelAt(639, 479), machine::PixelAt(11, 11));
}

TEST_F(GraphicsTest, EveryEntryRestoresTheDefaultsAndClears) {
  // Colour, font, direction and size are all moved off their defaults first, so the second entry,
  // made without leaving graphics mode, has something to restore.
  machine::SetColour(3);
  machine::UseFont(2, 1, 4);
  machine::DrawLine(0, 0, 639, 479);
  machine::EnterGraphics();
  EXPECT_EQ(machine::EntryResult(), 0);
  EXPECT_EQ(machine::CurrentColour(), 15);
  EXPECT_EQ(machine::CurrentFontStyle().font, 0);
  EXPECT_EQ(machine::CurrentFontStyle().direction, 0);
  EXPECT_EQ(machine::CurrentFontStyle().size, 1);
  EXPECT_EQ(Count(0), machine::kWidth * machine::kHeight);
  machine::SetColour(9);
  machine::DrawLine(5, 5, 5, 5);
  machine::ClearScreen();  // clearing keeps the settings
  EXPECT_EQ(machine::PixelAt(5, 5), 0);
  EXPECT_EQ(machine::CurrentColour(), 9);
}

TEST_F(GraphicsTest, AFailedEntryLeavesGraphicsModeOff) {
  // Scripts one failure with result -5. The fixture has already entered by now, so the failure
  // hits the next entry, and the one after that succeeds.
  devices::script::FailGraphicsEntries(1, -5);
  machine::EnterGraphics();
  EXPECT_EQ(machine::EntryResult(), -5);
  EXPECT_FALSE(machine::GraphicsOn());
  machine::LeaveGraphics();  // leaving while off does nothing
  machine::EnterGraphics();
  EXPECT_EQ(machine::EntryResult(), 0);
  EXPECT_TRUE(machine::GraphicsOn());
}

TEST_F(GraphicsTest, DrawingWhileOffWritesTheConsoleLineAndEndsWithCode1) {
  const std::pair<const char*, void (*)()> drawing[] = {
      {"clear", [] { machine::ClearScreen(); }},
      {"colour", [] { machine::SetColour(1); }},
      {"text style", [] { machine::UseFont(2, 0, 4); }},
      {"text", [] { machine::DrawText(0, 0, "x"); }},
      {"line", [] { machine::DrawLine(0, 0, 1, 1); }},
      {"rectangle", [] { machine::DrawRect(0, 0, 1, 1); }},
      {"circle", [] { machine::DrawCircle(5, 5, 2); }},
      {"ellipse", [] { machine::DrawSolidEllipse(5, 5, 2, 3); }},
      {"image size", [] { machine::ImageBytes(0, 0, 1, 1); }},
      {"capture", [] { std::uint8_t b[64]; machine::CaptureImage(0, 0, 1, 1, b); }},
      {"paste", [] { std::uint8_t b[8] = {1, 0, 1, 0, 7}; machine::PasteImage(0, 0, b); }},
  };
  for (const auto& [name, draw] : drawing) {
    // Both resets are needed for each call: the console must hold only this call's line, and
    // graphics mode, which the fixture turned on, must be off again.
    devices::script::Reset();
    machine::ResetGraphics();
    EXPECT_EQ(RunEnding(draw), 1) << name;
    EXPECT_EQ(devices::script::ConsoleText(), "BGI Error: Graphics not initialized (use InitGraph)\r\n") << name;
  }
  // Entering, leaving, the result code and the error texts are not drawing.
  devices::script::Reset();
  machine::ResetGraphics();
  EXPECT_EQ(RunEnding([] { machine::LeaveGraphics(); machine::EntryResult(); machine::GraphicsErrorText(-3); }), 0);
  EXPECT_EQ(devices::script::ConsoleText(), "");
}

// A plain TEST, because looking up an error text needs no canvas and no graphics mode.
TEST(GraphicsErrorTextTest, EveryCodeHasItsText) {
  for (const support::ErrorTextCase& c : support::kErrorTexts)
    EXPECT_TRUE(support::IsErrorText(c, machine::GraphicsErrorText(c.code))) << c.code;
}

TEST_F(GraphicsTest, PresentsOnlyWhatChanged) {
  // Holds one entry per picture that reaches the device: true for a canvas, false for the text
  // screen, which arrives as a null pointer. Four PresentFrame calls must leave three entries,
  // since the second has nothing new to show.
  std::vector<bool> shown;
  devices::script::OnPresent([&](const std::uint8_t* pixels, std::uint64_t) { shown.push_back(pixels != nullptr); });
  machine::PresentFrame();
  machine::PresentFrame();  // nothing changed
  machine::SetColour(3);
  machine::DrawLine(1, 1, 2, 2);
  machine::PresentFrame();
  machine::LeaveGraphics();
  machine::PresentFrame();  // the text screen
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
}

// The device is told which part changed: exactly the ink of each drawing
// on a black canvas (clipped to it), the two together when two things were
// drawn, and the whole canvas after a clearing or a new entry.
TEST_F(GraphicsTest, PresentsTellTheAreaThatChanged) {
  // An image is a four-byte header, with width and height in two bytes each, low byte first,
  // followed by one byte per pixel. The array is static so that the lambda below can use it
  // without a capture.
  static std::uint8_t tile[4 + 20 * 20];
  tile[0] = 20, tile[2] = 20;
  std::memset(tile + 4, 12, 20 * 20);
  const struct {
    const char* what;
    std::function<void()> draw;
  } cases[] = {
      {"a slanted line", [] { machine::DrawLine(10, 20, 30, 25); }},
      {"a line across the edge", [] { machine::DrawLine(-50, 5, 700, 9); }},
      {"a circle", [] { machine::DrawCircle(100, 100, 5); }},
      {"a filled ellipse at the bottom", [] { machine::DrawSolidEllipse(320, 478, 30, 10); }},
      {"text", [] { machine::DrawText(8, 300, "Mozaikon"); }},
      {"an image half off the corner", [] { machine::PasteImage(630, 470, tile); }},
      {"two points far apart", [] {
         machine::DrawLine(5, 6, 5, 6);
         machine::DrawLine(600, 400, 600, 400);
       }},
  };
  for (const auto& c : cases) {
    machine::ClearScreen();
    // Presents the clearing by itself, so that the next present reports only what the case draws.
    machine::PresentFrame();
    machine::SetColour(14);
    c.draw();
    const std::uint64_t before = devices::script::PresentCount();
    machine::PresentFrame();
    ASSERT_EQ(devices::script::PresentCount(), before + 1) << c.what;
    const support::Box ink = InkBox();
    const devices::Area a = devices::script::LastPresentArea();
    EXPECT_EQ(a.left, ink.x1) << c.what;
    EXPECT_EQ(a.top, ink.y1) << c.what;
    // Areas exclude their right and bottom edges, while an ink box includes its last pixel, hence
    // the + 1. The two points at (5, 6) and (600, 400) must give 5, 6, 601, 401.
    EXPECT_EQ(a.right, ink.x2 + 1) << c.what;
    EXPECT_EQ(a.bottom, ink.y2 + 1) << c.what;
  }
  for (const auto& whole : {std::function<void()>(machine::ClearScreen), std::function<void()>(machine::EnterGraphics)}) {
    machine::DrawLine(1, 1, 2, 2);
    // Shows the small line first, so that the full area seen next can only come from the clearing
    // or the new entry.
    machine::PresentFrame();
    whole();
    machine::PresentFrame();
    const devices::Area a = devices::script::LastPresentArea();
    EXPECT_TRUE(a.left == 0 && a.top == 0 && a.right == machine::kWidth && a.bottom == machine::kHeight);
  }
  // The text screen replaces the whole picture, and so does the way back.
  for (const auto& toggle : {std::function<void()>(machine::LeaveGraphics), std::function<void()>(machine::EnterGraphics)}) {
    toggle();
    machine::PresentFrame();
    const devices::Area a = devices::script::LastPresentArea();
    EXPECT_TRUE(a.left == 0 && a.top == 0 && a.right == machine::kWidth && a.bottom == machine::kHeight);
  }
}

}  // namespace
