// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Test support: the graphics services' error texts, one row a result code,
// for every test that shows one (the text itself, and the menus' console
// line in a single menu and in whole runs).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace support {

struct ErrorTextCase {
  int code;
  const char* text;
  // The font codes name the font file asked for last: "STEM.CHR)" follows.
  bool namesFontFile = false;
};

inline const ErrorTextCase kErrorTexts[] = {
    {0, "No error"},
    {-1, "(BGI) graphics not installed"},
    {-2, "Graphics hardware not detected"},
    {-3, "Device driver file not found (EGAVGA.BGI)"},
    {-4, "Invalid device driver file (EGAVGA.BGI)"},
    {-5, "Not enough memory to load driver"},
    {-6, "Out of memory in scan fill"},
    {-7, "Out of memory in flood fill"},
    {-8, "Font file not found (", true},
    {-9, "Not enough memory to load font"},
    {-10, "Invalid graphics mode for selected driver"},
    {-11, "Graphics error"},
    {-12, "Graphics I/O error"},
    {-13, "Invalid font file (", true},
    {-14, "Invalid font number"},
    {-15, "Graphics error (-15)"},
    {-16, "Graphics error (-16)"},
    {-17, "Graphics error (-17)"},
    {-18, "Invalid version"},
    {-40, "Graphics error (-40)"},  // codes the library does not know
    {7, "Graphics error (7)"},
};

// Whether `text` begins with the error text of `c`; `rest` is what follows.
inline ::testing::AssertionResult StartsWithErrorText(const ErrorTextCase& c, std::string_view text,
                                                      std::string_view& rest) {
  const std::string_view head = c.text;
  if (text.substr(0, head.size()) != head)
    return ::testing::AssertionFailure() << "\"" << text << "\" does not begin with \"" << head << "\"";
  rest = text.substr(head.size());
  if (c.namesFontFile) {  // a stem of four capitals
    if (rest.size() < 9 || rest.substr(4, 5) != ".CHR)")
      return ::testing::AssertionFailure() << "no font file in \"" << text << "\"";
    for (int k = 0; k < 4; ++k)
      if (rest[k] < 'A' || rest[k] > 'Z') return ::testing::AssertionFailure() << "no stem in \"" << text << "\"";
    rest = rest.substr(9);
  }
  return ::testing::AssertionSuccess();
}

// Whether `text` is the error text of `c` and nothing more.
inline ::testing::AssertionResult IsErrorText(const ErrorTextCase& c, std::string_view text) {
  std::string_view rest;
  const auto starts = StartsWithErrorText(c, text, rest);
  if (!starts) return starts;
  if (!rest.empty()) return ::testing::AssertionFailure() << "\"" << text << "\" goes on after the error text";
  return ::testing::AssertionSuccess();
}

}  // namespace support
