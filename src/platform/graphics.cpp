// The canvas, graphics mode and the drawing primitives. See graphics.h.
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/canvas_internal.h"
#include "platform/device.h"
#include "platform/runtime.h"
#include "platform/font_files.h"
#include "platform/text.h"

namespace gfx {

const std::uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// Everything the canvas holds, reset as one at the program's start.
struct CanvasState {
  std::array<std::uint8_t, kWidth * kHeight> pixels{};
  bool graphicsOn = false;
  bool shownGraphicsOn = false;  // what the device shows now
  bool dirty = true;             // the canvas changed since the last present
  int result = 0;
  std::uint8_t colour = 15;
  std::uint8_t fillColour = 15;
  FontStyle style{0, 0, 1};
};
CanvasState g;

void SetDefaults() {
  g.colour = 15;
  g.fillColour = 15;
  g.style = {0, 0, 1};
}

void HorizontalSpan(int x1, int x2, int y, std::uint8_t c) {
  if (y < 0 || y >= kHeight) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kWidth - 1);
  if (x1 > x2) return;
  std::memset(&g.pixels[y * kWidth + x1], c, static_cast<std::size_t>(x2 - x1 + 1));
  g.dirty = true;
}

}  // namespace

// Bresenham's line, both end points included.
void internal::Line(int x1, int y1, int x2, int y2) {
  // A line wholly beside the canvas draws nothing: skip walking it.
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= kWidth && x2 >= kWidth) ||
      (y1 >= kHeight && y2 >= kHeight))
    return;
  if (y1 == y2) return HorizontalSpan(x1, x2, y1, g.colour);
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    internal::Plot(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

namespace {

// Integer square root: the largest s with s * s <= v (v >= 0).
long ISqrt(long v) {
  long s = static_cast<long>(std::sqrt(static_cast<double>(v)));
  while (s * s > v) --s;
  while ((s + 1) * (s + 1) <= v) ++s;
  return s;
}

// A ring of radius r: the pixels whose distance from the centre rounds to r,
// (r - 1/2)^2 <= dx^2 + dy^2 < (r + 1/2)^2. Rings of consecutive radii tile
// the plane, so drawing radius 1..n gives a disc with no holes.
void Ring(int cx, int cy, int r) {
  if (r == 0) return internal::Plot(cx, cy);
  const long lo = long(r) * r - r + 1, hi = long(r) * r + r;
  for (int dy = -r; dy <= r; ++dy) {
    const long d2 = long(dy) * dy;
    const long xmax = ISqrt(hi - d2);
    const long xmin = lo - d2 <= 0 ? 0 : ISqrt(lo - d2 - 1) + 1;
    for (long dx = xmin; dx <= xmax; ++dx) {
      internal::Plot(cx + int(dx), cy + dy);
      internal::Plot(cx - int(dx), cy + dy);
    }
  }
}

// The half-width of an ellipse at row offset dy: the largest dx with
// (dx / rx)^2 + (dy / ry)^2 <= 1, rounded to the nearest pixel.
int HalfWidth(int rx, int ry, int dy) {
  if (ry == 0) return rx;
  const double t = 1.0 - (double(dy) * dy) / (double(ry) * ry);
  return static_cast<int>(std::lround(rx * std::sqrt(std::max(0.0, t))));
}

// An ellipse outline, one pixel wide: in each row, the span from the
// curve's x in this row to just short of its x in the next row out, so the
// flat top and bottom and the steep sides both stay unbroken.
void EllipseOutline(int cx, int cy, int rx, int ry) {
  for (int dy = 0; dy <= ry; ++dy) {
    const int outer = HalfWidth(rx, ry, dy);
    const int inner = dy == ry ? 0 : std::min(outer, HalfWidth(rx, ry, dy + 1) + 1);
    for (int dx = inner; dx <= outer; ++dx) {
      internal::Plot(cx + dx, cy + dy);
      internal::Plot(cx - dx, cy + dy);
      internal::Plot(cx + dx, cy - dy);
      internal::Plot(cx - dx, cy - dy);
    }
  }
}

}  // namespace

namespace internal {

void PlotColour(int x, int y, std::uint8_t c) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  g.pixels[y * kWidth + x] = c;
  g.dirty = true;
}

void Plot(int x, int y) { PlotColour(x, y, g.colour); }

void RequireGraphics() {
  if (g.graphicsOn) return;
  rt::WriteConsoleLine("BGI Error: Graphics not initialized (use InitGraph)");
  rt::EndProgram(1);
}

}  // namespace internal

void EnterGraphics() {
  g.result = device::OpenDisplay();
  if (g.result != 0) {
    g.graphicsOn = false;
    return;
  }
  g.graphicsOn = true;
  g.pixels.fill(0);
  g.dirty = true;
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
    case -8: return "Font file not found (" + text::LastFontFile() + ")";
    case -9: return "Not enough memory to load font";
    case -10: return "Invalid graphics mode for selected driver";
    case -11: return "Graphics error";
    case -12: return "Graphics I/O error";
    case -13: return "Invalid font file (" + text::LastFontFile() + ")";
    case -14: return "Invalid font number";
    case -18: return "Invalid version";
    default: return "Graphics error (" + std::to_string(code) + ")";
  }
}

void LeaveGraphics() {
  if (!g.graphicsOn) return;
  g.graphicsOn = false;
  g.dirty = true;
}

bool GraphicsOn() { return g.graphicsOn; }

void ClearScreen() {
  internal::RequireGraphics();
  g.pixels.fill(0);
  g.dirty = true;
}

void SetColour(int c) {
  internal::RequireGraphics();
  g.colour = static_cast<std::uint8_t>(c & 15);
}

void UseFont(int font, int direction, int size) {
  internal::RequireGraphics();
  g.style = {font, direction, size};
}

void DrawText(int x, int y, std::string_view s) {
  internal::RequireGraphics();
  text::Draw(x, y, s.substr(0, rt::kMaxText), g.style.font, g.style.direction, g.style.size);
}

void DrawLine(int x1, int y1, int x2, int y2) {
  internal::RequireGraphics();
  internal::Line(x1, y1, x2, y2);
}

void DrawRect(int x1, int y1, int x2, int y2) {
  internal::RequireGraphics();
  internal::Line(x1, y1, x2, y1);
  internal::Line(x2, y1, x2, y2);
  internal::Line(x2, y2, x1, y2);
  internal::Line(x1, y2, x1, y1);
}

void DrawCircle(int x, int y, int r) {
  internal::RequireGraphics();
  Ring(x, y, std::abs(r));
}

void DrawSolidEllipse(int x, int y, int rx, int ry) {
  internal::RequireGraphics();
  rx = std::abs(rx);
  ry = std::abs(ry);
  for (int dy = 0; dy <= ry; ++dy) {
    const int w = HalfWidth(rx, ry, dy);
    HorizontalSpan(x - w, x + w, y + dy, g.fillColour);
    HorizontalSpan(x - w, x + w, y - dy, g.fillColour);
  }
  EllipseOutline(x, y, rx, ry);
}

// Image storage: width and height as two little-endian 16-bit numbers,
// then one byte a pixel, row by row.
unsigned ImageBytes(int x1, int y1, int x2, int y2) {
  internal::RequireGraphics();
  const unsigned w = static_cast<unsigned>(std::abs(x2 - x1) + 1);
  const unsigned h = static_cast<unsigned>(std::abs(y2 - y1) + 1);
  return 4u + w * h;
}

void CaptureImage(int x1, int y1, int x2, int y2, void* store) {
  internal::RequireGraphics();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  auto* out = static_cast<std::uint8_t*>(store);
  out[0] = static_cast<std::uint8_t>(w & 0xFF);
  out[1] = static_cast<std::uint8_t>(w >> 8);
  out[2] = static_cast<std::uint8_t>(h & 0xFF);
  out[3] = static_cast<std::uint8_t>(h >> 8);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out[4 + j * w + i] = PixelAt(x1 + i, y1 + j);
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
  internal::RequireGraphics();
  const int w = ImageWidth(store), h = ImageHeight(store);
  auto* px = static_cast<const std::uint8_t*>(store) + 4;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) internal::PlotColour(x + i, y + j, px[j * w + i]);
}

const std::uint8_t* Pixels() { return g.pixels.data(); }

std::uint8_t PixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  return g.pixels[y * kWidth + x];
}

int CurrentColour() { return g.colour; }
FontStyle CurrentFontStyle() { return g.style; }

void PresentFrame() {
  if (!g.dirty && g.shownGraphicsOn == g.graphicsOn) return;
  device::Present(g.graphicsOn ? g.pixels.data() : nullptr, kPalette);
  g.shownGraphicsOn = g.graphicsOn;
  g.dirty = false;
}

void ResetGraphics() { g = CanvasState{}; }

}  // namespace gfx
