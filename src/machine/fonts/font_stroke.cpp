// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The strict reader of stroke font files. See font_stroke.h.
#include "machine/fonts/font_stroke.h"

#include <charconv>

namespace machine::fonts {

namespace {

constexpr int kMaxScale = 100000;  // 100 pixels a font unit
constexpr int kMaxPairs = 999;
constexpr int kMaxPen = 100;       // ten font units

// Splits off the next line; false at the end of the data. Lines end with
// "\n"; the last one may end without it.
bool NextLine(std::string_view& data, std::string_view& line) {
  if (data.empty()) return false;
  const auto end = data.find('\n');
  line = data.substr(0, end);
  data = end == std::string_view::npos ? std::string_view{} : data.substr(end + 1);
  return true;
}

// A whole decimal integer (optional '-') in `s`, nothing else.
bool ParseInt(std::string_view s, int& value) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, value);
  return ec == std::errc{} && p == end;
}

// A right-aligned number in a fixed-width field: blanks, then digits.
bool ParseField(std::string_view s, int& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return false;
  for (std::size_t j = i; j < s.size(); ++j)
    if (s[j] < '0' || s[j] > '9') return false;
  return ParseInt(s.substr(i), value);
}

bool SplitWords(std::string_view line, std::string_view* words, int n) {
  for (int i = 0; i < n; ++i) {
    if (line.empty() || line[0] == ' ') return false;
    const auto sp = line.find(' ');
    words[i] = line.substr(0, sp);
    if (i + 1 < n) {
      if (sp == std::string_view::npos) return false;
      line = line.substr(sp + 1);
    } else if (sp != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// A coordinate letter: '!'..'~' stand for -49..44.
bool Coordinate(char c, int& v) {
  if (c < '!' || c > '~') return false;
  v = c - 'R';
  return true;
}

bool ParseGlyph(std::string_view line, StrokeFont& font) {
  int code = 0, pairs = 0;
  if (line.size() < 8 || !ParseField(line.substr(0, 5), code) ||
      !ParseField(line.substr(5, 3), pairs))
    return false;
  if (code > 255 || pairs < 1 || pairs > kMaxPairs ||
      line.size() != 8 + 2 * static_cast<std::size_t>(pairs))
    return false;
  StrokeGlyph& g = font.glyphs[code];
  if (g.present) return false;  // a code given twice
  const std::string_view body = line.substr(8);
  if (!Coordinate(body[0], g.left) || !Coordinate(body[1], g.right) || g.left > g.right)
    return false;
  g.present = true;
  g.first = static_cast<std::uint32_t>(font.points.size());
  bool up = true;
  for (int i = 1; i < pairs; ++i) {
    const char cx = body[2 * i], cy = body[2 * i + 1];
    if (cx == ' ' && cy == 'R') {
      up = true;
      continue;
    }
    int x = 0, y = 0;
    if (!Coordinate(cx, x) || !Coordinate(cy, y)) return false;
    font.points.push_back({static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), up});
    up = false;
  }
  g.count = static_cast<std::uint32_t>(font.points.size()) - g.first;
  return true;
}

}  // namespace

bool ParseStrokeFont(std::string_view data, std::string_view stem, StrokeFont& out) {
  out = StrokeFont{};
  std::string_view line;
  std::string_view w[9];
  if (!NextLine(data, line) || !SplitWords(line, w, 9)) return false;
  int version = 0, count = 0;
  if (w[0] != "MOZCHR" || !ParseInt(w[1], version) || version != 1 || w[2] != stem ||
      !ParseInt(w[3], out.top) || !ParseInt(w[4], out.base) || !ParseInt(w[5], out.xScale) ||
      !ParseInt(w[6], out.yScale) || !ParseInt(w[7], out.pen) || !ParseInt(w[8], count))
    return false;
  if (out.top < -49 || out.base > 44 || out.top >= out.base || out.xScale < 1 ||
      out.xScale > kMaxScale || out.yScale < 1 || out.yScale > kMaxScale || out.pen < 0 || out.pen > kMaxPen || count < 1 ||
      count > 256)
    return false;
  out.stem = std::string(stem);
  for (int i = 0; i < count; ++i)
    if (!NextLine(data, line) || !ParseGlyph(line, out)) return false;
  return data.empty();  // nothing after the last glyph
}

}  // namespace machine::fonts
