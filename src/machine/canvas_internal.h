// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Shared by the canvas and the text renderer: raw pixel access that the
// public drawing calls have already checked graphics mode for.
// Coordinates are 64-bit so that a point far off the canvas, plus an
// offset, never overflows on its way to being clipped.
#pragma once
#include <cstdint>

namespace machine {

// Sets one pixel in the drawing colour; off-canvas points are dropped.
void Plot(std::int64_t x, std::int64_t y);
// Sets one pixel in `colour` (0..15); off-canvas points are dropped.
void PlotColour(std::int64_t x, std::int64_t y, std::uint8_t colour);
// A line in the drawing colour, both end points included, clipped to the
// canvas before it is walked.
void PlotLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
// Ends the program when graphics mode is off (every drawing call runs it).
void RequireGraphics();

}  // namespace machine
