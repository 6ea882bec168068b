// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The canvas, graphics mode and the drawing primitives. See graphics.h.
#include "machine/graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "machine/canvas.h"
#include "devices/device.h"
#include "machine/runtime.h"
#include "machine/font_files.h"
#include "machine/text.h"

namespace machine {

const std::uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// The rest of the graphics state (the canvas's own is in canvas.h), reset
// as one with it at the program's start.
struct GraphicsState {
  bool shownGraphicsOn = false;  // what the device shows now
  int result = 0;
  std::uint8_t fillColour = 15;
  FontStyle style{0, 0, 1};
};
GraphicsState g;

// Every pixel changed, or none.
constexpr devices::Area kWhole{};
constexpr devices::Area kNothing{kWidth, kHeight, 0, 0};

void SetDefaults() {
  canvas.colour = 15;
  g.fillColour = 15;
  g.style = {0, 0, 1};
}

}  // namespace

namespace {

// Integer square root: the largest s with s * s <= v (v >= 0).
std::int64_t ISqrt(std::int64_t v) {
  auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
  while (s * s > v) --s;
  while ((s + 1) * (s + 1) <= v) ++s;
  return s;
}

// The offsets in [lo, hi] that put `centre` + offset on 0 .. size - 1.
struct Range {
  std::int64_t lo, hi;
};
Range OnCanvas(std::int64_t centre, std::int64_t lo, std::int64_t hi, int size) {
  return {std::max(lo, -centre), std::min(hi, size - 1 - centre)};
}

// The pixels centre - b .. centre - a and centre + a .. centre + b of row y
// (nothing when a > b): the two halves of a symmetric shape's row.
void MirroredSpans(std::int64_t centre, std::int64_t a, std::int64_t b, std::int64_t y, std::uint8_t colour) {
  if (a > b) return;
  HorizontalSpan(centre + a, centre + b, y, colour);
  HorizontalSpan(centre - b, centre - a, y, colour);
}

// A ring of radius r: the pixels whose distance from the centre rounds to r,
// (r - 1/2)^2 <= dx^2 + dy^2 < (r + 1/2)^2. Rings of consecutive radii tile
// the plane, so drawing radius 1..n gives a disc with no holes. Only the
// rows on the canvas are visited.
void Ring(std::int64_t cx, std::int64_t cy, std::int64_t r) {
  if (r == 0) return Plot(cx, cy);
  const std::int64_t lo = r * r - r + 1, hi = r * r + r;
  const Range rows = OnCanvas(cy, -r, r, kHeight);
  for (std::int64_t dy = rows.lo; dy <= rows.hi; ++dy) {
    const std::int64_t d2 = dy * dy;
    const std::int64_t xmax = ISqrt(hi - d2);
    const std::int64_t xmin = lo - d2 <= 0 ? 0 : ISqrt(lo - d2 - 1) + 1;
    MirroredSpans(cx, xmin, xmax, cy + dy, canvas.colour);
  }
}

// The half-width of an ellipse at row offset dy: the largest dx with
// (dx / rx)^2 + (dy / ry)^2 <= 1, rounded to the nearest pixel.
std::int64_t HalfWidth(std::int64_t rx, std::int64_t ry, std::int64_t dy) {
  if (ry == 0) return rx;
  const double t = 1.0 - (double(dy) * double(dy)) / (double(ry) * double(ry));
  return std::llround(double(rx) * std::sqrt(std::max(0.0, t)));
}

// Calls `row(dy, y)` for every row offset dy in 0 .. ry whose row y = cy + dy
// or cy - dy lies on the canvas, once for each such row.
template <typename Row>
void EllipseRows(std::int64_t cy, std::int64_t ry, Row row) {
  const Range below = OnCanvas(cy, 0, ry, kHeight);
  for (std::int64_t dy = below.lo; dy <= below.hi; ++dy) row(dy, cy + dy);
  // cy - dy on the canvas: dy in cy - 479 .. cy; row 0 is done above.
  const std::int64_t from = std::max<std::int64_t>(1, cy - (kHeight - 1)), to = std::min(ry, cy);
  for (std::int64_t dy = from; dy <= to; ++dy) row(dy, cy - dy);
}

// An ellipse outline, one pixel wide: in each row, the span from the
// curve's x in this row to just short of its x in the next row out, so the
// flat top and bottom and the steep sides both stay unbroken.
void EllipseOutline(std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry) {
  EllipseRows(cy, ry, [&](std::int64_t dy, std::int64_t y) {
    const std::int64_t outer = HalfWidth(rx, ry, dy);
    const std::int64_t inner = dy == ry ? 0 : std::min(outer, HalfWidth(rx, ry, dy + 1) + 1);
    MirroredSpans(cx, inner, outer, y, canvas.colour);
  });
}

}  // namespace

void EnterGraphics() {
  g.result = devices::OpenDisplay();
  if (g.result != 0) {
    canvas.graphicsOn = false;
    return;
  }
  canvas.graphicsOn = true;
  canvasPixels.fill(0);
  canvas.changed = kWhole;
  SetDefaults();
}

int EntryResult() { return g.result; }

std::string GraphicsErrorText(int code) {
  switch (code) {
    case 0: return "No error";
    case -1: return "(BGI) graphics not installed";
    case -2: return "Graphics hardware not detected";
    case -3: return "Device driver file not found (EGAVGA.BGI)";
    case -4: return "Invalid device driver file (EGAVGA.BGI)";
    case -5: return "Not enough memory to load driver";
    case -6: return "Out of memory in scan fill";
    case -7: return "Out of memory in flood fill";
    case -8: return "Font file not found (" + LastFontFile() + ")";
    case -9: return "Not enough memory to load font";
    case -10: return "Invalid graphics mode for selected driver";
    case -11: return "Graphics error";
    case -12: return "Graphics I/O error";
    case -13: return "Invalid font file (" + LastFontFile() + ")";
    case -14: return "Invalid font number";
    case -18: return "Invalid version";
    default: return "Graphics error (" + std::to_string(code) + ")";
  }
}

void LeaveGraphics() {
  if (!canvas.graphicsOn) return;
  canvas.graphicsOn = false;
  canvas.changed = kWhole;
}

bool GraphicsOn() { return canvas.graphicsOn; }

void ClearScreen() {
  RequireGraphics();
  canvasPixels.fill(0);
  canvas.changed = kWhole;
}

void SetColour(int c) {
  RequireGraphics();
  canvas.colour = static_cast<std::uint8_t>(c & 15);
}

void UseFont(int font, int direction, int size) {
  RequireGraphics();
  g.style = {font, direction, size};
}

void DrawText(int x, int y, std::string_view s) {
  RequireGraphics();
  DrawFontText(x, y, s.substr(0, kMaxText), g.style.font, g.style.direction, g.style.size);
}

void DrawLine(int x1, int y1, int x2, int y2) {
  RequireGraphics();
  PlotLine(x1, y1, x2, y2);
}

void DrawRect(int x1, int y1, int x2, int y2) {
  RequireGraphics();
  PlotLine(x1, y1, x2, y1);
  PlotLine(x2, y1, x2, y2);
  PlotLine(x2, y2, x1, y2);
  PlotLine(x1, y2, x1, y1);
}

void DrawCircle(int x, int y, int r) {
  RequireGraphics();
  Ring(x, y, std::abs(std::int64_t{r}));
}

void DrawSolidEllipse(int x, int y, int rx, int ry) {
  RequireGraphics();
  const std::int64_t a = std::abs(std::int64_t{rx}), b = std::abs(std::int64_t{ry});
  EllipseRows(y, b, [&](std::int64_t dy, std::int64_t row) {
    const std::int64_t w = HalfWidth(a, b, dy);
    HorizontalSpan(x - w, x + w, row, g.fillColour);
  });
  EllipseOutline(x, y, a, b);
}

// Image storage: width and height as two little-endian 16-bit numbers,
// then one byte a pixel, row by row. A rectangle wider or taller than the
// header can say is refused: it is stored as an empty image (0 x 0).
namespace {
constexpr std::int64_t kMaxImageSide = 0xFFFF;

struct ImageRect {
  std::int64_t x, y, w, h;
};
ImageRect RectOf(int x1, int y1, int x2, int y2) {
  const std::int64_t w = std::abs(std::int64_t{x2} - x1) + 1, h = std::abs(std::int64_t{y2} - y1) + 1;
  if (w > kMaxImageSide || h > kMaxImageSide) return {0, 0, 0, 0};
  return {std::min(x1, x2), std::min(y1, y2), w, h};
}
}  // namespace

unsigned ImageBytes(int x1, int y1, int x2, int y2) {
  RequireGraphics();
  const ImageRect r = RectOf(x1, y1, x2, y2);
  return static_cast<unsigned>(4 + r.w * r.h);
}

void CaptureImage(int x1, int y1, int x2, int y2, void* store) {
  RequireGraphics();
  const ImageRect r = RectOf(x1, y1, x2, y2);
  auto* out = static_cast<std::uint8_t*>(store);
  out[0] = static_cast<std::uint8_t>(r.w & 0xFF);
  out[1] = static_cast<std::uint8_t>(r.w >> 8);
  out[2] = static_cast<std::uint8_t>(r.h & 0xFF);
  out[3] = static_cast<std::uint8_t>(r.h >> 8);
  for (std::int64_t j = 0; j < r.h; ++j)
    for (std::int64_t i = 0; i < r.w; ++i) {
      const std::int64_t x = r.x + i, y = r.y + j;
      const bool on = x >= 0 && y >= 0 && x < kWidth && y < kHeight;
      out[4 + j * r.w + i] = on ? canvasPixels[y * kWidth + x] : 0;
    }
}

int ImageWidth(const void* store) {
  auto* p = static_cast<const std::uint8_t*>(store);
  return p[0] | (p[1] << 8);
}

int ImageHeight(const void* store) {
  auto* p = static_cast<const std::uint8_t*>(store);
  return p[2] | (p[3] << 8);
}

void PasteImage(int x, int y, const void* store) {
  RequireGraphics();
  const std::int64_t w = ImageWidth(store), h = ImageHeight(store);
  auto* px = static_cast<const std::uint8_t*>(store) + 4;
  // Only the rows and columns that land on the canvas.
  const Range rows = OnCanvas(y, 0, h - 1, kHeight), cols = OnCanvas(x, 0, w - 1, kWidth);
  if (rows.lo > rows.hi || cols.lo > cols.hi) return;
  const std::int64_t n = cols.hi - cols.lo + 1;
  for (std::int64_t j = rows.lo; j <= rows.hi; ++j) {
    std::uint8_t* out = &canvasPixels[(y + j) * kWidth + x + cols.lo];
    const std::uint8_t* in = px + j * w + cols.lo;
    for (std::int64_t i = 0; i < n; ++i) out[i] = in[i] & 15;
  }
  MarkChanged(x + cols.lo, x + cols.hi, y + rows.lo);
  MarkChanged(x + cols.lo, x + cols.hi, y + rows.hi);
}

const std::uint8_t* Pixels() { return canvasPixels.data(); }

std::uint8_t PixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  return canvasPixels[y * kWidth + x];
}

int CurrentColour() { return canvas.colour; }
FontStyle CurrentFontStyle() { return g.style; }

void PresentFrame() {
  const bool nothing = canvas.changed.left >= canvas.changed.right;
  if (nothing && g.shownGraphicsOn == canvas.graphicsOn) return;
  devices::Present(canvas.graphicsOn ? canvasPixels.data() : nullptr, kPalette, g.shownGraphicsOn == canvas.graphicsOn ? canvas.changed : kWhole);
  g.shownGraphicsOn = canvas.graphicsOn;
  canvas.changed = kNothing;
}

void ResetGraphics() {
  canvas = Canvas{};
  canvasPixels.fill(0);
  g = GraphicsState{};
}

}  // namespace machine
