// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The drawing steps' runner. See draw_steps.h.
#include "machine/draw_steps.h"

#include <string>

#include "machine/graphics.h"

namespace machine {

// Table order matters: colour and font steps set graphics state that later steps draw with, and
// that state outlasts the call.
void RunSteps(std::span<const Step> steps) {
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::kColour: SetColour(s.a); break;
      case Step::kFont: UseFont(s.a, s.b, s.c); break;
      case Step::kText:
        // Without trailing blanks the view goes straight through and no string is built.
        if (s.c == 0)
          DrawText(s.a, s.b, s.text);
        else
          DrawText(s.a, s.b, std::string(s.text) + std::string(static_cast<std::size_t>(s.c), ' '));
        break;
      case Step::kLine: DrawLine(s.a, s.b, s.c, s.d); break;
      case Step::kRect: DrawRect(s.a, s.b, s.c, s.d); break;
      case Step::kRows:
        // The divisor must not be 0; rows 10 to 20 with divisor 4 draw at 12, 16 and 20.
        for (int y = s.a; y <= s.b; ++y)
          if (y % s.e == 0) DrawLine(s.c, y, s.d, y);
        break;
      case Step::kColumns:
        for (int x = s.a; x <= s.b; ++x)
          if (x % s.e == 0) DrawLine(x, s.c, x, s.d);
        break;
      case Step::kRings:
        for (int r = s.c; r <= s.d; ++r) DrawCircle(s.a, s.b, r);
        break;
      case Step::kRadiusRings:
        for (int r = s.c; r <= s.d; ++r) {
          // SetColour keeps the low four bits, so radius 17 draws in colour 1.
          SetColour(r);
          DrawCircle(s.a, s.b, r);
        }
        break;
      case Step::kSolidEllipse: DrawSolidEllipse(s.a, s.b, s.c, s.d); break;
      // The slot must hold an image by now, though it may be filled after the table is built.
      case Step::kPaste: PasteImage(s.a, s.b, *s.image); break;
    }
  }
}

}  // namespace machine
