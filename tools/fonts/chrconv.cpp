// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// chrconv: builds the game's stroke font files (STEM.CHR) from the Hershey
// fonts. Each output font takes printable ASCII from one Hershey face, a
// few Greek capitals from a Greek face, and the box, shade and degree
// glyphs drawn for the game (decorations.jhf); the header carries the
// calibrated scale that makes the game's layout fit.
//
// usage: chrconv HERSHEY_DIR DECORATIONS.jhf OUT_DIR
//        chrconv --plain FACE.jhf STEM OUT.CHR   (one face, scale 1:1)
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One glyph in Hershey's layout, without its number: "PPP" + pairs.
using Glyph = std::string;
using Face = std::map<int, Glyph>;  // by character code


struct FontRecipe {
  const char* stem;
  const char* face;       // printable ASCII
  const char* greek;      // Σ and Φ
  int top, base;          // the text box's top and the baseline, font units
  int xScale, yScale;     // thousandths of a pixel per unit at size 4
  bool phi;               // whether the font has Φ (232)
  int pen = 0;            // stroke width, tenths of a font unit (0: one pixel)
  int capsWidth = 100;    // percent: narrower capitals, and narrower
  int symbolWidth = 100;  //   "<>-=+" (the arrows beside the well)
  int capsBearing = 0;    // the least room each side of a capital's ink, units
  int ruleWidth = 100;    // percent: wider "═" and "≡" (the menu titles' rules)
};

// The game's fonts. Scales are calibrated against the layout (see the
// font tests for the texts that fix them).
// - LITT is drawn a third of a pixel a unit at size 4: three units each
//   side of a capital keep a blank column between any two neighbours at
//   sizes 4 and up, and its own period, colon and degree sign
//   (decorations.jhf) stay solid dots and a ring.
// - GOTH draws the rules "═" and "≡" nearly twice as wide as the other
//   fonts: the menu titles, which begin at fixed points, then have their
//   ink centred on the screen, while its letters keep the width that the
//   play screen's title has room for.
const FontRecipe kFonts[] = {
    {"TRIP", "rowmant", "timesg", -16, 9, 700, 800, true},
    {"LITT", "futural", "greek", -15, 9, 338, 310, true, 0, 83, 70, 3},
    {"SANS", "futuram", "greek", -16, 9, 880, 880, true},
    {"GOTH", "gothiceng", "timesg", -14, 9, 870, 1000, true, 0, 100, 100, 0, 182},
    {"SCRI", "scripts", "greek", -14, 9, 760, 900, true},
    {"SIMP", "rowmans", "greek", -14, 9, 760, 900, true},
    {"TSCR", "scriptc", "timesg", -14, 9, 860, 1000, true},
    {"LCOM", "timesr", "timesg", -14, 9, 800, 900, true},
    {"EURO", "rowmand", "greek", -14, 9, 1550, 800, true},
    {"BOLD", "timesrb", "timesg", -14, 9, 1260, 1260, false, 10},
};

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "chrconv: cannot read %s\n", path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return true;
}

// Checks one Hershey glyph line and splits it into its number and glyph.
bool SplitGlyph(const std::string& line, int& number, Glyph& glyph) {
  if (line.size() < 10) return false;
  int pairs = 0;
  try {
    number = std::stoi(line.substr(0, 5));
    pairs = std::stoi(line.substr(5, 3));
  } catch (...) {
    return false;
  }
  if (pairs < 1 || pairs > 999 || line.size() != 8 + 2 * std::size_t(pairs)) return false;
  for (std::size_t i = 8; i < line.size(); i += 2) {
    const bool penUp = line[i] == ' ' && line[i + 1] == 'R';
    if (!penUp && (line[i] < '!' || line[i] > '~' || line[i + 1] < '!' || line[i + 1] > '~'))
      return false;
  }
  glyph = line.substr(5);
  return true;
}

// A glyph with ink but no width (the triplex J in Debian's copy) gets
// edges two units outside its ink, as its sister faces have.
Glyph FixWidth(const Glyph& g) {
  if (g[3] < g[4]) return g;
  int lo = 99, hi = -99;
  for (std::size_t i = 5; i + 1 < g.size(); i += 2)
    if (!(g[i] == ' ' && g[i + 1] == 'R')) lo = std::min(lo, g[i] - 'R'), hi = std::max(hi, g[i] - 'R');
  if (lo > hi) return g;
  Glyph fixed = g;
  fixed[3] = static_cast<char>('R' + lo - 2);
  fixed[4] = static_cast<char>('R' + hi + 2);
  return fixed;
}

// A Hershey face file: its glyphs are the ASCII characters from the blank on.
bool ReadFace(const std::string& path, Face& face) {
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) return false;
  for (std::size_t i = 0; i < lines.size() && i < 95; ++i) {
    int number = 0;
    Glyph g;
    if (!SplitGlyph(lines[i], number, g)) {
      std::fprintf(stderr, "chrconv: %s: line %zu is not a glyph\n", path.c_str(), i + 1);
      return false;
    }
    face[32 + static_cast<int>(i)] = FixWidth(g);
  }
  return true;
}

// The decorations file: glyphs numbered by their character code, for every
// font; after a line "[STEM]", for font STEM alone, in its place.
using Decorations = std::map<std::string, Face>;  // by stem; "" for all
bool ReadNumbered(const std::string& path, Decorations& out) {
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) return false;
  std::string stem;
  for (const auto& line : lines) {
    if (line[0] == '#') continue;  // comments
    if (line[0] == '[' && line.size() > 2 && line.back() == ']') {
      stem = line.substr(1, line.size() - 2);
      continue;
    }
    int number = 0;
    Glyph g;
    if (!SplitGlyph(line, number, g) || number < 0 || number > 255) {
      std::fprintf(stderr, "chrconv: %s: bad glyph line: %s\n", path.c_str(), line.c_str());
      return false;
    }
    out[stem][number] = g;
  }
  return true;
}

// Narrows (or widens) a glyph about its origin to `percent` of its width.
Glyph Reshape(const Glyph& g, int percent) {
  const int pairs = std::stoi(g.substr(0, 3));
  std::vector<std::vector<std::pair<int, int>>> strokes;
  const auto at = [&](int i) { return std::pair<int, int>(g[3 + 2 * i] - 'R', g[4 + 2 * i] - 'R'); };
  for (int i = 1; i < pairs; ++i) {
    if (g[3 + 2 * i] == ' ' && g[4 + 2 * i] == 'R') {
      strokes.emplace_back();
      continue;
    }
    if (strokes.empty()) strokes.emplace_back();
    strokes.back().push_back(at(i));
  }
  const auto narrow = [&](int x) {
    const int v = x * percent;
    return (v >= 0 ? v + 50 : v - 50) / 100;
  };
  auto [left, right] = at(0);
  std::string body;
  body += char('R' + narrow(left));
  body += char('R' + narrow(right));
  int count = 1;
  bool first = true;
  for (const auto& stroke : strokes) {
    if (stroke.empty()) continue;
    if (!first) body += " R", ++count;
    first = false;
    for (const auto& [x, y] : stroke) {
      body += char('R' + narrow(x));
      body += char('R' + y);
      ++count;
    }
  }
  char head[16];
  std::snprintf(head, sizeof head, "%3d", count);
  return head + body;
}

// Moves a glyph's edges out so that its ink has at least `least` units of
// room on each side.
Glyph WithBearings(const Glyph& g, int least) {
  int lo = 99, hi = -99;
  for (std::size_t i = 5; i + 1 < g.size(); i += 2)
    if (!(g[i] == ' ' && g[i + 1] == 'R')) lo = std::min(lo, g[i] - 'R'), hi = std::max(hi, g[i] - 'R');
  if (lo > hi) return g;
  Glyph spaced = g;
  spaced[3] = static_cast<char>('R' + std::min(g[3] - 'R', lo - least));
  spaced[4] = static_cast<char>('R' + std::max(g[4] - 'R', hi + least));
  return spaced;
}

bool WriteFont(const std::string& path, const char* stem, int top, int base, int xs, int ys,
               int pen, const Face& glyphs) {
  std::ostringstream out;
  out << "MOZCHR 1 " << stem << ' ' << top << ' ' << base << ' ' << xs << ' ' << ys << ' ' << pen
      << ' ' << glyphs.size() << '\n';
  for (const auto& [code, g] : glyphs) {
    char num[8];
    std::snprintf(num, sizeof num, "%5d", code);
    out << num << g << '\n';
  }
  std::ofstream f(path, std::ios::binary);
  f << out.str();
  if (!f) {
    std::fprintf(stderr, "chrconv: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

int Build(const std::string& hershey, const std::string& decorations, const std::string& outDir) {
  Decorations deco;
  if (!ReadNumbered(decorations, deco)) return 1;
  for (const auto& section : deco) {
    const std::string& stem = section.first;
    if (!stem.empty() && std::none_of(std::begin(kFonts), std::end(kFonts),
                                      [&](const FontRecipe& r) { return stem == r.stem; })) {
      std::fprintf(stderr, "chrconv: %s: no font is called %s\n", decorations.c_str(), stem.c_str());
      return 1;
    }
  }
  std::map<std::string, Face> faces;
  auto face = [&](const std::string& name) -> const Face* {
    auto it = faces.find(name);
    if (it == faces.end()) {
      Face f;
      if (!ReadFace(hershey + "/" + name + ".jhf", f)) return nullptr;
      it = faces.emplace(name, std::move(f)).first;
    }
    return &it->second;
  };
  for (const FontRecipe& recipe : kFonts) {
    const Face* ascii = face(recipe.face);
    const Face* greek = face(recipe.greek);
    if (ascii == nullptr || greek == nullptr) return 1;
    Face out = *ascii;
    out.erase(127);
    for (auto& [code, g] : out) {
      const bool cap = code >= 'A' && code <= 'Z';
      const bool symbol = std::string_view("<>-=+").find(char(code)) != std::string_view::npos;
      const int percent = cap ? recipe.capsWidth : symbol ? recipe.symbolWidth : 100;
      if (percent != 100) g = Reshape(g, percent);
      if (cap && recipe.capsBearing > 0) g = WithBearings(g, recipe.capsBearing);
    }
    out[228] = greek->at('S');  // Σ
    if (recipe.phi) out[232] = greek->at('F');  // Φ
    for (const auto& [code, g] : deco[""]) out[code] = g;
    for (const int rule : {205, 240})
      if (recipe.ruleWidth != 100) out[rule] = Reshape(out[rule], recipe.ruleWidth);
    for (const auto& [code, g] : deco[recipe.stem]) out[code] = g;
    if (!WriteFont(outDir + "/" + recipe.stem + ".CHR", recipe.stem, recipe.top, recipe.base,
                   recipe.xScale, recipe.yScale, recipe.pen, out))
      return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--plain") {
    Face f;
    if (!ReadFace(argv[2], f)) return 1;
    f.erase(127);
    return WriteFont(argv[4], argv[3], -16, 9, 1000, 1000, 0, f) ? 0 : 1;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: chrconv HERSHEY_DIR DECORATIONS.jhf OUT_DIR\n");
    return 2;
  }
  return Build(argv[1], argv[2], argv[3]);
}
