// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// mozaikon-fontpage: draws the font test pages, one PNG for each font:
// the font at sizes 1, 4 and 10, across and turned, its decoration glyphs,
// and a line at size 5 (the help page's size) of capitals side by side,
// a period, a colon and the degree sign; page 0 shows the whole of the
// built-in font.
//
// usage: mozaikon-fontpage OUT_PREFIX [FONT_DIR]   (writes OUT_PREFIX-NN.png)
#include <cstdio>
#include <string>

#include "machine/graphics.h"
#include "pictures/png_rgb.h"
#include "machine/font_files.h"
#include "machine/text.h"

namespace {

void Label(int x, int y, const std::string& s) {
  machine::SetColour(8);
  machine::UseFont(0, 0, 1);
  machine::DrawText(x, y, s);
}

void BuiltInPage() {
  Label(4, 4, "font 0: code page 437, size 1 and size 2");
  machine::SetColour(15);
  machine::UseFont(0, 0, 1);
  for (int row = 0; row < 16; ++row) {
    std::string s;
    for (int c = 0; c < 16; ++c) s += static_cast<char>(row * 16 + c);
    machine::DrawText(8, 20 + row * 10, s);
    machine::UseFont(0, 0, 2);
    machine::DrawText(160, 20 + row * 18, s);
    machine::UseFont(0, 0, 1);
  }
  machine::SetColour(14);
  machine::UseFont(0, 1, 2);
  machine::DrawText(600, 20, "Mozaikon \xCD\xF0\xE4\xF8\xB2\xE8");
  machine::UseFont(0, 1, 1);
  machine::DrawText(580, 20, "Bottom to top");
}

// Draws one line of text and returns the y for the next, below its
// descenders.
int Line(int x, int y, int font, int size, const std::string& s) {
  machine::UseFont(font, 0, size);
  machine::DrawText(x, y, s);
  return y + machine::MeasureText(s, font, 0, size).height * 3 / 2 + 4;
}

void StrokePage(int font) {
  const std::string stem(machine::FontStem(font));
  Label(4, 4, "font " + std::to_string(font) + " " + stem + ": sizes 1, 4, 5 and 10, across and turned; " +
                  (machine::FontAvailable(font) ? "loaded" : "NOT AVAILABLE"));
  const std::string decorations = "\xCD\xCD \xF0 \xE4 \xF8 \xB2\xB2 \xE8";
  int y = 18;
  machine::SetColour(15);
  y = Line(8, y, font, 1, "Mozaikon: The quick brown fox jumps over the lazy dog.");
  y = Line(8, y, font, 1, "0123456789 .,:;!?'\"-=+*/()<>[]{}#$%&@_~^|\\ " + decorations);
  y = Line(8, y, font, 4, "ABCDEFGHIJKLM");
  y = Line(8, y, font, 4, "NOPQRSTUVWXYZ");
  y = Line(8, y, font, 4, "abcdefghijklm");
  y = Line(8, y, font, 4, "nopqrstuvwxyz");
  y = Line(8, y, font, 4, "0123456789 (<-=?!>)");
  y = Line(8, y, font, 4, "-" + decorations + "- 90\xF8");
  y = Line(8, y, font, 5, "HIJ XYZ 1.0 1:2 90\xF8");
  machine::SetColour(11);
  Line(8, y, font, 10, "Mo\xE4\xB2\xE8");
  // Turned text, each with its box's top-left marked by a red tick.
  const struct { int x, y, size; const char* text; } turned[] = {
      {626, 20, 1, "Mozaikon Mozaikon"}, {596, 20, 4, "Mozaikon Mozaikon"}, {470, 230, 10, "Mo"}};
  for (const auto& t : turned) {
    machine::SetColour(10);
    machine::UseFont(font, 1, t.size);
    machine::DrawText(t.x, t.y, t.text);
    machine::SetColour(12);
    machine::DrawLine(t.x - 3, t.y, t.x - 1, t.y);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: mozaikon-fontpage OUT_PREFIX [FONT_DIR]\n");
    return 2;
  }
  if (argc == 3) machine::SetFontDirectory(argv[2]);
  for (int font = 0; font <= 10; ++font) {
    machine::EnterGraphics();
    if (font == 0) BuiltInPage();
    else StrokePage(font);
    char name[16];
    std::snprintf(name, sizeof name, "-%02d.png", font);
    if (!pictures::WritePng(argv[1] + std::string(name), machine::Pixels())) {
      std::fprintf(stderr, "mozaikon-fontpage: cannot write %s%s\n", argv[1], name);
      return 1;
    }
  }
  return 0;
}
