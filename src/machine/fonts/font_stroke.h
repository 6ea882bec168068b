// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Stroke fonts 1..10: the font file's format and its strict reader. A font
// file is text: one header line, then one glyph a line in the Hershey
// layout, each glyph numbered by its code page 437 character code.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace machine::fonts {

// Header:  MOZCHR 1 STEM TOP BASE XSCALE YSCALE PEN COUNT
//   TOP, BASE: font units (y down) of the text box's top and the baseline;
//   XSCALE, YSCALE: thousandths of a pixel per font unit at size 4;
//   PEN: the strokes' width in tenths of a font unit (0: one pixel);
//   COUNT: the glyph lines that follow, each code at most once.
// Glyph:   CODE (5 wide) PAIRS (3 wide) then PAIRS pairs of letters; each
//   letter is a coordinate + 'R'. The first pair is the glyph's left and
//   right edge; " R" lifts the pen.
struct StrokeGlyph {
  bool present = false;
  int left = 0, right = 0;          // font units; the advance is right - left
  std::uint32_t first = 0, count = 0;  // into StrokeFont::points
};

struct StrokePoint {
  std::int8_t x, y;  // font units; pen up before this point when `up`
  bool up;
};

struct StrokeFont {
  std::string stem;
  int top = 0, base = 0;
  int xScale = 0, yScale = 0;  // thousandths of a pixel per unit at size 4
  int pen = 0;                 // tenths of a font unit
  std::array<StrokeGlyph, 256> glyphs{};
  std::vector<StrokePoint> points;
};

// Reads a whole font file. False, with `out` unspecified, for anything but
// a well-formed file whose header names `stem`; never reads past `data`.
bool ParseStrokeFont(std::string_view data, std::string_view stem, StrokeFont& out);

}  // namespace machine::fonts
