// Text rendering: font 0 (the built-in 8 x 8 bitmap font) and the stroke
// fonts 1..10 loaded from their font files.
#pragma once
#include <string>
#include <string_view>

namespace gfx::text {

// Draws `text` at (x, y) (top-left of its box) in the drawing colour with
// the given style. Characters a stroke font lacks are skipped.
void Draw(int x, int y, std::string_view text, int font, int direction, int size);

// Tells whether stroke font `font` (1..10) can be had; loads it on first use.
bool FontAvailable(int font);

// Forgets loaded fonts (tests that swap font files).
void ResetFonts();

}  // namespace gfx::text

namespace gfx::text {
// The file name ("STEM.CHR") of the stroke font most recently asked for.
std::string LastFontFile();

// The size of the box that Draw gives `text` in this style, in pixels
// (direction 1: the box of the turned text, so width and height swap).
struct Extent {
  int width = 0, height = 0;
};
Extent Measure(std::string_view text, int font, int direction, int size);

// Looks for font files in `dir` alone (tests); an empty path restores the
// usual places: fonts/ beside the executable, then the installed data
// folder. Forgets loaded fonts.
void SetFontDirectory(const std::string& dir);

// The folder font files are looked for in first, and the stem of a font.
std::string FontDirectory();
std::string_view FontStem(int font);
}  // namespace gfx::text
