// SPDX-FileCopyrightText: 2026 Dara Kelmon
//
// SPDX-License-Identifier: MIT

// The main menu alone, linked with the real window device and its console:
// with no display its entry into graphics mode fails, and it writes its
// "Graphics error:" line on the real standard output. The program's own
// window never fails after its first entry, so this is how the menus' error
// path meets a standard output on a full disk or a closed pipe.
// Prints nothing of its own; exits with the code the run ends with.
#include "machine/runtime.h"
#include "shell/shell.h"

int main() {
  try {
    shell::MainMenu();
  } catch (const machine::ProgramExit& exit) {
    return exit.code;
  }
  return 0;
}
