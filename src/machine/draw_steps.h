// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Drawing steps: a picture or a screen written as the table of drawing
// operations it is made of, in the order they are drawn, and run by one
// small runner. A step is one call of the graphics services, or one loop of
// them where the artwork and the screens draw a filled area as a line on
// every row and a disc as a ring for every radius.
#pragma once
#include <span>
#include <string_view>

namespace machine {

struct Step {
  enum Kind : unsigned char {
    kColour, kFont, kText, kLine, kRect, kRows, kColumns, kRings, kRadiusRings, kSolidEllipse, kPaste,
  };
  Kind kind;
  int a = 0, b = 0, c = 0, d = 0, e = 0;
  std::string_view text{};
  void* const* image = nullptr;
};

// The drawing colour from now on (only its low four bits count).
constexpr Step Colour(int colour) { return {Step::kColour, colour}; }
// The text style from now on.
constexpr Step Font(int font, int direction, int size) { return {Step::kFont, font, direction, size}; }
// `text` at (x, y), stored with `trailingBlanks` blanks after it; they draw nothing.
constexpr Step Text(int x, int y, std::string_view text, int trailingBlanks = 0) {
  return {Step::kText, x, y, trailingBlanks, 0, 0, text};
}
constexpr Step Line(int x1, int y1, int x2, int y2) { return {Step::kLine, x1, y1, x2, y2}; }
// A rectangle's outline.
constexpr Step Rect(int x1, int y1, int x2, int y2) { return {Step::kRect, x1, y1, x2, y2}; }
// A line from (x1, y) to (x2, y) for each y in y1..y2, top down; with
// `divisibleBy`, only on the rows whose y it divides.
constexpr Step Rows(int y1, int y2, int x1, int x2, int divisibleBy = 1) {
  return {Step::kRows, y1, y2, x1, x2, divisibleBy};
}
// A line from (x, y1) to (x, y2) for each x in x1..x2, left to right; with
// `divisibleBy`, only on the columns whose x it divides.
constexpr Step Columns(int x1, int x2, int y1, int y2, int divisibleBy = 1) {
  return {Step::kColumns, x1, x2, y1, y2, divisibleBy};
}
// A circle outline at (x, y) for each radius r1..r2, smallest first.
constexpr Step Rings(int x, int y, int r1, int r2) { return {Step::kRings, x, y, r1, r2}; }
// The same, each ring in the colour whose number is its radius; the colour
// stays at the last ring's.
constexpr Step RadiusRings(int x, int y, int r1, int r2) { return {Step::kRadiusRings, x, y, r1, r2}; }
// A filled ellipse: the fill inside, the drawing colour on its outline.
constexpr Step SolidEllipse(int x, int y, int rx, int ry) { return {Step::kSolidEllipse, x, y, rx, ry}; }
// The image held in `slot` (read when the step runs), top left at (x, y).
constexpr Step Paste(int x, int y, void* const& slot) { return {Step::kPaste, x, y, 0, 0, 0, {}, &slot}; }

// Draws the steps in order.
void RunSteps(std::span<const Step> steps);

}  // namespace machine
