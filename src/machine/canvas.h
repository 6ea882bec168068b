// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The canvas's pixels and the plotting every drawing ends in, shared by the
// drawing calls (graphics.cpp) and the text renderer (text.cpp), which have
// checked graphics mode for it. Coordinates are 64-bit so that a point far
// off the canvas, plus an offset, never overflows on its way to being
// clipped.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "devices/device.h"

namespace machine {

// What changed since the last present, the drawing colour and whether
// graphics mode is on; reset with the rest of the graphics state.
struct Canvas {
  static constexpr int kWidth = devices::kCanvasWidth, kHeight = devices::kCanvasHeight;
  devices::Area changed;  // empty: nothing
  std::uint8_t colour = 15;
  bool graphicsOn = false;
};
extern Canvas canvas;

// The pixels (640 x 480 colour indices), reset with the canvas. Zero at
// the start, and kept apart from the fields above that start otherwise, so
// that they take no room in the program file.
extern std::array<std::uint8_t, Canvas::kWidth * Canvas::kHeight> canvasPixels;

// Pixels x1 .. x2 of row y changed (on the canvas already). Called for
// every pixel drawn: the area is written only when it grows, so that most
// calls only read it.
inline void MarkChanged(std::int64_t x1, std::int64_t x2, std::int64_t y) {
  devices::Area& a = canvas.changed;
  if (x1 < a.left) a.left = static_cast<int>(x1);
  if (x2 >= a.right) a.right = static_cast<int>(x2) + 1;
  if (y < a.top) a.top = static_cast<int>(y);
  if (y >= a.bottom) a.bottom = static_cast<int>(y) + 1;
}

// Pixels x1 .. x2 (either way round) of row y in colour `c`, clipped.
inline void HorizontalSpan(std::int64_t x1, std::int64_t x2, std::int64_t y, std::uint8_t c) {
  if (y < 0 || y >= Canvas::kHeight) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max<std::int64_t>(x1, 0);
  x2 = std::min<std::int64_t>(x2, Canvas::kWidth - 1);
  if (x1 > x2) return;
  std::memset(&canvasPixels[y * Canvas::kWidth + x1], c, static_cast<std::size_t>(x2 - x1 + 1));
  MarkChanged(x1, x2, y);
}

// One pixel in colour `c`, nothing off the canvas.
inline void PlotColour(std::int64_t x, std::int64_t y, std::uint8_t c) {
  if (x < 0 || y < 0 || x >= Canvas::kWidth || y >= Canvas::kHeight) return;
  canvasPixels[y * Canvas::kWidth + x] = c;
  MarkChanged(x, x, y);
}

inline void Plot(std::int64_t x, std::int64_t y) { PlotColour(x, y, canvas.colour); }

// A line in the drawing colour, both end points included.
void PlotLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);

// Ends the program with "BGI Error: Graphics not initialized" when graphics
// mode is off.
void RequireGraphics();

}  // namespace machine
