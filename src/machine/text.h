// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Drawing text: font 0 (the built-in 8 x 8 bitmap font) and the stroke
// fonts 1..10 read from their font files (font_files.h).
#pragma once
#include <string_view>

namespace machine {

// Draws `text` at (x, y) (top-left of its box) in the drawing colour with
// the given style. Characters a stroke font lacks are skipped; a stroke
// font that cannot be had draws as font 0 at size 1, in `direction`.
void DrawFontText(int x, int y, std::string_view text, int font, int direction, int size);

// The size of the box that Draw gives `text` in this style, in pixels
// (direction 1: the box of the turned text, so width and height swap).
struct TextExtent {
  int width = 0, height = 0;
};
TextExtent MeasureText(std::string_view text, int font, int direction, int size);

}  // namespace machine
