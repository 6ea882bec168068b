// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The canvas and its lines. See canvas.h.
#include "machine/canvas.h"

#include "base/exit_codes.h"
#include "machine/runtime.h"

namespace machine {

Canvas canvas;
std::array<std::uint8_t, Canvas::kWidth * Canvas::kHeight> canvasPixels{};

namespace {
constexpr int kWidth = Canvas::kWidth, kHeight = Canvas::kHeight;
}  // namespace

// Bresenham's line, both end points included. Pixel k along the major axis
// (0 .. major) lies floor((2 minor k + major) / (2 major)) steps along the
// minor one, so the walk can start and stop at the canvas's edges: only the
// at most 640 steps that can land on it are taken, however far off the
// ends lie.
void PlotLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  // A line wholly beside the canvas draws nothing.
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= kWidth && x2 >= kWidth) ||
      (y1 >= kHeight && y2 >= kHeight))
    return;
  if (y1 == y2) return HorizontalSpan(x1, x2, y1, canvas.colour);
  const std::int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2, sx = x1 < x2 ? 1 : -1;
  const std::int64_t dy = y2 > y1 ? y2 - y1 : y1 - y2, sy = y1 < y2 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  // The steps k whose major coordinate lies on the canvas.
  const std::int64_t start = xMajor ? x1 : y1, step = xMajor ? sx : sy;
  const std::int64_t limit = (xMajor ? kWidth : kHeight) - 1;
  std::int64_t k0 = step > 0 ? -start : start - limit, k1 = step > 0 ? limit - start : start;
  k0 = std::max<std::int64_t>(k0, 0);
  k1 = std::min(k1, major);
  using Wide = __int128;  // 2 * minor * k needs up to 66 bits
  for (std::int64_t k = k0; k <= k1; ++k) {
    const auto steps = static_cast<std::int64_t>((Wide{2} * minor * k + major) / (Wide{2} * major));
    const std::int64_t along = start + step * k;
    if (xMajor)
      Plot(along, y1 + sy * steps);
    else
      Plot(x1 + sx * steps, along);
  }
}

void RequireGraphics() {
  if (canvas.graphicsOn) return;
  WriteConsoleLine("BGI Error: Graphics not initialized (use InitGraph)");
  EndProgram(base::kFailed);
}

}  // namespace machine
