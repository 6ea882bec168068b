// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Drawing text: the built-in bitmap font and the stroke fonts. A stroke
// font that cannot be had draws as font 0 at size 1, in the asked-for
// direction. See text.h.
#include "machine/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "machine/canvas.h"
#include "machine/font_files.h"

namespace machine {

namespace {

const std::uint8_t kFont8x8[256 * 8] = {
#include "machine/fonts/font8x8.inc"
};

// How each size scales a stroke font: size 4 is the font's own scale.
struct Ratio {
  int num, den;
};
constexpr Ratio kSizeScale[11] = {{3, 5}, {3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                  {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};

int ClampSize(int size) { return std::clamp(size, 1, 10); }

// The widest pen a stroke is drawn with. The game's own fonts draw at most
// 5 pixels wide; a file that asks for more (up to hundreds of pixels, which
// would take minutes a text) gets this.
constexpr int kMaxPenPixels = 8;

struct Scale {
  double x, y;
  int pen;  // pixels
};
Scale StrokeScale(const fonts::StrokeFont& f, int size) {
  const Ratio r = kSizeScale[ClampSize(size)];
  const double k = double(r.num) / r.den / 1000.0;
  const double y = f.yScale * k;
  const double pen = std::clamp(f.pen / 10.0 * y, 1.0, double(kMaxPenPixels));
  return {f.xScale * k, y, static_cast<int>(std::lround(pen))};
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The sum of the advances of the characters the font has, in font units.
int Advance(const fonts::StrokeFont& f, std::string_view text) {
  int a = 0;
  for (const unsigned char c : text)
    if (f.glyphs[c].present) a += f.glyphs[c].right - f.glyphs[c].left;
  return a;
}

void DrawBitmap(int x, int y, std::string_view text, bool vertical, int size) {
  const int s = ClampSize(size), cell = 8 * s;
  const int n = static_cast<int>(text.size());
  for (int i = 0; i < n; ++i) {
    const std::uint8_t* rows = &kFont8x8[static_cast<unsigned char>(text[i]) * 8];
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        if (!(rows[row] & (0x80 >> col))) continue;
        // Turned text: the glyph's top faces left and its left edge down.
        const std::int64_t px = vertical ? x + std::int64_t{row} * s : x + std::int64_t{i} * cell + col * s;
        const std::int64_t py = vertical ? y + std::int64_t{n - 1 - i} * cell + (7 - col) * s : y + std::int64_t{row} * s;
        for (int dy = 0; dy < s; ++dy)
          for (int dx = 0; dx < s; ++dx) Plot(px + dx, py + dy);
      }
  }
}

// A line drawn with a square pen `w` pixels wide, centred on it.
void PenLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int w) {
  const int lo = -(w - 1) / 2;
  for (int dy = lo; dy < lo + w; ++dy)
    for (int dx = lo; dx < lo + w; ++dx) PlotLine(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
}

void DrawStroke(int x, int y, std::string_view text, const fonts::StrokeFont& f, bool vertical,
                int size) {
  const Scale k = StrokeScale(f, size);
  const int total = Advance(f, text);
  int pen = 0;
  for (const unsigned char c : text) {
    const fonts::StrokeGlyph& g = f.glyphs[c];
    if (!g.present) continue;
    std::int64_t lastX = 0, lastY = 0;
    for (std::uint32_t i = 0; i < g.count; ++i) {
      const fonts::StrokePoint& p = f.points[g.first + i];
      const double u = pen + p.x - g.left, v = p.y - f.top;
      const std::int64_t px = std::int64_t{x} + (vertical ? Round(v * k.y) : Round(u * k.x));
      const std::int64_t py = std::int64_t{y} + (vertical ? Round((total - u) * k.x) : Round(v * k.y));
      const bool alone = p.up && (i + 1 == g.count || f.points[g.first + i + 1].up);
      if (alone) PenLine(px, py, px, py, k.pen);
      else if (!p.up) PenLine(lastX, lastY, px, py, k.pen);
      lastX = px, lastY = py;
    }
    pen += g.right - g.left;
  }
}

}  // namespace

void DrawFontText(int x, int y, std::string_view text, int font, int direction, int size) {
  const bool vertical = direction == 1;
  if (font == 0) return DrawBitmap(x, y, text, vertical, size);
  const fonts::StrokeFont* f = GetStrokeFont(font);
  if (f == nullptr) return DrawBitmap(x, y, text, vertical, 1);
  DrawStroke(x, y, text, *f, vertical, size);
}

TextExtent MeasureText(std::string_view text, int font, int direction, int size) {
  TextExtent e;
  const fonts::StrokeFont* f = font == 0 ? nullptr : GetStrokeFont(font);
  if (f == nullptr) {
    const int cell = 8 * (font == 0 ? ClampSize(size) : 1);
    e = {cell * static_cast<int>(text.size()), cell};
  } else {
    const Scale k = StrokeScale(*f, size);
    e = {Round(Advance(*f, text) * k.x), Round((f->base - f->top) * k.y)};
  }
  if (direction == 1) std::swap(e.width, e.height);
  return e;
}

}  // namespace machine
