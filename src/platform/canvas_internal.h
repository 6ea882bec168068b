// Shared by the canvas and the text renderer: raw pixel access that the
// public drawing calls have already checked graphics mode for.
#pragma once
#include <cstdint>

namespace gfx::internal {

// Sets one pixel in the drawing colour; off-canvas points are dropped.
void Plot(int x, int y);
// Sets one pixel in `colour` (0..15); off-canvas points are dropped.
void PlotColour(int x, int y, std::uint8_t colour);
// A line in the drawing colour, both end points included, clipped.
void Line(int x1, int y1, int x2, int y2);
// Ends the program when graphics mode is off (every drawing call runs it).
void RequireGraphics();

}  // namespace gfx::internal
