// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The machine as a whole. See machine.h.
#include "machine/machine.h"

#include "machine/font_files.h"
#include "machine/graphics.h"
#include "machine/keyboard.h"
#include "machine/random.h"
#include "machine/runtime.h"

namespace machine {

void ResetMachine() {
  ResetGraphics();
  ResetFonts();
  ResetKeyboard();
  ResetRandom();
}

int RunProgram(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return 0;
}

}  // namespace machine
