// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The piece artwork: five 40 x 40 square patterns and the bomb, drawn by
// their recipes down the left edge of the screen, then cut into the 21
// piece images and the all-black blank image.
#include "game/tiles.h"

#include "game/game_state.h"
#include "machine/draw_steps.h"
#include "machine/graphics.h"
#include "machine/runtime.h"

namespace game {

namespace {

using machine::Colour, machine::Columns, machine::Font, machine::Line, machine::RadiusRings, machine::Rect, machine::Rings,
    machine::Rows, machine::SolidEllipse, machine::Text;

// The five square patterns, down the left edge of the screen: shape s
// covers x 2..41 and y 2 + 100(s - 1) .. 41 + 100(s - 1). Each recipe sets
// its colours itself; the fill stays the default, solid colour 15.
const machine::Step kShape1[] = {
    Colour(8), Rows(2, 41, 2, 41),
    RadiusRings(21, 21, 2, 19),  // the four outer rings draw as colours 0 to 3
};

const machine::Step kShape2[] = {
    Colour(1), Rows(102, 141, 2, 41),
    Colour(2), Rings(21, 121, 2, 17),
    Colour(5), Rings(21, 121, 1, 10),
    Colour(14), Rings(21, 121, 1, 4),
};

const machine::Step kShape3[] = {
    Colour(6), Rows(202, 241, 2, 41),
    Colour(2), Rows(210, 233, 10, 32),  // a green block
    // The cross: two ellipses outlined green and filled white.
    Colour(2), SolidEllipse(21, 222, 4, 11),
    Colour(2), SolidEllipse(21, 222, 11, 4),
};

const machine::Step kShape4[] = {
    Colour(8), Rows(302, 341, 2, 41),
    Colour(7), Rows(302, 341, 2, 41, 4),      // ten grey rows, y = 304 .. 340
    Colour(16), Columns(2, 41, 302, 341, 4),  // ten black columns, x = 4 .. 40
    Colour(7), Rings(21, 322, 5, 14),
    // The square's white border, then its diagonals.
    Colour(15), Line(2, 302, 41, 302), Line(2, 302, 2, 341), Line(2, 341, 41, 341), Line(41, 341, 41, 302),
    Colour(7), Line(2, 341, 41, 302), Line(2, 302, 41, 341),
};

const machine::Step kShape5[] = {
    Colour(4), Rows(402, 441, 2, 41),
    Colour(16), Rect(9, 410, 33, 432),
    Colour(16), Rings(21, 421, 1, 8),  // a black disc in the middle
    // Black discs at the rectangle's corners.
    Colour(16), Rings(9, 410, 1, 4), Rings(33, 410, 1, 4), Rings(33, 432, 1, 4), Rings(9, 432, 1, 4),
};

// The bomb, on the black right of the patterns: blue rings with two brown
// ones outside them, and its name across them.
const machine::Step kBombSymbol[] = {
    Colour(1), Rings(508, 436, 1, 7), Colour(6), Rings(508, 436, 8, 9),
    Colour(14), Font(2, 0, 2), Text(501, 432, "BOMB"),
};

// Drawn in this order.
const std::span<const machine::Step> kRecipes[] = {kShape1, kShape2, kShape3, kShape4, kShape5, kBombSymbol};

// Shape 1 painted over, for the blank image.
const machine::Step kPaintOverShape1[] = {Colour(16), Rows(2, 41, 2, 41)};

// A heap buffer of the size the image needs, holding the rectangle's pixels.
void* Capture(int x1, int y1, int x2, int y2) {
  void* store = machine::AllocateBuffer(machine::ImageBytes(x1, y1, x2, y2));
  machine::CaptureImage(x1, y1, x2, y2, store);
  return store;
}

}  // namespace

// Called once by the program flow at start-up, with graphics mode off:
// draws the artwork, captures TileImages[1..21] and BlankImage, and leaves
// graphics mode. Ends the program with exit code 1 when graphics mode
// cannot be entered; a buffer the heap cannot give is run-time error 203.
void BuildTiles() {
  machine::EnterGraphics();
  if (machine::EntryResult() != 0) machine::EndProgram(base::kFailed);

  for (std::span<const machine::Step> recipe : kRecipes) machine::RunSteps(recipe);

  TileImages[kBomb] = Capture(499, 427, 518, 446);
  for (int code = 1; code <= 20; ++code) {
    // Quarter q of shape s: its 20 x 20 corner of the pattern square.
    const int q = QuarterOf(code), s = ShapeOf(code);
    const int x = 2 + 20 * ((q - 1) % 2);
    const int y = 2 + 100 * (s - 1) + 20 * ((q - 1) / 2);
    TileImages[code] = Capture(x, y, x + 19, y + 19);
  }

  machine::RunSteps(kPaintOverShape1);
  BlankImage = Capture(2, 2, 21, 21);

  machine::LeaveGraphics();
}

}  // namespace game
