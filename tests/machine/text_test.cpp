// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Text: the built-in bitmap font, stroke fonts drawn from a tiny fixture
// font of known geometry, the strict font loader and its fallback to
// font 0 at size 1, and where font files are looked for.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/fonts/font_stroke.h"
#include "machine/graphics.h"
#include "machine/font_files.h"
#include "machine/text.h"
#include "support/scratch.h"
#include "support/scripted.h"

using support::Box;
using support::InkBox;
namespace fs = std::filesystem;

namespace {

using Picture = std::vector<std::uint8_t>;

Picture Snapshot() { return Picture(machine::Pixels(), machine::Pixels() + machine::kWidth * machine::kHeight); }

// The picture of one text on a clear canvas.
Picture Drawn(int font, int direction, int size, int x, int y, const std::string& text) {
  machine::ClearScreen();
  machine::SetColour(15);
  machine::UseFont(font, direction, size);
  machine::DrawText(x, y, text);
  return Snapshot();
}

Box Ink(int font, int direction, int size, int x, int y, const std::string& text) {
  Drawn(font, direction, size, x, y, text);
  return InkBox();
}

void ExpectBox(const Box& b, int x1, int y1, int x2, int y2) {
  EXPECT_EQ(b.x1, x1);
  EXPECT_EQ(b.y1, y1);
  EXPECT_EQ(b.x2, x2);
  EXPECT_EQ(b.y2, y2);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& data) {
  std::ofstream(p, std::ios::binary) << data;
}

class TextTest : public support::Scripted {
 protected:
  void SetUp() override {
    Scripted::SetUp();
    machine::SetFontDirectory("");
    machine::EnterGraphics();
  }
  void TearDown() override { machine::SetFontDirectory(""); }
};

// --- font 0 -----------------------------------------------------------------

TEST_F(TextTest, BuiltInCellsAreEightTimesTheSize) {
  // Code 219 fills its whole cell, so the ink box is the text box.
  ExpectBox(Ink(0, 0, 1, 10, 20, "\xDB\xDB\xDB"), 10, 20, 33, 27);
  ExpectBox(Ink(0, 0, 3, 10, 20, "\xDB\xDB"), 10, 20, 57, 43);
  ExpectBox(Ink(0, 0, 13, 0, 0, "\xDB"), 0, 0, 79, 79);  // above 10 acts as 10
  EXPECT_EQ(machine::MeasureText("abc", 0, 0, 2).width, 48);
  EXPECT_EQ(machine::MeasureText("abc", 0, 1, 2).height, 48);
}

TEST_F(TextTest, BuiltInGlyphsComeFromTheCodePage) {
  // Code 223 is the upper half block, 220 the lower, 221 the left.
  ExpectBox(Ink(0, 0, 1, 100, 100, "\xDF"), 100, 100, 107, 103);
  ExpectBox(Ink(0, 0, 1, 100, 100, "\xDC"), 100, 104, 107, 107);
  ExpectBox(Ink(0, 0, 1, 100, 100, "\xDD"), 100, 100, 103, 107);
  EXPECT_TRUE(Ink(0, 0, 1, 0, 0, " ").Empty());
  // Every other glyph has ink and stays inside its cell.
  for (int c = 1; c < 256; ++c) {
    if (c == 32 || c == 255) continue;
    const Box b = Ink(0, 0, 1, 200, 200, std::string(1, static_cast<char>(c)));
    EXPECT_FALSE(b.Empty()) << "code " << c;
    EXPECT_TRUE(b.x1 >= 200 && b.y1 >= 200 && b.x2 <= 207 && b.y2 <= 207) << "code " << c;
  }
}

TEST_F(TextTest, TurnedBuiltInTextReadsBottomToTopFromItsBoxTopLeft) {
  // The top half of the cell turns to the left half; the first character
  // is at the bottom of the box.
  ExpectBox(Ink(0, 1, 1, 100, 100, "\xDF"), 100, 100, 103, 107);
  ExpectBox(Ink(0, 1, 2, 100, 100, "\xDB "), 100, 116, 115, 131);
  const auto e = machine::MeasureText("\xDB ", 0, 1, 2);
  EXPECT_EQ(e.width, 16);
  EXPECT_EQ(e.height, 32);
  // Turning is a quarter turn of the picture: compare with the upright text.
  const Picture across = Drawn(0, 0, 1, 0, 0, "Mo");
  const Picture turned = Drawn(0, 1, 1, 0, 0, "Mo");
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(across[y * machine::kWidth + x], turned[(15 - x) * machine::kWidth + y]) << x << "," << y;
}

// --- stroke fonts, on the tiny fixture font as font 1 ---------------------

class TinyFontTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    machine::SetFontDirectory(MOZ_TEST_DATA "/fonts/tiny");
    ASSERT_TRUE(machine::FontAvailable(1));
  }
};

TEST_F(TinyFontTest, StrokesScaleWithTheSizeFromTheBoxTop) {
  // "A": a line across its 8 units at 10 units below the box top.
  struct Case { int size, x2, y; };
  const Case cases[] = {
      {4, 108, 110}, {1, 105, 106}, {2, 105, 107}, {3, 106, 108}, {5, 111, 113},
      {6, 113, 117}, {7, 116, 120}, {8, 120, 125}, {9, 124, 130}, {10, 132, 140},
      {13, 132, 140},  // above 10 acts as 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    ExpectBox(Ink(1, 0, c.size, 100, 100, "A"), 100, c.y, c.x2, c.y);
  }
  const auto e = machine::MeasureText("AA", 1, 0, 10);
  EXPECT_EQ(e.width, 64);
  EXPECT_EQ(e.height, 80);
}

TEST_F(TinyFontTest, CharactersTheFontLacksAreSkippedAndTakeNoRoom) {
  const Picture plain = Drawn(1, 0, 4, 50, 50, "AB");
  EXPECT_EQ(Drawn(1, 0, 4, 50, 50, "xA\x01\xFF" "B?"), plain);
  EXPECT_EQ(machine::MeasureText("xA\x01\xFF" "B?", 1, 0, 4).width, 16);
  EXPECT_TRUE(Ink(1, 0, 4, 50, 50, "xyz").Empty());
  EXPECT_EQ(machine::MeasureText("xyz", 1, 1, 4).height, 0);
  // The B comes one advance after the A.
  ExpectBox(Ink(1, 0, 4, 50, 50, "AB"), 50, 56, 62, 64);
}

TEST_F(TinyFontTest, TurnedStrokeTextHasTheTurnedBox) {
  // Across, "AB" is 16 wide and 20 high; turned, its box is 20 wide and 16
  // high with its top-left at the point, and the A at the bottom.
  const auto e = machine::MeasureText("AB", 1, 1, 4);
  EXPECT_EQ(e.width, 20);
  EXPECT_EQ(e.height, 16);
  ExpectBox(Ink(1, 1, 4, 100, 100, "A"), 110, 100, 110, 108);
  // The B stands 4 units above the box's bottom-most A, lying on its side.
  ExpectBox(Ink(1, 1, 4, 100, 100, "AB"), 106, 104, 114, 116);
  EXPECT_NE(machine::PixelAt(110, 116), 0);
  ExpectBox(Ink(1, 1, 4, 100, 100, "BA"), 106, 100, 114, 112);
  ExpectBox(Ink(1, 1, 4, 620, 5, "BA"), 626, 5, 634, 17);
}

// --- the loader ---------------------------------------------------------------

class FontFilesTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    dir = support::ScratchFolder();
    machine::SetFontDirectory(dir.string());
  }
  fs::path dir;
};

const std::string kHeader = "MOZCHR 1 TRIP -10 10 1000 1000 0 ";

TEST_F(FontFilesTest, MalformedFilesMakeTheFontUnavailable) {
  const std::string tiny = ReadFile(MOZ_TEST_DATA "/fonts/tiny/TRIP.CHR");
  ASSERT_FALSE(tiny.empty());
  struct Case { const char* what; std::string data; };
  const Case cases[] = {
      {"empty", ""},
      {"header only", kHeader + "1\n"},
      {"cut short", tiny.substr(0, tiny.size() / 2)},
      {"more glyphs than counted", kHeader + "1\n   65  3NVNRVR\n   66  3NVRNRV\n"},
      {"blank line at the end", kHeader + "1\n   65  3NVNRVR\n\n"},
      {"another format", "PK\x03\x04" + tiny},
      {"wrong version", "MOZCHR 2 TRIP -10 10 1000 1000 0 1\n   65  3NVNRVR\n"},
      {"another font's stem", "MOZCHR 1 SANS -10 10 1000 1000 0 1\n   65  3NVNRVR\n"},
      {"header field missing", "MOZCHR 1 TRIP -10 10 1000 1000 1\n   65  3NVNRVR\n"},
      {"header field extra", kHeader + "1 0\n   65  3NVNRVR\n"},
      {"two blanks in the header", "MOZCHR 1 TRIP  -10 10 1000 1000 0 1\n   65  3NVNRVR\n"},
      {"header number with letters", "MOZCHR 1 TRIP -10 10 1O00 1000 0 1\n   65  3NVNRVR\n"},
      {"header number far too big", "MOZCHR 1 TRIP -10 10 99999999999 1000 0 1\n   65  3NVNRVR\n"},
      {"zero scale", "MOZCHR 1 TRIP -10 10 0 1000 0 1\n   65  3NVNRVR\n"},
      {"negative pen", "MOZCHR 1 TRIP -10 10 1000 1000 -1 1\n   65  3NVNRVR\n"},
      {"pen just above its widest", "MOZCHR 1 TRIP -10 10 1000 1000 101 1\n   65  3NVNRVR\n"},
      {"x scale just above its largest", "MOZCHR 1 TRIP -10 10 100001 1000 0 1\n   65  3NVNRVR\n"},
      {"y scale just above its largest", "MOZCHR 1 TRIP -10 10 1000 100001 0 1\n   65  3NVNRVR\n"},
      {"top just above the highest letter", "MOZCHR 1 TRIP -50 10 1000 1000 0 1\n   65  3NVNRVR\n"},
      {"baseline just below the lowest letter", "MOZCHR 1 TRIP -10 45 1000 1000 0 1\n   65  3NVNRVR\n"},
      {"top below the baseline", "MOZCHR 1 TRIP 10 -10 1000 1000 0 1\n   65  3NVNRVR\n"},
      {"no glyphs", kHeader + "0\n"},
      {"glyph shorter than its count", kHeader + "1\n   65  4NVNRVR\n"},
      {"glyph longer than its count", kHeader + "1\n   65  2NVNRVR\n"},
      {"glyph with no pairs", kHeader + "1\n   65  0\n"},
      {"code above 255", kHeader + "1\n  256  3NVNRVR\n"},
      {"code not a number", kHeader + "1\n   6A  3NVNRVR\n"},
      {"code given twice", kHeader + "2\n   65  3NVNRVR\n   65  3NVRNRV\n"},
      {"left edge right of the right", kHeader + "1\n   65  3VNNRVR\n"},
      {"coordinate out of range", kHeader + "1\n   65  3NVNR\x7fR\n"},
      {"blank that is no pen-up", kHeader + "1\n   65  3NVNR X\n"},
      {"carriage returns", kHeader + "1\r\n   65  3NVNRVR\r\n"},
      {"zero bytes", kHeader + "1\n   65  3NV\0RVR\n"},
      {"far too big", kHeader + "1\n   65  3NVNRVR\n" + std::string(2 << 20, 'R')},
  };
  const std::string said = "mozaikon: invalid font file: " + (dir / "TRIP.CHR").string() +
                           "; using the built-in font instead\n";
  for (const Case& c : cases) {
    WriteFile(dir / "TRIP.CHR", c.data);
    machine::ResetFonts();
    const std::size_t before = devices::script::ErrorText().size();
    EXPECT_FALSE(machine::FontAvailable(1)) << c.what;
    EXPECT_EQ(devices::script::ErrorText().substr(before), said) << c.what;
  }
  // The same checks pass a well-formed file, with or without a last line
  // end, and one whose header stands at every bound.
  const std::string atTheBounds = "MOZCHR 1 TRIP -49 44 100000 100000 100" + tiny.substr(tiny.find(" 0 ") + 2);
  for (const std::string& good : {tiny, tiny.substr(0, tiny.size() - 1), atTheBounds}) {
    WriteFile(dir / "TRIP.CHR", good);
    machine::ResetFonts();
    EXPECT_TRUE(machine::FontAvailable(1)) << good.substr(0, good.find('\n'));
  }
}

TEST_F(FontFilesTest, MissingFilesAndDirectoriesMakeTheFontUnavailable) {
  EXPECT_FALSE(machine::FontAvailable(3));
  EXPECT_EQ(machine::LastFontFile(), "SANS.CHR");
  fs::create_directory(dir / "GOTH.CHR");
  EXPECT_FALSE(machine::FontAvailable(4));
  EXPECT_EQ(machine::LastFontFile(), "GOTH.CHR");
  EXPECT_EQ(machine::GraphicsErrorText(-8), "Font file not found (GOTH.CHR)");
  EXPECT_EQ(machine::GraphicsErrorText(-13), "Invalid font file (GOTH.CHR)");
  EXPECT_FALSE(machine::FontAvailable(11));
  EXPECT_FALSE(machine::FontAvailable(-1));
}

// A font file that cannot be used is named in one line on standard error
// the first time its font is asked for, and never again in that run,
// however often the font is used.
TEST_F(FontFilesTest, AFontFileThatCannotBeUsedIsSaidOnce) {
  WriteFile(dir / "LITT.CHR", "MOZCHR 1 LITT -10 10 1000 1000 0 1\n   65  3NV");  // cut short
  fs::copy_file(MOZ_TEST_DATA "/fonts/tiny/TRIP.CHR", dir / "TRIP.CHR");
  const std::string missing = "mozaikon: font file not found: SANS.CHR (looked in " + dir.string() +
                              "); using the built-in font instead\n";
  const std::string invalid = "mozaikon: invalid font file: " + (dir / "LITT.CHR").string() +
                              "; using the built-in font instead\n";
  for (int round = 0; round < 3; ++round)
    for (const int font : {3, 2, 1, 3, 11}) {
      machine::UseFont(font, round % 2, 4);
      machine::DrawText(10, 10, "Mozaikon");
      machine::MeasureText("Mozaikon", font, 0, 5);
      machine::FontAvailable(font);
    }
  EXPECT_EQ(devices::script::ErrorText(), missing + invalid);
  // Once the fonts are forgotten (tests that swap font files), the next
  // use tries the file again and says it again, once.
  machine::ResetFonts();
  machine::FontAvailable(2);
  machine::FontAvailable(2);
  EXPECT_EQ(devices::script::ErrorText(), missing + invalid + invalid);
}

// A font file the player may not read, or one in a folder the player may
// not search, says "permission denied" rather than "not found". Root reads
// anything, so each case runs in a child process as the user nobody.
TEST_F(FontFilesTest, AFontFileThatMayNotBeReadSaysPermissionDenied) {
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory(dir / "locked");
  fs::copy_file(MOZ_TEST_DATA "/fonts/tiny/TRIP.CHR", dir / "TRIP.CHR");
  fs::copy_file(MOZ_TEST_DATA "/fonts/tiny/TRIP.CHR", dir / "locked" / "SANS.CHR");
  fs::permissions(dir / "TRIP.CHR", fs::perms::none);
  fs::permissions(dir / "locked", fs::perms::none);
  struct Case { fs::path folder; int font; fs::path file; };
  const Case cases[] = {
      {dir, 1, dir / "TRIP.CHR"},                      // the file itself
      {dir / "locked", 3, dir / "locked" / "SANS.CHR"},  // the folder it is in
  };
  for (const Case& c : cases) {
    const std::string want = "mozaikon: cannot read font file: " + c.file.string() +
                             ": permission denied; using the built-in font instead\n";
    EXPECT_EXIT(
        {
          if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
          machine::SetFontDirectory(c.folder.string());
          machine::FontAvailable(c.font);
          const std::string said = devices::script::ErrorText();
          std::fputs(said.c_str(), stderr);
          std::_Exit(said == want ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << c.file;
  }
  fs::permissions(dir / "locked", fs::perms::owner_all);
  fs::permissions(dir / "TRIP.CHR", fs::perms::owner_read | fs::perms::owner_write);
}

// A font file may ask for a pen hundreds of pixels wide; strokes are drawn
// at most 8 pixels wide (the game's own fonts need 5 at most).
TEST_F(FontFilesTest, PensAreNeverWiderThanEightPixels) {
  struct Case { const char* header; int side; };
  const Case cases[] = {
      {"MOZCHR 1 TRIP -1 10 1000 100000 100 1\n", 8},  // 600 pixels asked for
      {"MOZCHR 1 TRIP -1 10 1000 10000 10 1\n", 6},    // 6 pixels: as asked
  };
  for (const Case& c : cases) {
    WriteFile(dir / "TRIP.CHR", std::string(c.header) + "   65  2NVRR\n");  // one dot
    machine::ResetFonts();
    ASSERT_TRUE(machine::FontAvailable(1)) << c.header;
    const Box b = Ink(1, 0, 1, 100, 0, "A");
    EXPECT_EQ(b.x2 - b.x1 + 1, c.side) << c.header;
    EXPECT_EQ(b.y2 - b.y1 + 1, c.side) << c.header;
  }
}

// A font that cannot be had draws as font 0 at size 1, in the asked-for
// direction; so do font numbers that name no font.
TEST_F(FontFilesTest, UnavailableFontsFallBackToTheBuiltInFontAtSizeOne) {
  WriteFile(dir / "LITT.CHR", "MOZCHR 1 LITT -10 10 1000 1000 0 1\n   65  3NV");  // cut short
  for (const int direction : {0, 1}) {
    const Picture builtIn = Drawn(0, direction, 1, 30, 40, "Mozaikon \xE4\xB2");
    for (const int font : {2, 3, 11, -2}) {
      SCOPED_TRACE("font " + std::to_string(font) + " direction " + std::to_string(direction));
      EXPECT_EQ(Drawn(font, direction, 7, 30, 40, "Mozaikon \xE4\xB2"), builtIn);
      const auto e = machine::MeasureText("Mozaikon \xE4\xB2", font, direction, 7);
      EXPECT_EQ(direction == 0 ? e.width : e.height, 88);
    }
  }
}

// Every prefix and many one-byte changes of a real font file: the reader
// answers each without reading past the data (run under the sanitizers).
TEST_F(FontFilesTest, ReaderSurvivesTruncatedAndDamagedFiles) {
  machine::SetFontDirectory("");
  const std::string real = ReadFile(fs::path(machine::FontDirectory()) / "LITT.CHR");
  ASSERT_GT(real.size(), 1000u);
  machine::fonts::StrokeFont font;
  ASSERT_TRUE(machine::fonts::ParseStrokeFont(real, "LITT", font));
  for (std::size_t n = 0; n + 1 < real.size(); ++n) {
    // Each prefix ends inside a line or at a line's end before the last glyph.
    const std::string_view cut(real.data(), n);
    ASSERT_FALSE(machine::fonts::ParseStrokeFont(std::string(cut), "LITT", font)) << n;
  }
  // A zero byte or one above 127 belongs nowhere in a font file, and a line
  // end put inside a line breaks it. A blank or a digit may make another
  // well-formed file (a pen-up, another point); what the reader then gives
  // must still hold together: every glyph's points inside the font's list,
  // every point a letter's coordinate.
  std::string damaged = real;
  int accepted = 0;
  for (std::size_t i = 0; i < damaged.size(); i += 7) {
    for (const char c : {'\0', '\n', ' ', '9', '\x80'}) {
      const char was = damaged[i];
      damaged[i] = c;
      const bool read = machine::fonts::ParseStrokeFont(damaged, "LITT", font);
      damaged[i] = was;
      SCOPED_TRACE("byte " + std::to_string(i) + " made " + std::to_string(static_cast<unsigned char>(c)));
      if (c == '\0' || c == '\x80' || (c == '\n' && was != '\n')) {
        EXPECT_FALSE(read);
        continue;
      }
      if (!read) continue;
      ++accepted;
      for (const machine::fonts::StrokeGlyph& g : font.glyphs) {
        if (!g.present) continue;
        ASSERT_LE(g.left, g.right);
        ASSERT_LE(std::size_t{g.first} + g.count, font.points.size());
      }
      for (const machine::fonts::StrokePoint& p : font.points) {
        ASSERT_TRUE(p.x >= -49 && p.x <= 44 && p.y >= -49 && p.y <= 44) << int{p.x} << ", " << int{p.y};
      }
    }
  }
  EXPECT_GT(accepted, 0) << "no damage left a well-formed file: the soundness checks never ran";
}

TEST_F(FontFilesTest, FontsAreFoundBesideTheProgramNeverInTheCurrentDirectory) {
  machine::SetFontDirectory("");
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(fs::path(machine::FontDirectory()), exe.parent_path() / "fonts");
  // A broken TRIP.CHR in the current directory (and its fonts/) changes nothing.
  fs::create_directory(dir / "fonts");
  WriteFile(dir / "TRIP.CHR", "broken");
  WriteFile(dir / "fonts" / "TRIP.CHR", "broken");
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  machine::ResetFonts();
  const bool available = machine::FontAvailable(1);
  fs::current_path(before);
  EXPECT_TRUE(available);
}

}  // namespace
