// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// A window to look at and type at: the 16 colours, a frame and a line of
// text, and the codes of the keys read so far. Escape ends it; g leaves
// graphics mode (the window goes black) until the next key. Each code read
// is also written on the console.
#include <string>

#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/runtime.h"

namespace {

void Draw(const std::string& codes) {
  machine::EnterGraphics();
  if (machine::EntryResult() != 0) machine::EndProgram(1);
  for (int c = 0; c < 16; ++c)
    for (int y = 40; y < 200; ++y) {
      machine::SetColour(c);
      machine::DrawLine(40 * c, y, 40 * c + 39, y);
    }
  machine::SetColour(14);
  machine::DrawRect(0, 0, 639, 479);
  machine::SetColour(15);
  machine::DrawText(8, 8, "Mozaikon window check: type keys, Esc ends");
  machine::UseFont(0, 0, 2);
  machine::DrawText(8, 240, "codes:");
  machine::UseFont(0, 0, 1);
  machine::DrawText(8, 280, codes.substr(codes.size() > 76 ? codes.size() - 76 : 0));
  machine::SetColour(12);
  machine::DrawSolidEllipse(560, 400, 50, 30);
}

}  // namespace

int main() {
  try {
    std::string codes;
    Draw(codes);
    for (bool second = false;; ) {
      const int k = machine::TakeKeyCode();
      machine::WriteConsoleLine(machine::DecimalText(k));
      codes += machine::DecimalText(k) + " ";
      const bool typed = !second;  // a scan code after a 0 is no typed key
      second = k == 0 && typed;
      if (typed && k == 27) break;
      if (typed && k == 'g') {
        machine::LeaveGraphics();
        machine::TakeKeyCode();
      }
      Draw(codes);
    }
    machine::LeaveGraphics();
  } catch (const machine::ProgramExit& e) {
    return e.code;
  }
  return 0;
}
