// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The stroke fonts' files: where they are looked for, loading them on
// first use, and the name of the file last asked for.
#pragma once
#include <string>
#include <string_view>

#include "machine/fonts/font_stroke.h"

namespace machine {

// Stroke font `font` (1..10), loaded on first use; null when its file is
// missing or malformed (said once in a line on standard error, until the
// fonts are forgotten), or the number is not a stroke font's.
const fonts::StrokeFont* GetStrokeFont(int font);

// Tells whether stroke font `font` (1..10) can be had; loads it on first use.
bool FontAvailable(int font);

// The file name ("STEM.CHR") of the stroke font most recently asked for.
std::string LastFontFile();

// The stem of a stroke font ("TRIP" for 1, ...).
std::string_view FontStem(int font);

// Looks for font files in `dir` alone (tests; one of the machine's
// settings); an empty path restores the usual places: fonts/ beside the
// executable, then the installed data folder. Forgets loaded fonts.
void SetFontDirectory(const std::string& dir);

// The folder font files are looked for in first.
std::string FontDirectory();

// Forgets loaded fonts (the program's start, and tests that swap font files).
void ResetFonts();

}  // namespace machine
