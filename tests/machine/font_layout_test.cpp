// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The stroke fonts' calibration: the game's screens were laid out for fonts
// of particular sizes, so each text must land in its place. Every case
// measures the ink a text leaves on a clear canvas.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "machine/graphics.h"
#include "machine/font_files.h"
#include "machine/text.h"
#include "support/scripted.h"

using support::Box;
using support::InkBox;

namespace {

class FontLayoutTest : public support::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    machine::SetFontDirectory("");
    machine::EnterGraphics();
    for (int f = 1; f <= 10; ++f) ASSERT_TRUE(machine::FontAvailable(f)) << "font " << f;
  }
};

// The ink box of one text drawn alone.
Box Ink(int font, int direction, int size, int x, int y, const std::string& text) {
  machine::ClearScreen();
  machine::SetColour(15);
  machine::UseFont(font, direction, size);
  machine::DrawText(x, y, text);
  return InkBox();
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

const std::string kN9 = Repeat("Mozaikon ", 9);

std::string Show(const Box& b) {
  return "(" + std::to_string(b.x1) + ", " + std::to_string(b.y1) + ")-(" + std::to_string(b.x2) +
         ", " + std::to_string(b.y2) + ")";
}

// A text whose ink must stay inside a rectangle (corners included).
struct Placed {
  int font, direction, size, x, y;
  std::string text;
  int x1, y1, x2, y2;
  const char* where;
};

TEST_F(FontLayoutTest, EveryTextStaysInsideItsPlace) {
  const Placed cases[] = {
      // Play screen: the border of names and its frame at 14 and 630 / 468.
      {2, 0, 4, 4, 0, kN9, 4, 0, 469, 13, "top row, before the next text at x 470"},
      {2, 0, 4, 470, 0, Repeat("Mozaikon ", 6), 470, 0, 639, 13, "top row, right part"},
      {2, 1, 4, 0, 5, kN9, 0, 5, 13, 479, "left edge, turned"},
      {2, 1, 4, 630, 5, kN9, 630, 5, 639, 479, "right edge, turned"},
      {2, 0, 4, 7, 468, " " + kN9, 7, 469, 479, 479, "bottom row, under the frame"},
      {2, 0, 4, 480, 468, "Mozaikon Mozaikon Mozaikon", 480, 469, 639, 479, "bottom row, right"},
      {2, 0, 2, 501, 432, "BOMB", 499, 427, 518, 446, "the bomb's cell"},
      {7, 0, 1, 14, 86, " Possible Shapes:", 21, 85, 173, 113, "the legend's title box"},
      {7, 0, 1, 458, 86, "Controllers:", 455, 85, 563, 113, "the controls' title box"},
      {3, 0, 1, 107, 304, "BOMB", 92, 303, 159, 329, "under the legend's bomb, above its arrow"},
      {5, 0, 1, 44, 350, "If you misplace", 36, 349, 197, 369, "legend text, left of the well"},
      {5, 0, 1, 44, 390, "can make it dis-", 36, 389, 197, 409, "legend text, left of the well"},
      {5, 0, 1, 44, 430, "bomb!", 36, 429, 197, 466, "legend text, above the frame"},
      {2, 0, 6, 170, 146, "->", 155, 140, 197, 165, "arrow left of the well"},
      {2, 0, 6, 428, 186, "<-", 423, 180, 449, 205, "arrow right of the well"},
      {4, 0, 6, 47, 10, "\xB2\xB2", 15, 10, 152, 77, "shades, top left"},
      {4, 0, 6, 510, 10, "\xB2\xB2", 423, 10, 629, 77, "shades, top right"},
      {6, 0, 2, 462, 130, "Movements:", 451, 131, 579, 167, "the controls box's title"},
      {2, 0, 5, 458, 168, "<- Left arrow", 451, 168, 579, 187, "controls box"},
      {2, 0, 5, 458, 188, "Right arrow ->", 451, 188, 579, 207, "controls box"},
      {2, 0, 5, 458, 208, "Space to rotate", 451, 208, 579, 239, "controls box"},
      {3, 0, 1, 487, 328, "Score:", 484, 321, 540, 349, "score label, in the black area"},
      {2, 0, 4, 482, 272, "Score Board", 451, 251, 579, 319, "score board, top"},
      {2, 0, 4, 482, 428, "Score Board", 451, 391, 579, 459, "score board, bottom"},
      {2, 0, 5, 250, 446, "Press -Q- to quit", 199, 443, 629, 467, "under the well"},
      // The score box over the well.
      {6, 0, 1, 247, 168, "Score: 32767", 221, 151, 399, 207, "score box"},
      {2, 0, 4, 240, 208, "Press any key to Continue", 221, 208, 399, 249, "score box"},
      // Menus: titles above the panel (y 140), hints left of it (x 170).
      {4, 0, 5, 68, 40, "-\xCD\xF0 MAIN  MENU \xF0\xCD-", 0, 0, 639, 99, "main menu title"},
      {2, 0, 5, 236, 100, "Shareware ver. 1.0", 170, 100, 639, 139, "main menu subtitle"},
      {3, 0, 2, 230, 294, "   Choose one", 176, 253, 453, 334, "inside the frame, below the bar"},
      {10, 0, 4, 224, 390, "Mozaikon", 0, 347, 639, 479, "below the panel's shadow"},
      {4, 0, 5, 56, 50, "  -\xCD\xF0 Game Speed \xF0\xCD-", 0, 0, 639, 139, "speed menu title"},
      {10, 0, 1, 176, 380, "Choose Game Speed", 0, 347, 639, 479, "below the panel's shadow"},
      {2, 0, 4, 4, 240, "Use up and down", 0, 240, 169, 254, "hint"},
      {2, 0, 4, 4, 255, "arrow keys to move", 0, 255, 169, 269, "hint"},
      {2, 0, 4, 4, 270, "\xE4nter to select", 0, 270, 169, 284, "hint"},
      // Title page.
      {10, 0, 6, 153, 5, "Mozaikon", 153, 5, 639, 144, "title, above the subtitle"},
      {9, 0, 1, 180, 145, "Shareware ver. 1.0", 153, 145, 639, 264, "subtitle"},
      {1, 0, 3, 223, 265, "By: Dara Kelmon", 0, 265, 639, 344, "author"},
      {4, 0, 4, 140, 345, "Press any key to continue", 0, 345, 639, 479, "title page prompt"},
      // Help and credits pages.
      {9, 0, 2, 200, 4, "Mozaikon Help", 0, 4, 639, 59, "above the help frame"},
      {9, 0, 1, 136, 310, "Press any key to continue", 21, 300, 605, 389, "inside the help frame"},
      {9, 0, 2, 180, 4, "Mozaikon Credits", 0, 4, 639, 99, "credits title"},
      {8, 0, 1, 236, 100, "By: Dara soft.", 0, 100, 639, 179, "credits subtitle"},
      {9, 0, 1, 136, 390, "Press any key to continue", 0, 390, 639, 479, "credits prompt"},
      {2, 0, 7, 126, 340, "E-mail Address: dara.kelmon@example.org", 0, 340, 639, 389,
       "credits address, above the prompt"},
  };
  for (const Placed& c : cases) {
    const Box b = Ink(c.font, c.direction, c.size, c.x, c.y, c.text);
    EXPECT_FALSE(b.Empty()) << c.where;
    EXPECT_TRUE(b.x1 >= c.x1 && b.y1 >= c.y1 && b.x2 <= c.x2 && b.y2 <= c.y2)
        << c.where << ": \"" << c.text << "\" in font " << c.font << " size " << c.size
        << " inks " << Show(b) << ", outside (" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", "
        << c.y2 << ")";
  }
}

// Texts whose right end the layout was drawn around.
TEST_F(FontLayoutTest, LongTextsEndWhereTheLayoutExpects) {
  struct Case { int font, size, x, y; std::string text; int end; };
  const Case cases[] = {
      {2, 4, 4, 0, kN9, 470},
      {10, 6, 153, 5, "Mozaikon", 487},
      {9, 2, 180, 4, "Mozaikon Credits", 460},
  };
  for (const Case& c : cases) {
    const Box b = Ink(c.font, 0, c.size, c.x, c.y, c.text);
    EXPECT_NEAR(b.x2, c.end, 8) << "\"" << c.text << "\" in font " << c.font << " size " << c.size;
  }
}

TEST_F(FontLayoutTest, TitleSitsBetweenTheShadesAndAboveTheWell) {
  const Box left = Ink(4, 0, 6, 47, 10, "\xB2\xB2");
  const Box right = Ink(4, 0, 6, 510, 10, "\xB2\xB2");
  const Box title = Ink(4, 0, 6, 153, 5, "-=Mozaikon=-");
  EXPECT_LT(left.x2, title.x1) << Show(left) << " " << Show(title);
  EXPECT_LT(title.x2, right.x1) << Show(title) << " " << Show(right);
  EXPECT_LT(title.y2, 78) << Show(title);
}

// The two large menu titles begin at fixed points; the font is drawn so
// that their ink ends as far right of the screen's middle as it begins left.
TEST_F(FontLayoutTest, MenuTitlesAreCentredOnTheScreen) {
  struct Case { int x, y; std::string text; };
  const Case cases[] = {
      {68, 40, "-\xCD\xF0 MAIN  MENU \xF0\xCD-"},
      {56, 50, "  -\xCD\xF0 Game Speed \xF0\xCD-"},
  };
  for (const Case& c : cases) {
    const Box b = Ink(4, 0, 5, c.x, c.y, c.text);
    EXPECT_NEAR((b.x1 + b.x2) / 2.0, 320.0, 6.0) << "\"" << c.text << "\" inks " << Show(b);
  }
}

// The pixels a text drawn at (x, y) inks in the region around it, whose
// top-left is two pixels up and left of the point; the text is drawn over
// in black again, so the canvas stays clear.
struct Region {
  int x, y, width, height;
};
using Picture = std::vector<bool>;
Picture Inked(const Region& r, int font, int size, const std::string& text) {
  machine::UseFont(font, 0, size);
  machine::SetColour(15);
  machine::DrawText(r.x, r.y, text);
  Picture ink(static_cast<std::size_t>(r.width * r.height));
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) ink[y * r.width + x] = machine::PixelAt(r.x - 2 + x, r.y - 2 + y) != 0;
  machine::SetColour(0);
  machine::DrawText(r.x, r.y, text);
  return ink;
}

// The pixels of `whole` that `part` lacks, boxed in region coordinates.
struct Mark {
  Picture ink;
  Box box;
  int width;
  bool At(int x, int y) const { return ink[y * width + x]; }
};
Mark Difference(const Picture& whole, const Picture& part, int width) {
  Mark m{Picture(whole.size()), Box{}, width};
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (!whole[i] || part[i]) continue;
    m.ink[i] = true;
    const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    m.box.x1 = std::min(m.box.x1, x), m.box.y1 = std::min(m.box.y1, y);
    m.box.x2 = std::max(m.box.x2, x), m.box.y2 = std::max(m.box.y2, y);
  }
  return m;
}

// The pixels of `mark` where it follows `before` in one text.
Mark MarkAfter(const Region& r, int font, int size, const std::string& before, const std::string& mark) {
  return Difference(Inked(r, font, size, before + mark), Inked(r, font, size, before), r.width);
}

// Blanks before a text move it by fractions of a pixel: 0 to 4 of them give
// five different roundings of its strokes.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Small capitals in font 2 (the play screen's border and boxes, the hints,
// the help page): any two side by side keep a blank column between them.
TEST_F(FontLayoutTest, Font2CapitalsKeepABlankColumnBetweenNeighbours) {
  const Region r{100, 100, 120, 30};
  const Picture none(static_cast<std::size_t>(r.width * r.height));
  std::string touching;
  for (const int size : {4, 5})
    for (int shift = 0; shift <= 4; ++shift)
      for (char a = 'A'; a <= 'Z'; ++a) {
        const std::string before = Blanks(shift) + a;
        const Picture alone = Inked(r, 2, size, before);
        const Box first = Difference(alone, none, r.width).box;
        for (char b = 'A'; b <= 'Z'; ++b) {
          const Box second = Difference(Inked(r, 2, size, before + b), alone, r.width).box;
          ASSERT_FALSE(first.Empty() || second.Empty()) << a << b;
          if (second.x1 - first.x2 < 2)
            touching += " " + std::string{a, b} + "@" + std::to_string(size) + "/" + std::to_string(shift);
        }
      }
  EXPECT_EQ(touching, "") << "pairs (at size/blanks before) with no blank column between them";
}

// The help page's period and degree sign, at its size 5 and in its lines:
// the period is a solid dot standing on the baseline, the degree sign a
// ring, raised to the top of the capitals, with a hole in it.
TEST_F(FontLayoutTest, Font2PeriodIsADotAndDegreeSignARingAtTheHelpSize) {
  const Region r{36, 100, 604, 20};
  struct Case { std::string before; char mark; };
  std::vector<Case> cases = {
      {"the game", '.'},
      {"score 10 points", '.'},
      {"rizantaly and 18 boxes vertically", '.'},
      {"chances of getting a bomb is 1:21", '.'},
      {"earased, the top piece will not fall down", '.'},
      {"Spacebar: rotates the block 90", '\xF8'},
  };
  for (int shift = 0; shift <= 4; ++shift)
    for (const char mark : {'.', '\xF8'}) cases.push_back({Blanks(shift) + "I", mark});
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.before + "\" then code " + std::to_string(static_cast<unsigned char>(c.mark)));
    // A capital I just before the mark's place gives the capitals' top and baseline.
    const Mark capital = MarkAfter(r, 2, 5, c.before, "I");
    const Mark m = MarkAfter(r, 2, 5, c.before, std::string(1, c.mark));
    ASSERT_FALSE(m.box.Empty());
    const int width = m.box.x2 - m.box.x1 + 1, height = m.box.y2 - m.box.y1 + 1;
    if (c.mark == '.') {
      EXPECT_TRUE(width >= 2 && width <= 3 && height == 2) << width << " x " << height;
      EXPECT_EQ(m.box.y2, capital.box.y2);
      for (int y = m.box.y1; y <= m.box.y2; ++y)
        for (int x = m.box.x1; x <= m.box.x2; ++x) EXPECT_TRUE(m.At(x, y)) << "a gap in the dot at " << x << ", " << y;
      continue;
    }
    EXPECT_TRUE(width >= 4 && height >= 4) << width << " x " << height;
    EXPECT_EQ(m.box.y1, capital.box.y1);
    EXPECT_LE(m.box.y2, (capital.box.y1 + capital.box.y2) / 2);
    // The hole: blank pixels inside the box that no path of blank pixels
    // joins to the box's outside.
    std::vector<bool> outside(m.ink.size());
    std::vector<std::pair<int, int>> todo = {{m.box.x1 - 1, m.box.y1 - 1}};
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      if (x < m.box.x1 - 1 || x > m.box.x2 + 1 || y < m.box.y1 - 1 || y > m.box.y2 + 1) continue;
      if (m.At(x, y) || outside[y * r.width + x]) continue;
      outside[y * r.width + x] = true;
      todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    int hole = 0;
    for (int y = m.box.y1; y <= m.box.y2; ++y)
      for (int x = m.box.x1; x <= m.box.x2; ++x) hole += !m.At(x, y) && !outside[y * r.width + x];
    EXPECT_GE(hole, 1) << "the ring has no hole";
  }
}

// A score redraw clears x 484..540, y 350..380 and writes the new value at
// (487, 348): any ink outside that band would survive the next redraw.
TEST_F(FontLayoutTest, ScoreValuesStayInsideTheBandTheirRedrawClears) {
  std::vector<std::string> values = {"0", "10", "32767", "11111", "88888"};
  for (char d = '0'; d <= '9'; ++d) values.push_back(std::string(5, d));
  for (const auto& v : values) {
    const Box b = Ink(3, 0, 1, 487, 348, v);
    EXPECT_TRUE(b.x1 >= 484 && b.x2 <= 540 && b.y1 >= 350 && b.y2 <= 380)
        << "\"" << v << "\" inks " << Show(b);
  }
}

// Lines drawn a fixed distance apart must leave a blank row between them.
void ExpectLinesApart(int font, int size, int x, const std::vector<std::pair<int, std::string>>& lines,
                      int rightLimit) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Box b = Ink(font, 0, size, x, lines[i].first, lines[i].second);
    EXPECT_LT(b.x2, rightLimit) << lines[i].second;
    if (i + 1 == lines.size()) continue;
    const Box next = Ink(font, 0, size, x, lines[i + 1].first, lines[i + 1].second);
    EXPECT_LT(b.y2 + 1, next.y1) << "\"" << lines[i].second << "\" " << Show(b) << " touches \""
                                 << lines[i + 1].second << "\" " << Show(next);
  }
}

TEST_F(FontLayoutTest, CreditLinesDoNotTouch) {
  ExpectLinesApart(2, 7, 136,
                   {{180, "Programmer: Dara Kelmon"},
                    {200, "Graphics specialist: Dara Kelmon"},
                    {220, "Designer: Dara Kelmon"}},
                   640);
}

}  // namespace

namespace {

// Every stroke font draws printable ASCII and the decoration glyphs the
// screens use; font 10 has no code 232, whose glyph would be drawn at the
// largest size over the play screen's controls.
TEST_F(FontLayoutTest, FontsCoverAsciiAndTheDecorations) {
  std::vector<int> codes = {178, 205, 228, 240, 248};
  for (int c = 33; c <= 126; ++c) codes.push_back(c);
  for (int font = 1; font <= 10; ++font) {
    for (const int c : codes) {
      const std::string s(1, static_cast<char>(c));
      machine::ClearScreen();
      machine::UseFont(font, 0, 4);
      machine::DrawText(100, 100, s);
      EXPECT_FALSE(InkBox(-1, 50, 50, 200, 200).Empty()) << "font " << font << " code " << c;
      EXPECT_GT(machine::MeasureText(s, font, 0, 4).width, 0) << "font " << font << " code " << c;
    }
    EXPECT_GT(machine::MeasureText(" ", font, 0, 4).width, 0) << "font " << font;
  }
  EXPECT_TRUE(Ink(10, 0, 10, 468, 176, "\xE8").Empty());
  EXPECT_EQ(machine::MeasureText("\xE8", 10, 0, 13).width, 0);
}

}  // namespace
