// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// Test support: the texts that a table of drawing steps draws, each with
// the colour and text style in force when it is drawn, so that a test can
// ink them one at a time without writing them out again.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "machine/draw_steps.h"

namespace support {

struct StepText {
  int x, y;
  std::string text;  // with its trailing blanks
  int colour, font, direction, size;
};

// From the defaults of a fresh entry into graphics mode: colour 15, font 0,
// direction 0, size 1.
inline std::vector<StepText> TextsOf(std::span<const machine::Step> steps) {
  std::vector<StepText> texts;
  int colour = 15, font = 0, direction = 0, size = 1;
  for (const machine::Step& s : steps) {
    switch (s.kind) {
      case machine::Step::kColour: colour = s.a; break;
      case machine::Step::kRadiusRings: colour = s.d; break;
      case machine::Step::kFont: font = s.a, direction = s.b, size = s.c; break;
      case machine::Step::kText:
        texts.push_back({s.a, s.b, std::string(s.text) + std::string(static_cast<std::size_t>(s.c), ' '), colour,
                         font, direction, size});
        break;
      default: break;
    }
  }
  return texts;
}

}  // namespace support
